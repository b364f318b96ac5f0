// The end-of-line marks, through redraws as the host sends them, against a
// host that keeps every color range until a plugin removes it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnsiPluginHost.hpp"

namespace {

using hostsim::Call;
using hostsim::ColorRange;
using hostsim::Editor;
using hostsim::kTextAttribute;
using hostsim::Service;
using testing::ElementsAre;
using testing_host::PluginFixture;

// The plugin is already running with marks on when a test body begins; a test that needs other
// settings calls StartWith again.
class MarksTest : public PluginFixture {
  protected:
    // Marks on in color 12 (light red): attribute 0xCC.
    void SetUp() override { StartWith(1, 12); }

    // Height matters to tests that count host calls, because a redraw takes one pass per window
    // row, not per line of text. The returned reference stays usable after a further Open, as
    // OnlyTheCurrentWindowIsPainted needs.
    Editor& Open(std::vector<std::string> lines, int width = 40, int height = 5) {
        return Host().OpenEditor(std::move(lines), width, height);
    }
    hostsim::Screen RedrawAndRender() {
        Host().Redraw();
        return Host().Render();
    }
    // A line's ranges as the host reports them through ECTL_GETCOLOR.
    static std::vector<ColorRange> Reported(const Editor& editor, int line) {
        std::vector<ColorRange> ranges;
        // ColorItem counts up from 0 until the host answers 0 for an index past the last range.
        // The colors can differ from those in Ranges: a mark stored as 0xCC is reported as 0xCC |
        // ECF_TAB1.
        EditorColor read{line, 0, 0, 0, 0};
        for (; editor.GetColor(read) != 0; ++read.ColorItem) {
            ranges.push_back({read.StartPos, read.EndPos, read.Color});
        }
        return ranges;
    }
    // Ranges on a line that are this plugin's marks.
    static int MarksOn(const Editor& editor, int line) {
        int marks = 0;
        for (const ColorRange& range : editor.Ranges(line)) {
            int attribute = range.color & 0xFF;
            // A mark is one cell wide and has the same nonzero value in both halves of its
            // attribute, which makes it a multiple of 17: 0xCC is 12 * 17, while 0x1F (31) is not.
            // The mask above drops flag bits such as ECF_TAB1 first.
            marks += range.start == range.end && attribute != 0 && attribute % 17 == 0;
        }
        return marks;
    }
};

TEST_F(MarksTest, MarkStandsInTheCellAfterTheLastCharacter) {
    Open({"alpha", "", "trailing   ", "\tx", "tab\there"});
    hostsim::Screen screen = RedrawAndRender();
    EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{5});
    EXPECT_EQ(screen.MarkColumns(1), std::vector<int>{0});   // empty line: position 0
    EXPECT_EQ(screen.MarkColumns(2), std::vector<int>{11});  // after the blanks
    // The line has 2 characters, but the tab fills columns 0 to 7 and x stands in column 8, so the
    // mark shows in column 9 although its stored position is 2.
    EXPECT_EQ(screen.MarkColumns(3), std::vector<int>{9});   // tab expanded by the host
    EXPECT_EQ(screen.MarkColumns(4), std::vector<int>{12});
    EXPECT_EQ(screen.At(0, 5).attribute, 0xCC);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(screen.At(0, column).attribute, kTextAttribute) << column;
    }
    // Positions given to the host are character counts, tabs unconverted.
    EXPECT_EQ(Host().Current().Ranges(3), std::vector<ColorRange>({{2, 2, 0xCC}}));
}

TEST_F(MarksTest, AttributeIsThePaletteIndexInBothHalves) {
    struct Case {
        int color;
        int attribute;
    } cases[] = {{1, 0x11}, {7, 0x77}, {12, 0xCC}, {15, 0xFF}};
    for (const Case& c : cases) {
        // Starting again makes the plugin take up the new color, and the new editor holds no mark
        // from the case before, so exactly one range is expected.
        StartWith(1, c.color);
        Open({"abc"}, 10, 1);
        Host().Redraw();
        ASSERT_EQ(Host().Current().Ranges(0).size(), 1u) << c.color;
        EXPECT_EQ(Host().Current().Ranges(0)[0].color, c.attribute) << c.color;
    }
}

