// How a fuzz target reports an outcome that breaks what the plugin promises.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "Editor.hpp"

namespace fuzzing {

// Reports a broken expectation and aborts, so libFuzzer keeps the input.
[[noreturn]] void Broken(const std::string& what);
// Called by Broken before it aborts, which skips the atexit handlers: a
// target's scratch folder is removed there too.
void BeforeAbort(void (*cleanup)());

// The parts of the report (texts and numbers) are joined only when the
// expectation breaks: built on every call, the strings cost more than the checks.
template <typename... Parts>
void Expect(bool holds, const Parts&... what) {
    if (holds) return;
    std::ostringstream report;
    (report << ... << what);
    Broken(report.str());
}

template <typename... Parts>
void ExpectText(std::string_view got, std::string_view expected, const Parts&... where) {
    Expect(got == expected, where..., " holds ", got.size(), " bytes that differ from the ",
           expected.size(), " expected");
}

// The color a wide dialog's field leaves, read here without the plugin's
// parser: blanks, one sign, digits, within the field or up to a zero, as
// strtol reads them; `previous` unless that spells 1 to 15.
template <typename Char>
int ColorAfterTyping(const std::basic_string<Char>& field, int previous) {
    auto isSpace = [](Char unit) { return unit == ' ' || (unit >= '\t' && unit <= '\r'); };
    std::size_t at = 0;
    const std::size_t end = std::min(field.find(Char(0)), field.size());
    while (at < end && isSpace(field[at])) ++at;
    bool negative = false;
    if (at < end && (field[at] == '+' || field[at] == '-')) negative = field[at++] == '-';
    int number = 0;
    for (; at < end && field[at] >= '0' && field[at] <= '9'; ++at) {
        number = std::min(number * 10 + static_cast<int>(field[at] - '0'), 16);
    }
    if (negative || number < 1 || number > 15) return previous;
    return number;
}

// A macro's word, read here without the plugin: "on", "off" or "toggle" in
// any case of ASCII letters, up to the text's first zero, sets `enable`;
// false for any other text.
template <typename Char>
bool ApplyMacroWordRule(const std::basic_string<Char>& text, int& enable) {
    std::string word;
    for (Char unit : text) {
        const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(unit));
        if (code == 0) break;
        if (code > 0x7F) return false;
        word += static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
    }
    if (word == "on") {
        enable = 1;
    } else if (word == "off") {
        enable = 0;
    } else if (word == "toggle") {
        enable = 1 - enable;
    } else {
        return false;
    }
    return true;
}

// After a redraw: fails unless every line of the editor holds exactly one
// range, at its end, that `inColor` takes for a mark in `color`, when
// `enable`; and no range otherwise.
void ExpectMarkAtEachEnd(const hostsim::Editor& editor, bool enable, int color,
                         const std::function<bool(const hostsim::ColorRange&)>& inColor);

// A message text of a drawn length up to 1100 bytes, a drawn pattern
// repeated: a short input still reaches the long texts.
std::string DrawnMessage(FuzzedDataProvider& input);

}  // namespace fuzzing
