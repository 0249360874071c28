/*
 * Pins the content type that is chosen for an asset from its path and its first bytes. Recognised
 * bytes win over the extension, svg excepted, and a name without a known extension ends as
 * application/octet-stream.
 */
#include "assets/content_type.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pellow {
namespace {

// The span points into the string, so the string has to outlive the call that reads it.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ContentType, LeadingBytesFirstThenTheName) {
  const std::string png("\x89PNG\r\n\x1a\n....", 12);
  const std::string jpeg("\xFF\xD8\xFF\xE0..", 6);
  const std::string id3 = "ID3\x04rest";
  // The length is given because the last byte is zero: built from the bare literal, the string
  // would end after three bytes.
  const std::string frame("\xFF\xFB\x90\x00", 4);
  const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg'/>";
  struct Case {
    const char* path;
    std::string content;
    const char* type;
  } cases[] = {
      {"/localsoundslib/music/掌声.mp3", id3, "audio/mpeg"},
      {"/localsoundslib/music/x.mp3", frame, "audio/mpeg"},
      {"/icons/a.png", png, "image/png"},
      {"/icons/mislabelled.svg", png, "image/svg+xml"},  // svg skips the byte test
      {"/icons/photo.bin", jpeg, "image/jpeg"},
      {"/icons/a.svg", svg, "image/svg+xml"},
      {"/index.html", "<!doctype html>", "text/html"},
      {"/style.css", "body{}", "text/css"},
      {"/js/main.js", "import x from './y.js'", "text/javascript"},
      {"/data.json", "{}", "application/json"},
      {"/README", "text", "application/octet-stream"},
      {"/UPPER.PNG", "not really", "image/png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content_type_for(c.path, bytes_of(c.content)), c.type) << c.path;
  }
}

}  // namespace
}  // namespace pellow
