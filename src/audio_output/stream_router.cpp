/*
 * Decides when streams must move as the default output changes or the chosen one disappears.
 */
#include "audio_output/stream_router.hpp"

namespace pellow {

bool StreamRouter::set_default_output(std::string output_id) {
  if (output_id == default_) return false;
  default_ = std::move(output_id);
  // A chosen output outranks the default, and an empty default gives streams nowhere to go.
  return chosen_.empty() && !default_.empty();
}

bool StreamRouter::needs_move(bool own_stream, const std::string& current_output) const {
  return own_stream && !target().empty() && current_output != target();
}

bool StreamRouter::output_removed(const std::string& output_id) {
  if (chosen_.empty() || output_id != chosen_) return false;
  chosen_.clear();
  return true;
}

}  // namespace pellow
