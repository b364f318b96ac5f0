#include "MacroControl.hpp"

#include "../../common/MacroRules.hpp"
#include "../config/ConfigMenu.hpp"
#include "../settings/Settings.hpp"

namespace far2l {

void AnswerMacroCall(int openFrom, INT_PTR item) {
    int enable = Enable;
    int color = Color;
    if ((openFrom & OPEN_FROMMACROSTRING) != 0) {
        // The host's text, valid during this call only.
        if (!ApplyMacroWord(reinterpret_cast<const WideChar*>(item), &enable)) return;
    } else if (item == 0) {
        // No argument comes as 0, and no answer can tell the state: the menu does.
        RunConfigMenu();
        return;
    } else if (!ApplyMacroColor(item, &color)) {
        return;
    }
    if (TakeMacroSettings(Enable, Color, enable, color)) {
        SaveSettings();
        // With no editor behind the macro the host answers 0 and does nothing.
        StartupRecord.EditorControl(ECTL_REDRAW, nullptr);
    }
}

}  // namespace far2l
