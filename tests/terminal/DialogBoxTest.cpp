// The host's dialog built from the plugin's color dialog items: layout, the
// masked field, the focus order and what goes back into the items.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DialogBox.hpp"
#include "TerminalSupport.hpp"

namespace {

using standin::Canvas;
using standin::DialogBox;
using standin::Key;
using standin::KeyEvent;
using standin::Outcome;
using standin::Press;
using standin::Typed;
using terminal_test::Repeat;
using terminal_test::Slice;

// Two digit places. Tests also compare its address, so the items and the call must point at this
// one array.
const char kMask[] = "99";

// The item starts zeroed and at most one byte less than Data holds is copied, so the text stays
// terminated even when it is too long.
FarDialogItem Item(int type, int x1, int y1, int x2, int y2, unsigned flags, int isDefault,
                   const char* data) {
    FarDialogItem item{};
    item.Type = type;
    item.X1 = x1;
    item.Y1 = y1;
    item.X2 = x2;
    item.Y2 = y2;
    item.Flags = flags;
    item.DefaultButton = isDefault;
    std::strncpy(item.Data, data, sizeof item.Data - 1);
    return item;
}

// The color dialog as the plugin hands it to the host, showing color 9.
struct ColorDialog {
    // Tests name the items by index: 0 frame, 1 field, 2 label, 3 separator, 4 Set, 5 Cancel. The
    // field spans columns 5 to 6, as wide as its mask.
    std::vector<FarDialogItem> items = {
        Item(DI_DOUBLEBOX, 3, 1, 35, 5, 0, 0, "Line end marks"),
        Item(DI_FIXEDIT, 5, 2, 6, 0, DIF_MASKEDIT, 0, "9"),
        Item(DI_TEXT, 8, 2, 0, 0, 0, 0, "Mark color (1-15)"),
        Item(DI_TEXT, 0, 3, 0, 0, DIF_SEPARATOR, 0, ""),
        Item(DI_BUTTON, 0, 4, 0, 0, DIF_CENTERGROUP, 1, "Set"),
        Item(DI_BUTTON, 0, 4, 0, 0, DIF_CENTERGROUP, 0, "Cancel"),
    };
    hostsim::DialogCall call;
    ColorDialog() {
        // The mask goes in twice, in the item and in the call's list, which has one entry for each
        // item in the same order.
        items[1].Mask = kMask;
        // With -1 for the corner the host centers the dialog, and x2 and y2 are its width and
        // height. On 80 by 25 that gives column (80 - 39) / 2 = 20 and row (25 - 7) / 2 = 9.
        call.x1 = -1;
        call.y1 = -1;
        call.x2 = 39;
        call.y2 = 7;
        call.helpTopic = "Contents";
        call.items = items;
        call.masks = {"", kMask, "", "", "", ""};
    }
    // The box is built from the items as they are at this moment, so a test changes them before it
    // calls Box.
    DialogBox Box() const { return DialogBox(call, items.data(), static_cast<int>(items.size())); }
};

// Each key must leave the dialog open; keys meant to close it go to Handle directly.
void Feed(DialogBox& box, const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& key : keys) EXPECT_EQ(box.Handle(key), Outcome::Open);
}

std::vector<KeyEvent> Keys(const std::string& typed) {
    std::vector<KeyEvent> keys;
    for (char ch : typed) keys.push_back(Typed(ch));
    return keys;
}

TEST(DialogBoxTest, CenteredButtonsShareOneRowInsideTheFrame) {
    const ColorDialog dialog;
    const DialogBox box = dialog.Box();
    const DialogBox::Place set = box.PlaceOf(4);
    const DialogBox::Place cancel = box.PlaceOf(5);
    EXPECT_EQ(set.row, 4);
    EXPECT_EQ(cancel.row, 4);
    EXPECT_EQ(set.width, 7);      // "{ Set }", the default button
    EXPECT_EQ(cancel.width, 10);  // "[ Cancel ]"
    // One blank column parts the two buttons.
    EXPECT_EQ(cancel.column, set.column + set.width + 1);
    // Centered together in the dialog's 39 columns, inside the frame's 3 to 35.
    const int right = cancel.column + cancel.width;
    // The group is 7 + 1 + 10 = 18 columns wide, which leaves 21 of 39. That does not halve, so 10
    // on the left and 11 on the right must pass: hence the tolerance of 1.
    EXPECT_LE(std::abs(set.column - (39 - right)), 1);
    EXPECT_GT(set.column, 3);
    EXPECT_LT(right - 1, 35);

    Canvas canvas(80, 25);
    box.Draw(canvas);
    // The dialog is centered: its corner at column 20, row 9.
    EXPECT_EQ(Slice(canvas, 13, 23, 33), "║      { Set } [ Cancel ]       ║")
        << terminal_test::Picture(canvas);
}

