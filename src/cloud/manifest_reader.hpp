#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/command_error.hpp"

namespace pellow::cloud {

// Its text is the command's answer as it stands.
class CloudManifestError : public CommandError {
 public:
  using CommandError::CommandError;
};

// The text of the first candidate that is a regular file. Its read failure
// (content that is not UTF-8 included) is the answer: later candidates are
// not tried. Throws CloudManifestError, "cloud manifest not found" when no
// candidate is a regular file.
std::string read_manifest_text(const std::vector<std::filesystem::path>& candidates);

}  // namespace pellow::cloud
