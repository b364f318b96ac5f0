// The persistent-marks core both the ANSI and the far2l edition use, over a
// line held as such hosts hold it: ranges stay until removed, and a removal
// takes every range that starts at the given position.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "../../plugin/common/PersistentMarks.hpp"

namespace {

// The field order matters, because SetLine fills this aggregate by position: two zeros, then
// start, end and color.
struct FakeRange {
    int StringNumber;
    int ColorItem;
    int StartPos;
    int EndPos;
    int Color;
};

// Shared by the tests that remove marks, so each of them fills it with SetLine before the call.
std::vector<FakeRange> Line;
// Counts calls of RemoveRangesAt, not ranges taken. Tests that check it set it to 0 first.
int Removals;

struct FakeBinding {
    typedef FakeRange Range;
    static const FakeRange& Base(const FakeRange& range) { return range; }
    static const int AttributeMask = 0xFFFF;
    // One static buffer serves every call, so its contents last from one removal run to the next.
    static FakeRange* LineRanges() {
        static FakeRange ranges[MaxRangeReads];
        return ranges;
    }
    // The line number is ignored, and false marks the end of the ranges. Indexes count from the
    // start of Line, so they shift once a removal has rebuilt it.
    static bool ReadRange(int, int item, FakeRange* range) {
        if (item >= static_cast<int>(Line.size())) return false;
        *range = Line[item];
        return true;
    }
    // Mimics the host's removal by position: with starts 3, 3 and 1, a call for 3 leaves only the
    // range at 1 and counts as one removal.
    static void RemoveRangesAt(int, int startPos) {
        ++Removals;
        std::vector<FakeRange> left;
        for (const FakeRange& range : Line) {
            if (range.StartPos != startPos) left.push_back(range);
        }
        Line = left;
    }
    static bool CanPutBack(const FakeRange& range) { return range.Color != 0; }
    // Appends, which is why the expected lists have restored ranges after the untouched ones.
    static void PutBack(FakeRange& range) { Line.push_back(range); }
};

typedef std::tuple<int, int, int> Span;  // start, end, color

std::vector<Span> Spans() {
    std::vector<Span> spans;
    for (const FakeRange& range : Line)
        spans.emplace_back(range.StartPos, range.EndPos, range.Color);
    return spans;
}

void SetLine(const std::vector<Span>& spans) {
    Line.clear();
    for (const Span& span : spans) {
        Line.push_back({0, 0, std::get<0>(span), std::get<1>(span), std::get<2>(span)});
    }
}

const int kOurs = 0xCC;      // color 12 on itself
const int kOther = 0x1E;     // another plugin's yellow on blue
// The low byte equals kOurs, so only the bit above it tells the two apart; the 0xFFFF attribute
// mask keeps that bit.
const int kFlagged = 0x1CC;  // one cell, but with a terminal flag: not ours

TEST(PersistentMarks, KeepsTheMarkInPlaceRemovesStaleOnesAndPutsOthersBack) {
    struct Case {
        const char* what;
        std::vector<Span> before;
        bool kept;
        int removals;
        std::vector<Span> after;
    } cases[] = {
        {"an empty line", {}, false, 0, {}},
        {"the mark in place", {{5, 5, kOurs}}, true, 0, {{5, 5, kOurs}}},
        {"a stale mark", {{3, 3, kOurs}}, false, 1, {}},
        {"a mark of another color in place", {{5, 5, 0x44}}, false, 1, {}},
        {"others at the stale mark come back, after the rest",
         {{3, 3, kOurs}, {3, 7, kOther}, {1, 2, kOther}},
         false,
         1,
         {{1, 2, kOther}, {3, 7, kOther}}},
        {"two stale marks at one place take one removal",
         {{3, 3, kOurs}, {3, 3, 0x22}},
         false,
         1,
         {}},
        {"a stale mark at the kept place takes it along",
         {{5, 5, kOurs}, {5, 5, 0x44}},
         false,
         1,
         {}},
        {"a range reported with color 0 goes with the mark",
         {{3, 3, kOurs}, {3, 4, 0}, {3, 9, kOther}},
         false,
         1,
         {{3, 9, kOther}}},
        {"one cell with flags is another plugin's",
         {{5, 5, kFlagged}},
         false,
         0,
         {{5, 5, kFlagged}}},
        {"one cell of different colors is another plugin's",
         {{5, 5, 0x1E}},
         false,
         0,
         {{5, 5, 0x1E}}},
        {"a wider range is another plugin's", {{5, 6, kOurs}}, false, 0, {{5, 6, kOurs}}},
    };
    // Every row keeps position 5 with kOurs. The expectations don't abort, so a failing row is
    // named by its text and the rest still run.
    for (const Case& c : cases) {
        SetLine(c.before);
        Removals = 0;
        EXPECT_EQ(RemoveOwnMarks<FakeBinding>(0, 5, kOurs), c.kept) << c.what;
        EXPECT_EQ(Removals, c.removals) << c.what;
        EXPECT_EQ(Spans(), c.after) << c.what;
    }
}

// Every palette color a mark can have, 1 to 15, at both ends of that range:
// stale, it is removed; in place, it is kept. One cell solid in what would
// be color 16 is no mark.
TEST(PersistentMarks, EveryColorFrom1To15MakesAMarkAndNoOtherDoes) {
    for (int color = 1; color <= 15; ++color) {
        SCOPED_TRACE(color);
        // Multiplying by 17 puts the same color in both halves of the byte: 12 * 17 is 204, or
        // 0xCC, and 15 * 17 is 0xFF.
        SetLine({{3, 3, color * 17}, {5, 5, color * 17}});
        Removals = 0;
        EXPECT_TRUE(RemoveOwnMarks<FakeBinding>(0, 5, color * 17));
        EXPECT_EQ(Removals, 1);
        EXPECT_EQ(Spans(), (std::vector<Span>{{5, 5, color * 17}}));
    }
    // 16 * 17 is 272, or 0x110, which no longer fits in one byte with two equal halves.
    SetLine({{3, 3, 16 * 17}});
    EXPECT_FALSE(RemoveOwnMarks<FakeBinding>(0, 5, kOurs));
    EXPECT_EQ(Spans(), (std::vector<Span>{{3, 3, 16 * 17}}));
}

TEST(PersistentMarks, PutsBackAtMostSoManyRangesPerRemovedMark) {
    std::vector<Span> before = {{3, 3, kOurs}};
    // These all start at 3 like the mark, so a single removal takes them together and four more
    // need restoring than the limit allows.
    for (int i = 0; i < MaxRestoredRanges + 4; ++i) before.emplace_back(3, 4 + i, kOther);
    SetLine(before);
    RemoveOwnMarks<FakeBinding>(0, 5, kOurs);
    EXPECT_EQ(Line.size(), static_cast<size_t>(MaxRestoredRanges));
}

TEST(PersistentMarks, ReadsNoMoreThanSoManyRangesOfALine) {
    std::vector<Span> before;
    // Each mark has a start of its own, so each one needs a separate removal and Removals shows
    // how many were read.
    for (int i = 0; i < MaxRangeReads + 10; ++i) before.emplace_back(i, i, kOurs);
    SetLine(before);
    Removals = 0;
    // No range starts at -1, so no mark counts as being in place. The ten past the read limit stay
    // on the line.
    RemoveOwnMarks<FakeBinding>(0, -1, 0);
    EXPECT_EQ(Removals, MaxRangeReads);
    EXPECT_EQ(Line.size(), 10u);
}

TEST(PersistentMarks, PaintedWindowsAreRememberedUntilForgottenOrTooMany) {
    PaintedWindows windows = {};
    EXPECT_FALSE(CleaningPending(windows));
    RememberPaintedEditor(windows, 7);
    // A repeated id takes no second slot, hence the count of 2 after three calls.
    RememberPaintedEditor(windows, 7);
    RememberPaintedEditor(windows, 9);
    EXPECT_EQ(windows.Count, 2);
    EXPECT_TRUE(NeedsCleaning(windows, 7));
    EXPECT_FALSE(NeedsCleaning(windows, 8));
    ForgetPaintedEditor(windows, 7);
    EXPECT_FALSE(NeedsCleaning(windows, 7));
    EXPECT_TRUE(NeedsCleaning(windows, 9));
    ForgetPaintedEditor(windows, 9);
    EXPECT_FALSE(CleaningPending(windows));

    // The loop includes its bound, so it remembers one id more than MaxPaintedEditors.
    for (int id = 0; id <= MaxPaintedEditors; ++id) RememberPaintedEditor(windows, 100 + id);
    EXPECT_TRUE(windows.Lost);
    // Past the table's size any window may hold marks, for the rest of the load.
    EXPECT_TRUE(NeedsCleaning(windows, 5));
    // Forgetting every id doesn't end the pending state once Lost is set.
    for (int id = 0; id <= MaxPaintedEditors; ++id) ForgetPaintedEditor(windows, 100 + id);
    EXPECT_TRUE(CleaningPending(windows));
}

}  // namespace
