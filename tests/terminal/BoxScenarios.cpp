/*
 * Pairs key scripts with checks of the screens they lead to. The console keeps one screen for each
 * key read, taken just before that key acts, so SeenAt(n) shows the effect of keys 0 to n-1. A
 * change to a script therefore shifts the indexes in its Expect function.
 */
#include "BoxScenarios.hpp"

#include "HelpBox.hpp"

namespace terminal_test {

using standin::Key;

// The marks belong at columns 5, 6, 0 and 3: trailing blanks count, and an empty line has its mark
// at column 0.
const std::vector<std::string> kBoxLines = {"alpha", "beta  ", "", "end"};

std::vector<Step> SwitchOnAndColorFour() {
    return {K(Key::F11), K(Key::Enter), C('s'),         C('c'),     C('4'),
            K(Key::Tab), K(Key::Enter), K(Key::Escape), K(Key::F10)};
}

void ExpectSwitchedOnAndColoredFour(const ScriptedConsole& console) {
    // All nine keys must have been read, or the indexes below would point at other screens or at
    // none.
    ASSERT_EQ(console.Read(), 9u);

    EXPECT_TRUE(console.SeenAt(0).MarkColumns(1).empty()) << Picture(console.SeenAt(0));
    const standin::Canvas& plugins = console.SeenAt(1);
    EXPECT_TRUE(Shows(plugins, "═ Plugin commands ═")) << Picture(plugins);
    EXPECT_TRUE(Shows(plugins, "Line end marks")) << Picture(plugins);
    const standin::Canvas& menu = console.SeenAt(2);
    EXPECT_TRUE(Shows(menu, "═ Line end marks ═")) << Picture(menu);
    EXPECT_TRUE(Shows(menu, "Show marks")) << Picture(menu);

    // The plugin redrew the editor from inside its menu (ECTL_REDRAW).
    const standin::Canvas& switched = console.SeenAt(3);
    EXPECT_TRUE(Shows(switched, "Hide marks")) << Picture(switched);
    EXPECT_EQ(switched.MarkColumns(1), std::vector<int>{5}) << Picture(switched);
    // The factor 17 puts one color in both halves of the attribute: 9 * 17 is 0x99, text and
    // background alike, so the mark looks like a solid cell.
    EXPECT_EQ(switched.At(1, 5).attribute, 9 * 17);

    const standin::Canvas& dialog = console.SeenAt(4);
    EXPECT_TRUE(Shows(dialog, "Mark color (1-15)")) << Picture(dialog);
    EXPECT_TRUE(Shows(dialog, "{ Set } [ Cancel ]")) << Picture(dialog);
    EXPECT_TRUE(Shows(console.SeenAt(5), "║ 4  Mark color")) << Picture(console.SeenAt(5));
    // Tab took the focus to the default button: the cursor stands in it.
    const standin::Canvas& focused = console.SeenAt(6);
    int row = 0, column = 0;
    ASSERT_TRUE(Find(focused, "{ Set }", row, column)) << Picture(focused);
    EXPECT_EQ(focused.cursorRow, row);
    // Two columns on from the brace is the first letter of the caption.
    EXPECT_EQ(focused.cursorColumn, column + 2);

    // One mark a line, in the new color: none of color 9 is left.
    const standin::Canvas& after = console.SeenAt(8);
    EXPECT_EQ(after.MarkColumns(1), std::vector<int>{5}) << Picture(after);
    EXPECT_EQ(after.At(1, 5).attribute, 4 * 17) << Picture(after);
    EXPECT_EQ(after.At(2, 6).attribute, 4 * 17) << Picture(after);
}

// The first Esc closes the dialog with the 4 still in its field, the second closes the plugin's
// menu, and F10 then reads the editor's own screen.
std::vector<Step> EscapeInTheColorDialog() {
    return {K(Key::F11),    K(Key::Enter),  C('c'),     C('4'),
            K(Key::Escape), K(Key::Escape), K(Key::F10)};
}

void ExpectColorNineKept(const ScriptedConsole& console) {
    EXPECT_EQ(console.Last().At(1, 5).attribute, 9 * 17) << Picture(console.Last());
}

std::vector<Step> ThroughTheConfigurationList() {
    return {K(Key::F11), K(Key::AltShiftF9), K(Key::Enter), C('s'), K(Key::F10)};
}

void ExpectConfigurationList(const ScriptedConsole& console) {
    // Screen 2 follows Alt+Shift+F9 and screen 3 the Enter on the entry; the last one follows the
    // "s" and has the mark, so the menu works from this list too.
    const standin::Canvas& list = console.SeenAt(2);
    EXPECT_TRUE(Shows(list, "═ Plugins configuration ═")) << Picture(list);
    EXPECT_TRUE(Shows(list, "Line end marks")) << Picture(list);
    const standin::Canvas& menu = console.SeenAt(3);
    EXPECT_TRUE(Shows(menu, "Show marks")) << Picture(menu);
    EXPECT_EQ(console.Last().MarkColumns(1), std::vector<int>{5}) << Picture(console.Last());
}

// One Esc leaves the help and the other the menu, so that F10 reaches the editor.
std::vector<Step> HelpInTheMenu() {
    return {K(Key::F11), K(Key::Enter), K(Key::F1), K(Key::Escape), K(Key::Escape), K(Key::F10)};
}

void ExpectRussianMenuAndHelp(const ScriptedConsole& console) {
    const standin::Canvas& menu = console.SeenAt(2);
    EXPECT_TRUE(Shows(menu, "═ Метки концов строк ═")) << Picture(menu);
    EXPECT_TRUE(Shows(menu, "Показать метки")) << Picture(menu);
    const standin::Canvas& help = console.SeenAt(3);
    // The topic's title highlighted glyph by glyph, its text plain.
    int row = 0, column = 0;
    ASSERT_TRUE(Find(help, "║ Метки концов строк", row, column)) << Picture(help);
    // The title has 18 glyphs, 5 + 1 + 6 + 1 + 5, and starts two columns after the frame's left
    // edge. Columns are counted in cells here, not in the bytes of the UTF-8 text.
    for (int i = 2; i < 2 + 18; ++i) {
        EXPECT_EQ(help.At(row, column + i).attribute, standin::kHelpHighlight) << i;
    }
    ASSERT_TRUE(Find(help, "При каждой перерисовке", row, column)) << Picture(help);
    EXPECT_EQ(help.At(row, column).attribute, standin::kHelpText);
}

}  // namespace terminal_test
