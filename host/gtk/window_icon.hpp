#pragma once
// The application icon for every window of the process: the installed theme icon named after
// the application id, or the packed logo when the icon is not installed (a build folder run).

namespace nirva::gtk {

void useApplicationIcon();

}  // namespace nirva::gtk
