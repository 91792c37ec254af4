#pragma once
// Test build only: lets a test see which printer the open print dialog has chosen, and close it.

#include "command_router.hpp"

namespace nirva::gtk {

// "test_print_dialog" {cancel?: bool} → {"open": bool, "printer": name or null}.
void registerPrintDialogProbe(CommandRouter& router);

}  // namespace nirva::gtk
