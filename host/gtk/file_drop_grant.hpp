#pragma once
// Files dropped onto the window from another application count as chosen by the user: once a
// drop happens, the page may read them through the bridge, like files picked in the open dialog.
// The web view hides a drop's file addresses from the page (it passes on only the first, as
// text), so the page asks for them with `window_dropped_files`.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "file_scope.hpp"

namespace nirva::gtk {

class FileDropGrant {
 public:
  FileDropGrant(WebKitWebView* view, FileScope& scope);
  ~FileDropGrant();
  FileDropGrant(const FileDropGrant&) = delete;
  FileDropGrant& operator=(const FileDropGrant&) = delete;

  // The files of the last drop, each once.
  std::vector<std::string> takeDropped();

 private:
  static void onDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint,
                             guint, gpointer self);
  static gboolean onDrop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self);

  WebKitWebView* view_;
  FileScope& scope_;
  // The local files of the drag now over the window; granted only if it is dropped.
  std::vector<std::string> offered_;
  std::vector<std::string> dropped_;
  std::vector<gulong> handlers_;
};

}  // namespace nirva::gtk
