// What the keys do to the editor model, and the status line above the window.
#include <gtest/gtest.h>

#include <vector>

#include "EditorView.hpp"

namespace {

using hostsim::Editor;
using standin::ApplyEditorKey;
using standin::Key;
using standin::KeyEvent;
using standin::Press;
using standin::Typed;

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

// EXPECT_TRUE makes a key that the editor turns down fail the test, so pass only keys it handles.
// The remaining keys are still applied after such a failure.
void Apply(Editor& editor, const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& key : keys) EXPECT_TRUE(ApplyEditorKey(editor, key));
}

// Edits on a small text, from the cursor at line, pos.
struct EditCase {
    const char* what;
    std::vector<std::string> lines;
    int line;
    // May lie past the end of the line: two cases start at 4 in the two characters of "ab".
    int pos;
    std::vector<KeyEvent> keys;
    std::vector<std::string> result;
    int curLine;
    int curPos;
};

// gtest finds this by the argument's type, so it has to stay in the namespace of EditCase. A
// failing case is then reported by its description instead of a dump of the struct's bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.what; }

// The suite needs no state of its own; the test builds a fresh editor for each case, so cases
// cannot affect one another.
class EditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTest, ChangesTheTextInMemoryAndMovesTheCursor) {
    const EditCase& c = GetParam();
    Editor editor(1, "f", c.lines, 40, 10);
    editor.Place(c.line, c.pos, 0, 0);
    Apply(editor, c.keys);
    std::vector<std::string> lines;
    // Reading back by LineCount lets the comparison catch a wrong number of lines after a split or
    // join, not just wrong text.
    for (int i = 0; i < editor.LineCount(); ++i) lines.push_back(editor.Line(i));
    EXPECT_EQ(lines, c.result);
    EXPECT_EQ(editor.CurLine(), c.curLine);
    EXPECT_EQ(editor.CurPos(), c.curPos);
    // Checked for every case, so a key that merely moves the cursor does not belong in this table;
    // the test of moving keys below covers those.
    EXPECT_TRUE(editor.Changed());
}

// Positions count from 0. Typing at 4 in "ab" first fills positions 2 and 3 with blanks, puts 'x'
// at 4 and leaves the cursor at 5. Delete at 4 pads in the same way before joining, which gives
// "ab  cd" with the cursor still at 4. Backspace at the start of "cd" puts the cursor at 2, the
// old length of the line above.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditTest,
    ::testing::Values(
        EditCase{"typing inserts", {"ac"}, 0, 1, {Typed('b')}, {"abc"}, 0, 2},
        EditCase{
            "typing past the end fills with blanks", {"ab"}, 0, 4, {Typed('x')}, {"ab  x"}, 0, 5},
        EditCase{"tab is a character", {"ab"}, 0, 1, {Press(Key::Tab)}, {"a\tb"}, 0, 2},
        EditCase{"backspace erases before the cursor",
                 {"abc"},
                 0,
                 2,
                 {Press(Key::Backspace)},
                 {"ac"},
                 0,
                 1},
        EditCase{"backspace at the start joins with the line above",
                 {"ab", "cd"},
                 1,
                 0,
                 {Press(Key::Backspace)},
                 {"abcd"},
                 0,
                 2},
        EditCase{
            "delete erases under the cursor", {"abc"}, 0, 0, {Press(Key::Delete)}, {"bc"}, 0, 0},
        EditCase{"delete at the end joins the next line",
                 {"ab", "cd"},
                 0,
                 2,
                 {Press(Key::Delete)},
                 {"abcd"},
                 0,
                 2},
        EditCase{"delete past the end joins at the cursor",
                 {"ab", "cd"},
                 0,
                 4,
                 {Press(Key::Delete)},
                 {"ab  cd"},
                 0,
                 4},
        EditCase{"enter splits the line", {"abcd"}, 0, 1, {Press(Key::Enter)}, {"a", "bcd"}, 1, 0},
        EditCase{"enter at the end opens an empty line",
                 {"ab"},
                 0,
                 2,
                 {Press(Key::Enter), Typed('z')},
                 {"ab", "z"},
                 1,
                 1}));

