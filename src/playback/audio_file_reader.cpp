#include "playback/audio_file_reader.hpp"

#include "playback/audio_file_source.hpp"
#include "support/base64.hpp"

namespace pellow {
namespace {

// A whole number of Base64 groups, small enough to stay in cache.
constexpr std::size_t kBase64ReadChunk = 3 * 256 * 1024;

}  // namespace

std::vector<std::uint8_t> read_audio_file(std::string_view path) {
  AudioFileSource source = AudioFileSource::open(path);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(source.size()));
  std::size_t filled = source.read_full(data.data(), data.size());
  if (filled < data.size()) {
    data.resize(filled);  // shrank since it was opened
    return data;
  }
  // Grown since it was opened: take the rest too.
  std::uint8_t more[64 * 1024];
  while (std::size_t n = source.read_full(more, sizeof more)) data.insert(data.end(), more, more + n);
  return data;
}

std::string read_audio_file_as_base64(std::string_view path) {
  AudioFileSource source = AudioFileSource::open(path);
  std::string out;
  out.resize(support::base64_length(static_cast<std::size_t>(source.size())));
  std::vector<std::uint8_t> chunk(kBase64ReadChunk);
  std::size_t written = 0;
  for (;;) {
    // Only the last chunk may be short, so padding appears only at the end.
    const std::size_t n = source.read_full(chunk.data(), chunk.size());
    if (n == 0) break;
    if (written + support::base64_length(n) > out.size()) out.resize(written + support::base64_length(n));
    written += support::encode_base64_into(out.data() + written, chunk.data(), n);
    if (n < chunk.size()) break;
  }
  out.resize(written);
  return out;
}

}  // namespace pellow
