/*
 * Streams JSON text through an ostream on the staged file's buffer and turns a failed write into a
 * ShareError.
 */
#include "share/bundle_json_writer.hpp"

#include <string>

#include "share/share_error.hpp"
#include "store/json_string_writer.hpp"

namespace pellow::share {

void BundleJsonWriter::fail(std::string_view fallback) {
  // The recorded errno tells more than the caller's fallback, so it wins whenever there is one.
  if (file_.write_error() != 0) throw_os_error(file_.write_error());
  throw ShareError(std::string(fallback));
}

void BundleJsonWriter::raw(std::string_view text) {
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out_) fail("failed to write the bundle");
}

void BundleJsonWriter::string(std::string_view text) {
  if (auto error = store::write_json_string(out_, text)) fail(*error);
}

}  // namespace pellow::share
