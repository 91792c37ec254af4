/*
 * Connects one web view's signals to static handlers that receive the PageGuard as their user
 * data, and decides there what the page may do. In the handlers that return a gboolean, TRUE means
 * the signal is dealt with and FALSE leaves it to WebKit's default. Outside addresses and page
 * notifications leave as commands through the CommandRouter, which is held by reference and must
 * outlive the guard. The view may be destroyed before or after the guard, and the destructor
 * handles both orders.
 */
#include "page_guard.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "desktop_notifications.hpp"
#include "page_printing.hpp"
#include "product.hpp"

namespace nirva::gtk {
namespace {

bool isOurPage(std::string_view uri) {
  const std::string origin(product::kOrigin);
  return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

bool hasOpenableProtocol(std::string_view uri) {
  for (std::string_view scheme : {"http:", "https:", "mailto:", "tel:"}) {
    if (uri.size() >= scheme.size() &&
        g_ascii_strncasecmp(uri.data(), scheme.data(), scheme.size()) == 0) {
      return true;
    }
  }
  return false;
}

// The same conditions as the page script's click hand-off, for clicks that reach the host as a
// new-window request without passing through it: main button, no Alt or Meta.
bool isQualifyingLinkClick(WebKitNavigationAction* action) {
  if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    return false;
  }
  guint button = webkit_navigation_action_get_mouse_button(action);
  guint modifiers = webkit_navigation_action_get_modifiers(action);
  // Ctrl and Shift are not in the mask, so clicks with them still qualify.
  return button == 1 && !(modifiers & (GDK_MOD1_MASK | GDK_META_MASK | GDK_SUPER_MASK));
}

// Shows the box and returns at once; the page's script waits until the response handler closes the
// WebKit dialog. The extra reference keeps that dialog alive until then, and the closure's destroy
// notifier drops it even if the box is destroyed with its parent and no response comes.
void answerScriptDialog(WebKitScriptDialog* dialog, GtkWindow* window) {
  bool confirm = webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM;
  // The page's message is passed as an argument of "%s", so percent signs in it are shown as text.
  GtkWidget* box = gtk_message_dialog_new(
      window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      confirm ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s",
      webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), std::string(window_record::kTitle).c_str());
  if (confirm) gtk_dialog_add_button(GTK_DIALOG(box), "إلغاء", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(box), "موافق", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  g_signal_connect_data(
      box, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
        auto* scriptDialog = static_cast<WebKitScriptDialog*>(data);
        if (webkit_script_dialog_get_dialog_type(scriptDialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
          // Closing the box from its title bar gives a response other than OK and so counts as a
          // refusal.
          webkit_script_dialog_confirm_set_confirmed(scriptDialog, response == GTK_RESPONSE_OK);
        }
        webkit_script_dialog_close(scriptDialog);
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      webkit_script_dialog_ref(dialog),
      +[](gpointer data, GClosure*) {
        webkit_script_dialog_unref(static_cast<WebKitScriptDialog*>(data));
      },
      G_CONNECT_DEFAULT);
  gtk_widget_show(box);
}

}  // namespace

PageGuard::PageGuard(WebKitWebView* view, GtkWindow* window, const CommandRouter& router)
    : view_(view), window_(window), router_(router) {
  // The ids are kept so that the destructor can disconnect exactly these handlers, whose user data
  // is this object.
  handlers_ = {
      g_signal_connect(view, "decide-policy", G_CALLBACK(&PageGuard::onDecidePolicy), this),
      g_signal_connect(view, "create", G_CALLBACK(&PageGuard::onCreate), this),
      g_signal_connect(view, "script-dialog", G_CALLBACK(&PageGuard::onScriptDialog), this),
      g_signal_connect(view, "print", G_CALLBACK(&PageGuard::onPrint), this),
      g_signal_connect(view, "permission-request", G_CALLBACK(&PageGuard::onPermissionRequest),
                       this),
      g_signal_connect(view, "show-notification", G_CALLBACK(&PageGuard::onShowNotification), this),
      g_signal_connect(view, "web-process-terminated",
                       G_CALLBACK(&PageGuard::onWebProcessTerminated), this),
  };
  // The view usually goes first, with the closed window; then its handlers went with it.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

PageGuard::~PageGuard() {
  // The weak pointer sets view_ to null when the view is finalized first, and then there is
  // nothing left to disconnect.
  if (!view_) return;
  // Without this, GObject would later write null into the memory of a destroyed guard.
  g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  for (gulong id : handlers_) {
    // Destroying a widget can drop its handlers while the object itself still exists, and
    // disconnecting an unknown id makes GLib warn.
    if (g_signal_handler_is_connected(view_, id)) g_signal_handler_disconnect(view_, id);
  }
}

// Puts our origin in either the allowed or the denied list when WebKit asks, so the page starts
// with a settled permission. The handler carries no user data and so does not depend on any
// guard's lifetime.
void PageGuard::connectNotificationPermissions(WebKitWebContext* context) {
  g_signal_connect(
      context, "initialize-notification-permissions",
      G_CALLBACK(+[](WebKitWebContext* ctx, gpointer) {
        WebKitSecurityOrigin* origin =
            webkit_security_origin_new_for_uri(std::string(product::kOrigin).c_str());
        GList* origins = g_list_append(nullptr, origin);
        if (notificationServiceAvailable()) {
          webkit_web_context_initialize_notification_permissions(ctx, origins, nullptr);
        } else {
          webkit_web_context_initialize_notification_permissions(ctx, nullptr, origins);
        }
        // Frees just the list cells; the origin inside has its own reference, dropped on the next
        // line.
        g_list_free(origins);
        webkit_security_origin_unref(origin);
      }),
      nullptr);
}

// A null address or another scheme is dropped silently here. A failure of the command itself only
// reaches stderr, as the page is not waiting for an answer.
void PageGuard::openExternally(const char* uri) const {
  if (!uri || !hasOpenableProtocol(uri)) return;
  router_.dispatch("opener_open_url", {{"url", uri}}, [](Reply reply) {
    if (reply.failed()) std::fprintf(stderr, "nirva-desktop: %s\n", reply.error->c_str());
  });
}

gboolean PageGuard::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
  auto* guard = static_cast<PageGuard*>(self);
  // Must come first: a response decision is a different GObject type, and the navigation cast
  // further down would not fit it.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // Nothing is downloaded into the view's own storage.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string_view target = uri ? uri : "";

  // The request is refused whatever its cause; a qualifying link click is first handed to
  // openExternally, and other requests simply end here.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    if (isQualifyingLinkClick(action)) guard->openExternally(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Same-window navigation: the page stays on our origin (blank frames are harmless).
  if (isOurPage(target) || target == "about:blank" || target == "about:srcdoc") {
    webkit_policy_decision_use(decision);
  } else {
    // The address is dropped, not sent to the browser: only new-window requests are opened
    // outside.
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

GtkWidget* PageGuard::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  // window.open(): never a second window; web addresses go to the opener's allow-list.
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A script that calls window.open() without a user gesture gets nothing opened, neither here nor
  // in the browser.
  if (webkit_navigation_action_is_user_gesture(action)) {
    static_cast<PageGuard*>(self)->openExternally(uri);
  }
  // Null tells WebKit that no new view was made.
  return nullptr;
}

gboolean PageGuard::onScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self) {
  // A WebDriver session answers dialogs itself through the view's own dialog.
  if (webkit_web_view_is_controlled_by_automation(view)) return FALSE;
  auto type = webkit_script_dialog_get_dialog_type(dialog);
  // Prompts and before-unload questions are left to WebKit's own dialogs.
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  answerScriptDialog(dialog, static_cast<PageGuard*>(self)->window_);
  return TRUE;
}

gboolean PageGuard::onPrint(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
  // Only the operation handed to this signal is safe to run here; a new one crashes the page.
  auto* guard = static_cast<PageGuard*>(self);
  // The settings must be in place before the dialog runs, because it takes its first values from
  // them.
  prepareForDialog(operation, guard->view_);
  webkit_print_operation_run_dialog(operation, guard->window_);
  return TRUE;
}

gboolean PageGuard::onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request,
                                        gpointer) {
  // Only notifications can be granted, and only while the service is available; requests such as
  // camera or location are denied.
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) && notificationServiceAvailable()) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

