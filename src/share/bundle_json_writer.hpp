#pragma once
#include <ostream>
#include <string_view>

#include "share/staged_bundle_file.hpp"

namespace pellow::share {

// Writes compact JSON pieces into a staged bundle file. Every failure throws
// ShareError with the system's text of the write that failed.
class BundleJsonWriter {
 public:
  explicit BundleJsonWriter(StagedBundleFile& file) : file_(file), out_(&file) {}

  // Text written as it stands (punctuation, keys, Base64).
  void raw(std::string_view text);
  // Text written as one JSON string literal, with the store's escaping.
  void string(std::string_view text);

 private:
  [[noreturn]] void fail(std::string_view fallback);
  StagedBundleFile& file_;
  std::ostream out_;
};

}  // namespace pellow::share
