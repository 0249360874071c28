/*
 * Checks two parts of reading audio as a stream. StreamedBuckets is told the number of frames
 * beforehand, takes them packet by packet and must reach the same levels as bucket_levels() does
 * on the whole series; complete() tells whether the promised number arrived. mp3_end_discard() is
 * tried on hand-made first frames.
 */
#include "waveform/streamed_buckets.hpp"

#include <gtest/gtest.h>

#include <random>

#include "waveform/mp3_info_tag.hpp"
#include "waveform/peak_buckets.hpp"

namespace pellow::waveform {
namespace {

TEST(StreamedBuckets, SameLevelsAsTheWholeSeriesWhateverThePacketSizes) {
  struct Case {
    std::uint64_t frames;
    std::size_t buckets;
    std::size_t packet;
  };
  // Covers one frame per bucket, uneven buckets, single-frame packets and a packet longer than the
  // series. 96 frames in packets of 7 end with one of 5.
  const Case cases[] = {
      {96, 96, 7}, {97, 96, 1152}, {1000, 96, 1}, {44100 * 3 + 17, 640, 1152}, {300000, 2048, 4096}, {123457, 640, 333},
  };
  // A fixed seed keeps the samples the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> sample(0.0f, 1.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.buckets << " buckets");
    std::vector<float> mono(c.frames);
    for (float& v : mono) v = sample(random);
    StreamedBuckets streamed(c.frames, c.buckets);
    for (std::size_t at = 0; at < mono.size(); at += c.packet) {
      streamed.add(mono.data() + at, std::min(c.packet, mono.size() - at));
    }
    EXPECT_TRUE(streamed.complete());
    EXPECT_EQ(streamed.levels(), bucket_levels(mono, c.buckets));  // bit for bit
  }
}

TEST(StreamedBuckets, AWrongLengthIsNoticed) {
  const std::vector<float> mono(1000, 0.5f);
  // 1000 frames arrive against 1200 and then 900 promised, so both too few and too many must be
  // noticed.
  StreamedBuckets longer(1200, 96);
  longer.add(mono.data(), mono.size());
  EXPECT_FALSE(longer.complete());
  StreamedBuckets shorter(900, 96);
  shorter.add(mono.data(), mono.size());
  EXPECT_FALSE(shorter.complete());
}

// An MPEG-1 stereo first frame holding an Info tag with a frame count and
// the encoder's delay and padding, behind an ID3v2 tag of `id3` bytes.
std::string mp3_head(const char* tag, std::uint32_t flags, const char* encoder, int padding, std::size_t id3 = 0) {
  std::string head;
  if (id3) {
    head += "ID3";
    // Built from a list of characters because a string literal would end at the first zero byte.
    head += std::string{'\x04', '\x00', '\x00'};
    // ID3v2 sizes use 7 bits per byte: 300 becomes 0, 0, 2, 44.
    for (int shift : {21, 14, 7, 0}) head += static_cast<char>((id3 >> shift) & 0x7f);
    head += std::string(id3, '\0');
  }
  head += std::string{'\xff', '\xfb', '\x90', '\x64'};  // MPEG-1 layer III, joint stereo
  head += std::string(32, '\0');                        // side information
  head += tag;
  for (int shift : {24, 16, 8, 0}) head += static_cast<char>((flags >> shift) & 0xff);
  // Each flag adds a field and pushes the encoder name back: by 112 bytes for 0xf, by 4 for 0x1.
  if (flags & 1) head += std::string(4, '\x10');
  if (flags & 2) head += std::string(4, '\x20');
  if (flags & 4) head += std::string(100, '\x01');
  if (flags & 8) head += std::string(4, '\0');
  head += encoder;
  head += std::string(17, '\0');
  // Two 12-bit numbers share three bytes: delay 576 and padding 864 give 24 03 60 in hex.
  const int delay_padding = (576 << 12) | padding;
  for (int shift : {16, 8, 0}) head += static_cast<char>((delay_padding >> shift) & 0xff);
  head += std::string(200, '\0');
  return head;
}

TEST(Mp3InfoTag, EndDiscardIsThePaddingBeyondTheDecoderDelay) {
  struct Case {
    const char* label;
    std::string head;
    std::uint64_t discard;
  };
  // 529 samples are the decoder's own delay, so a padding of 864 leaves 335 to drop, and 400 must
  // give 0 rather than wrap around. The cut at 60 bytes falls inside the 100-byte table, before
  // the encoder name.
  const Case cases[] = {
      {"lame info tag", mp3_head("Info", 0xf, "LAME", 864), 864 - 529},
      {"xing tag from libavformat", mp3_head("Xing", 0x1, "Lavf", 700), 700 - 529},
      {"behind an ID3v2 tag", mp3_head("Info", 0x3, "LAME", 1000, 300), 1000 - 529},
      {"padding within the decoder delay", mp3_head("Info", 0xf, "LAME", 400), 0},
      {"no frame count", mp3_head("Info", 0xe, "LAME", 864), 0},
      {"another encoder", mp3_head("Info", 0xf, "ABCD", 864), 0},
      {"no tag", mp3_head("Abcd", 0xf, "LAME", 864), 0},
      {"not an mp3", std::string(500, 'x'), 0},
      {"cut short", mp3_head("Info", 0xf, "LAME", 864).substr(0, 60), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(mp3_end_discard(c.head), c.discard) << c.label;
}

}  // namespace
}  // namespace pellow::waveform
