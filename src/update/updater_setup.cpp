/*
 * Turns the two setting texts into a checked key and an ordered address list. The list text, or
 * the defaults joined by line breaks, goes through one splitter, so a default entry may itself
 * hold several addresses.
 */
#include "update/updater_setup.hpp"

#include "bridge/command_error.hpp"
#include "support/http_client.hpp"

namespace pellow {
namespace {

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

std::string join_lines(const std::vector<std::string>& pieces) {
  std::string out;
  for (const auto& p : pieces) {
    if (!out.empty()) out += '\n';
    out += p;
  }
  return out;
}

// Absolute addresses only: no scheme guessing, no relative references.
void check_absolute_address(const std::string& address) {
  if (const auto problem = support::url_address_problem(address))
    throw CommandError("Invalid updater endpoint: " + *problem);
}

}  // namespace

std::optional<UpdaterSetup> resolve_updater_setup(const UpdateSettingsText& settings) {
  UpdaterSetup setup;
  setup.pubkey = trim(settings.pubkey);
  // A list of blanks falls back to the defaults, but a lone "," does not: it yields no address and
  // so none as the answer.
  std::string list = trim(settings.endpoint_list);
  if (list.empty()) list = join_lines(settings.default_endpoints);

  std::string piece;
  // Runs at each separator and once after the loop for the last piece. "a, ;b" gives "a", a blank
  // that is dropped, then "b".
  auto take_piece = [&] {
    std::string address = trim(piece);
    piece.clear();
    if (address.empty()) return;
    check_absolute_address(address);
    setup.endpoints.push_back(std::move(address));
  };
  for (char c : list) {
    if (c == ',' || c == ';' || c == '\n' || c == '\r') {
      take_piece();
    } else {
      piece += c;
    }
  }
  take_piece();

  // Comes after the address checks, so a bad address throws even when the key is empty.
  if (setup.pubkey.empty() || setup.endpoints.empty()) return std::nullopt;
  return setup;
}

}  // namespace pellow
