// The plugin's menu, opened from the editor's plugin menu and from the host's
// configuration list, and the color dialog.
#pragma once

#include "../frame/Frame.hpp"

namespace unicode {

// Shows the menu until Esc; each choice is saved and the editor redrawn.
void RunConfigMenu();
// True when the accepted dialog took a new color.
bool RunColorDialog();

}  // namespace unicode

extern "C" {
PLUGIN_EXPORT void* HOSTAPI OpenW(const unicode::OpenInfo* Info);
PLUGIN_EXPORT intptr_t HOSTAPI ConfigureW(const unicode::ConfigureInfo* Info);
}