TEST_F(MarksTest, MarksOffMeansNoHostCallAtAll) {
    StartWith(0, 12);
    Open({"abc", "de"});
    // Drops the calls made by starting and opening, so the zero below speaks for the redraw alone.
    Host().Record().Clear();
    Host().Redraw();
    EXPECT_EQ(Host().Record().Size(), 0u);
    EXPECT_TRUE(Host().Render().MarkColumns(0).empty());
}

TEST_F(MarksTest, OnlyTheRedrawEventIsAnsweredAndEveryEventGivesZero) {
    Open({"abc"});
    // 42 is none of the editor API's event codes; an unknown event has to be passed over like the
    // known ones.
    for (int event :
         {int(EE_READ), int(EE_SAVE), int(EE_CLOSE), int(EE_GOTFOCUS), int(EE_KILLFOCUS), 42}) {
        Host().Record().Clear();
        int id = Host().Current().Id();
        EXPECT_EQ(Host().SendEditorEvent(event, &id), 0) << event;
        EXPECT_EQ(Host().Record().Size(), 0u) << event;
    }
    // The redraw has to work with a null parameter. The record was cleared in the last pass of the
    // loop, so the calls counted next come from this event.
    EXPECT_EQ(Host().SendEditorEvent(EE_REDRAW, nullptr), 0);
    EXPECT_GT(Host().Record().Size(), 0u);
}

TEST_F(MarksTest, FirstRedrawSendsTheWalkInOrder) {
    Editor& editor = Open({"one", "three", "", "four", "five", "six"}, 40, 3);
    editor.Place(2, 1, 1, 0);
    Host().Record().Clear();
    Host().Redraw();

    std::vector<Call> calls = Host().Record().EditorCalls();
    // Info, then per line: move, read, look for old marks (none), add; then back.
    ASSERT_EQ(calls.size(), 1u + 3 * 4 + 1);
    EXPECT_EQ(calls[0].command, ECTL_GETINFO);
    for (int pass = 0; pass < 3; ++pass) {
        // Index 0 is the info call and each line takes four entries, so the passes begin at 1, 5
        // and 9, and the final move is at 13.
        const Call* step = &calls[1 + pass * 4];
        EXPECT_EQ(step[0].command, ECTL_SETPOSITION);
        EXPECT_EQ(step[0].position.CurLine, 1 + pass);
        // In the editor API -1 leaves a field as it is, so the walk changes the current line and
        // nothing else.
        EXPECT_EQ(step[0].position.CurPos, -1);
        EXPECT_EQ(step[0].position.CurTabPos, -1);
        EXPECT_EQ(step[0].position.TopScreenLine, -1);
        EXPECT_EQ(step[0].position.LeftPos, -1);
        EXPECT_EQ(step[0].position.Overtype, -1);
        EXPECT_EQ(step[1].command, ECTL_GETSTRING);
        // -1 means the current line. The read, the range lookup and the add all rely on the move
        // before them; in another order they would act on the wrong line.
        EXPECT_EQ(step[1].string.StringNumber, -1);
        EXPECT_EQ(step[2].command, ECTL_GETCOLOR);
        EXPECT_EQ(step[2].color.StringNumber, -1);
        EXPECT_EQ(step[2].color.ColorItem, 0);
        EXPECT_EQ(step[2].result, 0);
        EXPECT_EQ(step[3].command, ECTL_ADDCOLOR);
        EXPECT_EQ(step[3].color.StringNumber, -1);
        EXPECT_EQ(step[3].color.ColorItem, -1);
        // Positions count from 0, so the length is the index just past the last character. For
        // "three" both ends of the mark are 5.
        EXPECT_EQ(step[3].color.StartPos, step[1].string.StringLength);
        EXPECT_EQ(step[3].color.EndPos, step[1].string.StringLength);
        EXPECT_EQ(step[3].color.Color, 0xCC);
    }
    EXPECT_EQ(calls[2].string.StringLength, 5);
    const Call& back = calls.back();
    EXPECT_EQ(back.command, ECTL_SETPOSITION);
    EXPECT_EQ(back.position.CurLine, 2);
    EXPECT_EQ(back.position.CurPos, 1);
    // The cursor goes back by character position, so the tab column is left at -1.
    EXPECT_EQ(back.position.CurTabPos, -1);
    EXPECT_EQ(back.position.TopScreenLine, 1);
    EXPECT_EQ(back.position.LeftPos, 0);
    EXPECT_EQ(back.position.Overtype, -1);
}