gboolean PageGuard::onShowNotification(WebKitWebView*, WebKitNotification* notification,
                                       gpointer self) {
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  // The title and body may be null, and null cannot be turned into a JSON string, so empty text
  // stands in. TRUE below stops WebKit from showing a notification of its own.
  static_cast<PageGuard*>(self)->router_.dispatch(
      "notification_send", {{"title", title ? title : ""}, {"body", body ? body : ""}},
      [](Reply reply) {
        if (reply.failed()) std::fprintf(stderr, "nirva-desktop: %s\n", reply.error->c_str());
      });
  return TRUE;
}

void PageGuard::onWebProcessTerminated(WebKitWebView* view,
                                       WebKitWebProcessTerminationReason reason, gpointer self) {
  auto* guard = static_cast<PageGuard*>(self);
  // An end requested through the API is not a crash, so it neither logs nor uses up a restart.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  std::fprintf(stderr, "nirva-desktop: the page's process ended (%s)\n",
               reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit" : "crash");
  // A blank window helps nobody: start the page again, but do not loop on a page that keeps
  // failing. The page saved its data as it changed.
  if (++guard->restarts_ <= 3) {
    // The counter is never reset, so the limit covers the guard's whole life: the first three
    // failures load the start page, and from the fourth on the view is left as it is.
    webkit_web_view_load_uri(view, std::string(product::kStartUrl).c_str());
  }
}

}  // namespace nirva::gtk
