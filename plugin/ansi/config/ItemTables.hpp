// The shared menu and dialog tables turned into the 1.x host's records.
#pragma once

#include "../../common/DialogTable.hpp"
#include "../frame/Frame.hpp"

const char* MessageText(int message);
void BuildMenuItems(const MessageNumber* messages, FarMenuItem* items, int count);
void BuildDialogItems(const DialogItemTemplate* templates, FarDialogItem* items, int count);
