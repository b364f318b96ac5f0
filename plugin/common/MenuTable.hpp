// The plugin's own two-entry menu: which entry does what, and its texts.
#pragma once

#include "Messages.hpp"
#include "SettingsRules.hpp"

const int MenuColorEntry = 0;
const int MenuSwitchEntry = 1;
const int MenuEntryCount = 2;

// Entry texts in menu order; the switch names what choosing it will do.
inline const MessageNumber* MenuEntryMessages(bool enabled) {
    static const MessageNumber whileOff[MenuEntryCount] = {MsgColorEntry, MsgToggleWhileOff};
    static const MessageNumber whileOn[MenuEntryCount] = {MsgColorEntry, MsgToggleWhileOn};
    return enabled ? whileOn : whileOff;
}

// The menu's items where the host takes each entry's text by pointer (the
// Unicode and far2l editions): nothing else set, nothing preselected.
template <typename MenuItem, typename Char>
void FillMenuItems(MenuItem (&items)[MenuEntryCount], const MessageNumber* entries,
                   const Char* (*lookup)(int)) {
    for (int i = 0; i < MenuEntryCount; ++i) {
        items[i] = MenuItem();
        items[i].Text = lookup(entries[i]);
    }
}

// The help topic of the menu and the dialog, in each edition's characters.
#define QUORVANTEL_HELP_TOPIC "Contents"

// What the menu's choices do where each change is saved at once (the Unicode
// and far2l editions): shown until Esc, the switch names what it will do now,
// every change saved and the editor redrawn. The binding is the edition's:
//   static int ShowMenu(const MessageNumber* entries);  the chosen entry, or -1
//   static bool RunColorDialog();                       true when a color was taken
//   static void SaveSettings();
//   static void Redraw();
template <typename Binding>
void RunMenuUntilEsc(int& enable) {
    for (;;) {
        int choice = Binding::ShowMenu(MenuEntryMessages(enable != 0));
        if (choice == MenuColorEntry) {
            if (Binding::RunColorDialog()) Binding::SaveSettings();
        } else if (choice == MenuSwitchEntry) {
            enable = SwitchedEnable(enable);
            Binding::SaveSettings();
        } else {
            return;
        }
        Binding::Redraw();
    }
}
