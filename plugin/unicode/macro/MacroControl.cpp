#include "MacroControl.hpp"

#include "../../common/SettingsRules.hpp"
#include "../settings/Settings.hpp"

namespace unicode {

// The host copies the values after OpenW returns: static storage.
static FarMacroValue AnswerValues[2];
static FarMacroCall Answer;

// True when text is word in any letter case (ASCII letters only); read no
// further than the first character that differs.
static bool IsWord(const WideChar* text, const char* word) {
    size_t at = 0;
    for (; word[at] != 0; ++at) {
        WideChar c = text[at];
        if (c >= u'A' && c <= u'Z') c = static_cast<WideChar>(c - u'A' + u'a');
        if (c != static_cast<WideChar>(word[at])) return false;
    }
    return text[at] == 0;
}

// Integers 1 to 15, and doubles that hold one of them exactly (Lua numbers).
static bool ColorArgument(const FarMacroValue& value, int* color) {
    if (value.Type == FMVT_INTEGER) {
        if (!IsColorValue(value.Integer)) return false;
        *color = static_cast<int>(value.Integer);
        return true;
    }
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
    if (value.Type == FMVT_STRING) {
        if (value.String == nullptr) return false;
        if (IsWord(value.String, "on")) {
            *enable = 1;
        } else if (IsWord(value.String, "off")) {
            *enable = 0;
        } else if (IsWord(value.String, "toggle")) {
            *enable = SwitchedEnable(*enable);
        } else {
            return false;
        }
        return true;
    }
    return ColorArgument(value, color);
}

void* AnswerMacroCall(const OpenMacroInfo* call) {
    if (call == nullptr || call->StructSize < sizeof(OpenMacroInfo)) return nullptr;
    if (call->Count > 1 || (call->Count == 1 && call->Values == nullptr)) return nullptr;
    int enable = Enable;
    int color = Color;
    if (call->Count == 1 && !ApplyArgument(call->Values[0], &enable, &color)) return nullptr;
    if (enable != Enable || color != Color) {
        Enable = enable;
        Color = color;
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
