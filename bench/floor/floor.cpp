// The floor for the start-up and memory benchmark: the least a WebKitGTK program can be — one
// 1180 × 820 window with a web view showing an empty page. Like the application it reports,
// on stderr, when the page has painted its first frame (two animation frames after load).
//
//   floor [--never]   --never: hardware-acceleration-policy NEVER (as the application uses)

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kReportScript =
    "addEventListener('DOMContentLoaded', () => requestAnimationFrame(() =>"
    "  requestAnimationFrame(() => "
    "webkit.messageHandlers.painted.postMessage(performance.now()))));";

void onPainted(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  JSCValue* pageMs = webkit_javascript_result_get_js_value(result);
  std::fprintf(stderr, "floor: page painted %.0f ms after its navigation start\n",
               jsc_value_to_double(pageMs));
  auto now = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(
      stderr, "floor: painted at %lld ns\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  bool never = argc > 1 && std::strcmp(argv[1], "--never") == 0;
  gtk_init(nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::painted", G_CALLBACK(onPainted), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "painted");
  WebKitUserScript* script =
      webkit_user_script_new(kReportScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  WebKitSettings* settings = webkit_settings_new();
  if (never) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content,
                                            "settings", settings, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1180, 820);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><html><body></body></html>",
                            "about:blank");
  gtk_main();
  return 0;
}
