#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/output_devices.hpp"

namespace pellow {

// The sound server's outputs as last reported, keyed by the server's index
// for them. Listed in index order, which is the order they appeared in.
class OutputDeviceList {
 public:
  // Adds or updates the output at `index`.
  void put(std::uint32_t index, OutputDevice device);
  // Forgets the output at `index`; answers what it was, if known.
  std::optional<OutputDevice> remove(std::uint32_t index);
  void clear();

  // One entry per id, the first by index when a name was ever seen twice.
  std::vector<OutputDevice> devices() const;
  bool contains(const std::string& id) const;
  // The id of the output at `index`, or "" when unknown.
  std::string id_at(std::uint32_t index) const;

 private:
  std::map<std::uint32_t, OutputDevice> by_index_;
};

}  // namespace pellow
