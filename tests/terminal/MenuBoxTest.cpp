// The host's menu box: placement, frame, hot keys and the selection.
#include <gtest/gtest.h>

#include <cstring>

#include "MenuBox.hpp"
#include "TerminalSupport.hpp"

namespace {

using standin::Canvas;
using standin::Key;
using standin::MenuBox;
using standin::Outcome;
using standin::Press;
using standin::Typed;

// The zeroed struct and the copy of at most sizeof - 1 bytes leave the last byte of Text zero, so
// a longer text is cut short but still ends properly.
FarMenuItem Item(const char* text, bool separator = false, bool selected = false) {
    FarMenuItem item{};
    std::strncpy(item.Text, text, sizeof item.Text - 1);
    item.Separator = separator;
    item.Selected = selected;
    return item;
}

// The plugin's menu as it calls the host's Menu service.
hostsim::MenuCall PluginMenu() {
    // The tests below start from this call and change only what they are about. The two entries
    // just fit maxHeight, so nothing scrolls unless a test puts in more items.
    hostsim::MenuCall call;
    call.x = -1;
    call.y = -1;
    call.maxHeight = 2;
    call.flags = FMENU_WRAPMODE;
    call.title = "Line end marks";
    call.helpTopic = "Contents";
    call.items = {Item("&Color..."), Item("&Show marks")};
    return call;
}

// With x and y at -1 the box is centered. The width is the 14 letters of the title, a blank and a
// bar on either side and two corners, 20 in all; the height is two entries and two frame rows.
// That gives left (80 - 20) / 2 = 30 and top (25 - 4) / 2 = 10, rounded down.
TEST(MenuBoxTest, CenteredDoubleFrameWithTitleAndHotKeys) {
    MenuBox box = MenuBox::FromCall(PluginMenu());
    Canvas canvas(80, 25);
    box.Draw(canvas);
    // The title and a blank either side, two blanks around the texts.
    const standin::Rect area = box.Layout(80, 25);
    EXPECT_EQ(area.width, 20);
    EXPECT_EQ(area.height, 4);
    EXPECT_EQ(area.left, 30);
    EXPECT_EQ(area.top, 10);
    // substr counts bytes, not columns. Cutting at 30 works because the cells left of the box are
    // blanks of one byte each; the 30 blanks after the frame fill columns 50 to 79.
    EXPECT_EQ(canvas.Text(10).substr(30), "╔═ Line end marks ═╗" + std::string(30, ' '))
        << terminal_test::Picture(canvas);
    EXPECT_EQ(canvas.At(13, 30).ch, U'╚');
    EXPECT_EQ(canvas.At(13, 49).ch, U'╝');
    EXPECT_EQ(canvas.At(11, 30).ch, U'║');
    int row = 0;
    int column = 0;
    ASSERT_TRUE(terminal_test::Find(canvas, "Color...", row, column));
    EXPECT_EQ(row, 11);
    // One frame cell and two blanks come before the text, 30 + 3 = 33. The ampersand only marks
    // the hot key and takes up no cell.
    EXPECT_EQ(column, 33);
    ASSERT_TRUE(terminal_test::Find(canvas, "Show marks", row, column));
    EXPECT_EQ(row, 12);
    // The first entry is selected; each hot key stands out in its row's colors.
    EXPECT_EQ(canvas.At(11, 33).attribute, standin::kMenuSelectedHot);
    EXPECT_EQ(canvas.At(11, 34).attribute, standin::kMenuSelected);
    // Column 31 is a blank beside the frame, so the bar of the selected entry covers the padding
    // and not just the letters.
    EXPECT_EQ(canvas.At(11, 31).attribute, standin::kMenuSelected);
    EXPECT_EQ(canvas.At(12, 33).attribute, standin::kMenuHot);
    EXPECT_EQ(canvas.At(12, 34).attribute, standin::kMenuText);
}

// A hot key works in either case and closes the box with the index of its entry, without Enter. A
// character that is no hot key leaves the box open with the result -1, and so does the ampersand,
// although it stands in the item texts.
TEST(MenuBoxTest, HotKeyChoosesItsEntryAtOnce) {
    struct Case {
        char typed;
        Outcome outcome;
        int result;
    } cases[] = {{'s', Outcome::Closed, 1},
                 {'S', Outcome::Closed, 1},
                 {'c', Outcome::Closed, 0},
                 {'x', Outcome::Open, -1},
                 {'&', Outcome::Open, -1}};
    for (const Case& c : cases) {
        // A new box for every case, since the result of a closed one would carry over into the
        // next check.
        MenuBox box = MenuBox::FromCall(PluginMenu());
        EXPECT_EQ(box.Handle(Typed(c.typed)), c.outcome) << c.typed;
        EXPECT_EQ(box.Result(), c.result) << c.typed;
    }
}

// One box goes through the whole sequence, so each check depends on the selection the keys before
// it left behind.
TEST(MenuBoxTest, ArrowsMoveEnterChoosesEscCancelsF1AsksForHelp) {
    MenuBox box = MenuBox::FromCall(PluginMenu());
    EXPECT_EQ(box.Handle(Press(Key::Down)), Outcome::Open);
    EXPECT_EQ(box.Selected(), 1);
    EXPECT_EQ(box.Handle(Press(Key::Down)), Outcome::Open);
    EXPECT_EQ(box.Selected(), 0);  // the plugin asks for wrapping
    EXPECT_EQ(box.Handle(Press(Key::Up)), Outcome::Open);
    EXPECT_EQ(box.Selected(), 1);
    // Help does not close the box or move the selection, which is why Enter still chooses entry 1
    // afterwards.
    EXPECT_EQ(box.Handle(Press(Key::F1)), Outcome::Help);
    EXPECT_EQ(box.Handle(Press(Key::Enter)), Outcome::Closed);
    EXPECT_EQ(box.Result(), 1);
    // Escape replaces the result 1 that Enter left by -1, which callers can tell from every index.
    EXPECT_EQ(box.Handle(Press(Key::Escape)), Outcome::Closed);
    EXPECT_EQ(box.Result(), -1);
}

TEST(MenuBoxTest, WithoutWrapTheEndsStopAndSeparatorsArePassedOver) {
    hostsim::MenuCall call = PluginMenu();
    call.flags = 0;
    call.maxHeight = 0;
    call.items = {Item("one"), Item("", true), Item("two", false, true), Item("three")};
    MenuBox box = MenuBox::FromCall(call);
    EXPECT_EQ(box.Selected(), 2);  // as the plugin marked it
    // Entry 1 is a separator, so one Up goes from 2 straight to 0. The second Up stays there
    // because flags is 0.
    box.Handle(Press(Key::Up));
    EXPECT_EQ(box.Selected(), 0);
    box.Handle(Press(Key::Up));
    EXPECT_EQ(box.Selected(), 0);
    box.Handle(Press(Key::End));
    EXPECT_EQ(box.Selected(), 3);
    box.Handle(Press(Key::Down));
    EXPECT_EQ(box.Selected(), 3);
    Canvas canvas(40, 10);
    box.Draw(canvas);
    const standin::Rect area = box.Layout(40, 10);
    // The separator is entry 1, two rows below the top edge. It is found there only if the list
    // starts at its first entry although the last is selected, so a maxHeight of 0 must not limit
    // the box to fewer rows.
    EXPECT_EQ(canvas.At(area.top + 2, area.left).ch, U'╟');
    EXPECT_EQ(canvas.At(area.top + 2, area.left + 1).ch, U'─');
}

TEST(MenuBoxTest, MaxHeightShowsThatManyAndScrollsToTheSelection) {
    hostsim::MenuCall call = PluginMenu();
    call.items = {Item("&a one"), Item("&b two"), Item("&c three"), Item("&d four")};
    MenuBox box = MenuBox::FromCall(call);
    // End selects entry 3. With two rows to show, the list has to begin at entry 2, which leaves
    // the first out of sight; the height stays at two entries and two frame rows.
    box.Handle(Press(Key::End));
    Canvas canvas(40, 12);
    box.Draw(canvas);
    EXPECT_EQ(box.Layout(40, 12).height, 4);
    EXPECT_TRUE(terminal_test::Shows(canvas, "c three"));
    EXPECT_TRUE(terminal_test::Shows(canvas, "d four"));
    EXPECT_FALSE(terminal_test::Shows(canvas, "a one"));
}

}  // namespace
