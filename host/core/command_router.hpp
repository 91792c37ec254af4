#pragma once
// Routes a bridge call by exact name: shell services answer when they are ready (a dialog
// may be open for a while), the application's synchronous commands answer at once.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_table.hpp"

namespace nirva {

using Respond = std::function<void(Reply)>;
using ServiceHandler = std::function<void(const nlohmann::json& args, Respond respond)>;

class CommandRouter {
 public:
  explicit CommandRouter(const CommandTable& commands) : commands_(commands) {}

  // A name may be registered once, and never over an application command.
  void add(const std::string& name, ServiceHandler handler);
  // Every call is answered exactly once; unknown names get command-not-found.
  void dispatch(const std::string& name, const nlohmann::json& args, Respond respond) const;
  // Every name a call can reach, the application's commands and the services, in order.
  std::vector<std::string> names() const;

 private:
  const CommandTable& commands_;
  std::map<std::string, ServiceHandler, std::less<>> services_;
};

// For handlers that turn malformed arguments into one error text.
std::string invalidArgsMessage(std::string_view command, std::string_view detail);

}  // namespace nirva
