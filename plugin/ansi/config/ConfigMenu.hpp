// The configuration menu the plugin's entry opens, and the color dialog.
#pragma once

#include "../../common/MenuTable.hpp"
#include "ItemTables.hpp"

extern FarMenuItem MenuItems[MenuEntryCount];

void RunColorDialog();
void ToggleEnable();

extern "C" PLUGIN_EXPORT void* HOSTAPI OpenPlugin(int OpenFrom, int Item);
