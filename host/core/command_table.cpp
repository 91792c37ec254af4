#include "command_table.hpp"

#include <stdexcept>

namespace nirva {

std::string commandNotFoundMessage(const std::string& name) {
  return "command " + name + " not found";
}

void CommandTable::add(const std::string& name, CommandHandler handler) {
  if (!handlers_.emplace(name, std::move(handler)).second) {
    throw std::logic_error("command registered twice: " + name);
  }
}

bool CommandTable::contains(const std::string& name) const { return handlers_.contains(name); }

Reply CommandTable::dispatch(const std::string& name, const nlohmann::json& args) const {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) return Reply::fail(commandNotFoundMessage(name));
  return it->second(args);
}

}  // namespace nirva
