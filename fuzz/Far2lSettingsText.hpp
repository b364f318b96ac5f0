// The far2l edition's settings file text, read by the rules on their own:
// what the target that hands the plugin a file and the one that feeds its
// text rules in memory both check against.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fuzzing {

// A larger file is not one the plugin wrote: read as unreadable, never rewritten.
constexpr std::size_t kSettingsCapacity = 16384;

// The text's lines without their LF; no empty line after a final LF.
std::vector<std::string_view> SplitLines(std::string_view text);

// Where a key's value stands: the first `key=` line inside a [Settings]
// section (names exact, blanks around the key and the value, and CR at the
// line's end, left out), the value from `start` to `end` within that line.
struct SettingLine {
    bool found = false;
    std::size_t line = 0;
    std::size_t start = 0;
    std::size_t end = 0;
};
SettingLine FindSetting(const std::vector<std::string_view>& lines, std::string_view key);
// The index of the first [Settings] header line, or lines.size().
std::size_t FirstSettingsHeader(const std::vector<std::string_view>& lines);
// The value when it is plain digits, without a leading zero, from `lowest`
// to `highest`; -1 otherwise and when missing.
int SettingNumber(const std::vector<std::string_view>& lines, const SettingLine& setting,
                  int lowest, int highest);

// Enable, then Color: each value's key, range and default.
struct SettingRule {
    const char* key;
    int lowest;
    int highest;
    int fallback;
};
extern const SettingRule kSettingRules[2];

// A text as the plugin reads it: each value's number, -1 when missing or
// invalid; what it holds then, the defaults in place of those; and whether
// both were valid, which leaves the text as it is.
struct RuledSettings {
    int read[2] = {-1, -1};
    int expected[2] = {0, 0};
    bool valid = false;
};
RuledSettings ReadByRules(std::string_view text);

// The text after the repair, read against the text before: the values in
// place or added to the [Settings] section, that section added at the end if
// there was none, nothing else changed.
void ExpectRepaired(std::string_view before, std::string_view after, const int (&expected)[2]);

}  // namespace fuzzing
