// The Unicode personality's editor control: windows by id, record sizes, lines
// by number in UTF-16 code units, ranges with owners and priorities, and the
// auto-delete sweep before each redraw.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "ProbeHost.hpp"
#include "Utf.hpp"

namespace {

using hostsim::ColorRange;
using hostsim::Editor;
using probe_test::ColorRecord;
using probe_test::kOtherOwner;
using probe_test::ProbeFixture;
using probe_test::Solid;

// Exercises the host's editor commands as a plugin issues them: records go in through Control or
// Services().EditorControl, and the results are compared with the Editor objects the host keeps.
// Control works on the current window, while EditorControl takes a window id. Redraw first sweeps
// the auto-delete ranges and then calls the plugin's event handler, which may add ranges or ask
// for another redraw; several tests depend on that order. The handlers are lambdas set in
// probe_test::onEvent and onOpen, and they share the test's local variables by reference.
const bool k32 = sizeof(void*) == 4;

class UnicodeEditorTest : public ProbeFixture {
  protected:
    void SetUp() override {
        ProbeFixture::SetUp();
        Start();
    }
    // Returns the filled record and leaves the command's result in last, so a test that expects a
    // refusal checks last right after the call. The text pointers in the record are the host's,
    // not copies.
    unicode::EditorGetString Line(intptr_t number) {
        unicode::EditorGetString string{};
        string.StructSize = sizeof string;
        string.StringNumber = number;
        last = Control(unicode::ECTL_GETSTRING, &string);
        return string;
    }
    // The command takes a writable record, so a copy is passed; this lets callers hand over a
    // temporary from ColorRecord.
    intptr_t Add(const unicode::EditorColor& color) {
        unicode::EditorColor copy = color;
        return Control(unicode::ECTL_ADDCOLOR, &copy);
    }
    // A start of -1 removes all of the owner's ranges on the line; another value removes only
    // those that start there.
    intptr_t Delete(intptr_t line, const unicode::Uuid& owner, intptr_t start) {
        unicode::EditorDeleteColor erase{};
        erase.StructSize = sizeof erase;
        erase.Owner = owner;
        erase.StringNumber = line;
        erase.StartPos = start;
        return Control(unicode::ECTL_DELCOLOR, &erase);
    }
    // Gives the start columns in the order the editor stores the ranges, so comparing the list
    // checks the order as well as the contents.
    std::vector<int> Starts(const Editor& editor, int line) {
        std::vector<int> starts;
        for (const ColorRange& range : editor.Ranges(line)) starts.push_back(range.start);
        return starts;
    }
    // Set by Line alone; Add and Delete return their result directly.
    intptr_t last = 0;
};

TEST_F(UnicodeEditorTest, InfoNeedsTheRecordUpToCodePageAndFillsNoMoreThanItHolds) {
    Editor& editor = Host().OpenEditor({"alpha", "beta", "gamma"}, 60, 20);
    editor.Place(2, 3, 1, 0);
    // With 8-byte pointers, 152 bytes is the smallest record accepted and 151 is refused. Sixteen
    // more, 168, take in the window area. The limits are 76 and 92 with 4-byte pointers. The last
    // case shows that an oversized record is refused as well.
    struct Case {
        size_t size;
        intptr_t result;
        bool windowArea;
    } cases[] = {
        {k32 ? 75u : 151u, 0, false},
        {k32 ? 76u : 152u, 1, false},
        {k32 ? 92u : 168u, 1, true},
        {sizeof(unicode::EditorInfo), 1, true},
        {65537, 0, false},
    };
    for (const Case& c : cases) {
        unicode::EditorInfo info;
        // The pattern marks what the host leaves alone: WindowArea.Left still reads 0x5A5A5A5A if
        // the record was too short to hold it. StructSize has to be set after this, or it would be
        // overwritten.
        std::memset(&info, 0x5A, sizeof info);
        info.StructSize = c.size;
        EXPECT_EQ(Control(unicode::ECTL_GETINFO, &info), c.result) << c.size;
        if (c.result == 0) continue;
        EXPECT_EQ(info.EditorID, editor.Id());
        EXPECT_EQ(info.WindowSizeX, 60);
        EXPECT_EQ(info.WindowSizeY, 20);
        EXPECT_EQ(info.TotalLines, 3);
        EXPECT_EQ(info.CurLine, 2);
        EXPECT_EQ(info.CurPos, 3);
        EXPECT_EQ(info.TopScreenLine, 1);
        EXPECT_EQ(info.TabSize, 8);
        EXPECT_EQ(info.WindowArea.Left == 0x5A5A5A5A, !c.windowArea) << c.size;
    }
}

TEST_F(UnicodeEditorTest, EditorIdChoosesTheWindowAndAnUnknownOneAnswersZero) {
    Editor& first = Host().OpenEditor({"first"});
    Editor& second = Host().OpenEditor({"second window"});
    unicode::EditorGetString string{};
    string.StructSize = sizeof string;
    string.StringNumber = 0;
    EXPECT_EQ(Services().EditorControl(first.Id(), unicode::ECTL_GETSTRING, 0, &string), 1);
    EXPECT_EQ(string.StringLength, 5);
    // The id -1 means the current window, which is the one opened last: "second window" has 13
    // characters, "first" only 5.
    EXPECT_EQ(Services().EditorControl(-1, unicode::ECTL_GETSTRING, 0, &string), 1);
    EXPECT_EQ(string.StringLength, 13);
    EXPECT_EQ(Services().EditorControl(second.Id() + 7, unicode::ECTL_GETSTRING, 0, &string), 0);
    unicode::EditorColor color = ColorRecord(0, 1, 1, kProbeGuid);
    // The first window is not the current one, so the range must follow the id and leave the
    // second window empty.
    EXPECT_EQ(Services().EditorControl(first.Id(), unicode::ECTL_ADDCOLOR, 0, &color), 1);
    EXPECT_EQ(first.TotalRanges(), 1);
    EXPECT_EQ(second.TotalRanges(), 0);
}

TEST_F(UnicodeEditorTest, LinesAreServedByNumberInCodeUnitsAndTheCursorStays) {
    Editor& editor =
        Host().OpenEditor({"plain", "Grüße, Привет", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81"}, 40, 3);
    editor.Place(1, 2, 0, 0);
    unicode::EditorGetString word = Line(1);
    ASSERT_EQ(last, 1);
    EXPECT_EQ(std::u16string(word.StringText, word.StringLength), u"Grüße, Привет");
    // Lengths count UTF-16 units, not bytes: 5 for the first word, 2 for the comma and space, 6
    // for the Cyrillic word. The same line takes 21 bytes in UTF-8.
    EXPECT_EQ(word.StringLength, 13);
    // Two characters beyond the basic plane: four code units.
    unicode::EditorGetString pairs = Line(2);
    EXPECT_EQ(pairs.StringLength, 4);
    EXPECT_TRUE(hostsim::IsHighSurrogate(pairs.StringText[0]));
    EXPECT_TRUE(hostsim::IsLowSurrogate(pairs.StringText[1]));
    // The last line of the file has no line end, while the lines before it end in "\n".
    EXPECT_EQ(std::u16string(pairs.StringEOL), u"");
    EXPECT_EQ(std::u16string(word.StringEOL), u"\n");
    EXPECT_EQ(editor.CurLine(), 1);
    EXPECT_EQ(editor.CurPos(), 2);
    // Any negative number is the cursor's line; past the end is refused.
    EXPECT_EQ(Line(-5).StringLength, 13);
    Line(3);
    EXPECT_EQ(last, 0);
    // Another line read leaves the first text where it was.
    const char16_t* kept = Line(0).StringText;
    Line(1);
    EXPECT_EQ(std::u16string(kept, 5), u"plain");
}

TEST_F(UnicodeEditorTest, RecordsSmallerThanTheHostsAreRefused) {
    Host().OpenEditor({"abc"});
    unicode::EditorGetString string{};
    // A single missing byte is enough for a refusal.
    string.StructSize = sizeof string - 1;
    EXPECT_EQ(Control(unicode::ECTL_GETSTRING, &string), 0);
    unicode::EditorColor color = ColorRecord(0, 3, 3, kProbeGuid);
    color.StructSize = sizeof color - sizeof(void*);
    EXPECT_EQ(Control(unicode::ECTL_ADDCOLOR, &color), 0);
    EXPECT_EQ(Host().Current().TotalRanges(), 0);
    EXPECT_EQ(Control(unicode::ECTL_ADDCOLOR, nullptr), 0);
    // Refused calls are recorded too, and the flags tell the reasons apart: too small a record
    // twice, then a null one.
    const std::vector<hostsim::UnicodeCall> calls = Host().Record().EditorCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].tooSmall);
    EXPECT_TRUE(calls[1].tooSmall);
    EXPECT_TRUE(calls[2].nullParam);
}

TEST_F(UnicodeEditorTest, SetPositionMovesTheCursorAndLeavesMinusOneFieldsAlone) {
    Editor& editor = Host().OpenEditor(std::vector<std::string>(30, "text"), 20, 5);
    unicode::EditorSetPosition position{sizeof position, 12, 2, -1, 10, -1, -1};
    EXPECT_EQ(Control(unicode::ECTL_SETPOSITION, &position), 1);
    EXPECT_EQ(editor.CurLine(), 12);
    EXPECT_EQ(editor.CurPos(), 2);
    EXPECT_EQ(editor.TopLine(), 10);
    EXPECT_EQ(editor.LeftPos(), 0);
}

TEST_F(UnicodeEditorTest, RangesAreKeptByPriorityEqualOnesInTheOrderAdded) {
    Editor& editor = Host().OpenEditor({"0123456789"});
    // Starts 1 to 4 are added in turn, but the lowest priority comes first: 5 puts start 2 ahead,
    // the two equal ones follow as 1 and 3, and 0xFFFFFFFF puts 4 last.
    Add(ColorRecord(0, 1, 1, kProbeGuid, 0x80000000u));
    Add(ColorRecord(0, 2, 2, kOtherOwner, 5));
    Add(ColorRecord(0, 3, 3, kProbeGuid, 0x80000000u, unicode::ECF_AUTODELETE, Solid(9)));
    Add(ColorRecord(0, 4, 4, kOtherOwner, 0xFFFFFFFFu));
    EXPECT_EQ(Starts(editor, 0), (std::vector<int>{2, 1, 3, 4}));

    // Read back one at a time, every owner's, in that order.
    std::vector<unicode::EditorColor> read;
    // The number of ranges is not asked for; the loop ends at the first index the host refuses,
    // here 4.
    for (intptr_t item = 0;; ++item) {
        unicode::EditorColor color{};
        color.StructSize = sizeof color;
        color.StringNumber = 0;
        color.ColorItem = item;
        if (Control(unicode::ECTL_GETCOLOR, &color) == 0) break;
        read.push_back(color);
    }
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].Priority, 5u);
    EXPECT_TRUE(unicode::SameUuid(read[0].Owner, kOtherOwner));
    EXPECT_EQ(read[2].StartPos, 3);
    EXPECT_EQ(read[2].Flags, unicode::ECF_AUTODELETE);
    // The index 9 given to Solid comes back in the low byte, and the flags checked next mark both
    // colors as palette indexes.
    EXPECT_EQ(read[2].Color.ForegroundColor, 0xFF000009u);
    EXPECT_EQ(read[2].Color.Flags, unicode::FCF_FG_INDEX | unicode::FCF_BG_INDEX);
    EXPECT_TRUE(unicode::SameUuid(read[2].Owner, kProbeGuid));
}

