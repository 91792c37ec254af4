/*
 * Connects the three application commands to the data store and the system launcher. Registration
 * moves one set of services into shared ownership, and each handler keeps a reference to it. A
 * handler checks its text argument where it takes one, calls its service and turns the result or
 * failure into a reply.
 */
#include "application_commands.hpp"

#include <memory>

#include "user_folders.hpp"

namespace nirva {
namespace {

// Returns the text argument, or the refusal when it is absent or not a text.
Result<std::string> textArgument(const nlohmann::json& args, std::string_view command,
                                 std::string_view name) {
  // Arguments that are not an object at all, such as null or a list, are reported as a missing
  // argument. A present value of the wrong type, such as {"json": 5}, gets the other message.
  if (!args.is_object()) return Failure{missingArgumentMessage(command, name)};
  const auto found = args.find(name);
  if (found == args.end()) return Failure{missingArgumentMessage(command, name)};
  if (!found->is_string()) return Failure{argumentNotTextMessage(command, name)};
  return found->get<std::string>();
}

}  // namespace

// Same form as the shell services' refusals of malformed arguments.
std::string missingArgumentMessage(std::string_view command, std::string_view argument) {
  return "invalid args for command " + std::string(command) + ": missing required argument " +
         std::string(argument);
}

std::string argumentNotTextMessage(std::string_view command, std::string_view argument) {
  return "invalid args for command " + std::string(command) + ": argument " +
         std::string(argument) + " must be a text";
}

// Reads the environment once. Both locators hold their own copy, because they run long after this
// function has returned; each call resolves the folder again, but from that same snapshot.
ApplicationServices ApplicationServices::ofThisProcess() {
  const UserEnvironment environment = UserEnvironment::ofThisProcess();
  return ApplicationServices{
      AssistantDataStore([environment] { return applicationDataFolder(environment); }),
      SystemLauncher([environment] { return homeFolder(environment); }, findProgramOnPath,
                     startDetachedProcess),
  };
}

void registerApplicationCommands(CommandTable& table) {
  registerApplicationCommands(table, ApplicationServices::ofThisProcess());
}

void registerApplicationCommands(CommandTable& table, ApplicationServices services) {
  // The handlers outlive this call, so they share ownership rather than refer to the parameter.
  // The services are const, so a handler can call only their const methods.
  const auto shared = std::make_shared<const ApplicationServices>(std::move(services));

  table.add("agent_load", [shared](const nlohmann::json&) {
    auto text = shared->dataStore.load();
    return text.ok() ? Reply::ok(std::move(text).value()) : Reply::fail(text.failure().message);
  });

  table.add("agent_save", [shared](const nlohmann::json& args) {
    auto json = textArgument(args, "agent_save", "json");
    if (!json.ok()) return Reply::fail(json.failure().message);
    // An empty outcome means success, so there is no value to send back, unlike agent_load, whose
    // reply carries the text.
    return Reply::from(shared->dataStore.save(json.value()));
  });

  table.add("agent_system", [shared](const nlohmann::json& args) {
    auto target = textArgument(args, "agent_system", "target");
    if (!target.ok()) return Reply::fail(target.failure().message);
    return Reply::from(shared->launcher.open(target.value()));
  });
}

}  // namespace nirva
