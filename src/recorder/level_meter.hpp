#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace pellow::recorder {

// The page's level bars from the recorded sound: the byte spectrum of the
// latest 256 samples (mono), read the way the web view's analyser reads
// them (Blackman window, 128 bins, -100..-30 dB mapped to 0..255).
class LevelMeter {
 public:
  static constexpr std::size_t kWindow = 256;
  static constexpr std::size_t kBins = kWindow / 2;

  explicit LevelMeter(int channels) : channels_(static_cast<std::size_t>(channels)) {}

  void add(const std::int16_t* samples, std::size_t frames);
  std::array<std::uint8_t, kBins> spectrum() const;
  void clear();

 private:
  std::size_t channels_;
  std::array<float, kWindow> ring_{};
  std::size_t next_ = 0;
};

}  // namespace pellow::recorder
