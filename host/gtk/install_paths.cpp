/*
 * Follows the /proc/self/exe link to the program's folder on each call and joins build-time
 * relative paths to it.
 */
#include "install_paths.hpp"

#include <glib.h>

#include <memory>

#include "gobject_ref.hpp"

namespace nirva::gtk {

std::string executableFolder() {
  std::unique_ptr<char, GFreeDeleter> self(g_file_read_link("/proc/self/exe", nullptr));
  if (!self) return {};
  // For a program at /opt/x/bin/app this gives /opt/x/bin, with no slash at the end, so callers
  // add their own.
  std::unique_ptr<char, GFreeDeleter> folder(g_path_get_dirname(self.get()));
  return folder.get();
}

std::string webExtensionsFolder() {
  const std::string folder = executableFolder();
  const std::string installed = folder + "/" + NIRVA_EXTENSIONS_FROM_BIN;
  return g_file_test(installed.c_str(), G_FILE_TEST_IS_DIR) ? installed
                                                            : folder + "/nirva-desktop-extensions";
}

std::string installedIconsFolder() { return executableFolder() + "/" + NIRVA_ICONS_FROM_BIN; }

}  // namespace nirva::gtk
