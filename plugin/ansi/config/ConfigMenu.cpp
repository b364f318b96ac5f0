#include "ConfigMenu.hpp"

#include "../../common/Decimal.hpp"
#include "../marks/Marks.hpp"
#include "../settings/Settings.hpp"

static const char HelpTopic[] = QUORVANTEL_HELP_TOPIC;
// The dialog keeps the mask's address while it is shown: static storage.
static const char ColorMask[] = QUORVANTEL_COLOR_MASK;

FarMenuItem MenuItems[MenuEntryCount];

void RunColorDialog() {
    FarDialogItem items[ColorDialogItemCount];
    BuildDialogItems(ColorDialogTemplate, items, ColorDialogItemCount);
    FarDialogItem& field = items[ColorDialogField];
    field.Mask = ColorMask;
    FormatDecimal(field.Data, sizeof field.Data, Color);

    int closedBy = StartupRecord.Dialog(StartupRecord.ModuleNumber, -1, -1, ColorDialogWidth,
                                        ColorDialogHeight, HelpTopic, items, ColorDialogItemCount);
    if (closedBy != ColorDialogAccept) return;
    // The host writes the edited text back; its last byte is the terminator's
    // place, so a text that fills the field is read without it.
    TakeColorText(field.Data, sizeof field.Data - 1, &Color);
}

void ToggleEnable() { Enable = SwitchedEnable(Enable); }

extern "C" PLUGIN_EXPORT void* HOSTAPI OpenPlugin(int, int) {
    for (;;) {
        BuildMenuItems(MenuEntryMessages(Enable != 0), MenuItems, MenuEntryCount);
        int choice = StartupRecord.Menu(StartupRecord.ModuleNumber, -1, -1, MenuEntryCount,
                                        FMENU_WRAPMODE, LookupMessage(MsgTitle), nullptr, HelpTopic,
                                        nullptr, nullptr, MenuItems, MenuEntryCount);
        if (choice == MenuColorEntry) {
            RunColorDialog();
        } else if (choice == MenuSwitchEntry) {
            ToggleEnable();
            // The host keeps ranges until removed: switching off alone would leave them.
            if (Enable == 0) RemoveMarksFromCurrentEditor();
        } else {
            return HOST_INVALID_HANDLE;
        }
        StartupRecord.EditorControl(ECTL_REDRAW, nullptr);
    }
}