TEST(EditorKeysTest, MovingNeitherChangesTheTextNorMarksItChanged) {
    Editor editor(1, "f", Numbered(50), 20, 5);
    Apply(editor, {Press(Key::Down), Press(Key::Right), Press(Key::End), Press(Key::PageDown),
                   Press(Key::CtrlEnd), Press(Key::Home), Press(Key::PageUp), Press(Key::CtrlHome),
                   Press(Key::Left), Press(Key::Up)});
    EXPECT_FALSE(editor.Changed());
    EXPECT_EQ(editor.Line(0), "line 0");
    // Backspace past the end of a line only moves.
    editor.Place(0, 9, 0, 0);
    Apply(editor, {Press(Key::Backspace)});
    EXPECT_EQ(editor.CurPos(), 8);
    EXPECT_FALSE(editor.Changed());
}

TEST(EditorKeysTest, WindowFollowsTheCursorDownAndUp) {
    // line, top after each key, in a window of 5 rows over 50 lines.
    struct Case {
        Key key;
        int line;
        int top;
    } cases[] = {
        {Key::Down, 1, 0},   {Key::PageDown, 6, 5},  {Key::PageDown, 11, 10},
        {Key::PageUp, 6, 5}, {Key::CtrlEnd, 49, 45}, {Key::PageDown, 49, 45},
        {Key::Up, 48, 45},   {Key::CtrlHome, 0, 0},  {Key::PageUp, 0, 0},
        {Key::Up, 0, 0},
    };
    Editor editor(1, "f", Numbered(50), 20, 5);
    for (const Case& c : cases) {
        // ASSERT rather than EXPECT: the later rows build on this key, so going on after a refusal
        // would report misleading positions.
        ASSERT_TRUE(ApplyEditorKey(editor, Press(c.key)));
        EXPECT_EQ(editor.CurLine(), c.line) << int(c.key);
        EXPECT_EQ(editor.TopLine(), c.top) << int(c.key);
    }
    // Down six times from the top scrolls one line once the cursor leaves the window.
    for (int i = 0; i < 6; ++i) ApplyEditorKey(editor, Press(Key::Down));
    EXPECT_EQ(editor.CurLine(), 6);
    EXPECT_EQ(editor.TopLine(), 2);
}

TEST(EditorKeysTest, WindowScrollsSidewaysPastTheRightEdge) {
    Editor editor(1, "f", {std::string(30, 'a'), "short"}, 10, 3);
    ApplyEditorKey(editor, Press(Key::End));
    // One past the last of the 30 characters. With 10 columns in the window, the left edge has to
    // be 30 - 9 = 21 for the cursor to be visible.
    EXPECT_EQ(editor.CurPos(), 30);
    // The cursor stands in the last column of the window.
    EXPECT_EQ(editor.LeftPos(), 21);
    ApplyEditorKey(editor, Press(Key::Down));
    EXPECT_EQ(editor.CurPos(), 30);  // past the end of "short": the column is kept
    ApplyEditorKey(editor, Press(Key::Home));
    EXPECT_EQ(editor.LeftPos(), 0);
    for (int i = 0; i < 10; ++i) ApplyEditorKey(editor, Press(Key::Right));
    // Columns 0 to 9 fit without scrolling, so the tenth Right, to column 10, is the first that
    // moves the window.
    EXPECT_EQ(editor.LeftPos(), 1);
}

TEST(EditorKeysTest, UpAndDownKeepTheScreenColumnAcrossTabs) {
    Editor editor(1, "f", {"abcdefghij", "\tx", "ab"}, 40, 5);
    editor.Place(0, 9, 0, 0);
    ApplyEditorKey(editor, Press(Key::Down));
    EXPECT_EQ(editor.CurPos(), 2);  // column 9: after the tab (columns 0-7) and 'x'
    // What is carried down is screen column 9, not position 2. "ab" has no tab, so column 9 is
    // position 9 there, past its end.
    ApplyEditorKey(editor, Press(Key::Down));
    EXPECT_EQ(editor.CurPos(), 9);
}

