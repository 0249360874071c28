#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pellow {

// What the update commands need to reach the release manifest: the endpoint
// addresses in order and the minisign public key.
struct UpdaterSetup {
  std::vector<std::string> endpoints;
  std::string pubkey;
};

// The two update settings as texts. The endpoint list holds addresses
// separated by commas, semicolons or line breaks; when it is empty the
// default list is used.
struct UpdateSettingsText {
  std::string pubkey;
  std::string endpoint_list;
  std::vector<std::string> default_endpoints;
};

// None when updates are not configured (no key or no address). Throws
// CommandError "Invalid updater endpoint: ..." for a piece that is not an
// absolute address.
std::optional<UpdaterSetup> resolve_updater_setup(const UpdateSettingsText& settings);

}  // namespace pellow
