// The stand-in host's editor must behave as the real host does where the
// plugin relies on it; otherwise the plugin's tests would prove nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "Dialogs.hpp"
#include "Editor.hpp"
#include "Screen.hpp"

namespace {

using hostsim::ColorRange;
using hostsim::Editor;

// The second field is ColorItem. It stays 0 because only reading a range back needs an index, not
// adding or removing one.
EditorColor Color(int line, int start, int end, int color) { return {line, 0, start, end, color}; }

TEST(EditorTest, RangesPileUpInOrderUntilRemoved) {
    Editor editor(1, "f", {"abc", "de"}, 20, 2);
    // Position 3 is the length of "abc", so the range covers the cell after the last character, as
    // a line end mark does.
    EXPECT_EQ(editor.AddColor(Color(0, 3, 3, 0xCC)), 1);
    EXPECT_EQ(editor.AddColor(Color(0, 3, 3, 0xCC)), 1);
    EXPECT_EQ(editor.AddColor(Color(0, 0, 1, 0x4E)), 1);
    // Ranges keep the order in which they were added. The one starting at column 0 comes last, and
    // the repeated one is stored twice.
    EXPECT_EQ(editor.Ranges(0),
              std::vector<ColorRange>({{3, 3, 0xCC}, {3, 3, 0xCC}, {0, 1, 0x4E}}));
    // A change of the text leaves them where they were.
    editor.Insert(0, 3, "XYZ");
    EXPECT_EQ(editor.Ranges(0).size(), 3u);
    // The line is now "abcXYZ", so the range that lay past its end lies on the 'X'. A mark does
    // not follow the line end: it has to be removed and added anew.
    EXPECT_EQ(editor.Ranges(0)[0].start, 3);
}

TEST(EditorTest, ColorZeroRemovesEveryRangeStartingThereOrAllWithMinusOne) {
    Editor editor(1, "f", {"abcdef"}, 20, 1);
    editor.AddRange(0, {2, 2, 0xCC});
    editor.AddRange(0, {2, 5, 0x4E});
    editor.AddRange(0, {4, 4, 0x11});
    // Both ranges starting at 2 go, whether they end at 2 or at 5, and the one starting at 4
    // stays.
    editor.AddColor(Color(0, 2, 99, 0));  // EndPos is not looked at
    EXPECT_EQ(editor.Ranges(0), std::vector<ColorRange>({{4, 4, 0x11}}));
    editor.AddColor(Color(0, -1, 0, 0));
    EXPECT_TRUE(editor.Ranges(0).empty());
}

TEST(EditorTest, GetColorReadsOneRangeAtATimeWithTheTabFlagSet) {
    Editor editor(1, "f", {"abc"}, 20, 1);
    editor.AddRange(0, {1, 2, 0x4E});
    // Line -1 means the cursor's line, here the only one.
    EditorColor read{-1, 0, 0, 0, 0};
    ASSERT_EQ(editor.GetColor(read), 1);
    EXPECT_EQ(read.StartPos, 1);
    EXPECT_EQ(read.EndPos, 2);
    // The range went in as plain 0x4E, so a caller comparing colors must allow for the flag that
    // reading adds.
    EXPECT_EQ(read.Color, 0x4E | ECF_TAB1);
    // ColorItem counts from 0 and the line has one range, so index 1 is past the end. The 0 it
    // gives ends a loop over the ranges.
    read.ColorItem = 1;
    EXPECT_EQ(editor.GetColor(read), 0);
}

TEST(EditorTest, LineNumbersOutsideTheFileAnswerZero) {
    Editor editor(1, "f", {"abc"}, 20, 1);
    EditorGetString string{};
    EditorColor color{};
    // With one line, 1 is the first number past the end. Of the negative numbers -1 has a meaning,
    // so -2 must fail.
    for (int line : {1, 5, -2}) {
        string.StringNumber = line;
        color = Color(line, 0, 0, 0x11);
        EXPECT_EQ(editor.GetString(string), 0) << line;
        EXPECT_EQ(editor.AddColor(color), 0) << line;
        EXPECT_EQ(editor.GetColor(color), 0) << line;
    }
    // A refused AddColor must also store nothing, which its return value alone would not show.
    EXPECT_EQ(editor.TotalRanges(), 0);
}

TEST(EditorTest, SetPositionKeepsTheCursorInsideAndLeavesMinusOneAlone) {
    Editor editor(1, "f", {"a", "b", "c"}, 20, 10);
    editor.Place(1, 0, 0, 4);
    // Only CurLine is given. The other five fields are -1 and must keep their values, such as the
    // left column 4 set above.
    EditorSetPosition moveOnly{40, -1, -1, -1, -1, -1};
    editor.SetPosition(moveOnly);
    EXPECT_EQ(editor.CurLine(), 2);  // the last line, not past it
    EXPECT_EQ(editor.LeftPos(), 4);
    EXPECT_EQ(editor.TopLine(), 0);
    EditorGetString string{-1, nullptr, nullptr, 0, 0, 0};
    ASSERT_EQ(editor.GetString(string), 1);
    EXPECT_EQ(std::string(string.StringText, string.StringLength), "c");
    EXPECT_STREQ(string.StringEOL, "");  // the last line has none
}

TEST(EditorTest, InfoReportsWindowCursorAndScroll) {
    // A tab before the 'x' makes the position in the text differ from the column on the screen.
    Editor editor(7, "name.txt", std::vector<std::string>(50, "\tx"), 30, 10);
    editor.Place(20, 1, 15, 2);
    EditorInfo info{};
    editor.GetInfo(info);
    EXPECT_EQ(info.EditorID, 7);
    EXPECT_STREQ(info.FileName, "name.txt");
    EXPECT_EQ(info.WindowSizeX, 30);
    EXPECT_EQ(info.WindowSizeY, 10);
    EXPECT_EQ(info.TotalLines, 50);
    EXPECT_EQ(info.CurLine, 20);
    EXPECT_EQ(info.CurPos, 1);
    // Position 1 is just after the tab, which fills columns 0 to 7.
    EXPECT_EQ(info.CurTabPos, 8);
    EXPECT_EQ(info.TopScreenLine, 15);
    EXPECT_EQ(info.LeftPos, 2);
}

TEST(ScreenTest, DrawsRangesAsTheHostDoes) {
    // On row 0 'a' is at column 0, the tab fills 1 to 7, 'b' is at 8, and position 3, the line's
    // length, falls on column 9.
    Editor editor(1, "f", {"a\tb", "abcdef", "xy"}, 12, 3);
    editor.AddRange(0, {1, 1, 0x4E});  // the tab: all its columns
    editor.AddRange(0, {3, 3, 0xCC});  // at the length: the cell after the last character
    editor.AddRange(1, {0, 5, 0x2F});
    editor.AddRange(1, {2, 2, 0x99});        // drawn over the earlier range
    editor.AddRange(2, {0, INT_MAX, 0x71});  // beyond the window: clipped, no harm
    editor.AddRange(2, {INT_MAX, INT_MAX, 0x11});
    hostsim::Screen screen = hostsim::Render(editor);
    for (int column = 1; column < 8; ++column) EXPECT_EQ(screen.At(0, column).attribute, 0x4E);
    EXPECT_EQ(screen.At(0, 8).ch, 'b');
    EXPECT_EQ(screen.At(0, 9).attribute, 0xCC);
    EXPECT_EQ(screen.At(1, 1).attribute, 0x2F);
    EXPECT_EQ(screen.At(1, 2).attribute, 0x99);
    EXPECT_EQ(screen.At(2, 11).attribute, 0x71);
    // The colored tab cells are not counted as marks; the cell past the text is.
    EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{9});
}

TEST(ScreenTest, LeftColumnScrollsTheWindow) {
    Editor editor(1, "f", {"0123456789"}, 4, 1);
    editor.AddRange(0, {10, 10, 0xFF});
    // With 7 columns scrolled away, position 10 shows at 10 - 7 = 3, right after "789".
    editor.Place(0, 10, 0, 7);
    hostsim::Screen screen = hostsim::Render(editor);
    EXPECT_EQ(screen.Text(0), "789 ");
    EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{3});
}

TEST(DialogsTest, MaskTakesDigitsAndBlanksOnly) {
    struct Case {
        const char* typed;
        const char* field;
    } cases[] = {{"7x", "7 "}, {"x7", "7 "}, {"15", "15"}, {"123", "12"},
                 {"", "  "},   {" 7", " 7"}, {"a-b", "  "}};
    // A refused character is skipped without using up a place, so "x7" puts the 7 first. The
    // result is as long as the mask: filled with blanks when short, cut when long.
    for (const Case& c : cases) EXPECT_EQ(hostsim::ApplyMask("99", c.typed), c.field) << c.typed;
}

}  // namespace
