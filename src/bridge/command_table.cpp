#include "bridge/command_table.hpp"

#include "bridge/command_error.hpp"

namespace pellow {

void CommandTable::add(const std::string& name, CommandThread thread, CommandHandler handler) {
  entries_[name] = Entry{thread, std::move(handler)};
}

void CommandTable::add_pending(const std::string& name, CommandThread thread) {
  add(name, thread, [name](CommandArgs&) -> Json { throw CommandError("command " + name + " is not implemented"); });
}

const CommandTable::Entry* CommandTable::find(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

}  // namespace pellow
