#include "desktop_app.hpp"

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "application_commands.hpp"
#include "asset_table.hpp"
#include "install_paths.hpp"
#include "print_dialog_probe.hpp"
#include "product.hpp"
#include "window_icon.hpp"

namespace nirva::gtk {
namespace {

std::string userDir(const char* base) {
  return std::string(base) + "/" + std::string(product::kBundleId);
}

// The file channel (web_extension/): installed in the library folder, or beside the executable
// in a build folder.
void useWebExtensions(WebKitWebContext* context, gpointer) {
  const std::string folder = webExtensionsFolder();
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
}

// Start-up milestones, in the benchmark build only.
void reportMilestone([[maybe_unused]] const char* what) {
#ifdef NIRVA_REPORT_PAINTED
  auto now = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(
      stderr, "nirva-desktop: %s at %lld ns\n", what,
      static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stderr);
#endif
}

// The page's own time from navigation start to each painted stage comes along.
void reportPainted(PaintStage stage, [[maybe_unused]] double pageMs) {
  const char* what = stage == PaintStage::fonts         ? "fonts painted"
                     : stage == PaintStage::interactive ? "interactive"
                                                        : "painted";
#ifdef NIRVA_REPORT_PAINTED
  std::fprintf(stderr, "nirva-desktop: page %s %.0f ms after its navigation start\n", what, pageMs);
#endif
  reportMilestone(what);
}

}  // namespace

DesktopApp::DesktopApp(LaunchOptions options) : options_(options), scheme_(packedAssets(), files_) {
  reportMilestone("host started");
  if (!packedAssets().find("/index.html")) {
    throw std::runtime_error("the packed front end has no /index.html");
  }
  registerApplicationCommands(commands_);
  createContext();
  bridge_ = std::make_unique<BridgeChannel>(router_, &reportPainted);
  createWindow();
  platform_ = std::make_unique<GtkPlatform>(GTK_WINDOW(window_), view_);
  services_ = std::make_unique<ShellServices>(*platform_, files_);
  services_->registerInto(router_);
#ifdef NIRVA_TEST_BUILD
  registerPrintDialogProbe(router_);
#endif
  guard_ = std::make_unique<PageGuard>(view_, GTK_WINDOW(window_), router_);
  firstLoadHold_ = std::make_unique<FirstLoadDrawHold>(view_, window_);
  dropGrant_ = std::make_unique<FileDropGrant>(view_, files_.scope());
  router_.add("window_dropped_files", [this](const nlohmann::json&, Respond respond) {
    respond(Reply::ok(dropGrant_->takeDropped()));
  });
  // Loading first lets the web process start while the window maps.
  reportMilestone("loading");
  webkit_web_view_load_uri(view_, std::string(product::kStartUrl).c_str());
  showWindow();
}

DesktopApp::~DesktopApp() {
  dropGrant_.reset();
  firstLoadHold_.reset();
  guard_.reset();
  if (window_) gtk_widget_destroy(window_);
}

void DesktopApp::createContext() {
  // The page's storage (CV autosave and the like) lives in folders named after the bundle id.
  GObjectRef<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(
      g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory",
                   userDir(g_get_user_data_dir()).c_str(), "base-cache-directory",
                   userDir(g_get_user_cache_dir()).c_str(), nullptr)));
  context_ = GObjectRef<WebKitWebContext>(WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(), nullptr)));
  if (!context_) throw std::runtime_error("cannot create the web context");
  // Not the document-viewer model: it drops a loaded resource as soon as nothing uses it, so
  // the fonts that the entry page preloads were fetched a second time when the first layout
  // asked for them, and the home painted in fallback faces first.
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  scheme_.registerOn(context_.get());
  g_signal_connect(context_.get(), "initialize-web-extensions", G_CALLBACK(&useWebExtensions),
                   nullptr);
  PageGuard::connectNotificationPermissions(context_.get());
#ifdef NIRVA_TEST_BUILD
  if (options_.automation) enableAutomation();
#endif
}

void DesktopApp::createWindow() {
  namespace wr = window_record;
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // Software rendering: the page is a document UI, and GL costs about 80 MB in the web process.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
#ifdef NIRVA_TEST_BUILD
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
#endif
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                       "user-content-manager", bridge_->contentManager(),
                                       "settings", settings, "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);

  useApplicationIcon();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, std::string(wr::kTitle).c_str());
  gtk_window_set_role(window, std::string(wr::kLabel).c_str());
  gtk_window_set_default_size(window, wr::kWidth, wr::kHeight);
  GdkGeometry minimum{};
  minimum.min_width = wr::kMinWidth;
  minimum.min_height = wr::kMinHeight;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window, wr::kCentred ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  gtk_window_set_resizable(window, wr::kResizable);
  gtk_window_set_decorated(window, wr::kDecorated);
  gtk_window_set_accept_focus(window, wr::kFocused);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view_));

  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<DesktopApp*>(self)->window_ = nullptr;
                     gtk_main_quit();
                   }),
                   this);
  // Closing from the window manager asks first when the page has unsaved work.
  g_signal_connect(window_, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<DesktopApp*>(self)->askToClose();
                     return TRUE;
                   }),
                   this);
  // The page (or a WebDriver session ending) asks to close: the application ends.
  g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
}

void DesktopApp::showWindow() {
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  gtk_window_present(GTK_WINDOW(window_));
}

void DesktopApp::run() { gtk_main(); }

void DesktopApp::askToClose() {
  services_->confirmClose([this](bool close) {
    if (close && window_) gtk_widget_destroy(window_);
  });
}

void DesktopApp::enableAutomation() {
#ifdef NIRVA_TEST_BUILD
  webkit_web_context_set_automation_allowed(context_.get(), TRUE);
  g_signal_connect(
      context_.get(), "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, std::string(product::kExecutableName).c_str());
        webkit_application_info_set_version(info, product::kVersionMajor, product::kVersionMinor,
                                            product::kVersionMicro);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer app) -> WebKitWebView* {
                           return static_cast<DesktopApp*>(app)->view_;
                         }),
                         self);
      }),
      this);
#endif
}

}  // namespace nirva::gtk