TEST(EditorKeysTest, KeysOfTheHostAreLeftAlone) {
    Editor editor(1, "f", {"a"}, 10, 3);
    // A false result tells the caller that the editor did not use the key. The Apply helper would
    // fail here, since it expects true.
    for (Key key : {Key::F1, Key::F10, Key::F11, Key::Escape, Key::Resize, Key::ShiftTab}) {
        EXPECT_FALSE(ApplyEditorKey(editor, Press(key))) << int(key);
    }
    EXPECT_FALSE(editor.Changed());
}

TEST(StatusLineTest, NameCursorAndANoteOnceChanged) {
    Editor editor(1, "notes.txt", {"ab\tc", "x"}, 60, 5);
    editor.Place(0, 3, 0, 0);
    const std::string before = standin::StatusText(editor, 60);
    // The text is padded to exactly the width asked for.
    EXPECT_EQ(before.size(), 60u);
    EXPECT_EQ(before.find(" notes.txt"), 0u);
    // Position 3 follows "ab" and a tab that reaches up to column 8 counted from 0; the status
    // line counts from 1 and so shows 9.
    EXPECT_NE(before.find("Line 1/2  Col 9 "), std::string::npos) << before;  // after the tab
    EXPECT_EQ(before.find("not saved"), std::string::npos);
    ApplyEditorKey(editor, Typed('z'));
    EXPECT_NE(standin::StatusText(editor, 60).find("(changed, not saved)"), std::string::npos);
}

TEST(StatusLineTest, LongPathKeepsItsEnd) {
    Editor editor(1, "/a/very/long/folder/name/that/goes/on/file.txt", {"x"}, 40, 5);
    // The cut path fills what the rest leaves free: a blank, three dots, 19 characters of path and
    // 17 of position make 40.
    EXPECT_EQ(standin::StatusText(editor, 40), " ...at/goes/on/file.txt Line 1/1  Col 1 ");
}

TEST(PaintEditorTest, StatusAboveTheWindowAndTheCursorWhereTheEditorsIs) {
    // The length 3 is given because the string would otherwise end at the NUL byte.
    Editor editor(1, "f", {std::string("a\0b", 3), "second"}, 12, 3);
    // A one-cell mark at position 6, just past the six characters of "second".
    editor.AddRange(1, {6, 6, 0x44});
    editor.Place(1, 4, 0, 2);
    // The canvas has four rows for a window of three, as the status line takes row 0.
    const standin::Canvas canvas = standin::PaintEditor(editor, hostsim::Render(editor), 12, 4);
    EXPECT_EQ(canvas.At(0, 0).attribute, standin::kStatusAttribute);
    // The NUL byte is a visible glyph in one cell; scrolled by two columns.
    EXPECT_EQ(canvas.At(1, 0).ch, U'b');
    // Only the new canvas shows this move; the checks on the first canvas further down still refer
    // to the cursor at 4 and the scroll of 2.
    editor.Place(0, 0, 0, 0);
    const standin::Canvas unscrolled = standin::PaintEditor(editor, hostsim::Render(editor), 12, 4);
    // Five bytes are three cells here, since U+2400 takes three bytes in UTF-8.
    EXPECT_EQ(unscrolled.Text(1).substr(0, 5), "a\u2400b");
    // Position 6 less the two scrolled columns.
    EXPECT_EQ(canvas.MarkColumns(2), std::vector<int>{4});
    EXPECT_EQ(canvas.cursorRow, 2);
    EXPECT_EQ(canvas.cursorColumn, 2);
    // The text has two lines, so this third window row has no line behind it, yet it is painted in
    // the text color.
    EXPECT_EQ(canvas.At(3, 0).attribute, hostsim::kTextAttribute);
}

}  // namespace
