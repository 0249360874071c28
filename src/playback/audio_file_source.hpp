#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pellow {

// Larger files are refused rather than held in memory (and again as Base64).
inline constexpr std::uint64_t kMaxAudioFileBytes = std::uint64_t{512} << 20;

// An opened regular file that a read command may take whole. Every failure
// is a CommandError with the text the page shows.
class AudioFileSource {
 public:
  // Trims Unicode white space from `path`, then opens it. Refuses an empty
  // path ("audio path is empty"), anything but a regular file and files over
  // kMaxAudioFileBytes; system failures read "<system text> (os error N)".
  // Never blocks on a FIFO or device.
  static AudioFileSource open(std::string_view path);

  AudioFileSource(AudioFileSource&& other) noexcept;
  AudioFileSource& operator=(AudioFileSource&&) = delete;
  AudioFileSource(const AudioFileSource&) = delete;
  AudioFileSource& operator=(const AudioFileSource&) = delete;
  ~AudioFileSource();

  // The size when opened; the file may still change while it is read.
  std::uint64_t size() const { return size_; }

  // Fills `buffer` unless the end comes first; answers the bytes read (0 at
  // the end). Keeps the running total within kMaxAudioFileBytes.
  std::size_t read_full(std::uint8_t* buffer, std::size_t capacity);

 private:
  AudioFileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::uint64_t size_;
  std::uint64_t consumed_ = 0;
};

// Throws the refusal of a file larger than kMaxAudioFileBytes.
void require_audio_size_within_cap(std::uint64_t size);

}  // namespace pellow
