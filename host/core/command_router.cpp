/*
 * Sends a named call to one of two places and passes its answer to the callback. Services are
 * looked up first and may keep the callback to answer later; other names go to the command table,
 * whose reply is delivered before dispatch returns.
 */
#include "command_router.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace nirva {

std::string invalidArgsMessage(std::string_view command, std::string_view detail) {
  return "invalid args for command " + std::string(command) + ": " + std::string(detail);
}

void CommandRouter::add(const std::string& name, ServiceHandler handler) {
  // The table is asked first, so a clash with a command leaves services_ untouched.
  if (commands_.contains(name) || !services_.emplace(name, std::move(handler)).second) {
    throw std::logic_error("command registered twice: " + name);
  }
}

std::vector<std::string> CommandRouter::names() const {
  std::vector<std::string> names = commands_.names();
  for (const auto& [name, handler] : services_) names.push_back(name);
  // Both parts arrive sorted, but b, d followed by a, c is not.
  std::sort(names.begin(), names.end());
  return names;
}

void CommandRouter::dispatch(const std::string& name, const nlohmann::json& args,
                             Respond respond) const {
  auto it = services_.find(name);
  if (it == services_.end()) {
    Reply reply;
    try {
      reply = commands_.dispatch(name, args);
    } catch (const std::exception& e) {
      reply = Reply::fail(e.what());
    }
    respond(std::move(reply));
    return;
  }
  // A handler that throws before answering still answers, once.
  auto answered = std::make_shared<bool>(false);
  Respond once = [answered, respond](Reply reply) {
    // Copies of the callback share the flag through the pointer, so a second answer from any copy
    // is dropped.
    if (std::exchange(*answered, true)) return;
    respond(std::move(reply));
  };
  try {
    it->second(args, once);
  } catch (const nlohmann::json::exception& e) {
    once(Reply::fail(invalidArgsMessage(name, e.what())));
  } catch (const std::exception& e) {
    once(Reply::fail(e.what()));
  }
}

}  // namespace nirva