TEST_F(MarksTest, EditorIsPutBackWhereItWas) {
    std::vector<std::string> lines(40, "some text");
    Editor& editor = Open(lines, 30, 10);
    editor.Place(12, 3, 7, 2);
    Host().Redraw();
    EXPECT_EQ(editor.CurLine(), 12);
    EXPECT_EQ(editor.CurPos(), 3);
    EXPECT_EQ(editor.TopLine(), 7);
    EXPECT_EQ(editor.LeftPos(), 2);
}

TEST_F(MarksTest, PassesFollowTheWindowHeightNotTheFile) {
    Editor& editor = Open({"a", "bb", "ccc"}, 20, 25);
    Host().Record().Clear();
    Host().Redraw();
    std::vector<Call> moves;
    for (const Call& call : Host().Record().EditorCalls()) {
        if (call.command == ECTL_SETPOSITION) moves.push_back(call);
    }
    // One move for each of the 25 rows, although the file has three lines, and one more to put the
    // cursor back.
    ASSERT_EQ(moves.size(), 25u + 1);
    // Lines past the end go to the host as they are; it keeps the cursor inside.
    EXPECT_EQ(moves[24].position.CurLine, 24);
    EXPECT_EQ(editor.CurLine(), 0);
    // The 22 passes past the end still land on some existing line, which may be marked already;
    // they must not add a second mark there.
    for (int line = 0; line < 3; ++line) EXPECT_EQ(MarksOn(editor, line), 1) << line;
    hostsim::Screen screen = Host().Render();
    EXPECT_THAT(screen.MarkColumns(2), ElementsAre(3));
    EXPECT_TRUE(screen.MarkColumns(3).empty());
}

TEST_F(MarksTest, WindowWithoutHeightOnlyAsksAndPutsBack) {
    // With a height of 0 or less the walk makes no pass. The info call and the final move remain,
    // and no range is added.
    for (int height : {0, -3}) {
        Editor& editor = Open({"abc"}, 20, height);
        Host().Record().Clear();
        Host().Redraw();
        std::vector<Call> calls = Host().Record().EditorCalls();
        ASSERT_EQ(calls.size(), 2u) << height;
        EXPECT_EQ(calls[0].command, ECTL_GETINFO);
        EXPECT_EQ(calls[1].command, ECTL_SETPOSITION);
        EXPECT_EQ(editor.TotalRanges(), 0);
    }
}

TEST_F(MarksTest, ScrolledWindowMarksTheLinesItShows) {
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back(std::string(i, 'x'));
    Editor& editor = Open(lines, 20, 4);
    editor.Place(12, 0, 10, 3);
    hostsim::Screen screen = RedrawAndRender();
    for (int row = 0; row < 4; ++row) {
        EXPECT_THAT(screen.MarkColumns(row), ElementsAre(10 + row - 3)) << row;
    }
    EXPECT_EQ(MarksOn(editor, 9), 0);
    EXPECT_EQ(MarksOn(editor, 14), 0);
}

TEST_F(MarksTest, LineMadeLongerShowsOneMarkAtItsNewEndAndItsTextInTextColors) {
    Editor& editor = Open({"alpha beta   ", "second"});
    Host().Redraw();
    // The host does not shift ranges when text changes, so the old mark at 13 now lies under the X
    // and would color it if it were left there.
    editor.Insert(0, 13, "XYZ");
    hostsim::Screen screen = RedrawAndRender();
    EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{16});
    for (int column = 13; column < 16; ++column) {
        EXPECT_EQ(screen.At(0, column).attribute, kTextAttribute) << column;
    }
    EXPECT_EQ(screen.Text(0).substr(0, 16), "alpha beta   XYZ");
    EXPECT_EQ(MarksOn(editor, 0), 1);
}

TEST_F(MarksTest, LineMadeShorterShowsOneMarkAtItsNewEnd) {
    Editor& editor = Open({"alpha beta   "});
    Host().Redraw();
    // Thirteen characters less eight leaves five. The old mark at 13 is now beyond the text and
    // would show as a second mark in the blank cells.
    editor.Erase(0, 5, 8);
    hostsim::Screen screen = RedrawAndRender();
    EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{5});
    EXPECT_EQ(MarksOn(editor, 0), 1);
}

