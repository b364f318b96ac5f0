// The Unicode editor's window as the user sees it: positions in UTF-16 code
// units, a surrogate pair in one cell, the range at the line's length in the
// cell after the last character, colors merged by their alpha.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Editor.hpp"
#include "ProbeHost.hpp"
#include "Screen.hpp"

namespace {

using hostsim::ColorRange;
using hostsim::Editor;
using hostsim::TextUnits;
using probe_test::Solid;

// A one-cell range at a position, as the plugin adds its mark.
ColorRange MarkAt(int pos, int color) {
    ColorRange range{pos, pos, 0};
    range.farColor = Solid(color);
    return range;
}

TEST(UnicodeScreenTest, RangeAtTheLengthPaintsTheCellAfterTheLastCharacter) {
    const std::string pairs = "\xF0\x9F\x98\x80\xF0\x9F\x98\x81";  // two emoji: four units
    struct Case {
        std::string line;
        int length;  // in code units
        int column;  // of the mark on the screen
    } cases[] = {
        {"alpha", 5, 5},         {"", 0, 0},
        {"trailing   ", 11, 11}, {"\tx", 2, 9},
        {"Grüße", 5, 5},         {"Привет мир", 10, 10},
        {pairs, 4, 2},           {"a" + pairs + "\tb", 7, 9},
    };
    for (const Case& c : cases) {
        Editor editor(1, "f", {c.line}, 20, 1, TextUnits::Utf16);
        ASSERT_EQ(editor.Length(0), c.length) << c.line;
        editor.AddRange(0, MarkAt(editor.Length(0), 12));
        hostsim::Screen screen = hostsim::Render(editor);
        EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{c.column}) << c.line;
        EXPECT_EQ(screen.At(0, c.column).attribute, 0xCC) << c.line;
    }
}

TEST(UnicodeScreenTest, SurrogatePairIsOneCellShowingItsCharacter) {
    Editor editor(1, "f", {"a\xF0\x9F\x98\x80z"}, 6, 1, TextUnits::Utf16);
    hostsim::Screen screen = hostsim::Render(editor);
    EXPECT_EQ(screen.At(0, 1).glyph, U'\U0001F600');
    EXPECT_EQ(screen.At(0, 2).glyph, U'z');
    EXPECT_EQ(screen.Glyphs(0), "a\xF0\x9F\x98\x80z   ");
    // Either half of the pair colors its cell.
    for (int half : {1, 2}) {
        Editor colored(1, "f", {"a\xF0\x9F\x98\x80z"}, 6, 1, TextUnits::Utf16);
        colored.AddRange(0, MarkAt(half, 4));
        EXPECT_EQ(hostsim::Render(colored).MarkColumns(0), std::vector<int>{1}) << half;
    }
}

TEST(UnicodeScreenTest, LoneSurrogateIsOneReplacementCell) {
    Editor editor(1, "f", {""}, 4, 1, TextUnits::Utf16);
    editor.SetWideLine(0, std::u16string{u'a', char16_t(0xD800), u'b'});
    EXPECT_EQ(editor.Length(0), 3);
    editor.AddRange(0, MarkAt(3, 6));
    hostsim::Screen screen = hostsim::Render(editor);
    EXPECT_EQ(screen.At(0, 1).glyph, U'\uFFFD');
    EXPECT_EQ(screen.At(0, 2).glyph, U'b');
    EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{3});
}

TEST(UnicodeScreenTest, ScrolledWindowDrawsTheMarkOnlyInside) {
    Editor editor(1, "f", {"0123456789", "01"}, 5, 2, TextUnits::Utf16);
    editor.Place(0, 0, 0, 4);
    editor.AddRange(0, MarkAt(10, 3));
    editor.AddRange(1, MarkAt(2, 3));
    hostsim::Screen screen = hostsim::Render(editor);
    EXPECT_TRUE(screen.MarkColumns(0).empty());  // column 10 is past the right edge
    EXPECT_TRUE(screen.MarkColumns(1).empty());  // column 2 is left of it
    editor.Place(0, 0, 0, 6);
    EXPECT_EQ(hostsim::Render(editor).MarkColumns(0), std::vector<int>{4});
}

TEST(UnicodeScreenTest, EachHalfOfAColorIsTakenByItsAlpha) {
    const std::uint8_t under = 0x1B;
    struct Case {
        std::uint64_t flags;
        std::uint32_t fg, bg;
        std::uint8_t attribute;
    } cases[] = {
        {unicode::FCF_FG_INDEX | unicode::FCF_BG_INDEX, 0xFF000004, 0xFF000004, 0x44},
        {unicode::FCF_FG_INDEX | unicode::FCF_BG_INDEX, 0xFF00000E, 0xFF000001, 0x1E},
        // Alpha 0 leaves that half as it was.
        {unicode::FCF_FG_INDEX | unicode::FCF_BG_INDEX, 0x0000000E, 0xFF000004, 0x4B},
        {unicode::FCF_FG_INDEX | unicode::FCF_BG_INDEX, 0xFF00000E, 0x00000004, 0x1E},
        // Only the low four bits of an index are a console color.
        {unicode::FCF_FG_INDEX | unicode::FCF_BG_INDEX, 0xFF0000F2, 0xFF000012, 0x22},
        // Without the INDEX flags the words are RGB: red, and bright white.
        {0, 0xFF0000FF, 0xFFFFFFFF, 0xFC},
    };
    for (const Case& c : cases) {
        unicode::FarColor color{};
        color.Flags = c.flags;
        color.ForegroundColor = c.fg;
        color.BackgroundColor = c.bg;
        EXPECT_EQ(int(hostsim::AttributeOf(color, under)), int(c.attribute))
            << std::hex << c.fg << " " << c.bg;
    }
}

TEST(UnicodeScreenTest, HigherPriorityPaintsOnTop) {
    Editor editor(1, "f", {"abc"}, 5, 1, TextUnits::Utf16);
    ColorRange low = MarkAt(1, 2);
    low.priority = 1;
    ColorRange high = MarkAt(1, 5);
    high.priority = 9;
    editor.AddPriorityRange(0, high, false);
    editor.AddPriorityRange(0, low, false);
    EXPECT_EQ(hostsim::Render(editor).At(0, 1).attribute, 0x55);
}

TEST(UnicodeScreenTest, EditsCountCodeUnits) {
    Editor editor(1, "f", {"Grüße"}, 20, 1, TextUnits::Utf16);
    editor.Insert(0, 5, "!");
    editor.Insert(0, 2, "\xF0\x9F\x98\x80");
    EXPECT_EQ(editor.Line(0), "Gr\xF0\x9F\x98\x80üße!");
    EXPECT_EQ(editor.Length(0), 8);
    editor.Erase(0, 2, 2);
    EXPECT_EQ(editor.Line(0), "Grüße!");
    editor.SplitLine(0, 3);
    EXPECT_EQ(editor.Line(0), "Grü");
    EXPECT_EQ(editor.Line(1), "ße!");
    editor.JoinWithNext(0);
    EXPECT_EQ(editor.Line(0), "Grüße!");
}

}  // namespace
