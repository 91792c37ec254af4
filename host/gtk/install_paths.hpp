#pragma once
// Where an installed copy keeps its files: found from the executable's own path, so that a copy
// installed under any prefix (or staged under DESTDIR) uses its own files.

#include <string>

namespace nirva::gtk {

// The folder holding the running executable; empty when /proc/self/exe cannot be read.
std::string executableFolder();

// The web extension folder: the installed library folder when it exists, else the build
// folder's `nirva-desktop-extensions/` beside the executable.
std::string webExtensionsFolder();

// The installed hicolor icon theme folder of this prefix (it may not exist).
std::string installedIconsFolder();

}  // namespace nirva::gtk