TEST_F(MarksTest, ManyRedrawsWhileLinesChangeNeverPileUpMarks) {
    Editor& editor = Open({"a", "bb", "ccc", "dddd", "eeeee", "below the window"}, 40, 5);
    for (int i = 0; i < 1000; ++i) {
        // The two steps choose different lines in turn, so marks become stale in both directions,
        // with text growing and shrinking between redraws.
        if (i % 3 == 0) editor.Insert(i % 5, 0, "+");
        if (i % 7 == 0) editor.Erase((i + 2) % 5, 0, 2);
        Host().Redraw();
    }
    for (int line = 0; line < 5; ++line) {
        EXPECT_EQ(MarksOn(editor, line), 1) << line;
        EXPECT_EQ(editor.Ranges(line).size(), 1u) << line;
    }
    // Five marks for five visible lines; the sixth line is below the window and gets none.
    EXPECT_EQ(editor.TotalRanges(), 5);
    hostsim::Screen screen = Host().Render();
    for (int row = 0; row < 5; ++row) {
        EXPECT_THAT(screen.MarkColumns(row), ElementsAre(int(editor.Line(row).size()))) << row;
    }
}

TEST_F(MarksTest, SteadyStateLeavesTheMarksAndAddsNothing) {
    Open({"one", "two", "three"}, 40, 3);
    Host().Redraw();
    Host().Record().Clear();
    Host().Redraw();
    EXPECT_EQ(Host().Record().CountOf(ECTL_ADDCOLOR), 0);
    // Besides the info call and the final move, each line costs four calls: move, read, a lookup
    // that finds the mark and a lookup that finds the end of the list.
    EXPECT_EQ(Host().Record().Size(), 2u + 4 * 3);
}

TEST_F(MarksTest, OtherPluginsRangesSurvive) {
    Editor& editor = Open({"keyword here", "abc"});
    // A highlight, a one-cell range in a non-mark attribute at the line's end,
    // and a solid-looking range several positions wide.
    const ColorRange highlight{0, 6, 0x4E};
    // This range shares its start with the mark. It stays because its halves differ (1 and F), so
    // it is not taken for a mark; wideSolid has equal halves but covers two cells.
    const ColorRange endCell{12, 12, 0x1F};
    const ColorRange wideSolid{0, 1, 0x22};
    editor.AddRange(0, highlight);
    editor.AddRange(0, endCell);
    editor.AddRange(1, wideSolid);
    for (int i = 0; i < 3; ++i) Host().Redraw();
    EXPECT_EQ(editor.Ranges(0), std::vector<ColorRange>({highlight, endCell, {12, 12, 0xCC}}));
    EXPECT_EQ(editor.Ranges(1), std::vector<ColorRange>({wideSolid, {3, 3, 0xCC}}));
    hostsim::Screen screen = Host().Render();
    EXPECT_EQ(screen.At(0, 0).attribute, 0x4E);
    EXPECT_EQ(screen.At(0, 12).attribute, 0xCC);  // later ranges drawn over earlier
}

TEST_F(MarksTest, OtherPluginsRangesAtZeroStayWhenTheEmptyLineGetsText) {
    Editor& editor = Open({"", "next"}, 40, 2);
    const ColorRange bookmark{0, 0, 0x2F};
    const ColorRange highlight{0, 3, 0x1E};
    editor.AddRange(0, bookmark);
    Host().Redraw();  // the mark at 0, where both ranges start
    // Added after the first redraw, so the mark sits between the two foreign ranges: before[0] is
    // the bookmark, before[1] the mark and before[2] the highlight.
    editor.AddRange(0, highlight);
    const std::vector<ColorRange> before = Reported(editor, 0);
    ASSERT_EQ(before.size(), 3u);

    // The mark at 0 is now stale. Removal goes by start position and takes all three ranges with
    // it, so the two foreign ones have to be added again.
    editor.Insert(0, 0, "abc");
    hostsim::Screen screen = RedrawAndRender();
    // Added back as the host reported them, flag bits and all, in their order.
    EXPECT_EQ(editor.Ranges(0), std::vector<ColorRange>({before[0], before[2], {3, 3, 0xCC}}));
    EXPECT_EQ(Reported(editor, 0),
              std::vector<ColorRange>({before[0], before[2], {3, 3, 0xCC | ECF_TAB1}}));
    // Later ranges are drawn over earlier ones, so the highlight covers the bookmark's cell;
    // restored in the reverse order, the cell would show 0x2F.
    EXPECT_EQ(screen.At(0, 0).attribute, 0x1E);
    EXPECT_EQ(screen.At(0, 2).attribute, 0x1E);
    EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{3});

    // More typing moves the mark on; the ranges stay, once each.
    editor.Insert(0, 3, "de");
    // This time the stale mark is at 3, where no other range starts, so the two at 0 need no
    // restoring.
    Host().Redraw();
    EXPECT_EQ(editor.Ranges(0), std::vector<ColorRange>({before[0], before[2], {5, 5, 0xCC}}));
}

