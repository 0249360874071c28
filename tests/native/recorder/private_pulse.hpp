#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace pellow::test {

// A PulseAudio of this test's own, as root and without a session bus: a null
// sink "out_a" as the default output and whatever modules a test adds.
// XDG_RUNTIME_DIR and PULSE_SERVER point at it while it lives.
class PrivatePulse {
 public:
  PrivatePulse();
  ~PrivatePulse();
  PrivatePulse(const PrivatePulse&) = delete;
  PrivatePulse& operator=(const PrivatePulse&) = delete;

  bool running() const { return running_; }
  // pactl with these arguments; its output.
  std::string pactl(const std::string& args) const;
  // Plays a WAV file into a sink, with a short buffer, until the player is stopped.
  pid_t play(const std::string& wav, const std::string& sink);
  void stop_players();

 private:
  std::string dir_;
  pid_t daemon_ = -1;
  bool running_ = false;
  std::vector<pid_t> players_;
};

// The tone in a stretch of a decoded mono file, by Goertzel: a sine's peak
// relative to full scale.
double tone_level(const std::vector<float>& samples, int rate, double frequency, double from_s, double to_s);

// A recording decoded to mono floats at `rate`; empty when ffmpeg fails.
std::vector<float> decode_mono(const std::string& file, int rate, std::string* errors = nullptr);

}  // namespace pellow::test
