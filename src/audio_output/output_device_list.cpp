/*
 * Stores the server's outputs by index while callers ask by id: several indexes may carry one id,
 * and an output with an empty id is stored but neither listed nor matched.
 */
#include "audio_output/output_device_list.hpp"

#include <set>

namespace pellow {

void OutputDeviceList::put(std::uint32_t index, OutputDevice device) { by_index_[index] = std::move(device); }

std::optional<OutputDevice> OutputDeviceList::remove(std::uint32_t index) {
  const auto it = by_index_.find(index);
  if (it == by_index_.end()) return std::nullopt;
  // Moved out first, because erase() destroys the entry `it` points to.
  OutputDevice gone = std::move(it->second);
  by_index_.erase(it);
  return gone;
}

void OutputDeviceList::clear() { by_index_.clear(); }

std::vector<OutputDevice> OutputDeviceList::devices() const {
  std::vector<OutputDevice> out;
  std::set<std::string> seen;
  for (const auto& [index, device] : by_index_) {
    // insert() answers false for a repeated id: with a, b, a at indexes 1, 4, 7 only 1 and 4 are
    // listed.
    if (device.id.empty() || !seen.insert(device.id).second) continue;
    out.push_back(device);
  }
  return out;
}

bool OutputDeviceList::contains(const std::string& id) const {
  if (id.empty()) return false;
  for (const auto& [index, device] : by_index_)
    if (device.id == id) return true;
  return false;
}

std::string OutputDeviceList::id_at(std::uint32_t index) const {
  const auto it = by_index_.find(index);
  return it == by_index_.end() ? std::string() : it->second.id;
}

}  // namespace pellow
