#include "IniText.hpp"

#include "../../common/Decimal.hpp"

namespace far2l {

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One line of the text without its LF: [Start, End) with the blanks at both
// ends (and a CR before the LF) left out; Next is where the next line begins.
struct IniLine {
    size_t Start;
    size_t End;
    size_t Next;
};

static IniLine LineAt(const char* text, size_t length, size_t at) {
    size_t end = at;
    while (end < length && text[end] != '\n') ++end;
    IniLine line = {at, end, end < length ? end + 1 : end};
    while (line.Start < line.End && IsBlank(text[line.Start])) ++line.Start;
    while (line.End > line.Start && (IsBlank(text[line.End - 1]) || text[line.End - 1] == '\r')) {
        --line.End;
    }
    return line;
}

static bool SameText(const char* text, size_t start, size_t end, const char* name) {
    size_t i = 0;
    for (; start + i < end; ++i) {
        if (name[i] == 0 || text[start + i] != name[i]) return false;
    }
    return name[i] == 0;
}

// Whether the line is a section header, and whether it names `section`.
static bool IsSectionLine(const char* text, const IniLine& line) {
    return line.End - line.Start >= 2 && text[line.Start] == '[' && text[line.End - 1] == ']';
}
static bool IsSection(const char* text, const IniLine& line, const char* section) {
    return IsSectionLine(text, line) && SameText(text, line.Start + 1, line.End - 1, section);
}

IniValue FindIniValue(const char* text, size_t length, const char* section, const char* key) {
    IniValue value = {false, 0, 0};
    bool inSection = false;
    for (size_t at = 0; at < length;) {
        IniLine line = LineAt(text, length, at);
        at = line.Next;
        if (IsSectionLine(text, line)) {
            inSection = IsSection(text, line, section);
            continue;
        }
        if (!inSection) continue;
        size_t equals = line.Start;
        while (equals < line.End && text[equals] != '=') ++equals;
        if (equals == line.End) continue;
        size_t keyEnd = equals;
        while (keyEnd > line.Start && IsBlank(text[keyEnd - 1])) --keyEnd;
        if (!SameText(text, line.Start, keyEnd, key)) continue;
        size_t valueStart = equals + 1;
        while (valueStart < line.End && IsBlank(text[valueStart])) ++valueStart;
        value.Found = true;
        value.ValueStart = valueStart;
        value.ValueEnd = line.End;
        return value;
    }
    return value;
}

int ReadIniNumber(const char* text, size_t length, const IniValue& value, int lowest, int highest) {
    if (!value.Found || value.ValueEnd > length || value.ValueStart >= value.ValueEnd) return -1;
    size_t digits = value.ValueEnd - value.ValueStart;
    const char* first = text + value.ValueStart;
    for (size_t i = 0; i < digits; ++i) {
        if (first[i] < '0' || first[i] > '9') return -1;
    }
    // One way to write each number: "01" is not 1.
    if (digits > 1 && first[0] == '0') return -1;
    int32_t number = ParseDecimal(first, digits);
    return number >= lowest && number <= highest ? number : -1;
}

// Appends bytes to the target while they fit; `used` counts them even past
// the end, so the caller learns that the text did not fit.
struct IniOutput {
    char* Target;
    size_t Size;
    size_t Used;
};

static void Put(IniOutput& out, const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i, ++out.Used) {
        if (out.Used < out.Size) out.Target[out.Used] = bytes[i];
    }
}

static void PutText(IniOutput& out, const char* text) {
    size_t count = 0;
    while (text[count] != 0) ++count;
    Put(out, text, count);
}

static void PutNumber(IniOutput& out, int value) {
    char digits[12];
    FormatDecimal(digits, sizeof digits, value);
    PutText(out, digits);
}

static void PutSettingLine(IniOutput& out, const IniSetting& setting) {
    PutText(out, setting.Key);
    PutText(out, "=");
    PutNumber(out, setting.Value);
    PutText(out, "\n");
}

const int MaxIniSettings = 8;

size_t WriteIniValues(const char* text, size_t length, const char* section,
                      const IniSetting* settings, int count, char* target, size_t size) {
    if (count > MaxIniSettings) return 0;
    IniValue found[MaxIniSettings];
    bool missing[MaxIniSettings];
    bool anyMissing = false;
    for (int i = 0; i < count; ++i) {
        found[i] = FindIniValue(text, length, section, settings[i].Key);
        missing[i] = !found[i].Found;
        if (missing[i]) anyMissing = true;
    }
    // The first header of the section, where missing keys go.
    bool hasSection = false;
    size_t afterHeader = 0;
    for (size_t at = 0; at < length && !hasSection;) {
        IniLine line = LineAt(text, length, at);
        at = line.Next;
        if (IsSection(text, line, section)) {
            hasSection = true;
            afterHeader = line.Next;
        }
    }

    IniOutput out = {target, size, 0};
    size_t copied = 0;
    // Found values are replaced in the order they stand in the text.
    for (;;) {
        int next = -1;
        for (int i = 0; i < count; ++i) {
            if (found[i].Found && (next < 0 || found[i].ValueStart < found[next].ValueStart)) {
                next = i;
            }
        }
        size_t stop = next >= 0 ? found[next].ValueStart : length;
        if (anyMissing && hasSection && afterHeader >= copied && afterHeader <= stop) {
            Put(out, text + copied, afterHeader - copied);
            copied = afterHeader;
            // A header on the file's last line, without its LF.
            if (copied == length && text[length - 1] != '\n') PutText(out, "\n");
            for (int i = 0; i < count; ++i) {
                if (missing[i]) PutSettingLine(out, settings[i]);
            }
            anyMissing = false;
        }
        if (next < 0) break;
        Put(out, text + copied, found[next].ValueStart - copied);
        PutNumber(out, settings[next].Value);
        copied = found[next].ValueEnd;
        // Done with: the next round looks for the one after it.
        found[next].Found = false;
    }
    Put(out, text + copied, length - copied);
    if (anyMissing) {
        if (length > 0 && text[length - 1] != '\n') PutText(out, "\n");
        PutText(out, "[");
        PutText(out, section);
        PutText(out, "]\n");
        for (int i = 0; i < count; ++i) {
            if (missing[i]) PutSettingLine(out, settings[i]);
        }
    }
    return out.Used <= size ? out.Used : 0;
}

}  // namespace far2l
