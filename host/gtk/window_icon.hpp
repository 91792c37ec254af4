#pragma once
// The application icon for every window of the process: the icons installed with this copy, or
// the packed logo when there are none (a build folder run).

namespace nirva::gtk {

void useApplicationIcon();

}  // namespace nirva::gtk
