/*
 * Lists recording sources and starts captures, opening a new sound server connection for each
 * call. Both paths check that the connection is ready, take its lock and read the server's facts;
 * without a server a listing answers with an empty result, while a start throws. A started capture
 * takes over its connection, whereas the one used for a listing ends with the call.
 */
#include "platform/linux/pulse_audio_capture.hpp"

#include <spdlog/spdlog.h>

#include <chrono>

#include "platform/linux/pulse_running_capture.hpp"
#include "platform/linux/pulse_server_facts.hpp"

namespace pellow {
namespace {

constexpr std::chrono::milliseconds kConnectLimit{2000};
constexpr char kNoServer[] = "未连接到系统声音服务，暂时无法录音。";

}  // namespace

PulseAudioCapture::PulseAudioCapture(std::string client_name) : client_name_(std::move(client_name)) {}

CaptureSourceListing PulseAudioCapture::list_sources() {
  PulseConnection connection(client_name_, kConnectLimit);
  if (!connection.ready()) return {};
  // Declared after the connection, so it is released before the connection is destroyed.
  PulseConnection::Lock lock(connection);
  const auto facts = PulseServerFacts::read(connection);
  if (!facts) return {};
  return CaptureSourceListing{true, facts->inputs(), facts->has_output()};
}

std::unique_ptr<RunningCapture> PulseAudioCapture::start(const CaptureRequest& request, CaptureSink& sink) {
  auto connection = std::make_unique<PulseConnection>(client_name_, kConnectLimit);
  if (!connection->ready()) {
    spdlog::warn("sound server unavailable for recording");
    throw CaptureError(kNoServer);
  }
  std::vector<PulseRunningCapture::Part> parts;
  {
    // The block ends this lock before the connection is moved into the capture.
    PulseConnection::Lock lock(*connection);
    const auto facts = PulseServerFacts::read(*connection);
    if (!facts) throw CaptureError(kNoServer);
    // Both sources are looked up in the same reading; with neither flag set the list stays empty.
    if (request.microphone) parts.push_back({CaptureStream::Microphone, facts->microphone_source(request.input_id)});
    if (request.system_sound)
      parts.push_back({CaptureStream::SystemSound, facts->system_sound_source(request.output_id)});
  }
  return std::make_unique<PulseRunningCapture>(std::move(connection), parts, request.sample_rate, request.channels,
                                               sink);
}

}  // namespace pellow
