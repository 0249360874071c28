/*
 * Two independent tests for an HTML answer, one on the declared content type and one on the first
 * body bytes, share a prefix match that folds letter case.
 */
#include "support/media_answer.hpp"

#include <cctype>

namespace pellow::support {
namespace {

// `prefix` must be given in lower case, as only `text` is folded.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool is_web_page_type(std::string_view content_type) {
  // Without a ';' the search gives npos and substr keeps the whole value.
  const auto end = content_type.find(';');
  std::string_view type = content_type.substr(0, end);
  while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
  while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
  // The exact length turns the prefix match into a full comparison, so "text/html5", with 10
  // characters, is refused.
  return type.size() == 9 ? starts_with_ignoring_case(type, "text/html")
                          : type.size() == 21 && starts_with_ignoring_case(type, "application/xhtml+xml");
}

bool starts_like_web_page(std::string_view leading) {
  if (leading.starts_with("\xEF\xBB\xBF")) leading.remove_prefix(3);
  while (!leading.empty() && std::isspace(static_cast<unsigned char>(leading.front()))) leading.remove_prefix(1);
  for (std::string_view tag : {"<!doctype", "<html", "<head", "<body", "<script", "<title"})
    if (starts_with_ignoring_case(leading, tag)) return true;
  return false;
}

}  // namespace pellow::support
