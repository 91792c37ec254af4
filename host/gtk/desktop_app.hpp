#pragma once
// The running application: one web context serving the packed front end, one window "main"
// with its web view, the bridge and the shell services. Construction throws on failure.

#include <webkit2/webkit2.h>

#include <memory>

#include "bridge_channel.hpp"
#include "command_router.hpp"
#include "file_access.hpp"
#include "file_drop_grant.hpp"
#include "first_load_draw_hold.hpp"
#include "gobject_ref.hpp"
#include "gtk_platform.hpp"
#include "page_guard.hpp"
#include "scheme_handler.hpp"
#include "shell_services.hpp"

namespace nirva::gtk {

struct LaunchOptions {
  bool automation = false;  // only honoured in the test build
};

class DesktopApp {
 public:
  explicit DesktopApp(LaunchOptions options);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Runs the event loop until the window closes.
  void run();

 private:
  void createContext();
  void createWindow();
  void showWindow();
  void enableAutomation();
  void askToClose();

  LaunchOptions options_;
  CommandTable commands_;
  CommandRouter router_{commands_};
  FileScope scope_;
  FileAccess files_{scope_};
  SchemeHandler scheme_;
  std::unique_ptr<BridgeChannel> bridge_;
  GObjectRef<WebKitWebContext> context_;
  GtkWidget* window_ = nullptr;  // owned by GTK's toplevel list until destroyed
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<GtkPlatform> platform_;
  std::unique_ptr<ShellServices> services_;
  std::unique_ptr<PageGuard> guard_;
  std::unique_ptr<FirstLoadDrawHold> firstLoadHold_;
  std::unique_ptr<FileDropGrant> dropGrant_;
};

}  // namespace nirva::gtk
