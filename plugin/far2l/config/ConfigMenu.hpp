// The plugin's menu, opened from the editor's plugin menu and from the host's
// plugins configuration list, and the color dialog.
#pragma once

#include "../frame/Frame.hpp"

namespace far2l {

// Shows the menu until Esc; each choice is saved and the editor redrawn.
void RunConfigMenu();
// True when the accepted dialog took a new color.
bool RunColorDialog();

}  // namespace far2l

extern "C" {
PLUGIN_EXPORT far2l::HANDLE OpenPluginW(int OpenFrom, far2l::INT_PTR Item);
PLUGIN_EXPORT int ConfigureW(int ItemNumber);
}
