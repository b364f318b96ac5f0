#include "ConfigMenu.hpp"

#include "../common/Decimal.hpp"
#include "../marks/Marks.hpp"
#include "../settings/Settings.hpp"

static const char HelpTopic[] = "Contents";
// The dialog keeps the mask's address while it is shown: static storage.
static const char ColorMask[] = "99";
static const char EmptyText[] = "";

FarMenuItem MenuItems[2];
const MessageRef MenuIdsWhileOff[2] = {MsgColorEntry, MsgToggleWhileOff};
const MessageRef MenuIdsWhileOn[2] = {MsgColorEntry, MsgToggleWhileOn};

const DialogItemTemplate ColorDialogTemplate[6] = {
    // frame titled with the plugin's title
    {DI_DOUBLEBOX, 3, 1, 35, 5, 0, 0, 0, 0, MsgTitle},
    // the color number, two digits
    {DI_FIXEDIT, 5, 2, 6, 0, 0, 0, DIF_MASKEDIT, 0, reinterpret_cast<MessageRef>(EmptyText)},
    // its label
    {DI_TEXT, 8, 2, 0, 0, 0, 0, 0, 0, MsgColorLabel},
    // separator line
    {DI_TEXT, 0, 3, 0, 0, 0, 0, DIF_SEPARATOR, 0, reinterpret_cast<MessageRef>(EmptyText)},
    // the buttons, centered together; the first is the default
    {DI_BUTTON, 0, 4, 0, 0, 0, 0, DIF_CENTERGROUP, 1, MsgAccept},
    {DI_BUTTON, 0, 4, 0, 0, 0, 0, DIF_CENTERGROUP, 0, MsgCancel},
};

void RunColorDialog() {
    FarDialogItem items[6];
    BuildDialogItems(ColorDialogTemplate, items, 6);
    FarDialogItem& field = items[ColorDialogField];
    field.Mask = ColorMask;
    FormatDecimal(field.Data, sizeof field.Data, Color);

    int closedBy =
        StartupRecord.Dialog(StartupRecord.ModuleNumber, -1, -1, 39, 7, HelpTopic, items, 6);
    if (closedBy != ColorDialogAccept) return;
    // The host writes the edited text back; its last byte is the terminator's
    // place, so a text that fills the field is read without it.
    int value = ParseDecimal(field.Data, sizeof field.Data - 1);
    if (value >= 1 && value <= 15) Color = value;
}

void ToggleEnable() { Enable = Enable == 0 ? 1 : 0; }

extern "C" PLUGIN_EXPORT void* HOSTAPI OpenPlugin(int, int) {
    for (;;) {
        BuildMenuItems(Enable != 0 ? MenuIdsWhileOn : MenuIdsWhileOff, MenuItems, 2);
        int choice = StartupRecord.Menu(StartupRecord.ModuleNumber, -1, -1, 2, FMENU_WRAPMODE,
                                        LookupMessage(MsgTitle), nullptr, HelpTopic, nullptr,
                                        nullptr, MenuItems, 2);
        if (choice == 0) {
            RunColorDialog();
        } else if (choice == 1) {
            ToggleEnable();
            // The host keeps ranges until removed: switching off alone would leave them.
            if (Enable == 0) RemoveMarksFromCurrentEditor();
        } else {
            return HOST_INVALID_HANDLE;
        }
        StartupRecord.EditorControl(ECTL_REDRAW, nullptr);
    }
}
