// Writes bundles with growing attachments and prints the process's peak
// memory after each, to show that attachments are streamed, not held.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "share/manifest_cipher.hpp"
#include "share/share_bundle_writer.hpp"

namespace fs = std::filesystem;
using pellow::share::ShareBundleAttachment;
using pellow::share::ShareBundlePackageRequest;

namespace {

constexpr const char* kPassphrase = "PellowDesk-Bundle-Key-v2";

// A high-water mark that never falls, so a table row can only repeat or exceed the one before it.
long peak_rss_kib() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Refills one buffer of 131072 words, 1 MiB, for each block, so making large sources does not
// itself raise the peak that the table reports.
void write_random_file(const fs::path& path, std::size_t mib, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < mib; ++i) {
    for (auto& word : chunk) word = gen();
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size() * 8));
  }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const std::size_t mib = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 64;
  const std::size_t count = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 4;
  // The process id keeps simultaneous runs apart, and the whole folder is deleted at the end.
  const fs::path dir = base / ("pellow-share-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "sources");

  std::vector<ShareBundleAttachment> attachments;
  for (std::size_t i = 0; i < count; ++i) {
    const fs::path source = dir / "sources" / ("clip" + std::to_string(i) + ".mp3");
    write_random_file(source, mib, static_cast<unsigned>(i));
    // Only paths and labels are held here. The files contain random bytes, whatever their
    // extension and media type say.
    attachments.push_back(
        {"asset-" + std::to_string(i), "sound", source.string(), source.filename().string(), "audio/mpeg"});
  }

  auto start = std::chrono::steady_clock::now();
  // Only the time is of interest; the derived key is dropped.
  pellow::share::derive_bundle_key(kPassphrase, pellow::share::BundleSalt{});
  std::printf("key derivation (120000 rounds): %.3f s\n", seconds_since(start));

  std::printf("%-12s %12s %12s %10s %10s %16s\n", "attachments", "attached MiB", "bundle MiB", "seconds", "MiB/s",
              "peak RSS KiB");
  // The peak before the first bundle, against which the later rows are read.
  std::printf("%-12s %12s %12s %10s %10s %16ld\n", "(before)", "-", "-", "-", "-", peak_rss_kib());
  // No attachment, one, half of them, all: the peak must not follow the total.
  std::vector<std::size_t> steps{0, 1};
  // The conditions avoid repeated steps: 4 attachments give 0, 1, 2, 4 while 2 give 0, 1, 2.
  if (count / 2 > 1) steps.push_back(count / 2);
  if (count > 1) steps.push_back(count);
  // The order must ascend: a large bundle written first would set a peak that hides those of the
  // smaller ones.
  for (const std::size_t n : steps) {
    // Copies the first n attachment records before the clock starts; the request names the files
    // and does not carry their contents.
    ShareBundlePackageRequest request{dir.string(), "bench-" + std::to_string(n), "{\"entries\":[]}",
                                      std::vector<ShareBundleAttachment>(attachments.begin(), attachments.begin() + n)};
    start = std::chrono::steady_clock::now();
    const std::string path = pellow::share::save_share_bundle_package(request, kPassphrase);
    const double seconds = seconds_since(start);
    const double attached = static_cast<double>(n * mib);
    const double written = static_cast<double>(fs::file_size(path)) / (1024.0 * 1024.0);
    // With no attachments the rate is 0 MiB/s, and the check on seconds avoids a division by zero.
    std::printf("%-12zu %12.0f %12.1f %10.2f %10.1f %16ld\n", n, attached, written, seconds,
                seconds > 0 ? attached / seconds : 0.0, peak_rss_kib());
    // Removed at once, so the disk holds at most one bundle beside the sources.
    fs::remove(path);
  }
  fs::remove_all(dir);
  return 0;
}
