/*
 * Reads the release manifest from JSON, keeping the entry of one platform. A missing version or a
 * text field that holds another type refuses the whole manifest, while a missing or incomplete
 * platform entry just leaves `archive` empty, so the caller decides whether that matters.
 */
#include "update/release_manifest.hpp"

#include "bridge/json.hpp"
#include "update/update_error.hpp"

namespace pellow {
namespace {

// Absent and null both mean none; a value of another type throws, naming the key.
std::optional<std::string> optional_text(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw UpdateError(std::string("the release manifest's `") + key + "` is not a text");
  return it->get<std::string>();
}

}  // namespace

std::string current_platform_key() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__i386__)
  return "linux-i686";
#else
  return "linux-unknown";
#endif
}

ReleaseManifest parse_release_manifest(std::string_view json_text, const std::string& platform_key) {
  // With exceptions off, malformed text yields a discarded value, which the next line turns into
  // an UpdateError.
  Json doc = Json::parse(json_text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw UpdateError("the release manifest is not a JSON object");
  ReleaseManifest m;
  const auto version = optional_text(doc, "version");
  if (!version || version->empty()) throw UpdateError("the release manifest has no `version`");
  m.version = *version;
  m.notes = optional_text(doc, "notes");
  // A date that cannot be read is shown as none rather than refusing the release.
  if (const auto date = optional_text(doc, "pub_date")) m.pub_date = parse_release_date(*date);

  const auto platforms = doc.find("platforms");
  if (platforms != doc.end() && platforms->is_object()) {
    const auto entry = platforms->find(platform_key);
    if (entry != platforms->end() && entry->is_object()) {
      const auto url = optional_text(*entry, "url");
      const auto signature = optional_text(*entry, "signature");
      // A URL without a signature could not be verified, so both must be present and non-empty.
      if (url && !url->empty() && signature && !signature->empty())
        m.archive = ReleaseManifest::Archive{*url, *signature};
    }
  }
  return m;
}

}  // namespace pellow