TEST_F(UnicodeEditorTest, AddingToALineOutsideTheFileFails) {
    Host().OpenEditor({"one", "two"});
    EXPECT_EQ(Add(ColorRecord(2, 0, 0, kProbeGuid)), 0);
    EXPECT_EQ(Add(ColorRecord(-1, 0, 0, kProbeGuid)), 1);  // the cursor's line
    EXPECT_EQ(Host().Current().Ranges(0).size(), 1u);
}

TEST_F(UnicodeEditorTest, DeleteTakesTheOwnersRangesAtAStartOrAllOfThem) {
    Editor& editor = Host().OpenEditor({"0123456789", "x"});
    Add(ColorRecord(0, 2, 2, kProbeGuid));
    Add(ColorRecord(0, 2, 5, kOtherOwner));
    Add(ColorRecord(0, 4, 4, kProbeGuid));
    Add(ColorRecord(0, 6, 6, kProbeGuid));
    // Two ranges start at column 2, but only the probe's goes; the 2 left in the list is the other
    // owner's.
    EXPECT_EQ(Delete(0, kProbeGuid, 2), 1);
    EXPECT_EQ(Starts(editor, 0), (std::vector<int>{2, 4, 6}));
    // This takes the remaining probe ranges at 4 and 6 in one call and still spares the other
    // owner's.
    EXPECT_EQ(Delete(0, kProbeGuid, -1), 1);
    EXPECT_EQ(Starts(editor, 0), (std::vector<int>{2}));
    EXPECT_TRUE(unicode::SameUuid(editor.Ranges(0)[0].owner, kOtherOwner));
    // A line without ranges still answers TRUE; a line outside the file does not.
    EXPECT_EQ(Delete(1, kProbeGuid, -1), 1);
    EXPECT_EQ(Delete(2, kProbeGuid, -1), 0);
}