TEST(DialogBoxTest, FrameTitleSeparatorFieldAndLabel) {
    const ColorDialog dialog;
    Canvas canvas(80, 25);
    dialog.Box().Draw(canvas);
    const std::string picture = terminal_test::Picture(canvas);
    EXPECT_EQ(Slice(canvas, 10, 23, 33), "╔═══════ Line end marks ════════╗") << picture;
    EXPECT_EQ(Slice(canvas, 11, 23, 33), "║ 9  Mark color (1-15)          ║") << picture;
    // The separator fills the 31 columns between the frame's sides and joins them with its own end
    // pieces.
    EXPECT_EQ(Slice(canvas, 12, 23, 33), "╟" + Repeat("─", 31) + "╢") << picture;
    // The whole dialog area is the dialog's color, the field the edit color.
    EXPECT_EQ(canvas.At(9, 20).attribute, standin::kDialogText);
    // The far corner: row 9 + 7 - 1 = 15, column 20 + 39 - 1 = 58.
    EXPECT_EQ(canvas.At(15, 58).attribute, standin::kDialogText);
    EXPECT_EQ(canvas.At(10, 23).attribute, standin::kDialogFrame);
    // Both columns of the field are in the selected color, the empty one too, as long as its text
    // has not been touched.
    EXPECT_EQ(canvas.At(11, 25).attribute, standin::kDialogEditSelected);
    EXPECT_EQ(canvas.At(11, 26).attribute, standin::kDialogEditSelected);
    EXPECT_EQ(canvas.cursorRow, 11);
    EXPECT_EQ(canvas.cursorColumn, 26);  // after the text
}

// What the field holds after typing into it right after it got the focus.
TEST(DialogBoxTest, MaskedTypingReplacesTheTextAndKeepsToTheMask) {
    struct Case {
        const char* typed;
        const char* field;
    } cases[] = {
        {"7", "7 "},
        {"7x", "7 "},
        {"x7", "7 "},
        {"15", "15"},
        {"123", "12"},
        {" 7", " 7"},
        {"4", "4 "},
        // Keys the mask refuses change nothing, so the text stays.
        {"", "9 "},
        {"a-b", "9 "},
    };
    // Each case gets a new dialog, since the first accepted key ends the state in which typing
    // replaces the "9". A refused key does not end it: in "x7" the x is dropped and the 7 still
    // replaces. In "123" the 3 finds no place left. The text comes back padded with blanks to the
    // mask's width.
    for (const Case& c : cases) {
        ColorDialog dialog;
        DialogBox box = dialog.Box();
        Feed(box, Keys(c.typed));
        EXPECT_EQ(box.FieldText(1), c.field) << c.typed;
    }
}

TEST(DialogBoxTest, ErasingInTheField) {
    struct Case {
        const char* what;
        std::vector<KeyEvent> keys;
        const char* field;
    } cases[] = {
        {"backspace first clears the text", {Press(Key::Backspace)}, "  "},
        {"delete first clears the text", {Press(Key::Delete)}, "  "},
        {"backspace after typing", {Typed('1'), Typed('5'), Press(Key::Backspace)}, "1 "},
        {"delete at the start closes up",
         {Typed('1'), Typed('5'), Press(Key::Home), Press(Key::Delete)},
         "5 "},
        {"arrows keep the text and type over it",
         {Press(Key::Right), Press(Key::Left), Press(Key::Left), Typed('1')},
         "1 "},
        {"end then typing appends", {Press(Key::End), Typed('3')}, "93"},
    };
    // The arrow case tells typing over from inserting: the cursor ends up on the 9, and a 1
    // inserted there would give "19", not "1 ". In the Home case Delete takes the 1 out of "15"
    // and the 5 moves up.
    for (const Case& c : cases) {
        ColorDialog dialog;
        DialogBox box = dialog.Box();
        Feed(box, c.keys);
        EXPECT_EQ(box.FieldText(1), c.field) << c.what;
    }
}

TEST(DialogBoxTest, TabGoesThroughFieldAndButtonsAndBack) {
    ColorDialog dialog;
    DialogBox box = dialog.Box();
    std::vector<int> order = {box.Focus()};
    for (int i = 0; i < 3; ++i) {
        box.Handle(Press(Key::Tab));
        order.push_back(box.Focus());
    }
    // Frame, label and separator take no focus, and after the last button it wraps to the field.
    EXPECT_EQ(order, (std::vector<int>{1, 4, 5, 1}));
    box.Handle(Press(Key::ShiftTab));
    EXPECT_EQ(box.Focus(), 5);
    // Two steps back from Cancel: over Set to the field.
    box.Handle(Press(Key::ShiftTab));
    box.Handle(Press(Key::ShiftTab));
    EXPECT_EQ(box.Focus(), 1);
    // Back in the field, typing replaces again.
    Feed(box, Keys("3"));
    EXPECT_EQ(box.FieldText(1), "3 ");
}

