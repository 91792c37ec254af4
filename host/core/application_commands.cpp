#include "application_commands.hpp"

namespace nirva {

void registerApplicationCommands(CommandTable& /*table*/) {
  // Filled in by the assistant data and system launcher commands.
}

}  // namespace nirva
