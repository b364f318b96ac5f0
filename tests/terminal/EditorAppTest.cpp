// The editor as a user works it, keys from a script: the plugins menu, the
// plugin's menu and dialog drawn by the host, help, resizing, long lines and
// big files, with the real plugin loaded through its entry points.
#include <gtest/gtest.h>

#include "AnsiPluginHost.hpp"
#include "EditorApp.hpp"
#include "MenuBox.hpp"
#include "TerminalSupport.hpp"

namespace {

using standin::Key;
using terminal_test::C;
using terminal_test::K;
using terminal_test::Picture;
using terminal_test::ResizeTo;
using terminal_test::Shows;
using terminal_test::Step;

// A test starts the plugin, opens an editor in Host(), calls Run with its keys and then looks at
// the console's screens; screen n is what stood there when key n was read.
class EditorAppTest : public testing_host::PluginFixture {
  protected:
    // Returns once the script has made the editor quit, so each script ends with F10, after enough
    // Esc keys to close the boxes still open.
    void Run(std::vector<Step> steps) {
        console.Script(std::move(steps));
        standin::Console terminal = console.Make();
        standin::EditorApp app(Host(), terminal, hostsim::ExecutableFolder());
        app.Run();
    }
    // Gives one column for each text row, from row 1 because row 0 is the status line. No mark and
    // several marks both give -1, so a stale mark left beside the new one fails the comparison.
    static std::vector<int> Marks(const standin::Canvas& canvas, int rows) {
        std::vector<int> marks;
        for (int row = 1; row <= rows; ++row) {
            const std::vector<int> columns = canvas.MarkColumns(row);
            marks.push_back(columns.size() == 1 ? columns[0] : -1);
        }
        return marks;
    }