TEST(DialogBoxTest, WhatClosesTheDialog) {
    struct Case {
        const char* what;
        std::vector<KeyEvent> keys;
        int result;
    } cases[] = {
        {"enter in the field: the default button", {Press(Key::Enter)}, 4},
        {"enter on Cancel", {Press(Key::Tab), Press(Key::Tab), Press(Key::Enter)}, 5},
        {"enter on Set", {Press(Key::Tab), Press(Key::Enter)}, 4},
        {"blank on Cancel", {Press(Key::ShiftTab), Typed(' ')}, 5},
        {"esc", {Press(Key::Escape)}, -1},
        {"esc after typing", {Typed('3'), Press(Key::Escape)}, -1},
    };
    for (const Case& c : cases) {
        ColorDialog dialog;
        DialogBox box = dialog.Box();
        Outcome outcome = Outcome::Open;
        // Only the last key's outcome is kept, so a case tests the key that ends its list.
        for (const KeyEvent& key : c.keys) outcome = box.Handle(key);
        EXPECT_EQ(outcome, Outcome::Closed) << c.what;
        // The result is the index of the button pressed, or -1 for Esc, whatever had been typed by
        // then.
        EXPECT_EQ(box.Result(), c.result) << c.what;
    }
    ColorDialog dialog;
    DialogBox box = dialog.Box();
    // F1 is passed up to the caller to show the help; the dialog does not close over it.
    EXPECT_EQ(box.Handle(Press(Key::F1)), Outcome::Help);
}

TEST(DialogBoxTest, EditedTextGoesBackIntoTheFieldsData) {
    ColorDialog dialog;
    DialogBox box = dialog.Box();
    Feed(box, Keys("7x"));
    ASSERT_EQ(box.Handle(Press(Key::Enter)), Outcome::Closed);
    // A copy takes the text, so that the items the box was built from stay as the standard to
    // compare with below.
    std::vector<FarDialogItem> items = dialog.items;
    box.WriteBack(items.data(), static_cast<int>(items.size()));
    EXPECT_STREQ(items[1].Data, "7 ");
    // This compares pointers, not texts: writing back must leave the mask's address alone.
    EXPECT_EQ(items[1].Mask, kMask);
    for (int i : {0, 2, 3, 4, 5}) EXPECT_STREQ(items[i].Data, dialog.items[i].Data) << i;
}

TEST(DialogBoxTest, FocusAskedForAndHotKeysOfButtons) {
    ColorDialog dialog;
    std::strcpy(dialog.items[4].Data, "&Yes");
    std::strcpy(dialog.items[5].Data, "&No");
    // Without this request the focus would start in the field, item 1.
    dialog.items[5].Focus = 1;
    DialogBox box = dialog.Box();
    EXPECT_EQ(box.Focus(), 5);
    Canvas canvas(80, 25);
    box.Draw(canvas);
    int row = 0;
    int column = 0;
    ASSERT_TRUE(terminal_test::Find(canvas, "[ No ]", row, column));
    // The ampersand is not drawn; it marks the letter after it, here the N two columns past the
    // bracket, which has a color of its own even on the focused button.
    EXPECT_EQ(canvas.At(row, column + 2).attribute, standin::kDialogButtonFocusedHot);
    EXPECT_EQ(canvas.At(row, column + 3).attribute, standin::kDialogButtonFocused);
    ASSERT_TRUE(terminal_test::Find(canvas, "{ Yes }", row, column));
    EXPECT_EQ(canvas.At(row, column + 2).attribute, standin::kDialogHot);
    // A small y presses "&Yes" at once, though the focus is on the other button.
    EXPECT_EQ(box.Handle(Typed('y')), Outcome::Closed);
    EXPECT_EQ(box.Result(), 4);
}

TEST(DialogBoxTest, PlainFieldTakesAnyTextWithinItsWidth) {
    ColorDialog dialog;
    dialog.items[1].Flags = 0;
    dialog.items[1].X2 = 8;  // four columns
    // The flag and the call's mask both have to go for the field to be a plain one.
    dialog.call.masks[1] = "";
    DialogBox box = dialog.Box();
    Feed(box, Keys("ab-cd"));
    // The dash, which the mask refused, is taken now; the fifth character is dropped because the
    // field has four columns.
    EXPECT_EQ(box.FieldText(1), "ab-c");
}

}  // namespace
