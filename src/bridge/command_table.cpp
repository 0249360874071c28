/*
 * Keeps the commands in an ordered map keyed by exact name, so that one lookup yields the handlers
 * and the thread class together.
 */
#include "bridge/command_table.hpp"

#include <stdexcept>

namespace pellow {

void CommandTable::add(const std::string& name, CommandThread thread, CommandHandler handler,
                       ArgsTextHandler text_handler) {
  if (!entries_.emplace(name, Entry{thread, std::move(handler), std::move(text_handler)}).second)
    throw std::logic_error("command " + name + " is declared twice");
}

const CommandTable::Entry* CommandTable::find(const std::string& name) const {
  auto it = entries_.find(name);
  // Map nodes do not move, so later additions leave this pointer valid.
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

}  // namespace pellow
