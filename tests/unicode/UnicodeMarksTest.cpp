// The Unicode edition's marks as its host sees them: one GETINFO, then for
// each line shown one GETSTRING by number and one ADDCOLOR that the host
// deletes itself before the next redraw; positions in UTF-16 code units.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "UnicodePluginHost.hpp"
#include "Utf.hpp"
#ifdef QUORVANTEL_COUNTS_ALLOCATIONS
#include "Allocations.hpp"
#endif

namespace {

using hostsim::ColorRange;
using hostsim::Editor;
using hostsim::UnicodeCall;
using testing::ElementsAre;
using testing_unicode::kPluginGuid;
using testing_unicode::UnicodePluginFixture;

// Sends redraws to a simulated host and checks its record of calls, the color ranges on the
// editor's lines and the rendered screen. Tests that count calls clear the record right before the
// event they measure, so that opening the editor is not counted. Each range carries an owner,
// which tells the plugin's marks from those that a test adds under this second id. The allocation
// test is built only with the counter, and it turns the host's recording off because the recorder
// allocates too.
const unicode::Uuid kOtherPlugin = {0x12345678, 9, 10, {11, 12, 13, 14, 15, 16, 17, 18}};

// Every test starts with the marks on in color 12, which is the 0x0C in the colors expected below.
class UnicodeMarksTest : public UnicodePluginFixture {
  protected:
    void SetUp() override { StartWith(1, 12); }
    // The plugin's own ranges on a line.
    static int OwnRanges(const Editor& editor, int line) {
        int own = 0;
        for (const ColorRange& range : editor.Ranges(line)) {
            // The comparison adds 1 for a match and 0 otherwise, so the sum is a count.
            own += unicode::SameUuid(range.owner, kPluginGuid);
        }
        return own;
    }
};

TEST_F(UnicodeMarksTest, EachLineShownIsReadByNumberAndMarkedAtItsLengthForTheHostToDelete) {
    Editor& editor = Host().OpenEditor({"one", "three", "", "four", "five", "six"}, 40, 3);
    editor.Place(2, 1, 1, 0);
    Host().Record().Clear();
    Host().Redraw();

    const std::vector<UnicodeCall> calls = Host().Record().Calls();
    ASSERT_EQ(calls.size(), 1u + 2 * 3);
    EXPECT_EQ(calls[0].command, unicode::ECTL_GETINFO);
    // The least size of the record depends on the pointer size, 76 bytes with 4-byte pointers and
    // 152 otherwise; a larger record is accepted.
    EXPECT_GE(calls[0].info.StructSize, sizeof(void*) == 4 ? 76u : 152u);
    for (int pass = 0; pass < 3; ++pass) {
        // After GETINFO the calls come in pairs: pass 0 stands at 1 and 2, pass 2 at 5 and 6.
        const UnicodeCall& read = calls[1 + 2 * pass];
        const UnicodeCall& add = calls[2 + 2 * pass];
        ASSERT_EQ(read.command, unicode::ECTL_GETSTRING) << pass;
        EXPECT_EQ(read.string.StringNumber, 1 + pass);
        EXPECT_EQ(read.editorId, editor.Id());
        ASSERT_EQ(add.command, unicode::ECTL_ADDCOLOR) << pass;
        const unicode::EditorColor& mark = add.color;
        EXPECT_EQ(mark.StringNumber, 1 + pass);
        // Start and end are both the line's length, the position just after its last character;
        // for the empty line that is 0.
        EXPECT_EQ(mark.StartPos, read.string.StringLength);
        EXPECT_EQ(mark.EndPos, read.string.StringLength);
        EXPECT_EQ(mark.Flags, unicode::ECF_AUTODELETE);
        EXPECT_EQ(mark.Priority, unicode::EDITOR_COLOR_NORMAL_PRIORITY);
        EXPECT_TRUE(unicode::SameUuid(mark.Owner, kPluginGuid));
        EXPECT_EQ(mark.Color.Flags, unicode::FCF_FG_INDEX | unicode::FCF_BG_INDEX);
        // Text and background get the same color, so the cell shows as a solid block.
        EXPECT_EQ(mark.Color.ForegroundColor, 0xFF00000Cu);
        EXPECT_EQ(mark.Color.BackgroundColor, 0xFF00000Cu);
        EXPECT_EQ(mark.Color.UnderlineColor, 0u);
        EXPECT_EQ(mark.Color.Reserved, 0u);
        EXPECT_EQ(add.result, 1);
    }
    // The cursor never moved.
    EXPECT_EQ(editor.CurLine(), 2);
    EXPECT_EQ(editor.CurPos(), 1);
    EXPECT_EQ(Host().Record().CountOf(unicode::ECTL_SETPOSITION), 0);
}

TEST_F(UnicodeMarksTest, CallsPerRedrawAreOnePlusTwoForEachLineShown) {
    struct Case {
        int lines, height, top;
        std::size_t calls;
    } cases[] = {
        {6, 28, 0, 13},   // the file shorter than the window: lines past it are not asked about
        {40, 28, 0, 57},  // a full window
        {40, 28, 30, 21},
        {1, 1, 0, 3},
    };
    for (const Case& c : cases) {
        Editor& editor =
            Host().OpenEditor(std::vector<std::string>(c.lines, "text"), 100, c.height);
        editor.Place(c.top, 0, c.top, 0);
        // One redraw ahead of the count, so the measured one meets marks already in place and has
        // to need no extra call for them.
        Host().Redraw();
        Host().Record().Clear();
        Host().Redraw();
        EXPECT_EQ(Host().Record().Size(), c.calls) << c.lines << " lines, top " << c.top;
        EXPECT_EQ(Host().Record().CountOf(unicode::ECTL_GETINFO), 1);
    }
}

TEST_F(UnicodeMarksTest, NonAsciiLinesAreMarkedAfterTheirLastCharacter) {
    const std::string emoji = "\xF0\x9F\x98\x80\xF0\x9F\x98\x81";  // two characters, four units
    Editor& editor = Host().OpenEditor(
        {"Grüße  ", "Привет, мир", "日本語", emoji, "a" + emoji + "\tb", "\xC3\xA9\t"}, 40, 6);
    // The comma makes the redraw run first, so the marks are there when the screen is taken.
    hostsim::Screen screen = (Host().Redraw(), Host().Render());
    EXPECT_THAT(screen.MarkColumns(0), ElementsAre(7));
    EXPECT_THAT(screen.MarkColumns(1), ElementsAre(11));
    EXPECT_THAT(screen.MarkColumns(2), ElementsAre(3));
    EXPECT_THAT(screen.MarkColumns(3), ElementsAre(2));
    // "a" and the two emoji fill columns 0 to 2, the tab runs on to column 8, "b" stands there and
    // the mark in 9. In code units the same line is 1 + 4 + 1 + 1 = 7 long.
    EXPECT_THAT(screen.MarkColumns(4), ElementsAre(9));
    EXPECT_THAT(screen.MarkColumns(5), ElementsAre(8));
    EXPECT_EQ(screen.Glyphs(1).substr(0, std::string("Привет, мир").size()), "Привет, мир");
    // The surrogate pairs' line is marked at its length in code units.
    ASSERT_EQ(editor.Ranges(3).size(), 1u);
    EXPECT_EQ(editor.Ranges(3)[0].start, 4);
    EXPECT_EQ(editor.Ranges(4)[0].start, 7);
}

TEST_F(UnicodeMarksTest, HostsSweepLeavesOtherOwnersRangesAndNoMarkPilesUp) {
    Editor& editor = Host().OpenEditor({"keyword here", "abc"}, 30, 2);
    // Another plugin's highlight that stays, and one it lets the host delete.
    unicode::EditorColor highlight{};
    highlight.StructSize = sizeof highlight;
    highlight.StringNumber = 0;
    highlight.StartPos = 0;
    highlight.EndPos = 6;
    highlight.Priority = unicode::EDITOR_COLOR_NORMAL_PRIORITY;
    highlight.Color.Flags = unicode::FCF_FG_INDEX | unicode::FCF_BG_INDEX;
    highlight.Color.ForegroundColor = 0xFF00000E;
    highlight.Color.BackgroundColor = 0xFF000004;
    highlight.Owner = kOtherPlugin;
    // Calls the host's service directly, as a plugin would, with the other id as the owner.
    Host().StartupRecord().EditorControl(-1, unicode::ECTL_ADDCOLOR, 0, &highlight);
    unicode::EditorColor passing = highlight;
    passing.StringNumber = 1;
    passing.Flags = unicode::ECF_AUTODELETE;
    Host().StartupRecord().EditorControl(-1, unicode::ECTL_ADDCOLOR, 0, &passing);

    for (int i = 0; i < 20; ++i) {
        // Moves the end of the line by one each time, so a mark left from an earlier pass would
        // stand at an old position and raise the counts below.
        editor.Insert(1, 0, "+");
        Host().Redraw();
    }
    EXPECT_EQ(OwnRanges(editor, 0), 1);
    EXPECT_EQ(OwnRanges(editor, 1), 1);
    EXPECT_EQ(editor.Ranges(0).size(), 2u);  // the highlight and the mark
    EXPECT_EQ(editor.Ranges(1).size(), 1u);  // the other plugin's auto-deleted one is gone
    hostsim::Screen screen = Host().Render();
    // Background 4 in the high half and text color 14 in the low half: the other plugin's colors
    // are unchanged.
    EXPECT_EQ(screen.At(0, 0).attribute, 0x4E);
    EXPECT_THAT(screen.MarkColumns(0), ElementsAre(12));
    // Three characters and twenty inserted ones.
    EXPECT_THAT(screen.MarkColumns(1), ElementsAre(23));
}

TEST_F(UnicodeMarksTest, OnlyTheRedrawEventIsAnsweredAndEveryEventGivesZero) {
    Host().OpenEditor({"abc"});
    for (int event :
         {int(unicode::EE_READ), int(unicode::EE_SAVE), int(unicode::EE_CLOSE),
          int(unicode::EE_GOTFOCUS), int(unicode::EE_KILLFOCUS), int(unicode::EE_CHANGE), 42}) {
        Host().Record().Clear();
        EXPECT_EQ(Host().SendEditorEvent(event, nullptr), 0) << event;
        // Not even GETINFO is asked for these events.
        EXPECT_EQ(Host().Record().Size(), 0u) << event;
    }
    EXPECT_EQ(Host().SendEditorEvent(unicode::EE_REDRAW, nullptr), 0);
    // GETINFO, then GETSTRING and ADDCOLOR for the single line.
    EXPECT_EQ(Host().Record().Size(), 3u);
}

TEST_F(UnicodeMarksTest, WindowOfNoHeightIsOnlyAskedAbout) {
    for (int height : {0, -3}) {
        Host().OpenEditor({"abc"}, 20, height);
        Host().Record().Clear();
        Host().Redraw();
        // The one call is the GETINFO that tells the height; zero and negative heights both have
        // to end the work there.
        EXPECT_EQ(Host().Record().Size(), 1u) << height;
        EXPECT_EQ(Host().Current().TotalRanges(), 0) << height;
    }
}

#ifdef QUORVANTEL_COUNTS_ALLOCATIONS
// Valgrind puts its own allocator in place of the one the counter wraps.
bool RunsUnderValgrind() {
    // Valgrind gets into a process through LD_PRELOAD with libraries that have "vgpreload" in
    // their names; when the variable is not set, the answer is no.
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

TEST_F(UnicodeMarksTest, RedrawAllocatesNothingOnTheHeap) {
    Host().OpenEditor(std::vector<std::string>(60, "some text\twith a tab"), 100, 28);
    Host().Redraw();
    // The counter sees what the recorder allocates, so a zero below means something.
    allocations::Start();
    Host().Redraw();
    const long seen = allocations::Stop();
    // A count of zero is excused only under Valgrind; elsewhere it means that the counter does not
    // work, and the next check fails.
    if (seen == 0 && RunsUnderValgrind()) GTEST_SKIP() << "valgrind's allocator is not counted";
    ASSERT_GT(seen, 0);

    // The recorder's own allocations would hide the plugin's, so it is off for the measured pass.
    Host().SetRecording(false);
    // Left out of the count, so that anything allocated only the first time is not charged to the
    // next redraw.
    Host().Redraw();
    allocations::Start();
    Host().Redraw();
    const long counted = allocations::Stop();
    Host().SetRecording(true);
    EXPECT_EQ(counted, 0);
    // One mark for each of the 28 rows shown, out of 60 lines: the pass that allocated nothing did
    // draw.
    EXPECT_EQ(Host().Current().TotalRanges(), 28);
}
#endif

}  // namespace
