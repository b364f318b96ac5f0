// The plugin's own two-entry menu: which entry does what, and its texts.
#pragma once

#include "Messages.hpp"

const int MenuColorEntry = 0;
const int MenuSwitchEntry = 1;
const int MenuEntryCount = 2;

// Entry texts in menu order; the switch names what choosing it will do.
inline const MessageNumber* MenuEntryMessages(bool enabled) {
    static const MessageNumber whileOff[MenuEntryCount] = {MsgColorEntry, MsgToggleWhileOff};
    static const MessageNumber whileOn[MenuEntryCount] = {MsgColorEntry, MsgToggleWhileOn};
    return enabled ? whileOn : whileOff;
}

// The help topic of the menu and the dialog, in each edition's characters.
#define QUORVANTEL_HELP_TOPIC "Contents"
