/*
 * Maps exact names to handlers and runs them synchronously, returning the handler's reply
 * unchanged. An exception from a handler passes through dispatch to the caller. The text helpers
 * word the unknown-name error and make error texts fit for the web view.
 */
#include "command_table.hpp"

#include <stdexcept>

#include "utf8.hpp"

namespace nirva {

std::string commandNotFoundMessage(const std::string& name) {
  return "command " + name + " not found";
}

std::string errorTextForPage(std::string_view error) {
  std::string text = toValidUtf8(error);
  // The web view takes the text up to its first NUL byte.
  for (auto at = text.find('\0'); at != std::string::npos; at = text.find('\0', at)) {
    // These three bytes encode U+FFFD and contain no NUL, so searching again from the same offset
    // moves on: a, NUL, b grows from 3 to 5 bytes.
    text.replace(at, 1, "\xEF\xBF\xBD");
  }
  if (text.empty()) return "the command failed without saying why";
  return text;
}

void CommandTable::add(const std::string& name, CommandHandler handler) {
  if (!handlers_.emplace(name, std::move(handler)).second) {
    throw std::logic_error("command registered twice: " + name);
  }
}

bool CommandTable::contains(const std::string& name) const { return handlers_.contains(name); }

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> names;
  names.reserve(handlers_.size());
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

Reply CommandTable::dispatch(const std::string& name, const nlohmann::json& args) const {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) return Reply::fail(commandNotFoundMessage(name));
  return it->second(args);
}

}  // namespace nirva
