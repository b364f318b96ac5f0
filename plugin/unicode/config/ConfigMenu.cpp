#include "ConfigMenu.hpp"

#include "../../common/DialogTable.hpp"
#include "../../common/HostNumbers.hpp"
#include "../../common/MenuTable.hpp"
#include "../../common/SettingsRules.hpp"
#include "../macro/MacroControl.hpp"
#include "../settings/Settings.hpp"

namespace unicode {

QUORVANTEL_CHECK_SHARED_DIALOG_NUMBERS();

static const WideChar HelpTopic[] = u"" QUORVANTEL_HELP_TOPIC;
static const WideChar ColorMask[] = u"" QUORVANTEL_COLOR_MASK;

static const WideChar* ItemText(int message) {
    return message == NoMessage ? u"" : LookupMessage(message);
}

bool RunColorDialog() {
    WideChar fieldText[ColorFieldLength + 1];
    FormatDecimal(fieldText, ColorFieldLength + 1, Color);
    FarDialogItem items[ColorDialogItemCount];
    for (int i = 0; i < ColorDialogItemCount; ++i) {
        const DialogItemTemplate& from = ColorDialogTemplate[i];
        items[i] = FarDialogItem();
        CopyItemShape(from, items[i]);
        // This host marks the default button by a flag.
        if (from.DefaultButton) items[i].Flags |= DIF_DEFAULTBUTTON;
        items[i].Data = ItemText(from.Message);
    }
    items[ColorDialogField].Mask = ColorMask;
    items[ColorDialogField].Data = fieldText;

    void* dialog = StartupRecord.DialogInit(&PluginGuid, &DialogGuid, -1, -1, ColorDialogWidth,
                                            ColorDialogHeight, HelpTopic, items,
                                            ColorDialogItemCount, 0, 0, nullptr, nullptr);
    if (dialog == nullptr || dialog == HOST_INVALID_HANDLE_VALUE) return false;
    bool taken = false;
    // The items live until DialogFree: the text is read in between.
    if (StartupRecord.DialogRun(dialog) == ColorDialogAccept) {
        const WideChar* text = reinterpret_cast<const WideChar*>(
            StartupRecord.SendDlgMessage(dialog, DM_GETCONSTTEXTPTR, ColorDialogField, nullptr));
        // The field is two wide; a text without its terminator is not read past that.
        if (text != nullptr) taken = TakeColorText(text, ColorFieldLength, &Color);
    }
    StartupRecord.DialogFree(dialog);
    return taken;
}

void RunConfigMenu() {
    // Rebuilt before every showing: the switch names what it will do now.
    FarMenuItem items[MenuEntryCount];
    for (;;) {
        const MessageNumber* messages = MenuEntryMessages(Enable != 0);
        for (int i = 0; i < MenuEntryCount; ++i) {
            items[i] = FarMenuItem();
            items[i].Text = LookupMessage(messages[i]);
        }
        intptr_t choice = StartupRecord.Menu(&PluginGuid, &MenuGuid, -1, -1, MenuEntryCount,
                                             FMENU_WRAPMODE, LookupMessage(MsgTitle), nullptr,
                                             HelpTopic, nullptr, nullptr, items, MenuEntryCount);
        if (choice == MenuColorEntry) {
            if (RunColorDialog()) SaveSettings();
        } else if (choice == MenuSwitchEntry) {
            Enable = SwitchedEnable(Enable);
            SaveSettings();
        } else {
            return;
        }
        StartupRecord.EditorControl(CURRENT_EDITOR, ECTL_REDRAW, 0, nullptr);
    }
}

}  // namespace unicode

using namespace unicode;

extern "C" PLUGIN_EXPORT void* HOSTAPI OpenW(const OpenInfo* Info) {
    if (Info == nullptr) return nullptr;
    switch (Info->OpenFrom) {
        case OPEN_EDITOR:
            RunConfigMenu();
            return nullptr;
        case OPEN_FROMMACRO:
            return AnswerMacroCall(reinterpret_cast<const OpenMacroInfo*>(Info->Data));
        default:
            // The plugin makes no panel, from anywhere.
            return nullptr;
    }
}

// Nothing the host caches changes with the settings: no refresh asked for.
extern "C" PLUGIN_EXPORT intptr_t HOSTAPI ConfigureW(const ConfigureInfo*) {
    RunConfigMenu();
    return 0;
}
