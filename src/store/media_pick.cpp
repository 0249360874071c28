/*
 * Lets the user pick files or a folder and answers the choice as JSON. The accept list is split
 * into extensions and MIME types, and both go into the request, the extensions as patterns that
 * ignore case. A picked folder is searched through all its levels for the extensions, while files
 * picked one by one are taken as they are. Both kinds then pass the same UTF-8 check on their way
 * into the answer.
 */
#include "store/media_pick.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "store/store_error.hpp"
#include "support/utf8_text.hpp"

namespace pellow::store {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFilterName = "音频文件";

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  // The byte is taken as unsigned because tolower is undefined for negative values, which bytes
  // beyond ASCII could have as plain char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool has_extension(const fs::path& path, const std::vector<std::string>& extensions) {
  const std::string name = lower_ascii(path.filename().string());
  return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& extension) {
    // The name must be longer than the extension, so a file called just ".mp3" does not match. An
    // empty extension list matches nothing.
    return name.size() > extension.size() && name.ends_with(extension);
  });
}

Json entry_json(const PickedMediaFile& file) {
  return Json{
      {"path", file.path}, {"name", fs::path(file.path).filename().string()}, {"relativePath", file.relative_path}};
}

}  // namespace

AcceptFilter parse_accept(std::string_view accept) {
  AcceptFilter filter;
  while (!accept.empty()) {
    const std::size_t comma = accept.find(',');
    const std::string_view item = trimmed(accept.substr(0, comma));
    // The last item has no comma behind it; the empty view then ends the loop.
    accept = comma == std::string_view::npos ? std::string_view() : accept.substr(comma + 1);
    if (item.size() > 1 && item.front() == '.')
      filter.extensions.push_back(lower_ascii(item));
    else if (item.find('/') != std::string_view::npos)
      filter.mime_types.push_back(lower_ascii(item));
  }
  return filter;
}

// Spells both cases of each letter for pattern matching that tells them apart: ".mp3" becomes
// "*.[mM][pP]3".
std::string any_case_pattern(std::string_view extension) {
  std::string pattern = "*";
  for (const char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

std::vector<PickedMediaFile> list_folder_media(const fs::path& folder, const std::vector<std::string>& extensions) {
  std::vector<PickedMediaFile> files;
  // Relative paths start from the parent, so they keep the picked folder's own name: for
  // /music/live, the file /music/live/a/b.mp3 becomes live/a/b.mp3.
  const fs::path base = folder.parent_path();
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  // An error ends the walk, but the files found so far are kept and returned. A file whose type
  // cannot be read is passed over without ending it.
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code kind_error;
    if (!it->is_regular_file(kind_error) || !has_extension(it->path(), extensions)) continue;
    files.push_back(PickedMediaFile{it->path().string(), it->path().lexically_relative(base).string()});
  }
  if (error) spdlog::warn("listing the picked folder stopped early: {}", error.message());
  // Directory iteration has no defined order; sorting by the relative path gives the same answer
  // for the same content.
  std::sort(files.begin(), files.end(),
            [](const PickedMediaFile& a, const PickedMediaFile& b) { return a.relative_path < b.relative_path; });
  return files;
}

Json pick_media_files(FilePicker& picker, const MediaPick& pick) {
  const AcceptFilter accept = parse_accept(pick.accept);
  FilePickRequest request;
  request.title = pick.title;
  request.folder = pick.folder;
  request.multiple = pick.multiple;
  request.filter_name = kFilterName;
  request.mime_types = accept.mime_types;
  for (const auto& extension : accept.extensions) request.name_patterns.push_back(any_case_pattern(extension));

  std::vector<std::string> chosen;
  // Both chooser failures leave as StoreError, and a failed start also gets a prefix in its text.
  try {
    chosen = picker.choose(request);
  } catch (const FolderPickerStartError& e) {
    throw StoreError(std::string("failed to open file chooser: ") + e.what());
  } catch (const FolderPickerError& e) {
    throw StoreError(e.what());
  }

  // Null stands for no choice at all, while a picked folder without matching files answers an
  // empty array.
  if (chosen.empty()) return Json(nullptr);
  std::vector<PickedMediaFile> files;
  if (pick.folder) {
    // Only the first path counts in folder mode, and the search goes by the extensions, not by the
    // MIME types.
    files = list_folder_media(fs::path(chosen.front()), accept.extensions);
  } else {
    for (const auto& path : chosen) files.push_back(PickedMediaFile{path, ""});
  }
  Json answer = Json::array();
  for (const auto& file : files) {
    // JSON text has to be UTF-8, so one such path would make the whole answer impossible to
    // serialise. Name and relative path are parts of this path and need no check of their own.
    if (!support::is_valid_utf8(file.path)) {
      spdlog::warn("left out a picked file whose path is not UTF-8");
      continue;
    }
    answer.push_back(entry_json(file));
  }
  return answer;
}

}  // namespace pellow::store
