#include "ConfigMenu.hpp"

#include "../../common/DialogTable.hpp"
#include "../../common/HostNumbers.hpp"
#include "../../common/MenuTable.hpp"
#include "../../common/SettingsRules.hpp"
#include "../macro/MacroControl.hpp"
#include "../settings/Settings.hpp"

namespace far2l {

QUORVANTEL_CHECK_SHARED_DIALOG_NUMBERS();

// The empty wide literal in front makes the joined literal wide, even where the macro holds a
// narrow one.
static const WideChar HelpTopic[] = L"" QUORVANTEL_HELP_TOPIC;
static const WideChar ColorMask[] = L"" QUORVANTEL_COLOR_MASK;

// far2l's side of the shared menu and dialog.
struct Far2lConfig {
    typedef WideChar Char;
    typedef FarDialogItem Item;

    static const WideChar* MessageText(int message) { return LookupMessage(message); }
    // The 2.x host marks the default button in a field of its own.
    static void FinishItem(FarDialogItem& item, bool defaultButton, const WideChar* text) {
        // The item keeps only the text's address, so the text must outlive the item's use.
        item.DefaultButton = defaultButton ? 1 : 0;
        item.PtrData = text;
    }
    static void FinishField(FarDialogItem& item, const WideChar* text) {
        // Mask shares its storage with Selected, so writing Selected after this would damage the
        // pointer.
        item.Mask = ColorMask;
        item.PtrData = text;
        item.Focus = 1;
    }
    static void* OpenDialog(FarDialogItem* items) {
        HANDLE dialog = StartupRecord.DialogInit(StartupRecord.ModuleNumber, -1, -1,
                                                 ColorDialogWidth, ColorDialogHeight, HelpTopic,
                                                 items, ColorDialogItemCount, 0, 0, nullptr, 0);
        // A failed DialogInit is reported as -1; callers get null instead.
        return dialog == FAR2L_INVALID_HANDLE_VALUE ? nullptr : dialog;
    }
    // The item array is not written back: the field is read through the host.
    static int RunDialog(void* dialog) { return StartupRecord.DialogRun(dialog); }
    static const WideChar* FieldText(void* dialog) {
        return reinterpret_cast<const WideChar*>(
            StartupRecord.SendDlgMessage(dialog, DM_GETCONSTTEXTPTR, ColorDialogField, 0));
    }
    static void FreeDialog(void* dialog) { StartupRecord.DialogFree(dialog); }

    static int ShowMenu(const MessageNumber* entries) {
        // The array can live on the stack, since the choice is made before Menu returns.
        FarMenuItem items[MenuEntryCount];
        FillMenuItems(items, entries, LookupMessage);
        return StartupRecord.Menu(StartupRecord.ModuleNumber, -1, -1, MenuEntryCount,
                                  FMENU_WRAPMODE, LookupMessage(MsgTitle), nullptr, HelpTopic,
                                  nullptr, nullptr, items, MenuEntryCount);
    }
    static bool RunColorDialog() { return RunColorDialogThrough<Far2lConfig>(&Color); }
    // Without the qualifier the name would find this member, and the call would recurse without
    // end.
    static void SaveSettings() { far2l::SaveSettings(); }
    // Switched off, this redraw cleans the window: far2l keeps ranges.
    static void Redraw() { StartupRecord.EditorControl(ECTL_REDRAW, nullptr); }
};

bool RunColorDialog() { return Far2lConfig::RunColorDialog(); }

void RunConfigMenu() { RunMenuUntilEsc<Far2lConfig>(Enable); }

}  // namespace far2l

using namespace far2l;

extern "C" PLUGIN_EXPORT HANDLE OpenPluginW(int OpenFrom, INT_PTR Item) {
    if (HostUsable) {
        // First: from quick search a macro's low byte reads as OPEN_EDITOR.
        if ((OpenFrom & OPEN_FROMMACRO) != 0) {
            AnswerMacroCall(OpenFrom, Item);
        } else if ((OpenFrom & OPEN_FROM_MASK) == OPEN_EDITOR) {
            RunConfigMenu();
        }
    }
    // The plugin makes no panel, from anywhere: any other handle would open as one.
    return FAR2L_INVALID_HANDLE_VALUE;
}

extern "C" PLUGIN_EXPORT int ConfigureW(int) {
    if (HostUsable) RunConfigMenu();
    return 0;
}
