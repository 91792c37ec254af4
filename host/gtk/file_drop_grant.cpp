#include "file_drop_grant.hpp"

#include <utility>

namespace nirva::gtk {

FileDropGrant::FileDropGrant(WebKitWebView* view, FileScope& scope) : view_(view), scope_(scope) {
  handlers_ = {
      g_signal_connect(view, "drag-data-received", G_CALLBACK(&FileDropGrant::onDataReceived),
                       this),
      g_signal_connect(view, "drag-drop", G_CALLBACK(&FileDropGrant::onDrop), this),
  };
  // The view usually goes first, with the closed window; then its handlers went with it.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

FileDropGrant::~FileDropGrant() {
  if (!view_) return;
  g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  for (gulong id : handlers_) {
    if (g_signal_handler_is_connected(view_, id)) g_signal_handler_disconnect(view_, id);
  }
}

// The web view asks for the drag's data while it passes over; the addresses are kept until the
// drop (or the next drag).
void FileDropGrant::onDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data,
                                   guint, guint, gpointer self) {
  auto* grant = static_cast<FileDropGrant*>(self);
  gchar** uris = data ? gtk_selection_data_get_uris(data) : nullptr;
  if (!uris) return;
  grant->offered_.clear();
  for (gchar** uri = uris; *uri; ++uri) {
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path) grant->offered_.emplace_back(path);
    g_free(path);
  }
  g_strfreev(uris);
}

gboolean FileDropGrant::onDrop(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self) {
  auto* grant = static_cast<FileDropGrant*>(self);
  for (const auto& path : grant->offered_) grant->scope_.grantRead(path);
  grant->dropped_ = std::move(grant->offered_);
  grant->offered_.clear();
  // The web view goes on to deliver the drop to the page.
  return FALSE;
}

std::vector<std::string> FileDropGrant::takeDropped() { return std::exchange(dropped_, {}); }

}  // namespace nirva::gtk
