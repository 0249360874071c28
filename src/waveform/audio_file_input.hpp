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
  // Up to the first 64 KiB of the file, read without moving the reader.
  std::string head() const;

 private:
  int fd_ = -1;
  AVIOContext* io_ = nullptr;
};

}  // namespace pellow::waveform
