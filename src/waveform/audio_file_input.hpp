#pragma once
#include <string>

struct AVIOContext;

namespace pellow::waveform {

// A local file opened for the demuxer, read through a 64 KiB buffer. Opening
// never blocks: FIFOs, devices and sockets are refused, folders get the
// system's own text.
class AudioFileInput {
 public:
  // Throws WaveformError "failed to open audio file: <system text> (os error N)".
  explicit AudioFileInput(const std::string& path);
  ~AudioFileInput();
  AudioFileInput(const AudioFileInput&) = delete;
  AudioFileInput& operator=(const AudioFileInput&) = delete;

  AVIOContext* io() const { return io_; }

 private:
  int fd_ = -1;
  AVIOContext* io_ = nullptr;
};

}  // namespace pellow::waveform
