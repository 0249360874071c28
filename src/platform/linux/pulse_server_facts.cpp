/*
 * Takes a snapshot of the server's sources, sinks and defaults, and picks from it the source to
 * record. read() asks three questions in turn over an open connection; the other methods work on
 * the stored copy alone and need no server. A microphone that was chosen but is gone is an error,
 * whereas a missing output falls back to another.
 */
#include "platform/linux/pulse_server_facts.hpp"

#include <pulse/introspect.h>

#include <algorithm>
#include <chrono>

namespace pellow {
namespace {

// Applies to each question, so a silent server can hold read() for 2 seconds and a slow one for
// nearly 6.
constexpr std::chrono::milliseconds kAnswerLimit{2000};
constexpr char kNoInput[] = "当前没有可用的输入设备，请连接麦克风后再试。";
constexpr char kInputGone[] = "所选输入设备已不可用，请在“更多设置”里重新选择输入设备。";
constexpr char kNoOutput[] = "当前没有可录制的系统声音输出。";

}  // namespace

std::optional<PulseServerFacts> PulseServerFacts::read(const PulseConnection& connection) {
  PulseServerFacts facts;
  pa_context* c = connection.context();
  // The caller must hold the connection's lock, as finish() requires. The callbacks write into the
  // local facts, which is sound because finish() cancels a question that timed out before this
  // function returns. The first timeout or refusal skips the remaining questions, and no partial
  // result is handed out.
  const bool answered =
      connection.finish(pa_context_get_server_info(
                            c,
                            +[](pa_context*, const pa_server_info* info, void* self) {
                              auto& f = *static_cast<PulseServerFacts*>(self);
                              if (!info) return;
                              // Copied at once, since the server's strings last only for the
                              // callback. A default the server does not name stays empty and later
                              // matches no device.
                              if (info->default_sink_name) f.default_sink = info->default_sink_name;
                              if (info->default_source_name) f.default_source = info->default_source_name;
                            },
                            &facts),
                        kAnswerLimit) &&
      connection.finish(
          pa_context_get_source_info_list(
              c,
              +[](pa_context*, const pa_source_info* info, int eol, void* self) {
                if (eol || !info) return;
                static_cast<PulseServerFacts*>(self)->sources.push_back(Source{
                    info->name, info->description ? info->description : "", info->monitor_of_sink != PA_INVALID_INDEX});
              },
              &facts),
          kAnswerLimit) &&
      connection.finish(pa_context_get_sink_info_list(
                            c,
                            +[](pa_context*, const pa_sink_info* info, int eol, void* self) {
                              if (eol || !info) return;
                              static_cast<PulseServerFacts*>(self)->sinks.push_back(
                                  Sink{info->name, info->monitor_source_name ? info->monitor_source_name : ""});
                            },
                            &facts),
                        kAnswerLimit);
  if (!answered) return std::nullopt;
  return facts;
}

std::vector<CaptureInput> PulseServerFacts::inputs() const {
  std::vector<CaptureInput> out;
  for (const Source& s : sources)
    if (!s.monitor) out.push_back(CaptureInput{s.name, s.description});
  return out;
}

std::string PulseServerFacts::microphone_source(const std::string& input_id) const {
  // Monitors are left out, so an id that names one is treated as an input that is gone.
  const auto input_named = [this](const std::string& name) {
    return std::find_if(sources.begin(), sources.end(), [&](const Source& s) { return !s.monitor && s.name == name; });
  };
  if (!input_id.empty()) {
    // No other microphone is substituted for an explicit choice, so the user never records from a
    // device they did not pick.
    if (input_named(input_id) == sources.end()) throw CaptureError(kInputGone);
    return input_id;
  }
  // The server's default input, unless that is a monitor (which it falls
  // back to when no input exists): then the first real input.
  if (input_named(default_source) != sources.end()) return default_source;
  const auto first = std::find_if(sources.begin(), sources.end(), [](const Source& s) { return !s.monitor; });
  if (first == sources.end()) throw CaptureError(kNoInput);
  return first->name;
}

std::string PulseServerFacts::system_sound_source(const std::string& output_id) const {
  const auto sink_named = [this](const std::string& name) {
    return std::find_if(sinks.begin(), sinks.end(), [&](const Sink& s) { return s.name == name; });
  };
  // A chosen output that went away: the sound plays on the default one now.
  auto sink = output_id.empty() ? sinks.end() : sink_named(output_id);
  // If the chosen "hdmi" is gone and the default is "speakers", the monitor of "speakers" is
  // returned. If the default is not listed either, the first sink is taken.
  if (sink == sinks.end()) sink = sink_named(default_sink);
  if (sink == sinks.end() && !sinks.empty()) sink = sinks.begin();
  // Reached with no sink at all, or with one that has no monitor; in that case the other sinks are
  // not tried.
  if (sink == sinks.end() || sink->monitor_source.empty()) throw CaptureError(kNoOutput);
  return sink->monitor_source;
}

}  // namespace pellow
