/*
 * Makes audio files for the tests, by running sox through the shell or by building the bytes in
 * memory. Paths come from the caller's TempFolder and are put between single quotes in commands,
 * so names must not contain one. Failures surface as exceptions.
 */
#include "audio_fixtures.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pellow::test {

void run_tool(const std::string& command) {
  // The quiet form is only what runs; the exception carries the command as the caller wrote it.
  const std::string quiet = command + " >/dev/null 2>&1";
  if (std::system(quiet.c_str()) != 0) throw std::runtime_error("fixture command failed: " + command);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string sox_tone(const TempFolder& folder, const std::string& name, double seconds, int rate, int channels) {
  const std::string path = folder.file(name);
  run_tool("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 '" + path + "' synth " +
           std::to_string(seconds) + " sine 440");
  return path;
}

std::string golden_pcm(int frames) {
  std::string bytes;
  auto put = [&](int v) {
    bytes += static_cast<char>(v & 0xff);
    bytes += static_cast<char>((v >> 8) & 0xff);
  };
  for (int i = 0; i < frames; ++i) {
    const int ramp = (i * 7919) % 4001 - 2000;
    // Integer division truncates: frame 1 has ramp 1918, so left is 76 and right -38. The largest
    // possible left, 2000 * 249 / 25 = 19920, fits 16 bits.
    const int left = ramp * (i % 250) / 25;
    put(left);
    put(-left / 2);
  }
  return bytes;
}

std::string sox_golden(const TempFolder& folder, const std::string& name, int frames) {
  const std::string raw = folder.write(name + ".raw", golden_pcm(frames));
  const std::string path = folder.file(name);
  run_tool("sox -t raw -r 8000 -e signed -b 16 -c 2 -L '" + raw + "' '" + path + "'");
  return path;
}

std::string float_wav_with_sample(const TempFolder& folder, const std::string& name, float odd_sample) {
  constexpr std::uint32_t kRate = 8000;
  constexpr std::uint32_t kFrames = 12000;
  std::string bytes;
  auto put = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto put_float = [&](float f) {
    std::uint32_t bits;
    // Copying the bits lets infinities and NaN reach the file unchanged.
    std::memcpy(&bits, &f, sizeof bits);
    put(bits, 4);
  };
  bytes += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 36 header bytes plus 48000 of samples give
  // 48036.
  put(36 + kFrames * 4, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(3, 2);  // IEEE float
  put(1, 2);
  put(kRate, 4);
  put(kRate * 4, 4);
  put(4, 2);
  put(32, 2);
  bytes += "data";
  put(kFrames * 4, 4);
  for (std::uint32_t i = 0; i < kFrames; ++i) {
    put_float(i == kFrames / 2 ? odd_sample : 0.8f * static_cast<float>(std::sin(2 * M_PI * 440 * i / kRate)));
  }
  return folder.write(name, bytes);
}

}  // namespace pellow::test
