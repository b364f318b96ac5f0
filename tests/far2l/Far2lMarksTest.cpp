// The far2l edition's marks as far2l keeps them: ranges stay until removed,
// so the plugin keeps a mark in place, removes its stale ones, puts other
// plugins' ranges back with their true colors, and cleans after switching off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "Far2lSuite.hpp"

namespace {

using hostsim::ColorRange;
using hostsim::Editor;
using hostsim::Far2lCall;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_far2l::Far2lPluginTest;
using testing_far2l::MarkAttribute;

// The tests treat a line's stored color ranges as the truth: they edit or scroll a simulated
// editor, redraw, and compare the ranges with the text. As ranges stay until removed, each redraw
// has to clear marks that no longer stand at a line's end as well as add new ones. The fixture
// starts with marks on in color 12. The host also records editor calls, so several tests clear
// that record just before the step they measure and then check the number or kind of calls.
class Far2lMarksTest : public Far2lPluginTest {
  protected:
    void SetUp() override {
        Far2lPluginTest::SetUp();
        StartWith(1, 12);
    }

    // Every line shows one mark at its end and nothing else of ours; lines
    // outside [top, end) none.
    void ExpectMarksAtEnds(const Editor& editor, int top, int end) {
        // Walks the whole document, not just the window, so marks left on lines out of view are
        // found. The end is exclusive, and an empty line is expected to have its mark at 0.
        for (int line = 0; line < editor.LineCount(); ++line) {
            if (line >= top && line < end) {
                EXPECT_THAT(MarkStarts(editor, line), ElementsAre(editor.Length(line)))
                    << "line " << line;
            } else {
                EXPECT_THAT(MarkStarts(editor, line), IsEmpty()) << "line " << line;
            }
        }
    }

