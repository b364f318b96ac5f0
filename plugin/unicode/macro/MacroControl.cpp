#include "MacroControl.hpp"

#include "../../common/MacroRules.hpp"
#include "../settings/Settings.hpp"

namespace unicode {

// The host copies the values after OpenW returns: static storage.
static FarMacroValue AnswerValues[2];
static FarMacroCall Answer;

// Integers 1 to 15, and doubles that hold one of them exactly (Lua numbers).
static bool ColorArgument(const FarMacroValue& value, int* color) {
    if (value.Type == FMVT_INTEGER) return ApplyMacroColor(value.Integer, color);
    if (value.Type == FMVT_DOUBLE) {
        // A NaN fails both comparisons.
        if (!(value.Double >= ColorLowest && value.Double <= ColorHighest)) return false;
        int whole = static_cast<int>(value.Double);
        if (static_cast<double>(whole) != value.Double) return false;
        *color = whole;
        return true;
    }
    return false;
}

// The new settings for one argument; false for one that is refused.
static bool ApplyArgument(const FarMacroValue& value, int* enable, int* color) {
    if (value.Type == FMVT_STRING) return ApplyMacroWord(value.String, enable);
    return ColorArgument(value, color);
}

void* AnswerMacroCall(const OpenMacroInfo* call) {
    if (call == nullptr || call->StructSize < sizeof(OpenMacroInfo)) return nullptr;
    if (call->Count > 1 || (call->Count == 1 && call->Values == nullptr)) return nullptr;
    int enable = Enable;
    int color = Color;
    if (call->Count == 1 && !ApplyArgument(call->Values[0], &enable, &color)) return nullptr;
    if (TakeMacroSettings(Enable, Color, enable, color)) {
        SaveSettings();
        // The marks appear, go or change color at once.
        StartupRecord.EditorControl(CURRENT_EDITOR, ECTL_REDRAW, 0, nullptr);
    }
    AnswerValues[0] = FarMacroValue();
    AnswerValues[0].Type = FMVT_BOOLEAN;
    AnswerValues[0].Boolean = Enable;
    AnswerValues[1] = FarMacroValue();
    AnswerValues[1].Type = FMVT_INTEGER;
    AnswerValues[1].Integer = Color;
    Answer = FarMacroCall();
    Answer.StructSize = sizeof Answer;
    Answer.Count = 2;
    Answer.Values = AnswerValues;
    return &Answer;
}

}  // namespace unicode
