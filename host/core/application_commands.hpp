#pragma once
// The application's own commands: agent_load, agent_save, agent_system.

#include "assistant_data_store.hpp"
#include "command_table.hpp"
#include "system_launcher.hpp"

namespace nirva {

// What the three commands work on; tests hand in their own folders and process starter.
struct ApplicationServices {
  AssistantDataStore dataStore;
  SystemLauncher launcher;

  // This process's environment, the real file system and real process starts.
  static ApplicationServices ofThisProcess();
};

void registerApplicationCommands(CommandTable& table);
void registerApplicationCommands(CommandTable& table, ApplicationServices services);

// The shell-side argument check: each command's named text arguments must be present
// and be texts before the command runs.
std::string missingArgumentMessage(std::string_view command, std::string_view argument);
std::string argumentNotTextMessage(std::string_view command, std::string_view argument);

}  // namespace nirva
