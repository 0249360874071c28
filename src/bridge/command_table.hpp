#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_args.hpp"
#include "bridge/json.hpp"

namespace pellow {

// Where a command runs: on the main thread inside the call; as a task on a
// worker thread; or, for commands that wait on outside servers (music
// search and download, cloud downloads, the updater), as a task on workers
// of their own, so that a server that never answers holds no device, store
// or playback command.
enum class CommandThread { Main, Task, Network };

// A handler answers its success value, or throws CommandError with its text.
using CommandHandler = std::function<Json(CommandArgs&)>;

// Reads a call's argument text itself, before any tree of it is built, for a
// command whose argument is large. Answers nothing to leave the call to the
// command's ordinary handler (every argument it does not read plainly, so
// that argument errors keep their one wording); otherwise as a handler.
using ArgsTextHandler = std::function<std::optional<Json>(std::string_view args_json)>;

class CommandTable {
 public:
  struct Entry {
    CommandThread thread;
    CommandHandler handler;
    ArgsTextHandler text_handler;  // may be empty
  };

  // Declares a command once: its name, where it runs and its handler. A second
  // declaration of the same name is a programming error and throws.
  void add(const std::string& name, CommandThread thread, CommandHandler handler, ArgsTextHandler text_handler = {});
  const Entry* find(const std::string& name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Entry> entries_;
};

}  // namespace pellow
