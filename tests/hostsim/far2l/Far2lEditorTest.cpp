// far2l's editor control: no editor id (the current editor, a dialog's memo
// editor first), lines in UTF-32 by number or -1, ranges that persist until
// removed by their start, 64-bit colors through the true-color calls, and
// the editor events with their parameters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProbeHost.hpp"
#include "Utf.hpp"

namespace {

using hostsim::ColorRange;
using hostsim::Editor;
using hostsim::Far2lRange;
using probe2l_test::ColorRecord;
using probe2l_test::Far2lProbeFixture;
using probe2l_test::TrueColorRecord;

// Drives the editor service of a started host as a plugin would, and compares the answers with the
// host's own view of its editors, its rendered screen and its record of calls. The fixture starts
// the host, then installs a hook that stores every editor event as a pair of numbers. A test opens
// an editor, sends requests through Control or the small helpers Line, Add and AddTrue, and reads
// the state back. The hook can also run a callback of the test, so requests can be made from
// inside an event, as a plugin does while it redraws.
struct Event {
    int event;
    long long param;  // EE_REDRAW's number, or the id EE_CLOSE and EE_GOTFOCUS point to
    bool operator==(const Event& other) const {
        return event == other.event && param == other.param;
    }
};

// No editor is open when a test begins: each test opens what it needs, and one relies on there
// being none.
class Far2lEditorTest : public Far2lProbeFixture {
  protected:
    // The base SetUp has to come first, because it holds the library that Start makes the host
    // load. The hook is set only after Start, so the list holds nothing from the start itself.
    void SetUp() override {
        Far2lProbeFixture::SetUp();
        Start();
        probe2l_test::onEvent = [this](int event, void* param) {
            // For EE_REDRAW the pointer itself is the number and must not be followed. EE_CLOSE
            // and EE_GOTFOCUS point to an int, which is read at once so that the list keeps the id
            // and not an address. A null pointer for another event, such as EE_READ, becomes 0.
            long long value = reinterpret_cast<intptr_t>(param);
            if (event == far2l::EE_CLOSE || event == far2l::EE_GOTFOCUS) {
                // -1 stands for a missing id, so a null pointer shows up as a failed comparison
                // instead of a crash.
                value = param == nullptr ? -1 : *static_cast<int*>(param);
            }
            // Stored before the callback runs: if the callback causes another event, the outer one
            // still comes first in the list.
            events.push_back({event, value});
            if (duringEvent) duringEvent(event);
        };
    }
    // The record starts zeroed, so a failed call shows a null StringText. Only the record is
    // copied out; its text pointer still refers to the host's buffer. The call's result is left in
    // last.
    far2l::EditorGetString Line(int number) {
        far2l::EditorGetString string{};
        string.StringNumber = number;
        last = Control(far2l::ECTL_GETSTRING, &string);
        return string;
    }
    // Takes the record by value because the call wants a pointer it may write through. The result
    // is 1 for an added range, 0 for a refused one, and the number of removed ranges when the
    // color is 0.
    int Add(far2l::EditorColor color) { return Control(far2l::ECTL_ADDCOLOR, &color); }
    int AddTrue(far2l::EditorTrueColor color) { return Control(far2l::ECTL_ADDTRUECOLOR, &color); }
    // Reads the host's editor directly, not through a plugin call, and keeps the stored order, so
    // a test can check both duplicates and the order of adding.
    std::vector<int> Starts(const Editor& editor, int line) {
        std::vector<int> starts;
        for (const ColorRange& range : editor.Ranges(line)) starts.push_back(range.start);
        return starts;
    }
    std::vector<Event> events;
    // Empty unless a test sets it. It runs inside the host's event call, so requests made here are
    // nested in that event.
    std::function<void(int)> duringEvent;
    // Result of the latest Line call only; Add and AddTrue return theirs directly.
    int last = 0;
};

TEST_F(Far2lEditorTest, InfoDescribesTheCurrentEditor) {
    Editor& editor = Host().OpenEditor({"alpha", "beta", "gamma"}, 60, 20);
    // Line, position and top line get different values, so fields filled in the wrong order would
    // fail below.
    editor.Place(2, 3, 1, 0);
    far2l::EditorInfo info{};
    ASSERT_EQ(Control(far2l::ECTL_GETINFO, &info), 1);
    EXPECT_EQ(info.EditorID, editor.Id());
    EXPECT_EQ(info.WindowSizeX, 60);
    EXPECT_EQ(info.WindowSizeY, 20);
    EXPECT_EQ(info.TotalLines, 3);
    EXPECT_EQ(info.CurLine, 2);
    EXPECT_EQ(info.CurPos, 3);
    EXPECT_EQ(info.TopScreenLine, 1);
    EXPECT_EQ(info.TabSize, 8);
    EXPECT_EQ(info.CodePage, 65001);
    EXPECT_EQ(info.Options & far2l::EOPT_MEMOEDIT, 0u);
    EXPECT_EQ(info.WindowY, 1);
}

// Nothing is opened here, so the host has no current editor to answer for. The zeroed record from
// Line must come back without a text pointer.
TEST_F(Far2lEditorTest, WithoutAnEditorEveryCallFails) {
    far2l::EditorInfo info{};
    EXPECT_EQ(Control(far2l::ECTL_GETINFO, &info), 0);
    EXPECT_TRUE(Line(0).StringText == nullptr);
    EXPECT_EQ(last, 0);
}

TEST_F(Far2lEditorTest, LinesByNumberOrTheCurrentOneInCodePoints) {
    Editor& editor = Host().OpenEditor({"plain", "a\tö€😀", ""});
    editor.Place(1, 0, 0, 0);
    struct Case {
        int number;
        int result;
        std::u32string text;
        const wchar_t* eol;
    } cases[] = {
        {0, 1, U"plain", L"\n"},
        {1, 1, U"a\tö€😀", L"\n"},  // one unit for the character beyond U+FFFF
        {-1, 1, U"a\tö€😀", L"\n"},
        {2, 1, U"", L""},  // the last line has no line end
        {3, 0, U"", nullptr},
        {-2, 0, U"", nullptr},
    };
    for (const Case& c : cases) {
        const far2l::EditorGetString string = Line(c.number);
        EXPECT_EQ(last, c.result) << c.number;
        EXPECT_EQ(string.StringNumber, c.number);  // -1 stays -1
        // A failed call gives no text or line end to look at, and building a wstring from the null
        // eol of such a row would be undefined.
        if (c.result == 0) continue;
        // An assertion, because the next check reads StringLength units from the host's buffer and
        // must not run with a wrong length.
        ASSERT_EQ(string.StringLength, int(c.text.size())) << c.number;
        EXPECT_EQ(std::u32string(string.StringText, string.StringText + string.StringLength),
                  c.text);
        EXPECT_EQ(std::wstring(string.StringEOL), std::wstring(c.eol));
        EXPECT_EQ(string.SelStart, -1);
    }
}

#if defined(__SANITIZE_ADDRESS__)
using Far2lEditorDeathTest = Far2lEditorTest;

// The host's buffer ends with the line, no terminator after it: a plugin
// that reads past StringLength is caught.
TEST_F(Far2lEditorDeathTest, ReadingPastTheLineIsCaught) {
    Host().OpenEditor({"plain"});
    const far2l::EditorGetString string = Line(0);
    ASSERT_EQ(string.StringLength, 5);
    EXPECT_EQ(string.StringText[4], L'n');
    // The death test runs the read in a child process, so the test itself goes on after the abort.
    // The variable is volatile so that the compiler can't drop a read whose value is unused.
    EXPECT_DEATH(
        {
            volatile wchar_t after = string.StringText[string.StringLength];
            (void)after;
        },
        "heap-buffer-overflow");
}
#endif

TEST_F(Far2lEditorTest, RangesPersistAndAreAppendedWithoutDeduplication) {
    Editor& editor = Host().OpenEditor({"alpha", "beta"});
    EXPECT_EQ(Add(ColorRecord(0, 5, 5, 0x44)), 1);
    EXPECT_EQ(Add(ColorRecord(0, 5, 5, 0x44)), 1);
    EXPECT_EQ(Add(ColorRecord(-1, 2, 3, 0x1E)), 1);  // the cursor's line
    EXPECT_EQ(Add(ColorRecord(2, 0, 0, 0x44)), 0);   // past the last line
    Host().Redraw();
    Host().Redraw();
    EXPECT_EQ(Starts(editor, 0), (std::vector<int>{5, 5, 2}));
    EXPECT_TRUE(editor.Ranges(1).empty());
}

TEST_F(Far2lEditorTest, ColorZeroRemovesEveryRangeStartingThereWhoeverAddedIt) {
    // Only the start decides. Start 5 removes both ranges beginning there, whatever their end or
    // color, and leaves 2 and 7. Start -1 empties the line. Start 9 removes nothing, although one
    // range ends at 9.
    struct Case {
        int start;
        int removed;
        std::vector<int> left;
    } cases[] = {
        {5, 2, {2, 7}},
        {-1, 4, {}},
        {9, 0, {5, 2, 5, 7}},
    };
    for (const Case& c : cases) {
        // A new editor for each row, so that the removals of one row don't reach the next.
        Editor& editor = Host().OpenEditor({"alpha beta"});
        // These go straight into the host's editor, past the plugin call, and so stand for ranges
        // that the probe did not add itself.
        editor.AddRange(0, Far2lRange(5, 5, 0x44));
        editor.AddRange(0, Far2lRange(2, 4, 0x2F));  // another plugin's
        editor.AddRange(0, Far2lRange(5, 9, 0x1E));  // another's, starting at the same place
        editor.AddRange(0, Far2lRange(7, 7, 0x44));
        EXPECT_EQ(Add(ColorRecord(0, c.start, c.start, 0)), c.removed) << c.start;
        EXPECT_EQ(Starts(editor, 0), c.left) << c.start;
    }
}

// Only a whole Color of 0 removes: ECF_TAB1 alone, through either call, adds
// a range of attribute 0, reported as Color 0.
TEST_F(Far2lEditorTest, Tab1AloneAddsARangeOfAttributeZero) {
    for (const int command : {far2l::ECTL_ADDCOLOR, far2l::ECTL_ADDTRUECOLOR}) {
        SCOPED_TRACE(command);
        Editor& editor = Host().OpenEditor({"alpha beta"});
        editor.AddRange(0, Far2lRange(5, 9, 0x1E));
        // The same record goes to both commands, so the plain call has to find its fields at the
        // start of the larger record.
        far2l::EditorTrueColor added = TrueColorRecord(0, 5, 5, far2l::ECF_TAB1, {}, {});
        ASSERT_EQ(Control(command, &added), 1);
        ASSERT_EQ(editor.Ranges(0).size(), 2u) << "nothing removed";
        // Index 1, because the new range is appended after the one that was there. The last
        // argument says that the range keeps its tab flag, although its attribute is 0.
        EXPECT_EQ(editor.Ranges(0)[1], Far2lRange(5, 5, 0, true));
        far2l::EditorTrueColor read{};
        read.Base = {0, 1, -7, -7, -7};
        ASSERT_EQ(Control(far2l::ECTL_GETTRUECOLOR, &read), 1);
        EXPECT_EQ(read.Base.StartPos, 5);
        EXPECT_EQ(read.Base.EndPos, 5);
        EXPECT_EQ(read.Base.Color, 0);
    }
}

// The tab in "a\tb" takes columns 1 to 7: without ECF_TAB1 a range ending on
// it covers them all, with it only the first.
TEST_F(Far2lEditorTest, ARangeEndingOnATabCoversItWholeUnlessAddedWithTab1) {
    // On screen the letter a is column 0, the tab 1 to 7 and b column 8. The flag matters only
    // when the range ends on the tab: 0 to 1 gives columns 0 and 1 with it, but 0 to 7 without it.
    // Position 3 is one past b and so falls on column 9.
    struct Case {
        int color;
        int start, end;
        std::vector<int> columns;
    } cases[] = {
        {0x1E, 0, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
        {0x1E | far2l::ECF_TAB1, 0, 1, {0, 1}},
        {0x1E | far2l::ECF_TAB1, 1, 1, {1}},
        {0x1E | far2l::ECF_TAB1, 0, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8}},  // ends past the tab
        {0x1E | far2l::ECF_TAB1, 3, 3, {9}},                          // past the line's end
    };
    for (const Case& c : cases) {
        Host().OpenEditor({"a\tb"}, 20, 1);
        Add(ColorRecord(0, c.start, c.end, c.color));
        const hostsim::Screen screen = Host().Render();
        std::vector<int> columns;
        for (int column = 0; column < 20; ++column) {
            // The comparison is with 0x1E alone, even for rows that add ECF_TAB1: the flag must
            // not reach the attribute on the screen.
            if (screen.At(0, column).attribute == 0x1E) columns.push_back(column);
        }
        EXPECT_EQ(columns, c.columns)
            << std::hex << c.color << std::dec << " " << c.start << ".." << c.end;
    }
}

TEST_F(Far2lEditorTest, GetColorWalksTheRangesAndReportsTheLow16Bits) {
    Editor& editor = Host().OpenEditor({"alpha"});
    Add(ColorRecord(0, 5, 5, 0x44 | far2l::ECF_TAB1));
    AddTrue(TrueColorRecord(0, 1, 2, 0x0F, {0x12, 0x34, 0x56, far2l::TRUECOLOR_USED}, {}));
    // The flag is kept in the stored range, so its absence from the reported color below is the
    // doing of the read call.
    ASSERT_TRUE(editor.Ranges(0)[0].tab1);
    // Items are counted in the order of adding. Item 1 reports 0x10F, its base 0x0F with 0x100 for
    // the foreground flag. Item 2 is past the end: the call returns 0 and leaves the -7 values
    // untouched.
    struct Case {
        int item;
        int result, start, end, color;
    } cases[] = {
        {0, 1, 5, 5, 0x44},   // ECF_TAB1 is not reported
        {1, 1, 1, 2, 0x10F},  // the true-color flag is part of the attribute
        {2, 0, -7, -7, -7},
    };
    for (const Case& c : cases) {
        far2l::EditorColor color{0, c.item, -7, -7, -7};
        EXPECT_EQ(Control(far2l::ECTL_GETCOLOR, &color), c.result) << c.item;
        EXPECT_EQ(color.StartPos, c.start);
        EXPECT_EQ(color.EndPos, c.end);
        EXPECT_EQ(color.Color, c.color);
    }
}

TEST_F(Far2lEditorTest, TrueColorsRoundTripOnlyThroughTheTrueColorCalls) {
    Editor& editor = Host().OpenEditor({"alpha", "beta"});
    const far2l::EditorTrueColorPart fore{0x12, 0x34, 0x56, far2l::TRUECOLOR_USED};
    const far2l::EditorTrueColorPart back{0xAB, 0xCD, 0xEF, far2l::TRUECOLOR_USED};
    ASSERT_EQ(AddTrue(TrueColorRecord(0, 1, 3, 0x1E, fore, back)), 1);
    // The low 16 bits hold the base color and the two flags, 0x100 for the foreground and 0x200
    // for the background. The foreground's three bytes start at bit 16 and the background's at bit
    // 40, each with red lowest, so 12 34 56 is written as 0x563412.
    EXPECT_EQ(editor.Ranges(0)[0].attributes, 0x1E | 0x300 | 0x563412ull << 16 | 0xEFCDABull << 40);

    far2l::EditorTrueColor read{};
    read.Base.ColorItem = 0;
    ASSERT_EQ(Control(far2l::ECTL_GETTRUECOLOR, &read), 1);
    // Only the line changes; the rest of the record goes back as it was read, so equal attributes
    // prove that nothing was lost on the way.
    read.Base.StringNumber = 1;
    ASSERT_EQ(Control(far2l::ECTL_ADDTRUECOLOR, &read), 1);
    EXPECT_EQ(editor.Ranges(1)[0].attributes, editor.Ranges(0)[0].attributes);

    far2l::EditorColor plain{0, 0, 0, 0, 0};
    ASSERT_EQ(Control(far2l::ECTL_GETCOLOR, &plain), 1);
    plain.StringNumber = 1;
    ASSERT_EQ(Control(far2l::ECTL_ADDCOLOR, &plain), 1);
    // 0x31E is 0x1E with both flags, 0x300. The plain record carries the flags along but has no
    // room for the colors they speak of.
    EXPECT_EQ(editor.Ranges(1)[1].attributes, 0x31Eu);  // the 24-bit colors are lost

    // A part without its flag carries no color.
    AddTrue(TrueColorRecord(1, 0, 0, 0x44, {1, 2, 3, 0}, {}));
    far2l::EditorTrueColor unused{};
    unused.Base = {1, 2, 0, 0, 0};
    ASSERT_EQ(Control(far2l::ECTL_GETTRUECOLOR, &unused), 1);
    EXPECT_EQ(unused.Base.Color, 0x44);
    EXPECT_EQ(unused.TrueFore.Flags, 0);
    // The red value 1 given above is gone, because without the flag it was never stored.
    EXPECT_EQ(unused.TrueFore.R, 0);
}

TEST_F(Far2lEditorTest, MemoEditorTakesEveryCallWhileItIsOpen) {
    Editor& file = Host().OpenEditor({"file line"});
    // Opened on top of the file editor, which stays open and keeps its own lines and ranges until
    // it is current again.
    Editor& memo = Host().OpenMemoEditor({"memo"});
    far2l::EditorInfo info{};
    ASSERT_EQ(Control(far2l::ECTL_GETINFO, &info), 1);
    EXPECT_EQ(info.EditorID, memo.Id());
    EXPECT_NE(info.EditorID, file.Id());
    EXPECT_EQ(info.Options & far2l::EOPT_MEMOEDIT, unsigned(far2l::EOPT_MEMOEDIT));
    EXPECT_EQ(Line(0).StringLength, 4);
    Add(ColorRecord(0, 4, 4, 0x44));
    EXPECT_EQ(memo.Ranges(0).size(), 1u);
    EXPECT_TRUE(file.Ranges(0).empty());
    EXPECT_TRUE(Host().Record().EditorCalls().back().memo);

    // Taken before closing, since the reference should not be used once the memo editor is gone.
    const int memoId = memo.Id();
    Host().CloseMemoEditor();
    EXPECT_EQ(events.back(), (Event{far2l::EE_CLOSE, memoId}));
    // The two texts differ in length, 4 for the memo and 9 for the file line, so the length alone
    // tells which editor answered.
    EXPECT_EQ(Line(0).StringLength, 9);
    EXPECT_EQ(Host().Current().Id(), file.Id());
}

TEST_F(Far2lEditorTest, EventsCarryTheirParameters) {
    // ShowFile sends the opening events, read, redraw and focus in that order. OpenEditor sends
    // none, which is why other tests can compare the whole list without them.
    Editor& editor = Host().ShowFile({"alpha"});
    const int id = editor.Id();
    Host().Redraw(far2l::EEREDRAW_CHANGE);
    Host().Redraw(far2l::EEREDRAW_LINE);
    Host().CloseEditor(id);
    EXPECT_EQ(events, (std::vector<Event>{{far2l::EE_READ, 0},
                                          {far2l::EE_REDRAW, far2l::EEREDRAW_ALL},
                                          {far2l::EE_GOTFOCUS, id},
                                          {far2l::EE_REDRAW, far2l::EEREDRAW_CHANGE},
                                          {far2l::EE_REDRAW, far2l::EEREDRAW_LINE},
                                          {far2l::EE_CLOSE, id}}));
    EXPECT_FALSE(Host().Editors().Any());
}

TEST_F(Far2lEditorTest, RedrawRequestSendsARedrawAndIsRecordedFirst) {
    Host().OpenEditor({"alpha"});
    int depth = 0;
    duringEvent = [&](int event) {
        // Only the first redraw makes a request. The request sends a redraw of its own, which
        // would come back here and ask again without end.
        if (event != far2l::EE_REDRAW || ++depth > 1) return;
        Control(far2l::ECTL_REDRAW, nullptr);
    };
    Host().Redraw(far2l::EEREDRAW_LINE);
    EXPECT_EQ(events, (std::vector<Event>{{far2l::EE_REDRAW, far2l::EEREDRAW_LINE},
                                          {far2l::EE_REDRAW, far2l::EEREDRAW_ALL}}));
    // The list of calls has one entry, the plugin's request. The two redraw events are sent by the
    // host and are not calls.
    ASSERT_EQ(Host().Record().Size(), 1u);
    EXPECT_EQ(Host().Record()[0].command, far2l::ECTL_REDRAW);
    EXPECT_EQ(Host().Record()[0].result, 1);
}

TEST_F(Far2lEditorTest, RecorderCountsTheCallsOfARedraw) {
    Host().OpenEditor({"alpha", "beta", "gamma"}, 80, 2);
    duringEvent = [&](int event) {
        if (event != far2l::EE_REDRAW) return;
        far2l::EditorInfo info{};
        Control(far2l::ECTL_GETINFO, &info);
        for (int line = info.TopScreenLine; line < info.TopScreenLine + info.WindowSizeY; ++line) {
            far2l::EditorGetString string = Line(line);
            Add(ColorRecord(line, string.StringLength, string.StringLength, 0x44));
        }
    };
    Host().Redraw();
    EXPECT_EQ(Host().Record().CountOf(far2l::ECTL_GETINFO), 1);
    EXPECT_EQ(Host().Record().CountOf(far2l::ECTL_GETSTRING), 2);
    EXPECT_EQ(Host().Record().CountOf(far2l::ECTL_ADDCOLOR), 2);
    EXPECT_EQ(Host().Record().Size(), 5u);
    EXPECT_EQ(Host().Record()[1].text, "alpha");
    EXPECT_EQ(Host().Record()[2].color.Base.StartPos, 5);
    Host().SetRecording(false);
    Host().Redraw();
    EXPECT_EQ(Host().Record().Size(), 5u);
    // One range from each redraw: the second was stored too, although its calls were not recorded.
    EXPECT_EQ(Host().Current().Ranges(0).size(), 2u);  // answered all the same
}

TEST_F(Far2lEditorTest, MarkIsDrawnPastTheLastCharacter) {
    Editor& editor = Host().OpenEditor({"a\tb", "ö😀", ""}, 20, 3);
    Add(ColorRecord(0, 3, 3, 0x44));
    Add(ColorRecord(1, 2, 2, 0xCC));
    Add(ColorRecord(2, 0, 0, 0x99));
    AddTrue(TrueColorRecord(0, 0, 0, 0x1E, {0xFF, 0, 0, far2l::TRUECOLOR_USED}, {}));
    const hostsim::Screen screen = Host().Render();
    EXPECT_EQ(screen.MarkColumns(0), std::vector<int>{9});  // after the tab's 8 cells and "b"
    EXPECT_EQ(screen.MarkColumns(1), std::vector<int>{2});
    EXPECT_EQ(screen.MarkColumns(2), std::vector<int>{0});
    EXPECT_EQ(screen.At(1, 0).glyph, U'ö');
    EXPECT_EQ(screen.At(1, 1).glyph, U'😀');
    // A true-color range shows its base attribute, as a terminal without true color does.
    EXPECT_EQ(screen.At(0, 0).attribute, 0x1E);
    // A lone surrogate is no valid character, so it must be drawn as the replacement character.
    // The screen taken above doesn't follow the change, hence the new Render.
    editor.SetUtf32Line(2, std::u32string(1, char32_t(0xD800)));
    EXPECT_EQ(Host().Render().At(2, 0).glyph, U'\uFFFD');
}

}  // namespace
