#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "bridge/command_table.hpp"
#include "bridge/task_runner.hpp"

namespace pellow {

// One answer to one call: the JSON text of the success value, or the error text.
struct Answer {
  bool ok = false;
  std::string value_json;  // when ok
  std::string error;       // when not ok
};

using Responder = std::function<void(Answer)>;

// The workers of the commands that do not run on the main thread, by their
// thread class: `network` for CommandThread::Network, `tasks` for the rest.
struct TaskRunners {
  TaskRunner& tasks;
  TaskRunner& network;
};

// Finds the command by its exact name and answers exactly once through
// `respond`. Returns false, leaving `respond` unused, for an unknown name.
// Task and network commands are started on their runner and answer from there.
bool dispatch_command(const CommandTable& table, const std::string& name, std::string args_json, Responder respond,
                      const TaskRunners& runners);

// The shell's answer to a name that no command has.
std::string command_not_found_text(const std::string& name);

// Runs one command to its end on the calling thread.
Answer run_command(const CommandTable::Entry& entry, const std::string& name, std::string_view args_json);

}  // namespace pellow
