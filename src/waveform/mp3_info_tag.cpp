#include "waveform/mp3_info_tag.hpp"

#include <cstddef>

namespace pellow::waveform {
namespace {

// The decoder's own delay, which the trimming adds to the tag's figures.
constexpr std::uint64_t kDecoderDelay = 529;

std::uint32_t big_endian(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = 0; i < size; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Past the ID3v2 tags ahead of the first frame.
std::size_t first_frame(std::string_view head) {
  std::size_t at = 0;
  while (head.size() >= at + 10 && head.substr(at, 3) == "ID3") {
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(head[at + i]) & 0x7f);
    const bool footer = (static_cast<unsigned char>(head[at + 5]) & 0x10) != 0;
    at += 10 + size + (footer ? 10 : 0);
  }
  return at;
}

}  // namespace

std::uint64_t mp3_end_discard(std::string_view head) {
  const std::size_t frame = first_frame(head);
  if (head.size() < frame + 4) return 0;
  const std::uint32_t header = big_endian(head, frame, 4);
  if ((header & 0xffe00000u) != 0xffe00000u) return 0;
  const std::uint32_t version = (header >> 19) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  if (version == 1) return 0;
  const bool mono = ((header >> 6) & 3) == 3;
  // The tag follows the side information, whose size depends on both.
  const std::size_t side_info = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  std::size_t at = frame + 4 + side_info;
  if (head.size() < at + 8) return 0;
  const std::string_view name = head.substr(at, 4);
  if (name != "Xing" && name != "Info") return 0;
  const std::uint32_t flags = big_endian(head, at + 4, 4);
  // Without a frame count the decoder trims nothing at the end.
  if (!(flags & 1)) return 0;
  at += 8 + 4;
  if (flags & 2) at += 4;    // byte count
  if (flags & 4) at += 100;  // seek table
  if (flags & 8) at += 4;    // quality
  if (head.size() < at + 24) return 0;
  const std::string_view encoder = head.substr(at, 4);
  if (encoder != "LAME" && encoder != "Lavf" && encoder != "Lavc") return 0;
  const std::uint64_t end_padding = big_endian(head, at + 21, 3) & 0xfff;
  return end_padding > kDecoderDelay ? end_padding - kDecoderDelay : 0;
}

}  // namespace pellow::waveform
