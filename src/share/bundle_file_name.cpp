/*
 * Builds a bundle's file name from the user's text by taking the extension off before the store's
 * rule sees the name and putting it back afterwards, so "Mix" and " Mix.PELLOW " give the same
 * result.
 */
#include "share/bundle_file_name.hpp"

#include <algorithm>
#include <cctype>

#include "store/file_names.hpp"
#include "support/unicode_trim.hpp"

namespace pellow::share {
namespace {

constexpr std::string_view kExtension = ".pellow";
constexpr std::string_view kFallbackStem = "pellow_music_backup";
// What the store's rule makes of a name with nothing usable in it.
constexpr std::string_view kStoreFallbackName = "asset.bin";

bool ends_with_ignoring_case(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  // The length check above keeps this start position from falling before the text.
  return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

}  // namespace

std::string sanitize_bundle_file_name(std::string_view name) {
  std::string_view stem = support::trim_unicode_whitespace(name);
  // One ending goes, not more: "a.pellow.pellow" still has "a.pellow" as its stem.
  if (ends_with_ignoring_case(stem, kExtension)) stem.remove_suffix(kExtension.size());
  std::string safe = store::sanitize_filename(stem);
  if (safe == kStoreFallbackName) safe = kFallbackStem;
  return safe + std::string(kExtension);
}

}  // namespace pellow::share
