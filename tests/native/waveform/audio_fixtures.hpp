#pragma once
#include <string>

#include "test_files.hpp"

namespace pellow::test {

// Runs a shell command that makes a fixture; a failure stops the test run
// with the command in the message.
void run_tool(const std::string& command);

// The whole content of a file.
std::string read_bytes(const std::string& path);

// `seconds` of a 440 Hz sine made by sox: a WAV at `rate` with `channels`.
std::string sox_tone(const TempFolder& folder, const std::string& name, double seconds, int rate, int channels);

// The frames of the golden signal, 16-bit little-endian stereo: a loud
// left channel with a 250-frame envelope and the right channel at minus half.
std::string golden_pcm(int frames);

// The golden signal at 8 kHz as a WAV (or any lossless format sox writes,
// chosen by the extension of `name`).
std::string sox_golden(const TempFolder& folder, const std::string& name, int frames);

// 1.5 s of a 440 Hz sine at 8 kHz as a mono 32-bit float WAV whose sample
// in the middle is replaced by `odd_sample` (an infinity, say).
std::string float_wav_with_sample(const TempFolder& folder, const std::string& name, float odd_sample);

}  // namespace pellow::test
