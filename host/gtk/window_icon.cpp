#include "window_icon.hpp"

#include <gtk/gtk.h>

#include <string>

#include "asset_table.hpp"
#include "gobject_ref.hpp"
#include "product.hpp"

namespace nirva::gtk {
namespace {

GObjectRef<GdkPixbuf> packedLogo() {
  auto asset = packedAssets().find("/logo.png");
  if (!asset) return {};
  auto bytes = decompress(*asset);
  if (!bytes) return {};
  GObjectRef<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return {};
  const bool written = gdk_pixbuf_loader_write(
      loader.get(), reinterpret_cast<const guchar*>(bytes->data()), bytes->size(), nullptr);
  // Closed even after a failed write: a loader must not be finalised open.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written || !closed) return {};
  return GObjectRef<GdkPixbuf>::share(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

}  // namespace

void useApplicationIcon() {
  const std::string name(product::kBundleId);
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), name.c_str())) {
    gtk_window_set_default_icon_name(name.c_str());
    return;
  }
  // A missing icon is cosmetic: the window simply keeps the desktop's generic one.
  if (auto logo = packedLogo()) gtk_window_set_default_icon(logo.get());
}

}  // namespace nirva::gtk
