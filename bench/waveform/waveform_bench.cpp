// Decode time of read_audio_waveform for one file, as the editor asks for it
// (640 buckets). Prints the best and median of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "waveform/waveform.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: waveform_bench FILE [rounds=5]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<double> ms;
  pellow::waveform::Waveform last;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    last = pellow::waveform::read_audio_waveform(argv[1], std::nullopt);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("file: %s\naudio: %.2f s, %zu peaks\nrounds: %d\nbest: %.1f ms\nmedian: %.1f ms\n", argv[1],
              last.duration, last.peaks.size(), rounds, ms.front(), ms[ms.size() / 2]);
  std::printf("speed: %.0fx real time (median)\n", last.duration * 1000.0 / ms[ms.size() / 2]);
  return 0;
}
