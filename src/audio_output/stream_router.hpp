#pragma once
#include <string>

namespace pellow {

// Where this application's streams belong: on the chosen output, or on the
// server's current default output when none is chosen.
class StreamRouter {
 public:
  // `output_id` empty: follow the default output.
  void choose(std::string output_id) { chosen_ = std::move(output_id); }
  const std::string& chosen() const { return chosen_; }

  // Answers true when the default changed and streams following it must move.
  bool set_default_output(std::string output_id);

  // The output our streams belong on now; "" while the default is unknown.
  const std::string& target() const { return chosen_.empty() ? default_ : chosen_; }

  // Whether a stream that sits on `current_output` must be moved: only our
  // own streams, and only when a target is known and differs.
  bool needs_move(bool own_stream, const std::string& current_output) const;

  // An output went away. When it was the chosen one, routing falls back to
  // the default and the answer is true (the loss must be reported).
  bool output_removed(const std::string& output_id);

 private:
  std::string chosen_;
  std::string default_;
};

}  // namespace pellow
