// Nirva Desktop: the native host around the packed front end.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "desktop_app.hpp"
#include "product.hpp"

int main(int argc, char** argv) {
  nirva::gtk::LaunchOptions options;
#ifdef NIRVA_TEST_BUILD
  // WebDriver starts the test build with this flag; the shipped build reads no arguments.
  for (int i = 1; i < argc; ++i) options.automation |= std::string_view(argv[i]) == "--automation";
#else
  (void)argc;
  (void)argv;
#endif
  try {
    // The desktop matches the window to its launcher entry by WM_CLASS (X11) and by the
    // application id (Wayland); both are the application id.
    const std::string appId(nirva::product::kBundleId);
    g_set_prgname(appId.c_str());
    g_set_application_name(std::string(nirva::product::kName).c_str());
    if (!gtk_init_check(nullptr, nullptr)) {
      throw std::runtime_error("cannot open the display (is DISPLAY set?)");
    }
    // Set after start-up, which otherwise resets it to the capitalised program name.
    gdk_set_program_class(appId.c_str());
    gtk_widget_set_default_direction(GTK_TEXT_DIR_RTL);
    nirva::gtk::DesktopApp app(options);
    app.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error while running Nirva Desktop: %s\n", e.what());
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