TEST_F(MarksTest, SeveralRangesAtAStaleMarkComeBackAndOthersAreNotTouched) {
    Editor& editor = Open({"abcdef", "xyz"}, 40, 1);
    Host().Redraw();  // the mark at 6
    const ColorRange elsewhere{0, 2, 0x4E};
    const ColorRange first{6, 9, 0x1E};
    const ColorRange flagged{6, 6, 0x4F | ECF_TAB1};
    const ColorRange third{6, 12, 0x2A};
    const ColorRange lookAlike{6, 6, 0x99};  // solid and one cell wide: taken for a mark
    const ColorRange nextLine{6, 8, 0x3B};
    editor.AddRange(0, elsewhere);
    editor.AddRange(0, first);
    editor.AddRange(0, flagged);
    editor.AddRange(0, lookAlike);
    editor.AddRange(0, third);
    editor.AddRange(1, nextLine);

    // The length drops from 6 to 3, which makes the mark at 6 stale while five added ranges share
    // the line with it, four of them starting at the same position.
    editor.Erase(0, 3, 3);
    Host().Record().Clear();
    Host().Redraw();
    EXPECT_EQ(
        editor.Ranges(0),
        std::vector<ColorRange>(
            {elsewhere, {6, 9, 0x1E | ECF_TAB1}, flagged, {6, 12, 0x2A | ECF_TAB1}, {3, 3, 0xCC}}));
    EXPECT_EQ(editor.Ranges(1), std::vector<ColorRange>({nextLine}));

    // Info, move, read; the six ranges read once and the end; one removal at
    // 6, three ranges added back, the new mark; back.
    std::vector<Call> calls = Host().Record().EditorCalls();
    ASSERT_EQ(calls.size(), 3u + 7 + 1 + 3 + 1 + 1);
    EXPECT_EQ(Host().Record().CountOf(ECTL_GETCOLOR), 7);
    // Three opening calls and seven lookups come first, so the removal is at index 10. The ranges
    // are read before it because afterwards the host no longer has them.
    const Call* removal = &calls[10];
    EXPECT_EQ(removal[0].command, ECTL_ADDCOLOR);
    EXPECT_EQ(removal[0].color.StartPos, 6);
    // Color 0 turns an add into a removal of the ranges that start at StartPos.
    EXPECT_EQ(removal[0].color.Color, 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(removal[i].command, ECTL_ADDCOLOR) << i;
        EXPECT_EQ(removal[i].color.StringNumber, -1) << i;
    }
    EXPECT_EQ(removal[1].color.EndPos, 9);
    EXPECT_EQ(removal[2].color.Color, 0x4F | ECF_TAB1);
    EXPECT_EQ(removal[3].color.EndPos, 12);
    EXPECT_EQ(removal[4].color.StartPos, 3);
    EXPECT_EQ(removal[4].color.Color, 0xCC);
}

TEST_F(MarksTest, AtMostSixteenRangesComeBackPerRemoval) {
    Editor& editor = Open({"abc"}, 40, 1);
    Host().Redraw();
    std::vector<ColorRange> others;
    for (int i = 0; i < 20; ++i) others.push_back({3, 4 + i, 0x1E});
    for (const ColorRange& range : others) editor.AddRange(0, range);
    // The removal at 3 takes the stale mark and all 20 others. The first 16, with ends 4 to 19,
    // come back; the last four do not. The new mark goes to 4.
    editor.Insert(0, 3, "d");
    Host().Redraw();
    std::vector<ColorRange> expected;
    for (int i = 0; i < 16; ++i) expected.push_back({3, 4 + i, 0x1E | ECF_TAB1});
    expected.push_back({4, 4, 0xCC});
    EXPECT_EQ(editor.Ranges(0), expected);
}

