// What a macro's argument does, the same in the Unicode edition (UTF-16) and
// the far2l edition (UTF-32): a word switches the marks, a number sets their
// color. Each edition's macro/ room reads its host's form of the argument.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "SettingsRules.hpp"

// True when text is word in any letter case (ASCII letters only); read no
// further than the first character that differs.
template <typename Char>
bool IsMacroWord(const Char* text, const char* word) {
    size_t at = 0;
    for (; word[at] != 0; ++at) {
        Char c = text[at];
        if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c - 'A' + 'a');
        if (c != static_cast<Char>(word[at])) return false;
    }
    return text[at] == 0;
}

// "on", "off" or "toggle" sets *enable; anything else, a null text too, is refused.
template <typename Char>
bool ApplyMacroWord(const Char* text, int* enable) {
    if (text == nullptr) return false;
    if (IsMacroWord(text, "on")) {
        *enable = 1;
    } else if (IsMacroWord(text, "off")) {
        *enable = 0;
    } else if (IsMacroWord(text, "toggle")) {
        *enable = SwitchedEnable(*enable);
    } else {
        return false;
    }
    return true;
}

// A whole number from 1 to 15 sets *color; the whole value is compared, so
// nothing past 32 bits is cut down into range.
inline bool ApplyMacroColor(int64_t number, int* color) {
    if (!IsColorValue(number)) return false;
    *color = static_cast<int>(number);
    return true;
}

// Takes the values a call asked for; true when they differ from the
// settings, which the edition then saves and shows at once.
inline bool TakeMacroSettings(int& enable, int& color, int newEnable, int newColor) {
    if (newEnable == enable && newColor == color) return false;
    enable = newEnable;
    color = newColor;
    return true;
}
