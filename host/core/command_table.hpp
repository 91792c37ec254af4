#pragma once
// Named commands that the page calls through the bridge, matched by exact name.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace nirva {

// A command's answer: a JSON value, or an error text shown to the page as is.
struct Reply {
  nlohmann::json value;
  std::optional<std::string> error;

  static Reply ok(nlohmann::json v = nullptr) { return Reply{std::move(v), std::nullopt}; }
  static Reply fail(std::string message) { return Reply{nullptr, std::move(message)}; }
  bool failed() const { return error.has_value(); }
};

using CommandHandler = std::function<Reply(const nlohmann::json& args)>;

class CommandTable {
 public:
  // Replaces nothing: registering a name twice is a programming error and throws.
  void add(const std::string& name, CommandHandler handler);
  bool contains(const std::string& name) const;
  // Unknown names get the command-not-found error and run nothing.
  Reply dispatch(const std::string& name, const nlohmann::json& args) const;

 private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

std::string commandNotFoundMessage(const std::string& name);

}  // namespace nirva