TEST_F(UnicodeEditorTest, SweepBeforeEachRedrawTakesAutoDeleteRangesOfEveryOwnerOnly) {
    Editor& editor = Host().OpenEditor({"abc", "def", "ghi"});
    Add(ColorRecord(0, 3, 3, kProbeGuid, 0x80000000u, unicode::ECF_AUTODELETE));
    Add(ColorRecord(0, 0, 1, kOtherOwner, 0x80000000u, unicode::ECF_AUTODELETE));
    Add(ColorRecord(0, 0, 2, kOtherOwner));  // kept: no auto-delete
    Add(ColorRecord(1, 1, 1, kProbeGuid));   // kept: no auto-delete
    // Only lines ADDCOLOR recorded are visited: a range put there otherwise stays.
    ColorRange foreign{2, 2, 0};
    foreign.flags = unicode::ECF_AUTODELETE;
    editor.AddRange(2, foreign);

    std::vector<int> seenOnFirstLine;
    probe_test::onEvent = [&](const unicode::ProcessEditorEventInfo&) {
        seenOnFirstLine.push_back(int(editor.Ranges(0).size()));
    };
    Host().Redraw();
    EXPECT_EQ(seenOnFirstLine, std::vector<int>{1});  // swept before the event
    EXPECT_EQ(Starts(editor, 0), std::vector<int>{0});
    EXPECT_EQ(Starts(editor, 1), std::vector<int>{1});
    EXPECT_EQ(Starts(editor, 2), std::vector<int>{2});
}

