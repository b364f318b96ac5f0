// The settings file's text, read and rewritten in memory: `[Section]` and
// `Key=value` lines as the host's own plugins write them. Reading keeps to
// the exact names and takes the first occurrence; rewriting changes only the
// values it sets and keeps every other byte where it was.
#pragma once

#include <stddef.h>

namespace far2l {

// Where a key's value lies in the text: from ValueStart up to ValueEnd, the
// line's blanks and CR left out.
struct IniValue {
    bool Found;
    size_t ValueStart;
    size_t ValueEnd;
};

// The first `key=...` line inside a `[section]` of the text.
IniValue FindIniValue(const char* text, size_t length, const char* section, const char* key);

// The value as a number when it is plain decimal digits (no sign, no leading
// zero, nothing else) from lowest to highest; -1 otherwise, and when missing.
int ReadIniNumber(const char* text, size_t length, const IniValue& value, int lowest, int highest);

struct IniSetting {
    const char* Key;
    int Value;  // 0 or more
};

// The text with each setting's value in place: a found value replaced, a
// missing key added after the first `[section]` line, a missing section
// appended at the end. Returns the new length, or 0 when it does not fit in
// `size` bytes.
size_t WriteIniValues(const char* text, size_t length, const char* section,
                      const IniSetting* settings, int count, char* target, size_t size);

}  // namespace far2l
