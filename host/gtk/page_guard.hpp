#pragma once
// The view's own signals: it never leaves our origin, new windows and qualifying link clicks go
// to the URL opener, alert/confirm become native dialogs, the page's notifications go through
// the notification service, and window.print() opens the print dialog.

#include <webkit2/webkit2.h>

#include "command_router.hpp"

namespace nirva::gtk {

class PageGuard {
 public:
  PageGuard(WebKitWebView* view, GtkWindow* window, const CommandRouter& router);
  ~PageGuard();
  PageGuard(const PageGuard&) = delete;
  PageGuard& operator=(const PageGuard&) = delete;

  // Seeds the page's notification permission from the service's availability.
  static void connectNotificationPermissions(WebKitWebContext* context);

 private:
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                 gpointer self);
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer self);
  static gboolean onPrint(WebKitWebView*, WebKitPrintOperation*, gpointer self);
  static gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest*, gpointer self);
  static gboolean onShowNotification(WebKitWebView*, WebKitNotification*, gpointer self);
  static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                     gpointer self);

  void openExternally(const char* uri) const;

  WebKitWebView* view_;
  GtkWindow* window_;
  const CommandRouter& router_;
  std::vector<gulong> handlers_;
  int restarts_ = 0;
};

}  // namespace nirva::gtk
