// The settings file's text: what counts as a value, and that rewriting keeps
// every other byte where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../plugin/far2l/settings/IniText.hpp"

using far2l::FindIniValue;
using far2l::IniSetting;
using far2l::IniValue;
using far2l::ReadIniNumber;
using far2l::WriteIniValues;

namespace {

// The Color value of a file, as the plugin reads it: -1 for none.
int ColorOf(const std::string& text) {
    // A missing key and a value outside 1 to 15 both come out as -1, so the cases below cannot
    // tell these two apart.
    IniValue value = FindIniValue(text.data(), text.size(), "Settings", "Color");
    return ReadIniNumber(text.data(), text.size(), value, 1, 15);
}

// The size of the target is a parameter so that a test can make it too small. The returned length
// alone decides what is compared, and a length of 0 gives an empty string.
std::string Rewrite(const std::string& text, int enable, int color, size_t size = 4096) {
    // The order of this array matters: missing keys are added in it, Enable before Color.
    const IniSetting settings[2] = {{"Enable", enable}, {"Color", color}};
    std::vector<char> target(size);
    size_t length =
        WriteIniValues(text.data(), text.size(), "Settings", settings, 2, target.data(), size);
    return std::string(target.data(), length);
}

// Both ends of the range are tried from each side: 1 and 15 are read, 0 and 16 are not. The value
// of twenty nines exceeds even 64 bits, so it must be refused and not wrap round into the range.
// Blanks around a header are ignored, but inside the brackets they belong to the name.
TEST(IniText, ReadsOnlyPlainDecimalValuesInRange) {
    struct Case {
        const char* file;
        int color;
    } cases[] = {
        {"[Settings]\nColor=12\n", 12},
        {"[Settings]\nColor=1\n", 1},
        {"[Settings]\nColor=15", 15},  // no LF at the end
        {"[Settings]\nColor = 7 \n", 7},
        {"[Settings]\n\tColor\t=\t7\t\n", 7},
        {"  [Settings]  \nColor=7\n", 7},
        {"[Settings]\r\nColor=9\r\n", 9},
        {"[Settings]\nColor=+4\n", -1},
        {"[Settings]\nColor=-4\n", -1},
        {"[Settings]\nColor=01\n", -1},
        {"[Settings]\nColor=4x\n", -1},
        {"[Settings]\nColor=4 4\n", -1},
        {"[Settings]\nColor=0\n", -1},
        {"[Settings]\nColor=16\n", -1},
        {"[Settings]\nColor=99999999999999999999\n", -1},
        {"[Settings]\nColor=\n", -1},
        {"[Settings]\nColor\n", -1},
        {"[Settings]\nColor=4\r\r\n", 4},  // blanks and CRs at the end alike
        {"[settings]\nColor=4\n", -1},     // names as written
        {"[Settings]\ncolor=4\n", -1},
        {"[Setting]\nColor=4\n", -1},
        {"[Settings ]\nColor=4\n", -1},
        {"[Other]\nColor=4\n", -1},
        {"Color=4\n[Settings]\n", -1},  // before any section
        {"[Settings]\n;Color=4\n", -1},
        {"[Settings]\nColors=4\n", -1},
        {"[Settings]\nColor=3\nColor=5\n", 3},              // the first counts
        {"[Settings]\nColor=x\nColor=5\n", -1},             // even when invalid
        {"[Other]\nColor=2\n[Settings]\nColor=6\n", 6},     // only in its section
        {"[Settings]\nEnable=1\n[Other]\nColor=2\n", -1},   // the section ended
        {"[Settings]\n[Other]\n[Settings]\nColor=8\n", 8},  // a section again
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorOf(c.file), c.color) << c.file;
}

// Just the characters of the value are exchanged: "Color = x " becomes "Color = 4 " with its
// blanks and CR kept. An empty value is filled right after the equals sign. Of two Color lines the
// first is changed, which is the one that reading uses.
TEST(IniText, ReplacesFoundValuesAndNothingElse) {
    struct Case {
        const char* file;
        const char* rewritten;
    } cases[] = {
        {"[Settings]\nEnable=0\nColor=15\n", "[Settings]\nEnable=1\nColor=4\n"},
        {"; mine\n[Settings]\r\nColor = x \r\nEnable=7\r\n\n[Other]\nColor=3\n",
         "; mine\n[Settings]\r\nColor = 4 \r\nEnable=1\r\n\n[Other]\nColor=3\n"},
        {"[Settings]\nColor=2\nColor=3\nEnable=1", "[Settings]\nColor=4\nColor=3\nEnable=1"},
        {"[Settings]\nColor=\nEnable=\n", "[Settings]\nColor=4\nEnable=1\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rewrite(c.file, 1, 4), c.rewritten) << c.file;
}

// New lines end in LF even below a CRLF header, and a last line without LF gets one before
// anything is added. In the last case Enable is found and changed in place, so Color alone is
// inserted at the header and ends up above it. A repeated section later in the file stays empty.
TEST(IniText, AddsMissingKeysBelowTheSectionHeader) {
    struct Case {
        const char* file;
        const char* rewritten;
    } cases[] = {
        {"", "[Settings]\nEnable=1\nColor=4\n"},
        {"[Other]\nKey=v", "[Other]\nKey=v\n[Settings]\nEnable=1\nColor=4\n"},
        {"[Other]\nKey=v\n", "[Other]\nKey=v\n[Settings]\nEnable=1\nColor=4\n"},
        {"[Settings]\nColor=9\n", "[Settings]\nEnable=1\nColor=4\n"},
        {"a\n[Settings]\r\nx=1\n", "a\n[Settings]\r\nEnable=1\nColor=4\nx=1\n"},
        {"[Settings]", "[Settings]\nEnable=1\nColor=4\n"},
        {"[Settings]\nEnable=0\n[Settings]\n", "[Settings]\nColor=4\nEnable=1\n[Settings]\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rewrite(c.file, 1, 4), c.rewritten) << c.file;
}

TEST(IniText, ARewrittenFileReadsBackItsValues) {
    // The two keys take different ways: Color=01 is invalid but present, so it is replaced where
    // it stands, while Enable exists just in another section and has to be added. Taking the line
    // of [Other] for it would change the 1 there.
    std::string file = "[Settings]\nColor=01\n[Other]\nEnable=1\n";
    std::string rewritten = Rewrite(file, 0, 12);
    EXPECT_EQ(ColorOf(rewritten), 12);
    IniValue enable = FindIniValue(rewritten.data(), rewritten.size(), "Settings", "Enable");
    // The lower bound is 0 here, so a stored 0 is a valid result and differs from the -1 of a
    // missing key.
    EXPECT_EQ(ReadIniNumber(rewritten.data(), rewritten.size(), enable, 0, 1), 0);
    EXPECT_NE(rewritten.find("[Other]\nEnable=1\n"), std::string::npos);
}

// Changing 5 to 12 makes the 28 bytes of this file 29. A target of 29 bytes is therefore an exact
// fit, and one of 28 must give length 0 and not a text cut short. The empty file needs the same 29
// bytes for its new section, so 10 are too few.
TEST(IniText, ATextThatDoesNotFitIsNotWritten) {
    std::string file = "[Settings]\nEnable=0\nColor=5\n";
    EXPECT_EQ(Rewrite(file, 1, 12, file.size() + 1), "[Settings]\nEnable=1\nColor=12\n");
    EXPECT_EQ(Rewrite(file, 1, 12, file.size()), "");
    EXPECT_EQ(Rewrite("", 1, 12, 10), "");
}

}  // namespace
