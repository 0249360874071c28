// Time and peak memory to read a 20 MB `bytes` argument, as save_media_asset
// receives it, against a plain nlohmann DOM parse of the same text.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bridge/args_parser.hpp"
#include "bridge/command_args.hpp"
#include "bridge/json_writer.hpp"

namespace {

// The kernel keeps the highest value reached, which never falls. Only differences between two
// calls mean something, and a step that stays below an earlier peak shows as no growth.
long peak_rss_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

template <typename Fn>
double seconds(Fn&& fn) {
  auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t size = argc > 1 ? std::stoul(argv[1]) : 20u * 1000 * 1000;
  std::string text = R"({"request":{"kind":"sound","filename":"big.mp3","bytes":[)";
  // Four characters per element cover three digits and a comma, so the text is not reallocated
  // while it grows.
  text.reserve(size * 4 + 100);
  for (std::size_t i = 0; i < size; ++i) {
    if (i) text += ',';
    // 131 is odd, so the sequence 0, 131, 6, 137 and so on passes through all 256 byte values
    // before it repeats.
    text += std::to_string((i * 131) % 256);
  }
  text += "]}}";
  // Taken once the text exists, so the text is not charged to the reader.
  const long base = peak_rss_kib();
  std::printf("argument text: %.1f MB for %zu bytes\n", text.size() / 1e6, size);

  pellow::Bytes bytes;
  double t = seconds([&] {
    pellow::CommandArgs args("save_media_asset", pellow::parse_args(text));
    pellow::RecordShape shape{"SaveMediaAssetRequest",
                              {{"kind", pellow::FieldKind::String},
                               {"filename", pellow::FieldKind::String},
                               {"bytes", pellow::FieldKind::Bytes}}};
    auto record = args.request(shape);
    // The result goes to a variable outside the lambda because args and record end with it, and
    // the writer below needs the bytes.
    bytes = record.take_bytes("bytes");
  });
  const long after_bridge = peak_rss_kib();
  std::printf("bridge reader:     %.3f s, peak memory +%.1f MB, %zu bytes read\n", t, (after_bridge - base) / 1024.0,
              bytes.size());

  std::string answer;
  // This moves the bytes away, so their count has to be printed before.
  double w = seconds([&] { answer = pellow::write_json(pellow::Json::binary(std::move(bytes))); });
  std::printf("bridge writer:     %.3f s for %.1f MB of answer text\n", w, answer.size() / 1e6);

  // Runs last because its peak would otherwise hide a lower one of the bridge reader.
  double d = seconds([&] {
    auto dom = pellow::Json::parse(text);
    std::printf("(plain DOM holds %zu nodes)\n", dom["request"]["bytes"].size());
  });
  const long after_dom = peak_rss_kib();
  std::printf("plain nlohmann DOM: %.3f s, peak memory +%.1f MB over the bridge reader's peak\n", d,
              (after_dom - after_bridge) / 1024.0);
  return 0;
}
