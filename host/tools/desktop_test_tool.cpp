// Test build only: plays the other applications and the window manager in desktop tests.
//   close WINDOW-ID   asks the window to close, as a window manager's close button does
//   drag FILE...      shows a small window at the screen's top-left corner that drags the
//                     files' addresses (text/uri-list), as a file manager does; prints "ready"
//                     once shown, and ends when the drag ends (or after 60 seconds)
#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

int closeWindow(const char* id) {
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<Window>(std::strtoul(id, nullptr, 0));
  event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display.get(), event.xclient.window, False, NoEventMask, &event);
  XFlush(display.get());
  return 0;
}

int dragFiles(int count, char** paths) {
  gtk_init(nullptr, nullptr);
  std::vector<std::string> uris;
  for (int i = 0; i < count; ++i) {
    GError* error = nullptr;
    char* uri = g_filename_to_uri(paths[i], nullptr, &error);
    if (!uri) {
      std::fprintf(stderr, "%s: %s\n", paths[i], error->message);
      g_error_free(error);
      return 1;
    }
    uris.emplace_back(uri);
    g_free(uri);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 160);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("files"));
  GtkTargetEntry target{const_cast<char*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                                  gpointer list) {
                     auto& all = *static_cast<std::vector<std::string>*>(list);
                     std::vector<gchar*> pointers;
                     pointers.reserve(all.size() + 1);
                     for (auto& uri : all) pointers.push_back(uri.data());
                     pointers.push_back(nullptr);
                     gtk_selection_data_set_uris(data, pointers.data());
                   }),
                   &uris);
  g_signal_connect(box, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) {
                     g_timeout_add(
                         200,
                         +[](gpointer) -> gboolean {
                           gtk_main_quit();
                           return G_SOURCE_REMOVE;
                         },
                         nullptr);
                   }),
                   nullptr);
  g_signal_connect(window, "map-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                     std::printf("ready\n");
                     std::fflush(stdout);
                     return FALSE;
                   }),
                   nullptr);
  g_timeout_add_seconds(
      60,
      +[](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "close" && argc == 3) return closeWindow(argv[2]);
  if (command == "drag" && argc > 2) return dragFiles(argc - 2, argv + 2);
  std::fprintf(stderr, "usage: %s close WINDOW-ID | drag FILE...\n", argv[0]);
  return 2;
}
