/*
 * Runs a sound server as a child process on a socket in a directory of its own, plays files into
 * it, and measures the tone in a recorded file. The constructor points the environment at that
 * directory, forks the daemon and polls until it answers; pactl and the players reach the server
 * through the same variables. The destructor ends the players, then the daemon, then removes the
 * directory. Decoding and tone measurement need no server: one turns a file into floats, the other
 * works on those.
 */
#include "private_pulse.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace pellow::test {
namespace {

// The command's exit status is dropped, so callers have only the text to judge by; a pipe that
// cannot be opened also gives an empty string.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

}  // namespace

PrivatePulse::PrivatePulse() {
  dir_ = (std::filesystem::temp_directory_path() / ("pellow-capture-pulse-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir_);
  std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
  ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + dir_ + "/pulse/native").c_str(), 1);
  // Forked after the variables are set, so that the daemon inherits them.
  daemon_ = ::fork();
  if (daemon_ == 0) {
    ::execlp("pulseaudio", "pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-n",
             "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=out_a",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // Fails until the server answers. If ten seconds pass first, or the default sink cannot be
    // set, running_ stays false.
    if (std::system("pactl info >/dev/null 2>&1") == 0) {
      running_ = std::system("pactl set-default-sink out_a") == 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

PrivatePulse::~PrivatePulse() {
  stop_players();
  // A pid of -1 passed to kill would signal every process this one may signal.
  if (daemon_ > 0) {
    ::kill(daemon_, SIGTERM);
    ::waitpid(daemon_, nullptr, 0);
  }
  // With an error_code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string PrivatePulse::pactl(const std::string& args) const { return output_of("pactl " + args + " 2>&1"); }

pid_t PrivatePulse::play(const std::string& wav, const std::string& sink) {
  const pid_t child = ::fork();
  if (child == 0) {
    // A buffer of a fifth of a second, as a program that plays promptly asks
    // for: the null sink then renders in blocks that short instead of seconds
    // ahead, and a busy machine still keeps the player fed.
    ::execlp("paplay", "paplay", "--latency-msec=200", "-d", sink.c_str(), wav.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  players_.push_back(child);
  return child;
}

void PrivatePulse::stop_players() {
  // All players are signalled before the first wait, so they shut down side by side. The list is
  // then emptied because the system may reuse a reaped pid.
  for (pid_t p : players_) ::kill(p, SIGTERM);
  for (pid_t p : players_) ::waitpid(p, nullptr, 0);
  players_.clear();
}

double tone_level(const std::vector<float>& samples, int rate, double frequency, double from_s, double to_s) {
  const auto first = static_cast<std::size_t>(std::max(0.0, from_s) * rate);
  const auto last = std::min(samples.size(), static_cast<std::size_t>(to_s * rate));
  // An empty, reversed or past-the-end stretch counts as silence, which also keeps the division
  // below from a zero length.
  if (last <= first) return 0;
  const double coeff = 2 * std::cos(2 * M_PI * frequency / rate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = first; i < last; ++i) {
    const double s0 = samples[i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // A sine of peak A over N samples gives a magnitude near A * N / 2, hence the factor 2 / N: 6000
  // over 24000 samples is a peak of 0.5. Rounding can push the power slightly below zero, where
  // sqrt would give NaN.
  return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2)) / static_cast<double>(last - first);
}

std::vector<float> decode_mono(const std::string& file, int rate, std::string* errors) {
  // Beside the test's temporary files, never on a disk a test has filled.
  const std::string raw =
      (std::filesystem::temp_directory_path() / ("pellow-decoded-" + std::to_string(::getpid()) + ".f32")).string();
  // At this log level ffmpeg prints only errors, so a clean decode leaves the text empty, which
  // callers can test for.
  const std::string complaints = output_of("ffmpeg -v error -y -i '" + file + "' -f f32le -ac 1 -ar " +
                                           std::to_string(rate) + " '" + raw + "' 2>&1");
  if (errors) *errors = complaints;
  std::vector<float> samples;
  FILE* in = std::fopen(raw.c_str(), "rb");
  if (!in) return samples;
  float buffer[4096];
  while (std::size_t n = std::fread(buffer, sizeof(float), 4096, in)) samples.insert(samples.end(), buffer, buffer + n);
  std::fclose(in);
  std::remove(raw.c_str());
  return samples;
}

}  // namespace pellow::test