TEST_F(UnicodeEditorTest, RangesAddedInARedrawLiveUntilTheNextOne) {
    Editor& editor = Host().OpenEditor({"abc", "de"}, 20, 2);
    probe_test::onEvent = [&](const unicode::ProcessEditorEventInfo&) {
        for (intptr_t line = 0; line < 2; ++line) {
            // Column 3 lies past the end of both lines, and the host must accept such a range.
            // Each redraw adds two of them.
            Add(ColorRecord(line, 3, 3, kProbeGuid, 0x80000000u, unicode::ECF_AUTODELETE));
        }
    };
    // Without the sweep, fifty redraws would pile up 100 ranges; with it only the last two remain.
    for (int i = 0; i < 50; ++i) Host().Redraw();
    EXPECT_EQ(editor.TotalRanges(), 2);
    EXPECT_EQ(Host().Render().MarkColumns(0), std::vector<int>{3});
}

TEST_F(UnicodeEditorTest, RedrawFromOpenReentersThePluginAfterTheSweep) {
    Editor& editor = Host().OpenEditor({"abc"});
    std::vector<std::string> order;
    probe_test::onEvent = [&](const unicode::ProcessEditorEventInfo& info) {
        order.push_back("redraw with " + std::to_string(editor.TotalRanges()) + " ranges");
        EXPECT_EQ(info.EditorID, editor.Id());
    };
    probe_test::onOpen = [&](const unicode::OpenInfo&) -> void* {
        // Added in OpenW, deleted unseen by the sweep of the redraw asked for.
        Add(ColorRecord(0, 3, 3, kProbeGuid, 0x80000000u, unicode::ECF_AUTODELETE));
        order.push_back("asked");
        // The redraw runs inside this call: the sweep removes the range just added, the event
        // handler runs, and only then does control come back here. The order list below shows the
        // nesting.
        EXPECT_EQ(Control(unicode::ECTL_REDRAW, nullptr), 1);
        order.push_back("returned");
        return nullptr;
    };
    Host().OpenFromMenu(0);
    EXPECT_EQ(order, (std::vector<std::string>{"asked", "redraw with 0 ranges", "returned"}));
}

