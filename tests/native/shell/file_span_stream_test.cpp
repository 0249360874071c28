/*
 * Checks a GInputStream that serves one span of an open file. The fixture writes 200000 patterned
 * bytes, and read_stream drains a stream with a chosen piece size so that the result can be
 * compared with the same part of the content. The last tests cover a file that shrinks while in
 * use and the release of its descriptor.
 */
#include "shell/file_span_stream.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pellow {
namespace {
namespace fs = std::filesystem;

std::string read_stream(GInputStream* stream, gsize piece) {
  std::string out;
  std::string buffer(piece, '\0');
  for (;;) {
    GError* error = nullptr;
    const gssize n = g_input_stream_read(stream, buffer.data(), buffer.size(), nullptr, &error);
    EXPECT_EQ(error, nullptr);
    // Zero is the end of the stream and a negative count is an error, which the check above has
    // already recorded.
    if (n <= 0) break;
    out.append(buffer.data(), static_cast<std::size_t>(n));
  }
  return out;
}

class FileSpanStreamTest : public ::testing::Test {
 protected:
  fs::path file = fs::temp_directory_path() / ("span-" + std::to_string(::getpid()) + ".bin");
  std::string content;
  void SetUp() override {
    // The pattern repeats every 251 bytes, which does not divide evenly into the piece sizes, so
    // data from a wrong offset is unlikely to match.
    for (int i = 0; i < 200000; ++i) content += static_cast<char>(i % 251);
    std::ofstream(file, std::ios::binary) << content;
  }
  void TearDown() override { fs::remove(file); }
  std::shared_ptr<OpenFile> open() const { return std::make_shared<OpenFile>(::open(file.c_str(), O_RDONLY)); }
};

TEST_F(FileSpanStreamTest, ReadsExactlyItsSpanInPieces) {
  struct Case {
    std::uint64_t first;
    std::uint64_t length;
    gsize piece;
  } cases[] = {{0, 200000, 8192}, {1000, 1, 8192}, {199990, 10, 3}, {5, 70000, 65536}, {0, 0, 16}};
  for (const auto& c : cases) {
    GInputStream* stream = file_span_stream_new(open(), c.first, c.length);
    EXPECT_EQ(read_stream(stream, c.piece), content.substr(c.first, c.length)) << c.first << "+" << c.length;
    g_object_unref(stream);
  }
}

TEST_F(FileSpanStreamTest, EndsWhereAFileCutShortEnds) {
  GInputStream* stream = file_span_stream_new(open(), 100, 199900);
  // The stream was promised 199900 bytes from offset 100, but the file now ends at 1000, so it
  // must end quietly after 900.
  fs::resize_file(file, 1000);
  EXPECT_EQ(read_stream(stream, 4096), content.substr(100, 900));
  g_object_unref(stream);
}

TEST_F(FileSpanStreamTest, ClosesItsFileWhenDone) {
  auto file_handle = open();
  const int fd = file_handle->fd();
  // The handle is moved in, leaving the stream as its owner; a copy kept here would hold the
  // descriptor open past the unref.
  GInputStream* stream = file_span_stream_new(std::move(file_handle), 0, 10);
  EXPECT_EQ(::fcntl(fd, F_GETFD), 0);
  g_object_unref(stream);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

}  // namespace
}  // namespace pellow
