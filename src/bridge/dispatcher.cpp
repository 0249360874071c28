/*
 * Turns a command name and its argument text into one Answer. dispatch_command looks the name up
 * and either runs the command inside the call or hands it to a runner. Both ways go through
 * run_command, which turns any std::exception into an error text.
 */
#include "bridge/dispatcher.hpp"

#include <memory>

#include "bridge/command_error.hpp"
#include "bridge/json_writer.hpp"

namespace pellow {

std::string command_not_found_text(const std::string& name) { return "Command " + name + " not found"; }

Answer run_command(const CommandTable::Entry& entry, const std::string& name, std::string_view args_json) {
  Answer answer;
  try {
    if (entry.text_handler) {
      // An empty optional falls through to the ordinary handler; a value ends the call before an
      // argument tree is built.
      if (std::optional<Json> value = entry.text_handler(args_json)) {
        answer.value_json = write_json(*value);
        answer.ok = true;
        return answer;
      }
    }
    ParsedArgs parsed;
    // The inner try keeps parse failures apart, so that only they get the "invalid args" wording
    // with the command's name.
    try {
      parsed = parse_args(args_json);
    } catch (const std::exception& e) {
      answer.error = std::string("invalid args for command `") + name + "`: " + e.what();
      return answer;
    }
    CommandArgs args(name, std::move(parsed));
    Json value = entry.handler(args);
    answer.value_json = write_json(value);
    answer.ok = true;
  } catch (const ArgumentError& e) {
    answer.error = e.what();
  } catch (const CommandError& e) {
    answer.error = e.what();
  } catch (const std::exception& e) {
    // Never leave a call unanswered, whatever a command let escape.
    answer.error = e.what();
  }
  return answer;
}

bool dispatch_command(const CommandTable& table, const std::string& name, std::string args_json, Responder respond,
                      const TaskRunners& runners) {
  const CommandTable::Entry* entry = table.find(name);
  if (!entry) return false;
  if (entry->thread == CommandThread::Main) {
    respond(run_command(*entry, name, args_json));
    return true;
  }
  // The task may run after this call has returned, so it owns a copy of the entry, the name and
  // the argument text.
  auto shared_entry = std::make_shared<CommandTable::Entry>(*entry);
  TaskRunner& runner = entry->thread == CommandThread::Network ? runners.network : runners.tasks;
  runner.run([shared_entry, name, args = std::move(args_json), respond = std::move(respond)] {
    respond(run_command(*shared_entry, name, args));
  });
  return true;
}

}  // namespace pellow
