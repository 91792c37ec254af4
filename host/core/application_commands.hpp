#pragma once
// The application's own commands: agent_load, agent_save, agent_system.

#include "command_table.hpp"

namespace nirva {

void registerApplicationCommands(CommandTable& table);

}  // namespace nirva