TEST_F(MarksTest, SwitchingOffKeepsOtherPluginsRangesWhereTheMarksStood) {
    Editor& editor = Open({"", "two"}, 40, 2);
    Host().Redraw();
    editor.AddRange(0, {0, 2, 0x1E});
    editor.AddRange(1, {3, 3, 0x4F});
    // The menu answers are scripted in advance: entry 1 switches the marks off, and -1 leaves the
    // menu.
    Host().Script().Menus({1, -1});
    Host().Open(OPEN_EDITOR, 0);
    // The test sends no redraw after the menu; with marks off, a redraw would make no host call
    // and could not clean up.
    EXPECT_EQ(MarksOn(editor, 0) + MarksOn(editor, 1), 0);
    EXPECT_EQ(editor.Ranges(0), std::vector<ColorRange>({{0, 2, 0x1E | ECF_TAB1}}));
    EXPECT_EQ(editor.Ranges(1), std::vector<ColorRange>({{3, 3, 0x4F | ECF_TAB1}}));
}

TEST_F(MarksTest, ColorChangeShowsOnEveryVisibleLineAtTheNextRedraw) {
    Editor& editor = Open({"one", "two", "three", "four"}, 40, 4);
    Host().Redraw();
    // The plugin starts again with another stored color; the editor keeps its ranges.
    Host().Exit();
    // This has to follow Exit, which writes the settings held in memory and would put 12 back over
    // the 3.
    testing_registry::WriteDword(SettingsKey(), "Color", 3);
    Host().Start();
    hostsim::Screen screen = RedrawAndRender();
    for (int row = 0; row < 4; ++row) {
        ASSERT_EQ(screen.MarkColumns(row).size(), 1u) << row;
        EXPECT_EQ(screen.At(row, screen.MarkColumns(row)[0]).attribute, 0x33) << row;
        // The old marks in 0xCC are recognized by their shape, not by the current color, so they
        // are replaced instead of left beside the new ones.
        EXPECT_EQ(editor.Ranges(row).size(), 1u) << row;
    }
}

TEST_F(MarksTest, DuplicatedMarksAreCutToOne) {
    Editor& editor = Open({"abc"}, 20, 1);
    editor.AddRange(0, {3, 3, 0xCC});
    editor.AddRange(0, {3, 3, 0xCC});
    // A mark in another color and at the wrong position, which has to go together with the surplus
    // copy at 3.
    editor.AddRange(0, {1, 1, 0x99});
    Host().Redraw();
    EXPECT_EQ(editor.Ranges(0), std::vector<ColorRange>({{3, 3, 0xCC}}));
}

TEST_F(MarksTest, HostThatNeverRemovesStillEndsTheRedraw) {
    Editor& editor = Open({"abc", "de"}, 20, 2);
    editor.AddRange(0, {7, 7, 0x55});
    // The stale mark at 7 cannot be removed here, so a loop that runs until no stale mark is left
    // would never end. The lookups are bounded at 256 per line, 512 for the two rows.
    editor.faults.ignoreRemovals = true;
    Host().Record().Clear();
    Host().Redraw();
    EXPECT_LE(Host().Record().CountOf(ECTL_GETCOLOR), 2 * 256);
    EXPECT_EQ(Host().Record().EditorCalls().back().command, ECTL_SETPOSITION);
}

TEST_F(MarksTest, LineTheHostDoesNotDescribeGetsNoMark) {
    Editor& editor = Open({"a long first line", "b"}, 30, 2);
    Host().Redraw();
    // The first redraw left marks at 17 and 1. From here on the host gives no text length, so
    // there is no valid position for a new mark.
    editor.faults.leaveStringUnfilled = true;
    Host().Record().Clear();
    Host().Redraw();
    // No mark at a length left over from an earlier line, and none left standing.
    EXPECT_EQ(Host().Record().CountOf(ECTL_ADDCOLOR), 2);  // the two removals
    EXPECT_EQ(editor.TotalRanges(), 0);
}

TEST_F(MarksTest, OnlyTheCurrentWindowIsPainted) {
    Editor& first = Open({"first"});
    Editor& second = Open({"second window"});
    Host().Redraw();
    EXPECT_EQ(first.TotalRanges(), 0);
    EXPECT_EQ(MarksOn(second, 0), 1);
    // Making the first editor current is what lets the next redraw reach it; until then its list
    // of ranges stayed empty.
    Host().Activate(first.Id());
    Host().Redraw();
    EXPECT_EQ(MarksOn(first, 0), 1);
}

}  // namespace
