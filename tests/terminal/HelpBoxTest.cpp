// The plugin's help topic in the host's help box.
#include <gtest/gtest.h>

#include "HelpBox.hpp"
#include "PluginLibrary.hpp"
#include "TerminalSupport.hpp"

namespace {

using standin::Canvas;
using standin::HelpBox;
using standin::Key;
using standin::Outcome;
using standin::Press;

// EXPECT is used because gtest's ASSERT macros cannot return from a function with a result. Text
// that does not parse fails the test, but the caller still goes on with the help object.
hostsim::HelpFile Parsed(const std::string& text) {
    hostsim::HelpFile help;
    hostsim::HelpFileError error;
    EXPECT_TRUE(hostsim::ParseHelpText(text, "test.hlf", help, error)) << hostsim::Describe(error);
    return help;
}

TEST(HelpBoxTest, ShowsThePluginsContentsFromTheFileBesideIt) {
    HelpBox box = HelpBox::Load(hostsim::ExecutableFolder(), "English", "Contents");
    Canvas canvas(80, 25);
    box.Draw(canvas);
    const std::string picture = terminal_test::Picture(canvas);
    EXPECT_TRUE(terminal_test::Shows(canvas, "═ Help ═")) << picture;
    EXPECT_TRUE(terminal_test::Shows(canvas, "Line end marks")) << picture;
    EXPECT_TRUE(terminal_test::Shows(canvas, "On every redraw of the editor")) << picture;
    ASSERT_GT(box.Lines().size(), 23u);  // more than the box holds: it scrolls
}

TEST(HelpBoxTest, ScrollsWithinTheTopicAndClosesWithEsc) {
    std::string text = ".Language=English,English\n@Contents\n$ #Title#\n";
    // The 30 lines with blank ones between them make the topic several times taller than the box.
    for (int i = 0; i < 30; ++i) text += "line" + std::to_string(i) + "\n\n";
    HelpBox box(Parsed(text), "Contents", "none");
    Canvas canvas(40, 12);
    box.Draw(canvas);
    // The top and bottom border take two rows of the height.
    const int shown = box.Layout(40, 12).height - 2;
    // The largest top line that still leaves the box full; scrolling stops there.
    const int last = static_cast<int>(box.Lines().size()) - shown;
    // With less text the page steps below would run into an end of the topic, and the expected
    // tops, such as 1 + shown and last - shown, would not hold.
    ASSERT_GT(last, 2 * shown);
    struct Case {
        Key key;
        int top;
    } cases[] = {
        {Key::Up, 0},      {Key::Down, 1},        {Key::PageDown, 1 + shown},  {Key::End, last},
        {Key::Down, last}, {Key::PageDown, last}, {Key::PageUp, last - shown}, {Key::Home, 0}};
    // The keys act on one box in turn, so the order of the table matters. Down and PageDown at the
    // end leave the top where it is.
    for (const Case& c : cases) {
        EXPECT_EQ(box.Handle(Press(c.key)), Outcome::Open);
        EXPECT_EQ(box.Top(), c.top) << int(c.key);
    }
    // Home left the top at 0, so this shows the second page, with the title scrolled out of sight.
    box.Handle(Press(Key::PageDown));
    box.Draw(canvas);
    EXPECT_TRUE(terminal_test::Shows(canvas, "line5")) << terminal_test::Picture(canvas);
    EXPECT_FALSE(terminal_test::Shows(canvas, "Title"));
    EXPECT_EQ(box.Handle(Press(Key::Escape)), Outcome::Closed);
}

TEST(HelpBoxTest, HighlightsStandOut) {
    HelpBox box(Parsed(".Language=English,English\n@Contents\nplain #bright# plain\n"), "Contents",
                "none");
    Canvas canvas(40, 8);
    box.Draw(canvas);
    int row = 0;
    int column = 0;
    // Found without the '#' signs, which shows that they switch the color and are not drawn. Row
    // and column are set to the start of the match.
    ASSERT_TRUE(terminal_test::Find(canvas, "plain bright plain", row, column))
        << terminal_test::Picture(canvas);
    EXPECT_EQ(canvas.At(row, column).attribute, standin::kHelpText);
    // "plain " takes six cells, so the highlight runs from column + 6 to column + 11, and column +
    // 12 is the blank after it.
    EXPECT_EQ(canvas.At(row, column + 6).attribute, standin::kHelpHighlight);
    EXPECT_EQ(canvas.At(row, column + 11).attribute, standin::kHelpHighlight);
    EXPECT_EQ(canvas.At(row, column + 12).attribute, standin::kHelpText);
}

TEST(HelpBoxTest, MissingFileDamagedFileOrUnknownTopicSaysSo) {
    // One folder serves all the cases and files stay in it, so the case without a file has to come
    // first.
    terminal_test::ScratchFolder folder;
    struct Case {
        const char* file;  // written as QuorvantelEng.hlf; none when null
        const char* topic;
        const char* shown;
    } cases[] = {
        {nullptr, "Contents", "No help file (*.hlf) in"},
        {"no language line\n", "Contents", "No help file (*.hlf) in"},
        {".Language=English,English\n@Contents\n~a link that never ends\n", "Contents",
         "The help file is damaged: "},
        {".Language=English,English\n@Contents\ntext\n", "Other", "No topic \"Other\" in"},
    };
    for (const Case& c : cases) {
        if (c.file != nullptr) folder.Write("QuorvantelEng.hlf", c.file);
        // Load gives back a box even when it fails; the reason is then the text of the box, so it
        // is looked for on the canvas.
        HelpBox box = HelpBox::Load(folder.Path(""), "English", c.topic);
        Canvas canvas(100, 10);
        box.Draw(canvas);
        EXPECT_TRUE(terminal_test::Shows(canvas, c.shown)) << terminal_test::Picture(canvas);
    }
}

}  // namespace