TEST_F(UnicodeEditorTest, RedrawAskedForInsideARedrawStopsAtTheDepthLimit) {
    Host().OpenEditor({"abc"});
    int depth = 0;
    // The handler has no stop of its own. Only the host's limit ends the recursion, and the count
    // includes the outermost redraw.
    probe_test::onEvent = [&](const unicode::ProcessEditorEventInfo&) {
        ++depth;
        Control(unicode::ECTL_REDRAW, nullptr);
    };
    Host().Redraw();
    EXPECT_EQ(depth, hostsim::kMaxRedrawDepth);
}

TEST_F(UnicodeEditorTest, RangesBelongToTheLineObject) {
    Editor& editor = Host().OpenEditor({"zero", "one", "two"});
    Add(ColorRecord(1, 0, 2, kProbeGuid));
    Add(ColorRecord(2, 3, 3, kProbeGuid, 0x80000000u, unicode::ECF_AUTODELETE));
    editor.InsertLine(0, "new first");
    EXPECT_TRUE(editor.Ranges(1).empty());
    EXPECT_EQ(Starts(editor, 2), std::vector<int>{0});
    EXPECT_EQ(Starts(editor, 3), std::vector<int>{3});
    // Deleted with its line; the sweep afterwards visits what is left.
    editor.DeleteLine(3);
    editor.Insert(2, 0, "edited ");
    EXPECT_EQ(Starts(editor, 2), std::vector<int>{0});  // edits inside do not shift
    // The line that held the auto-delete range is gone by now, so the sweep has to cope with that.
    // The range left has no auto-delete flag and stays.
    Host().Redraw();
    EXPECT_EQ(editor.TotalRanges(), 1);
}

TEST_F(UnicodeEditorTest, EveryCallIsRecordedWithCopiesOfItsRecords) {
    Host().OpenEditor({"Grüße"});
    Line(0);
    Add(ColorRecord(0, 5, 5, kProbeGuid, 7, unicode::ECF_AUTODELETE));
    // The line is changed after it was read, so the record shows the old text only if the host
    // copied it at the time of the call.
    Host().Current().SetLine(0, "changed");
    const std::vector<hostsim::UnicodeCall> calls = Host().Record().EditorCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].command, unicode::ECTL_GETSTRING);
    EXPECT_EQ(calls[0].result, 1);
    EXPECT_EQ(calls[0].string.StringLength, 5);
    EXPECT_EQ(calls[0].text, "Grüße");
    EXPECT_EQ(calls[1].command, unicode::ECTL_ADDCOLOR);
    // Control passed -1, and the record keeps the id as given, not the number of the window it led
    // to.
    EXPECT_EQ(calls[1].editorId, -1);
    EXPECT_EQ(calls[1].color.Priority, 7u);
    EXPECT_EQ(calls[1].color.StartPos, 5);
    EXPECT_TRUE(unicode::SameUuid(calls[1].color.Owner, kProbeGuid));
}

}  // namespace
