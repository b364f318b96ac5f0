/*
 * Connects the shared menu and dialog templates to the Unicode host's calls. OpenW and ConfigureW
 * both reach RunConfigMenu, which hands UnicodeConfig to the shared menu loop; the color dialog
 * goes through the same struct and works on the global Color. A call from a macro shows no menu
 * here and goes to AnswerMacroCall instead.
 */
#include "ConfigMenu.hpp"

#include "../../common/DialogTable.hpp"
#include "../../common/HostNumbers.hpp"
#include "../../common/MenuTable.hpp"
#include "../../common/SettingsRules.hpp"
#include "../macro/MacroControl.hpp"
#include "../settings/Settings.hpp"

namespace unicode {

QUORVANTEL_CHECK_SHARED_DIALOG_NUMBERS();

// The empty u"" literal makes the whole joined literal 16-bit, so a narrow macro text can serve as
// WideChar.
static const WideChar HelpTopic[] = u"" QUORVANTEL_HELP_TOPIC;
static const WideChar ColorMask[] = u"" QUORVANTEL_COLOR_MASK;

// The Unicode host's side of the shared menu and dialog.
struct UnicodeConfig {
    typedef WideChar Char;
    typedef FarDialogItem Item;

    static const WideChar* MessageText(int message) { return LookupMessage(message); }
    // This host marks the default button by a flag.
    static void FinishItem(FarDialogItem& item, bool defaultButton, const WideChar* text) {
        // Or-ed in, so flags already set on the item stay.
        if (defaultButton) item.Flags |= DIF_DEFAULTBUTTON;
        item.Data = text;
    }
    static void FinishField(FarDialogItem& item, const WideChar* text) {
        item.Mask = ColorMask;
        item.Data = text;
    }
    static void* OpenDialog(FarDialogItem* items) {
        void* dialog = StartupRecord.DialogInit(&PluginGuid, &DialogGuid, -1, -1, ColorDialogWidth,
                                                ColorDialogHeight, HelpTopic, items,
                                                ColorDialogItemCount, 0, 0, nullptr, nullptr);
        // The host reports failure with its invalid handle value, which is not null; it is turned
        // into null here, so callers of OpenDialog have one failure value to test.
        return dialog == HOST_INVALID_HANDLE_VALUE ? nullptr : dialog;
    }
    static int RunDialog(void* dialog) { return static_cast<int>(StartupRecord.DialogRun(dialog)); }
    // The pointer leads to text the dialog holds: read or copy it before FreeDialog.
    static const WideChar* FieldText(void* dialog) {
        return reinterpret_cast<const WideChar*>(
            StartupRecord.SendDlgMessage(dialog, DM_GETCONSTTEXTPTR, ColorDialogField, nullptr));
    }
    static void FreeDialog(void* dialog) { StartupRecord.DialogFree(dialog); }

    // Returns the host's answer as it is: the chosen item's index from 0, or -1 when the menu is
    // left without a choice.
    static int ShowMenu(const MessageNumber* entries) {
        FarMenuItem items[MenuEntryCount];
        FillMenuItems(items, entries, LookupMessage);
        return static_cast<int>(StartupRecord.Menu(
            &PluginGuid, &MenuGuid, -1, -1, MenuEntryCount, FMENU_WRAPMODE, LookupMessage(MsgTitle),
            nullptr, HelpTopic, nullptr, nullptr, items, MenuEntryCount));
    }
    static bool RunColorDialog() { return RunColorDialogThrough<UnicodeConfig>(&Color); }
    // The unicode:: prefix is needed: without it the name would find this member and call itself
    // without end.
    static void SaveSettings() { unicode::SaveSettings(); }
    static void Redraw() { StartupRecord.EditorControl(CURRENT_EDITOR, ECTL_REDRAW, 0, nullptr); }
};

bool RunColorDialog() { return UnicodeConfig::RunColorDialog(); }

void RunConfigMenu() { RunMenuUntilEsc<UnicodeConfig>(Enable); }

}  // namespace unicode

using namespace unicode;

extern "C" PLUGIN_EXPORT void* HOSTAPI OpenW(const OpenInfo* Info) {
    if (Info == nullptr) return nullptr;
    switch (Info->OpenFrom) {
        case OPEN_EDITOR:
            RunConfigMenu();
            return nullptr;
        case OPEN_FROMMACRO:
            // The one case whose result goes back to the host; the others return null, as no panel
            // is opened.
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
