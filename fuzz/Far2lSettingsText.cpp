/*
 * Reads the settings text by rules of its own and judges a repaired text against the text before
 * it. SplitLines cuts the text into views, FindSetting locates a key's value among them, and
 * SettingNumber turns that value into a number or -1. ReadByRules runs these for both settings and
 * fills in the defaults. ExpectRepaired runs them on both texts and compares line by line. The
 * line views point into the caller's text, which must outlive them.
 */
#include "Far2lSettingsText.hpp"

#include <string>

#include "FuzzCheck.hpp"

namespace fuzzing {

// The index is shared with RuledSettings::read, RuledSettings::expected and the array given to
// ExpectRepaired, so the order matters. No range reaches below 0, which leaves -1 free to mean
// missing or invalid.
const SettingRule kSettingRules[2] = {{"Enable", 0, 1, 0}, {"Color", 1, 15, 15}};

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line without blanks at its start, blanks and CRs at its end.
void Trim(std::string_view line, std::size_t& start, std::size_t& end) {
    start = 0;
    end = line.size();
    while (start < end && IsBlank(line[start])) ++start;
    while (end > start && (IsBlank(line[end - 1]) || line[end - 1] == '\r')) --end;
}

// Whether the line is a section header; `name` is what it names.
bool IsHeader(std::string_view line, std::string_view& name) {
    std::size_t start, end;
    Trim(line, start, end);
    // A lone "[" would pass both bracket tests, and the length end - start - 2 would then wrap
    // around.
    if (end - start < 2 || line[start] != '[' || line[end - 1] != ']') return false;
    name = line.substr(start + 1, end - start - 2);
    return true;
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        // Without an LF, end is npos and the substr above has taken the whole rest, so all of it
        // is removed and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

SettingLine FindSetting(const std::vector<std::string_view>& lines, std::string_view key) {
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (IsHeader(lines[i], name)) {
            // Another section's header ends the search there, and a later [Settings] resumes it.
            inSection = name == "Settings";
            continue;
        }
        if (!inSection) continue;
        std::size_t start, end;
        Trim(lines[i], start, end);
        // Cutting only the tail keeps the positions relative to the whole line: "  Color = 7 "
        // gives equals 8, value start 10 and end 11.
        const std::size_t equals = lines[i].substr(0, end).find('=', start);
        if (equals == std::string_view::npos) continue;
        std::size_t keyEnd = equals;
        while (keyEnd > start && IsBlank(lines[i][keyEnd - 1])) --keyEnd;
        if (lines[i].substr(start, keyEnd - start) != key) continue;
        std::size_t valueStart = equals + 1;
        while (valueStart < end && IsBlank(lines[i][valueStart])) ++valueStart;
        // The first matching line decides even if its value is empty or invalid; a later duplicate
        // is not looked at.
        return SettingLine{true, i, valueStart, end};
    }
    return SettingLine{};
}

std::size_t FirstSettingsHeader(const std::vector<std::string_view>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (IsHeader(lines[i], name) && name == "Settings") return i;
    }
    return lines.size();
}

int SettingNumber(const std::vector<std::string_view>& lines, const SettingLine& setting,
                  int lowest, int highest) {
    if (!setting.found) return -1;
    const std::string_view value =
        lines[setting.line].substr(setting.start, setting.end - setting.start);
    // Two digits at most: 1 to 15 has no longer spelling.
    if (value.empty() || value.size() > 2 || (value.size() == 2 && value[0] == '0')) return -1;
    int number = 0;
    for (char digit : value) {
        if (digit < '0' || digit > '9') return -1;
        // Two digits at most keep this at 99 or below, so it cannot overflow.
        number = number * 10 + (digit - '0');
    }
    return number >= lowest && number <= highest ? number : -1;
}

RuledSettings ReadByRules(std::string_view text) {
    RuledSettings settings;
    const std::vector<std::string_view> lines = SplitLines(text);
    settings.valid = true;
    for (int i = 0; i < 2; ++i) {
        const SettingRule& rule = kSettingRules[i];
        const int number =
            SettingNumber(lines, FindSetting(lines, rule.key), rule.lowest, rule.highest);
        settings.read[i] = number;
        // "Enable=1" with "Color=16" under [Settings] reads as 1 and -1, and so expects 1 and 15.
        settings.expected[i] = number < 0 ? rule.fallback : number;
        if (number < 0) settings.valid = false;
    }
    return settings;
}

void ExpectRepaired(std::string_view before, std::string_view after, const int (&expected)[2]) {
    const std::vector<std::string_view> was = SplitLines(before);
    const std::vector<std::string_view> is = SplitLines(after);
    // Own strings, since a replaced value changes its line; this becomes the text expected once
    // the added lines are taken out.
    std::vector<std::string> kept(was.begin(), was.end());
    std::vector<bool> added(is.size(), false);
    for (int i = 0; i < 2; ++i) {
        const SettingRule& rule = kSettingRules[i];
        const SettingLine old = FindSetting(was, rule.key);
        const SettingLine now = FindSetting(is, rule.key);
        const int stored = SettingNumber(is, now, rule.lowest, rule.highest);
        // Also guards the indexing below: a key missing from the new text gives -1, which matches
        // no valid expected value, and Expect does not return then.
        Expect(stored == expected[i], "stored ", rule.key, " is ", stored, ", expected ",
               expected[i]);
        const std::string digits = std::to_string(expected[i]);
        if (old.found) {
            // The value replaced within its line, whatever stood around it.
            const std::string_view line = was[old.line];
            kept[old.line] =
                std::string(line.substr(0, old.start)) + digits + std::string(line.substr(old.end));
        } else {
            Expect(is[now.line] == rule.key + ("=" + digits), "the added ", rule.key,
                   " line is not key=value");
            added[now.line] = true;
        }
    }
    if (FirstSettingsHeader(was) == was.size()) {
        const std::size_t header = FirstSettingsHeader(is);
        Expect(header < is.size() && is[header] == "[Settings]", "no [Settings] header was added");
        added[header] = true;
    }
    std::vector<std::string_view> rest;
    for (std::size_t i = 0; i < is.size(); ++i) {
        if (!added[i]) rest.push_back(is[i]);
    }
    // Must come before the loop, which indexes both lists by the same i.
    Expect(rest.size() == kept.size(), "the file has ", rest.size(),
           " lines besides the added ones, it had ", kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        Expect(rest[i] == kept[i], "line ", i, " of the file changed");
    }
}

}  // namespace fuzzing
