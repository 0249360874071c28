/*
 * Picks a content type from a file's leading bytes and its name. content_type_for tries the
 * signatures first, then the extension table, then a generic binary type. Both helpers report no
 * match as an empty string, which is what moves the choice on to the next step.
 */
#include "assets/content_type.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace pellow {
namespace {

// Only a dot in the last path component counts: "/x/A.PNG" gives "png", while "/v1.2/readme" gives
// an empty string because its dot comes before the last slash.
std::string lower_extension(std::string_view path) {
  auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  std::string ext(path.substr(dot + 1));
  // Taking unsigned char matters because tolower is undefined for negative values other than EOF.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// A negative entry in sig matches any byte but still takes up a position. Data shorter than the
// signature never matches, which also keeps b[i] in range.
bool starts_with(std::span<const std::uint8_t> b, std::initializer_list<int> sig) {
  if (b.size() < sig.size()) return false;
  std::size_t i = 0;
  for (int s : sig) {
    if (s >= 0 && b[i] != s) return false;
    ++i;
  }
  return true;
}

// Binary kinds recognised from leading bytes; empty when nothing matches.
std::string sniff(std::span<const std::uint8_t> b) {
  if (starts_with(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return "image/png";
  if (starts_with(b, {0xFF, 0xD8, 0xFF})) return "image/jpeg";
  if (starts_with(b, {'G', 'I', 'F', '8'})) return "image/gif";
  // RIFF is a shared container: bytes 4 to 7 hold a size that varies, and the form name at byte 8
  // tells WebP from WAVE.
  if (starts_with(b, {'R', 'I', 'F', 'F', -1, -1, -1, -1, 'W', 'E', 'B', 'P'})) return "image/webp";
  if (starts_with(b, {'R', 'I', 'F', 'F', -1, -1, -1, -1, 'W', 'A', 'V', 'E'})) return "audio/wav";
  if (starts_with(b, {'I', 'D', '3'})) return "audio/mpeg";
  // An MPEG audio frame without an ID3 tag starts with eleven set bits. The layer bits (0x06) must
  // not both be zero, as they are in ADTS AAC: 0xFF 0xFB matches, while 0xFF 0xF1 is left to the
  // extension.
  if (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x06) != 0) return "audio/mpeg";
  if (starts_with(b, {'O', 'g', 'g', 'S'})) return "audio/ogg";
  if (starts_with(b, {'f', 'L', 'a', 'C'})) return "audio/flac";
  if (starts_with(b, {0x00, 0x00, 0x01, 0x00})) return "image/vnd.microsoft.icon";
  return "";
}

}  // namespace

std::string content_type_from_extension(std::string_view path) {
  // Keys must be lower case without the dot, since that is the form lower_extension returns.
  static const std::map<std::string, std::string> types = {{"html", "text/html"},
                                                           {"htm", "text/html"},
                                                           {"css", "text/css"},
                                                           {"js", "text/javascript"},
                                                           {"mjs", "text/javascript"},
                                                           {"json", "application/json"},
                                                           {"svg", "image/svg+xml"},
                                                           {"png", "image/png"},
                                                           {"jpg", "image/jpeg"},
                                                           {"jpeg", "image/jpeg"},
                                                           {"gif", "image/gif"},
                                                           {"webp", "image/webp"},
                                                           {"ico", "image/vnd.microsoft.icon"},
                                                           {"mp3", "audio/mpeg"},
                                                           {"wav", "audio/wav"},
                                                           {"ogg", "audio/ogg"},
                                                           {"m4a", "audio/mp4"},
                                                           {"flac", "audio/flac"},
                                                           {"aac", "audio/aac"},
                                                           {"webm", "audio/webm"},
                                                           {"woff", "font/woff"},
                                                           {"woff2", "font/woff2"},
                                                           {"ttf", "font/ttf"},
                                                           {"txt", "text/plain"},
                                                           {"wasm", "application/wasm"}};
  auto it = types.find(lower_extension(path));
  return it == types.end() ? "" : it->second;
}

std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  if (lower_extension(path) != "svg") {
    // The longest signature is 12 bytes, so 16 are enough; a longer one would need this limit
    // raised. The min is needed because first() requires a count no larger than the span.
    std::string sniffed = sniff(bytes.first(std::min<std::size_t>(bytes.size(), 16)));
    // Content wins over the name: PNG data in "photo.jpg" is served as image/png.
    if (!sniffed.empty()) return sniffed;
  }
  std::string by_name = content_type_from_extension(path);
  return by_name.empty() ? "application/octet-stream" : by_name;
}

}  // namespace pellow