    // Twelve rows less the status line leave eleven for the text.
    terminal_test::ScriptedConsole console{60, 12};
};

TEST_F(EditorAppTest, MarksSwitchedOnAndColoredThroughTheMenuAndTheDialog) {
    StartWith(0, 9);
    Host().OpenEditor({"alpha", "beta  ", "", "end"}, 80, 25, "notes.txt");
    Run({K(Key::F11), K(Key::Enter), C('s'), C('c'), C('4'), K(Key::Enter), K(Key::Escape),
         K(Key::F10)});
    ASSERT_EQ(console.Read(), 8u);

    const standin::Canvas& editor = console.SeenAt(0);
    EXPECT_TRUE(Shows(editor, " notes.txt")) << Picture(editor);
    EXPECT_EQ(Marks(editor, 4), (std::vector<int>{-1, -1, -1, -1}));
    const standin::Canvas& plugins = console.SeenAt(1);
    EXPECT_TRUE(Shows(plugins, "═ Plugin commands ═")) << Picture(plugins);
    EXPECT_TRUE(Shows(plugins, "Line end marks")) << Picture(plugins);
    const standin::Canvas& menu = console.SeenAt(2);
    EXPECT_TRUE(Shows(menu, "═ Line end marks ═")) << Picture(menu);
    EXPECT_TRUE(Shows(menu, "Color...")) << Picture(menu);
    EXPECT_TRUE(Shows(menu, "Show marks")) << Picture(menu);
    EXPECT_EQ(Marks(menu, 4), (std::vector<int>{-1, -1, -1, -1}));

    // The plugin redrew the editor from inside its menu: the marks show
    // behind the menu while it is still open.
    const standin::Canvas& switched = console.SeenAt(3);
    EXPECT_TRUE(Shows(switched, "Hide marks")) << Picture(switched);
    // The marks follow the line lengths: 5 for "alpha", 6 for "beta" with its two blanks, 0 for
    // the empty line, 3 for "end".
    EXPECT_EQ(Marks(switched, 4), (std::vector<int>{5, 6, 0, 3})) << Picture(switched);
    // Color 9 in both halves of the attribute: 9 * 17 = 0x99.
    EXPECT_EQ(switched.At(1, 5).attribute, 9 * 17);

    const standin::Canvas& dialog = console.SeenAt(4);
    EXPECT_TRUE(Shows(dialog, "║ 9  Mark color (1-15)")) << Picture(dialog);
    EXPECT_TRUE(Shows(dialog, "{ Set } [ Cancel ]")) << Picture(dialog);
    EXPECT_TRUE(Shows(console.SeenAt(5), "║ 4  Mark color (1-15)")) << Picture(console.SeenAt(5));

    // Enter in the field pressed Set, and the plugin's menu is back with the new color already
    // behind it; only the Esc after that closes it.
    const standin::Canvas& recolored = console.SeenAt(6);
    EXPECT_TRUE(Shows(recolored, "Hide marks")) << Picture(recolored);
    EXPECT_EQ(Marks(recolored, 4), (std::vector<int>{5, 6, 0, 3}));
    EXPECT_EQ(recolored.At(1, 5).attribute, 4 * 17);
    const standin::Canvas& after = console.SeenAt(7);
    EXPECT_FALSE(Shows(after, "Hide marks")) << Picture(after);
    EXPECT_EQ(after.At(2, 6).attribute, 4 * 17);

    // The settings are read after the exit, so they are what the next start would find.
    Host().Exit();
    EXPECT_EQ(Stored("Enable").AsDword(), 1);
    EXPECT_EQ(Stored("Color").AsDword(), 4);
}

TEST_F(EditorAppTest, CancelledDialogAndMenuChangeNothing) {
    StartWith(1, 9);
    Host().OpenEditor({"alpha"}, 80, 25);
    // The first two Esc keys close the dialog and the plugin's menu, the third the plugins menu,
    // opened again and left without a choice.
    Run({K(Key::F11), K(Key::Enter), C('c'), C('3'), K(Key::Escape), K(Key::Escape), K(Key::F11),
         K(Key::Escape), K(Key::F10)});
    // Screen 8 is the one F10 was read on, with all boxes closed.
    EXPECT_EQ(console.SeenAt(8).At(1, 5).attribute, 9 * 17) << Picture(console.SeenAt(8));
    Host().Exit();
    EXPECT_EQ(Stored("Color").AsDword(), 9);
    EXPECT_EQ(Stored("Enable").AsDword(), 1);
}

TEST_F(EditorAppTest, F1ShowsThePluginsHelpOverItsMenuAndItsDialog) {
    StartWith(0, 9);
    Host().OpenEditor({"alpha"}, 80, 25);
    // F1 comes once in the menu and once in the dialog. Each time a single Esc must close only the
    // help, which is why three stand at the end: help, dialog, menu.
    Run({K(Key::F11), K(Key::Enter), K(Key::F1), K(Key::Escape), C('c'), K(Key::F1),
         K(Key::PageDown), K(Key::Escape), K(Key::Escape), K(Key::Escape), K(Key::F10)});
    const standin::Canvas& overMenu = console.SeenAt(3);
    EXPECT_TRUE(Shows(overMenu, "═ Help ═")) << Picture(overMenu);
    EXPECT_TRUE(Shows(overMenu, "On every redraw of the editor")) << Picture(overMenu);
    const standin::Canvas& menuAgain = console.SeenAt(4);
    EXPECT_FALSE(Shows(menuAgain, "═ Help ═")) << Picture(menuAgain);
    EXPECT_TRUE(Shows(menuAgain, "Show marks")) << Picture(menuAgain);
    EXPECT_TRUE(Shows(console.SeenAt(6), "═ Help ═")) << Picture(console.SeenAt(6));
    // Scrolled down a page, the topic's first line is out of view.
    EXPECT_FALSE(Shows(console.SeenAt(7), "On every redraw")) << Picture(console.SeenAt(7));
    const standin::Canvas& dialogAgain = console.SeenAt(8);
    EXPECT_FALSE(Shows(dialogAgain, "═ Help ═")) << Picture(dialogAgain);
    EXPECT_TRUE(Shows(dialogAgain, "Mark color (1-15)")) << Picture(dialogAgain);
}

TEST_F(EditorAppTest, ResizeRedrawsWithTheNewHeight) {
    StartWith(1, 12);
    std::vector<std::string> lines;
    // Lengths run from 0 to 6 and start over, so a mark's column tells which line a row shows.
    for (int i = 0; i < 30; ++i) lines.push_back(std::string(i % 7, 'a'));
    Host().OpenEditor(lines, 80, 25);
    Run({ResizeTo(40, 6), K(Key::F11), K(Key::Enter), ResizeTo(50, 8), K(Key::Escape),
         K(Key::F10)});
    // Taken before the first resize: the window has the console's 60 by 12 and not the 80 by 25
    // passed to OpenEditor.
    const standin::Canvas& first = console.SeenAt(0);
    EXPECT_EQ(first.Height(), 12);
    EXPECT_EQ(Marks(first, 11), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3}));
    const standin::Canvas& smaller = console.SeenAt(1);
    EXPECT_EQ(smaller.Width(), 40);
    EXPECT_EQ(smaller.Height(), 6);
    EXPECT_EQ(Marks(smaller, 5), (std::vector<int>{0, 1, 2, 3, 4}));
    // Resized with the plugin's menu open: the window and its marks follow.
    const standin::Canvas& resized = console.SeenAt(4);
    EXPECT_EQ(resized.Height(), 8);
    EXPECT_TRUE(Shows(resized, "Hide marks")) << Picture(resized);
    EXPECT_EQ(resized.MarkColumns(7), std::vector<int>{6}) << Picture(resized);
    EXPECT_EQ(Host().Current().Height(), 7);
    EXPECT_EQ(Host().Current().Width(), 50);
}

