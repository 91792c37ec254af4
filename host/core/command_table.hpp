#pragma once
// Named commands that the page calls through the bridge, matched by exact name.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace nirva {

// A command's answer: a JSON value, or an error text shown to the page as is.
// NOLINTNEXTLINE(bugprone-exception-escape): nlohmann::json's moves only assert, never throw.
struct Reply {
  nlohmann::json value;
  std::optional<std::string> error;

  static Reply ok(nlohmann::json v = nullptr) { return Reply{std::move(v), std::nullopt}; }
  static Reply fail(std::string message) { return Reply{nullptr, std::move(message)}; }
  static Reply from(const Outcome& outcome) { return outcome ? fail(outcome->message) : ok(); }
  bool failed() const { return error.has_value(); }
};

using CommandHandler = std::function<Reply(const nlohmann::json& args)>;

class CommandTable {
 public:
  // Replaces nothing: registering a name twice is a programming error and throws.
  void add(const std::string& name, CommandHandler handler);
  bool contains(const std::string& name) const;
  // Every registered name, in order.
  std::vector<std::string> names() const;
  // Unknown names get the command-not-found error and run nothing.
  Reply dispatch(const std::string& name, const nlohmann::json& args) const;

 private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

std::string commandNotFoundMessage(const std::string& name);

// The error text as the bridge hands it to the page: valid UTF-8 and never empty. The web view
// takes an error text that is not valid UTF-8 for no error at all and resolves the call.
std::string errorTextForPage(std::string_view error);

}  // namespace nirva
