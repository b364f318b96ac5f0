// The far2l edition beside a neighbour that paints as far2l's syntax
// highlighter does: called first, it clears every visible line on each
// redraw and asks for a full redraw after a change or a cursor move. The
// marks must still stand at every line end while on, none while off, and
// the neighbour's ranges must stay exactly as it added them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Far2lSuite.hpp"
#include "PluginLibrary.hpp"
#include "SharedLibrary.hpp"
#include "neighbour/Highlighter.hpp"

namespace hostsim {

void PrintTo(const ColorRange& range, std::ostream* os) {
    *os << "{" << range.start << ".." << range.end << " 0x" << std::hex << range.attributes
        << std::dec << "}";
}

}  // namespace hostsim

namespace {

using hostsim::ColorRange;
using hostsim::Editor;
using testing_far2l::Far2lPluginTest;
using testing_far2l::MarkAttribute;

const int kColor = 12;

std::string NeighbourPath() {
    return hostsim::ExecutableFolder() + "far2l-neighbour/highlighter.far-plug-wide";
}

std::uint32_t Rgb(const far2l::EditorTrueColorPart& part) {
    return std::uint32_t(part.R) | std::uint32_t(part.G) << 8 | std::uint32_t(part.B) << 16;
}

class Far2lNeighbourTest : public Far2lPluginTest {
  protected:
    void SetUp() override {
        Far2lPluginTest::SetUp();
        WriteSettings("[Settings]\nEnable=1\nColor=" + std::to_string(kColor) + "\n");
        Load();
        ASSERT_TRUE(Host().LoadNeighbour(NeighbourPath())) << Host().Error();
        Host().Start();
        // The module the host loaded: the same path gives the same one.
        ASSERT_TRUE(neighbour_.Open(NeighbourPath())) << neighbour_.Error();
        rangesOf_ = reinterpret_cast<HighlighterRangesEntry>(neighbour_.Find("HighlighterRanges"));
        ASSERT_NE(rangesOf_, nullptr);
    }
    void TearDown() override {
        Stop();
        neighbour_.Close();
        Far2lPluginTest::TearDown();
    }

    // What the neighbour last added to the line, as far2l holds it.
    std::vector<ColorRange> NeighbourRanges(const Editor& editor, int line) {
        far2l::EditorTrueColor added[64];
        const int count = rangesOf_(editor.Id(), line, added, 64);
        std::vector<ColorRange> ranges;
        for (int i = 0; i < count && i < 64; ++i) {
            const far2l::EditorTrueColor& range = added[i];
            ranges.push_back(hostsim::Far2lRange(
                range.Base.StartPos, range.Base.EndPos,
                hostsim::Far2lAttributes(range.Base.Color, Rgb(range.TrueFore),
                                         range.TrueFore.Flags != 0, Rgb(range.TrueBack),
                                         range.TrueBack.Flags != 0)));
        }
        return ranges;
    }

    // Each line shown: the neighbour's ranges as it added them, then our
    // mark at the line's end while the marks are on, and nothing else.
    void ExpectLinesShown(const Editor& editor, bool marks) {
        const int end = std::min(editor.LineCount(), editor.TopLine() + editor.Height());
        for (int line = editor.TopLine(); line < end; ++line) {
            std::vector<ColorRange> expected = NeighbourRanges(editor, line);
            EXPECT_GE(expected.size(), 1u) << "the neighbour painted line " << line;
            if (marks) {
                const int at = editor.Length(line);
                expected.push_back(hostsim::Far2lRange(at, at, MarkAttribute(kColor)));
            }
            EXPECT_EQ(editor.Ranges(line), expected) << "line " << line;
        }
    }

    hostsim::SharedLibrary neighbour_;
    HighlighterRangesEntry rangesOf_ = nullptr;
};

TEST_F(Far2lNeighbourTest, MarksAndTheNeighboursRangesStandTogether) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back(i % 7 == 3 ? "" : "int value" + std::to_string(i) + " = f(x);  \t");
    }
    Editor& editor = Host().OpenEditor(lines, 40, 8);
    Host().Redraw(far2l::EEREDRAW_ALL);
    ExpectLinesShown(editor, true);

    struct Place {
        int line, top;
    } places[] = {{9, 2}, {20, 13}, {39, 32}, {5, 5}};
    {
        SCOPED_TRACE("scrolling");
        for (const Place& place : places) {
            editor.Place(place.line, 0, place.top, 0);
            Host().Redraw(far2l::EEREDRAW_LINE);
            ExpectLinesShown(editor, true);
        }
    }
    {
        SCOPED_TRACE("typing at line ends");
        for (int line = editor.TopLine(); line < editor.TopLine() + editor.Height(); ++line) {
            editor.Insert(line, editor.Length(line), line % 2 == 0 ? "; " : "xyz");
            Host().Redraw(far2l::EEREDRAW_CHANGE);
            ExpectLinesShown(editor, true);
        }
    }
    SCOPED_TRACE("switched off");
    SwitchMarks();
    ExpectLinesShown(editor, false);
    for (const Place& place : places) {
        editor.Place(place.line, 0, place.top, 0);
        Host().Redraw(far2l::EEREDRAW_LINE);
        ExpectLinesShown(editor, false);
    }
}

}  // namespace