TEST_F(EditorAppTest, TypingChangesTheTextInMemoryAndTheStatusSaysSo) {
    StartWith(1, 15);
    Host().OpenEditor({"alpha", "beta"}, 80, 25);
    // X goes in before "alpha", End and Backspace take off the last a, and Enter at the end of
    // "beta" adds an empty third line.
    Run({C('X'), K(Key::End), K(Key::Backspace), K(Key::Down), K(Key::Enter), K(Key::F10)});
    EXPECT_FALSE(Shows(console.SeenAt(0), "not saved"));
    EXPECT_TRUE(Shows(console.SeenAt(1), "(changed, not saved)")) << Picture(console.SeenAt(1));
    const hostsim::Editor& editor = Host().Current();
    ASSERT_EQ(editor.LineCount(), 3);
    EXPECT_EQ(editor.Line(0), "Xalph");
    EXPECT_EQ(editor.Line(1), "beta");
    EXPECT_EQ(editor.Line(2), "");
    // The plugin cleaned its marks at the old line ends: one mark a line.
    EXPECT_EQ(Marks(console.Last(), 3), (std::vector<int>{5, 4, 0})) << Picture(console.Last());
}

TEST_F(EditorAppTest, EndOfAMegabyteLineScrollsToItsMark) {
    StartWith(1, 10);
    Host().OpenEditor({std::string(1 << 20, 'x'), "short"}, 80, 25);
    Run({K(Key::End), K(Key::Down), K(Key::F10)});
    const standin::Canvas& end = console.SeenAt(1);
    // The line has 1 << 20 = 1048576 characters, and the status counts columns from 1, so the
    // cursor after the last one is in column 1048577.
    EXPECT_TRUE(Shows(end, "Col 1048577")) << Picture(end);
    // The window scrolls just far enough for the cursor, which puts the line's end in the last of
    // the 60 columns, 59.
    EXPECT_EQ(end.MarkColumns(1), std::vector<int>{59});
    EXPECT_EQ(end.cursorColumn, 59);
    EXPECT_TRUE(end.MarkColumns(2).empty());  // "short" ends far left of the window
}

TEST_F(EditorAppTest, BigFileScrollsAskingThePluginOnlyAboutTheWindow) {
    StartWith(1, 10);
    std::vector<std::string> lines(1 << 20, std::string(99, 'y'));
    Host().OpenEditor(std::move(lines), 80, 25);
    std::vector<Step> steps = {K(Key::CtrlEnd)};
    for (int i = 0; i < 20; ++i) steps.push_back(K(Key::PageUp));
    steps.push_back(K(Key::CtrlHome));
    steps.push_back(K(Key::F10));
    // Cleared after the file is opened, so that the count below covers only what the script
    // causes.
    Host().Record().Clear();
    Run(steps);
    // One redraw a key: each reads the window's eleven lines, and no more.
    const int redraws = static_cast<int>(console.Shown());
    // One redraw each for Ctrl+End, the 20 PageUp keys, Ctrl+Home and F10.
    EXPECT_EQ(redraws, 23);
    // The limit allows two reads of a line in a redraw: 23 * 11 * 2 = 506, against more than a
    // million lines in the file. Reading beyond the window would break it at once.
    EXPECT_LE(Host().Record().CountOf(ECTL_GETSTRING), redraws * 11 * 2);
    EXPECT_TRUE(Shows(console.SeenAt(1), "Line 1048576/1048576"));
    // The cursor at the ends of the 99-character lines scrolled the window sideways.
    EXPECT_EQ(Marks(console.SeenAt(1), 11), std::vector<int>(11, 59));
}

}  // namespace
