#include "window_icon.hpp"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "asset_table.hpp"
#include "gobject_ref.hpp"
#include "install_paths.hpp"
#include "product.hpp"

namespace nirva::gtk {
namespace {

using Icons = std::vector<GObjectRef<GdkPixbuf>>;

// The installed PNG sizes, read straight from this prefix's hicolor folder: asking the icon
// theme instead costs 120–250 ms of start-up (it loads the whole theme index).
Icons installedIcons() {
  Icons icons;
  const std::string folder = installedIconsFolder();
  for (int size : {16, 32, 48, 64, 128}) {
    const std::string file = folder + "/" + std::to_string(size) + "x" + std::to_string(size) +
                             "/apps/" + std::string(product::kBundleId) + ".png";
    if (GdkPixbuf* icon = gdk_pixbuf_new_from_file(file.c_str(), nullptr)) icons.emplace_back(icon);
  }
  return icons;
}

GObjectRef<GdkPixbuf> packedLogo() {
  const AssetTable& assets = packedAssets();
  auto asset = assets.find("/logo.png");
  if (!asset) return {};
  auto bytes = assets.decode(*asset);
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
  Icons icons = installedIcons();
  if (icons.empty()) {
    if (auto logo = packedLogo()) icons.push_back(std::move(logo));
  }
  // A missing icon is cosmetic: the window simply keeps the desktop's generic one.
  if (icons.empty()) return;
  GList* list = nullptr;
  for (const auto& icon : icons) list = g_list_append(list, icon.get());
  gtk_window_set_default_icon_list(list);  // takes its own references
  g_list_free(list);
}

}  // namespace nirva::gtk
