#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_capture.hpp"
#include "platform/linux/pulse_connection.hpp"

namespace pellow {

// What the sound server has to record from, read once per listing or start.
class PulseServerFacts {
 public:
  struct Source {
    std::string name;
    std::string description;
    bool monitor = false;
  };
  struct Sink {
    std::string name;
    std::string monitor_source;
  };

  // With the connection's lock held. Empty when the server did not answer.
  static std::optional<PulseServerFacts> read(const PulseConnection& connection);

  std::vector<CaptureInput> inputs() const;
  // The source to record for each part of a request; throw CaptureError.
  std::string microphone_source(const std::string& input_id) const;
  std::string system_sound_source(const std::string& output_id) const;
  bool has_output() const { return !sinks.empty(); }

  std::string default_sink;
  std::string default_source;
  std::vector<Source> sources;
  std::vector<Sink> sinks;
};

}  // namespace pellow
