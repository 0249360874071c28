#include "waveform/waveform_commands.hpp"

#include <charconv>
#include <cstdlib>

#include "bridge/command_error.hpp"
#include "bridge/record_shape.hpp"
#include "waveform/waveform.hpp"
#include "waveform/waveform_error.hpp"

namespace pellow {
namespace {

const RecordShape kReadAudioWaveformRequest{
    "ReadAudioWaveformRequest",
    {FieldShape{"path", FieldKind::String}, FieldShape{"bucketCount", FieldKind::U64, /*optional=*/true}}};

// A single-precision value written with its own shortest digits (0.04, not
// 0.03999999910593033), the way a float is written as JSON.
double as_written_float(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

Json answer_waveform(CommandArgs& args) {
  Record request = args.request(kReadAudioWaveformRequest);
  waveform::Waveform result;
  try {
    result = waveform::read_audio_waveform(request.text("path"), request.unsigned_number("bucketCount"));
  } catch (const waveform::WaveformError& e) {
    throw CommandError(e.what());
  }
  Json peaks = Json::array();
  peaks.get_ref<Json::array_t&>().reserve(result.peaks.size());
  for (float p : result.peaks) peaks.push_back(as_written_float(p));
  // Keys are kept sorted, so `duration` comes before `peaks` as the page expects.
  return Json{{"duration", result.duration}, {"peaks", std::move(peaks)}};
}

}  // namespace

void register_waveform_commands(CommandTable& table) {
  // A whole file takes seconds to decode: on a worker, so the window, the
  // players and the hotkeys never wait for it.
  table.add("read_audio_waveform", CommandThread::Task, answer_waveform);
}

}  // namespace pellow
