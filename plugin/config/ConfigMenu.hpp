// The configuration menu the plugin's entry opens, and the color dialog.
#pragma once

#include "ItemTables.hpp"

extern FarMenuItem MenuItems[2];
extern const MessageRef MenuIdsWhileOff[2];
extern const MessageRef MenuIdsWhileOn[2];
extern const DialogItemTemplate ColorDialogTemplate[6];

// The dialog's item closed by the default button, and its color field.
const int ColorDialogAccept = 4;
const int ColorDialogField = 1;

void RunColorDialog();
void ToggleEnable();

extern "C" PLUGIN_EXPORT void* HOSTAPI OpenPlugin(int OpenFrom, int Item);