    // Clears the record first, so the result is the cost of this one redraw.
    size_t CallsOfRedraw(int kind = far2l::EEREDRAW_ALL) {
        Host().Record().Clear();
        Host().Redraw(kind);
        return Host().Record().EditorCalls().size();
    }
};

// The true-color range of another plugin, as far2l holds it.
ColorRange OtherRange(int start, int end) {
    // The base attribute 0x1E is not zero, so the range can be added back; a zero color would act
    // as a removal. The 24-bit colors are there to reveal a round trip that keeps only the
    // 16-color part.
    return hostsim::Far2lRange(start, end,
                               hostsim::Far2lAttributes(0x1E, 0x123456, true, 0xABCDEF, true));
}

TEST_F(Far2lMarksTest, EachLineShownGetsOneMarkAtItsLengthReadByNumber) {
    Editor& editor = Host().OpenEditor({"one", "three", "", "\tfour", "five", "six"}, 40, 3);
    editor.Place(2, 1, 1, 0);
    Host().Record().Clear();
    Host().Redraw();

    for (const Far2lCall& call : Host().Record().EditorCalls()) {
        EXPECT_NE(call.command, far2l::ECTL_SETPOSITION) << "the cursor never moves";
        if (call.command == far2l::ECTL_GETSTRING) {
            // An explicit number lets the plugin read a line without making it the current one.
            EXPECT_GE(call.string.StringNumber, 1);
            EXPECT_LE(call.string.StringNumber, 3);
        }
        if (call.command == far2l::ECTL_ADDCOLOR) {
            const far2l::EditorColor& mark = call.color.Base;
            EXPECT_EQ(mark.Color, MarkAttribute(12));
            // Range ends are inclusive, so equal positions color a single cell.
            EXPECT_EQ(mark.StartPos, mark.EndPos);
            // Positions count characters, not cells: "\tfour" is marked at 5 although the tab
            // makes it wider on screen.
            EXPECT_EQ(mark.StartPos, editor.Length(mark.StringNumber));
        }
    }
    ExpectMarksAtEnds(editor, 1, 4);
    EXPECT_EQ(editor.CurLine(), 2);
    EXPECT_EQ(editor.CurPos(), 1);
}

TEST_F(Far2lMarksTest, NoMarkBelowTheLastLine) {
    // Ten rows but two lines: the loop over rows has to stop at the line count.
    Editor& editor = Host().OpenEditor({"a", "bb"}, 40, 10);
    Host().Redraw();
    ExpectMarksAtEnds(editor, 0, 2);
    for (const Far2lCall& call : Host().Record().EditorCalls()) {
        if (call.command == far2l::ECTL_GETSTRING) {
            EXPECT_LT(call.string.StringNumber, 2);
        }
    }
}

// With four rows the three stages allow 1 + 3 * 4 = 13, 1 + 5 * 4 = 21 and 1 + 9 * 4 = 37 calls. A
// change that adds a call per line breaks these exact counts.
TEST_F(Far2lMarksTest, CallsPerRedrawStayWithinTheirBounds) {
    const int shown = 4;
    Editor& editor =
        Host().OpenEditor({"alpha", "beta", "gamma", "delta", "eps", "zeta"}, 40, shown);
    // Paints the marks first, so the next redraw measures the steady state and not the first
    // painting.
    Host().Redraw();
    // Steady: GETINFO, then per line GETSTRING and two range reads.
    EXPECT_EQ(CallsOfRedraw(far2l::EEREDRAW_LINE), 1u + 3 * shown);
    ExpectMarksAtEnds(editor, 0, shown);

    // Every line changed: one removal and one new mark more per line.
    for (int line = 0; line < shown; ++line) editor.Insert(line, editor.Length(line), "xy");
    EXPECT_EQ(CallsOfRedraw(far2l::EEREDRAW_CHANGE), 1u + 5 * shown);
    ExpectMarksAtEnds(editor, 0, shown);

    // k other ranges at each old mark: each read, and put back after the removal.
    const int k = 2;
    for (int line = 0; line < shown; ++line) {
        // Added before the insertion, while the length still equals the old mark's position. The
        // ranges therefore share their start with the mark about to become stale, and each costs
        // one more read and one more add.
        for (int i = 0; i < k; ++i) editor.AddRange(line, OtherRange(editor.Length(line), 40));
        editor.Insert(line, editor.Length(line), "z");
    }
    EXPECT_EQ(CallsOfRedraw(far2l::EEREDRAW_CHANGE), 1u + (5 + 2 * k) * shown);
    ExpectMarksAtEnds(editor, 0, shown);
}

TEST_F(Far2lMarksTest, StaleMarksGoAfterTypingDeletingSplittingAndJoining) {
    Editor& editor = Host().OpenEditor({"alpha beta", "gamma", "delta", "", "omega"}, 40, 10);
    Host().Redraw();
    struct Step {
        const char* what;
        std::function<void(Editor&)> edit;
    } steps[] = {
        {"typing at an end", [](Editor& e) { e.Insert(0, 10, "XYZ"); }},
        {"typing inside", [](Editor& e) { e.Insert(1, 2, "++"); }},
        {"deleting at the end", [](Editor& e) { e.Erase(2, 3, 2); }},
        {"typing on an empty line", [](Editor& e) { e.Insert(3, 0, "new"); }},
        {"splitting a line", [](Editor& e) { e.SplitLine(0, 5); }},
        {"joining two lines", [](Editor& e) { e.JoinWithNext(1); }},
        {"deleting a line", [](Editor& e) { e.DeleteLine(0); }},
    };
    for (const Step& step : steps) {
        step.edit(editor);
        Host().Redraw(far2l::EEREDRAW_CHANGE);
        SCOPED_TRACE(step.what);
        ExpectMarksAtEnds(editor, 0, editor.LineCount());
    }
}

TEST_F(Far2lMarksTest, OtherPluginsRangesAtAStaleMarkComeBackWithTheirTrueColors) {
    Editor& editor = Host().OpenEditor({"text", "more"}, 40, 5);
    Host().Redraw();
    // Starts at 4, where "text" has its mark, so removing the mark by position takes this range
    // too and it must be put back. The other one starts at 1 and should not be affected.
    const ColorRange other = OtherRange(4, 6);
    const ColorRange elsewhere = OtherRange(1, 2);
    editor.AddRange(0, other);
    editor.AddRange(0, elsewhere);
    editor.Insert(0, 4, "++");
    Host().Redraw(far2l::EEREDRAW_CHANGE);

    ExpectMarksAtEnds(editor, 0, 2);
    std::vector<ColorRange> others;
    for (const ColorRange& range : editor.Ranges(0)) {
        // Leaves out our own mark, which now stands at 6.
        if (range.attributes != static_cast<std::uint64_t>(MarkAttribute(12))) {
            others.push_back(range);
        }
    }
    ASSERT_EQ(others.size(), 2u);
    for (const ColorRange& range : others) {
        // Matched by start, because a range that was put back may have changed its place in the
        // list.
        const ColorRange& wanted = range.start == other.start ? other : elsewhere;
        EXPECT_EQ(range.start, wanted.start);
        EXPECT_EQ(range.end, wanted.end);
        EXPECT_EQ(range.attributes, wanted.attributes) << "the 24-bit colors survive";
    }
    for (const Far2lCall& call : Host().Record().EditorCalls()) {
        EXPECT_NE(call.command, far2l::ECTL_GETCOLOR) << "read with the true-color call only";
    }
}

// One cell of a solid palette color is a mark only with nothing in bits
// 8-15: a neighbour's with a terminal flag or with 24-bit colors (whose flags
// lie there) stays where it is, before the line's end, where a stale mark
// stood and where the mark stands, through redraws with the marks on and off.
TEST_F(Far2lMarksTest, OneCellRangesWithFlagsOrTrueColorsAreNeverTakenForMarks) {
    struct Case {
        const char* what;
        std::uint64_t attributes;
    } cases[] = {
        {"underscore", 0x8044},
        {"reverse", 0x4044},
        {"strike-out", 0x2044},
        {"our own color, underscored", 0x8000 | std::uint64_t(MarkAttribute(12))},
        {"a 24-bit foreground", hostsim::Far2lAttributes(0x44, 0x123456, true, 0, false)},
        {"a 24-bit background", hostsim::Far2lAttributes(0x44, 0, false, 0xABCDEF, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor& editor = Host().OpenEditor({"text"}, 40, 5);
        Host().Redraw();
        std::vector<ColorRange> theirs;
        const auto add = [&](int at) {
            theirs.push_back(hostsim::Far2lRange(at, at, c.attributes));
            editor.AddRange(0, theirs.back());
        };
        add(2);
        add(4);  // where the mark stands
        const auto expect = [&](const char* when, std::vector<int> marks) {
            EXPECT_EQ(MarkStarts(editor, 0), marks) << when;
            std::vector<ColorRange> others;
            for (const ColorRange& range : editor.Ranges(0)) {
                if (range.attributes != std::uint64_t(MarkAttribute(12))) others.push_back(range);
            }
            std::stable_sort(
                others.begin(), others.end(),
                [](const ColorRange& a, const ColorRange& b) { return a.start < b.start; });
            EXPECT_EQ(others, theirs) << when;
        };
        Host().Redraw(far2l::EEREDRAW_LINE);
        expect("redrawn", {4});
        editor.Insert(0, 4, " more");
        Host().Redraw(far2l::EEREDRAW_CHANGE);
        expect("the mark moved off their cell", {9});
        add(9);
        Host().Redraw(far2l::EEREDRAW_LINE);
        expect("one on the mark's cell", {9});
        SwitchMarks();
        expect("switched off", {});
        Host().Redraw();
        SwitchMarks();
        expect("switched on again", {9});
        Host().CloseEditor(editor.Id());
    }
}

// Other plugins' ranges where the stale mark stood at 4, after "\t!" was typed
// there: a range of attribute 0, added with ECF_TAB1 alone and so reported
// as Color 0, goes back with ECF_TAB1; every other one without it, so that
// one ending on the tab still covers the whole tab.
TEST_F(Far2lMarksTest, ARangeOfAttributeZeroAtAStaleMarkComesBackWithTab1AndNoOtherDoes) {
    const ColorRange zero = hostsim::Far2lRange(4, 4, 0, true);
    const std::uint64_t rgb = hostsim::Far2lAttributes(0, 0x123456, true, 0xABCDEF, true);
    const ColorRange zeroWithRgb = hostsim::Far2lRange(4, 5, rgb, true);  // reported as 0x300
    const ColorRange onTheTab = OtherRange(4, 4);
    struct Case {
        const char* what;
        bool switchOff;  // else a redraw after the change
        std::vector<int> marks;
    } cases[] = {{"the mark moves", false, {6}}, {"the marks switched off", true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor& editor = Host().OpenEditor({"text"}, 40, 5);
        Host().Redraw();
        ASSERT_THAT(MarkStarts(editor, 0), ElementsAre(4));
        for (const ColorRange& range : {zero, zeroWithRgb, onTheTab}) editor.AddRange(0, range);
        editor.Insert(0, 4, "\t!");
        Host().Record().Clear();
        if (c.switchOff) {
            SwitchMarks();
        } else {
            Host().Redraw(far2l::EEREDRAW_CHANGE);
        }

        EXPECT_EQ(MarkStarts(editor, 0), c.marks);
        std::vector<ColorRange> others;
        for (const ColorRange& range : editor.Ranges(0)) {
            if (range.attributes != std::uint64_t(MarkAttribute(12))) others.push_back(range);
        }
        // ECF_TAB1 is never reported: the true-color range comes back without it.
        ColorRange zeroWithRgbBack = zeroWithRgb;
        zeroWithRgbBack.tab1 = false;
        EXPECT_EQ(others, (std::vector<ColorRange>{zero, zeroWithRgbBack, onTheTab}));
        std::vector<int> putBack;
        for (const Far2lCall& call : Host().Record().EditorCalls()) {
            if (call.command == far2l::ECTL_ADDTRUECOLOR) putBack.push_back(call.color.Base.Color);
        }
        EXPECT_THAT(putBack, ElementsAre(far2l::ECF_TAB1, 0x300, 0x31E));
        // The tab takes columns 4 to 7; onTheTab, drawn last, covers it all.
        const hostsim::Screen screen = Host().Render();
        for (int column = 4; column < 8; ++column) {
            EXPECT_EQ(screen.At(0, column).attribute, 0x1E) << "column " << column;
        }
        Host().CloseEditor(editor.Id());
    }
}

TEST_F(Far2lMarksTest, SwitchedOffItCleansThePaintedWindowThenMakesNoCall) {
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back("line " + std::to_string(i));
    Editor& editor = Host().OpenEditor(lines, 40, 5);
    Host().Redraw();
    editor.Place(20, 0, 18, 0);
    Host().Redraw();
    // Lines painted before, now out of the window, change.
    editor.Insert(1, 0, "longer ");
    SwitchMarks();

    // Counted over the whole editor, so lines painted before the scroll must be clean as well.
    EXPECT_EQ(editor.TotalRanges(), 0);
    EXPECT_EQ(CallsOfRedraw(), 0u) << "nothing pending once the window was cleaned";
    editor.Place(0, 0, 0, 0);
    Host().Redraw();
    EXPECT_EQ(editor.TotalRanges(), 0) << "no stale mark scrolls back in";
}

// The second window is never redrawn, so the closed one is the only window that was painted.
// Switching off must not try to clean it.
TEST_F(Far2lMarksTest, AClosedWindowIsForgotten) {
    Editor& painted = Host().OpenEditor({"one", "two"}, 40, 5);
    Host().Redraw();
    Host().CloseEditor(painted.Id());
    Host().OpenEditor({"never painted"}, 40, 5);
    ChooseFromMenu({1});
    // Cleared after the setup, so only calls made from the menu are looked at.
    Host().Record().Clear();
    Host().OpenFromMenu(0);
    // Only the menu's own calls: the switch, and a redraw with nothing to clean.
    for (const Far2lCall& call : Host().Record().EditorCalls()) {
        EXPECT_EQ(call.command, far2l::ECTL_REDRAW);
    }
}

TEST_F(Far2lMarksTest, AMemoEditorIsLeftAlone) {
    Host().OpenEditor({"file"}, 40, 5);
    Editor& memo = Host().OpenMemoEditor({"memo text", "second"});
    Host().Record().Clear();
    Host().Redraw();
    const std::vector<Far2lCall> calls = Host().Record().EditorCalls();
    // One information call is enough to recognize the memo; reading a line or adding a color would
    // raise the count.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, far2l::ECTL_GETINFO);
    EXPECT_EQ(memo.TotalRanges(), 0);
}

TEST_F(Far2lMarksTest, AnotherColorReplacesTheMark) {
    Editor& editor = Host().OpenEditor({"abc"}, 40, 5);
    Host().Redraw();
    Host().OnDialog([](const hostsim::Far2lDialogCall&, std::vector<std::string>& texts) {
        // This "4" is the color typed into the field, while the 4 returned below is the index of
        // the Set button.
        texts[1] = "4";
        return 4;
    });
    ChooseFromMenu({0});
    Host().OpenFromMenu(0);
    // A single range shows that the old mark was removed and not just covered. No redraw is made
    // by the test, so the change comes from the one the menu asks for.
    ASSERT_EQ(editor.Ranges(0).size(), 1u);
    EXPECT_EQ(editor.Ranges(0)[0].color, MarkAttribute(4));
    EXPECT_EQ(editor.Ranges(0)[0].start, 3);
}

}  // namespace
