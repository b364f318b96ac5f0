/*
 * Applies editing keys to the host's editor and paints its window onto a canvas. ApplyEditorKey
 * changes text and cursor through the editor's own calls, then FollowCursor scrolls sideways so
 * that the cursor column is in view. PaintEditor puts the status text in row 0 and the rendered
 * window below it. Positions count characters in a line while columns count screen cells, and the
 * code converts between them with ColumnOf and PositionAtColumn.
 */
#include "EditorView.hpp"

#include <algorithm>

#include "Output.hpp"

namespace standin {

using hostsim::Editor;

// Scrolls no further than needed: with a width of 80 and left 0, column 85 moves left to 6, making
// it the last one shown. The top line is passed on as it is.
void FollowCursor(Editor& editor) {
    const int column = editor.ColumnOf(editor.CurLine(), editor.CurPos());
    int left = editor.LeftPos();
    if (column < left) {
        left = column;
    } else if (editor.Width() > 0 && column >= left + editor.Width()) {
        left = column - editor.Width() + 1;
    }
    editor.Place(editor.CurLine(), editor.CurPos(), editor.TopLine(), left);
}

// Returns false for a key it does not handle, leaving the editor alone. Line, position and length
// are read before any edit, so the cases below reason about the state before the key.
bool ApplyEditorKey(Editor& editor, const KeyEvent& key) {
    const int line = editor.CurLine();
    const int pos = editor.CurPos();
    const int count = editor.LineCount();
    // At least one, so paging still moves in a window with no height.
    const int page = std::max(1, editor.Height());
    const int length = editor.Length(line);
    int top = editor.TopLine();
    // Up and down keep the screen column, as far as the other line allows.
    auto sameColumn = [&](int target) {
        return editor.PositionAtColumn(target, editor.ColumnOf(line, pos));
    };
    // Reads `top` when called, so a case that scrolls has to set it first.
    auto moveTo = [&](int targetLine, int targetPos) {
        editor.Place(targetLine, targetPos, top, editor.LeftPos());
    };
    switch (key.key) {
        case Key::Up:
            if (line > 0) moveTo(line - 1, sameColumn(line - 1));
            break;
        case Key::Down:
            if (line + 1 < count) moveTo(line + 1, sameColumn(line + 1));
            break;
        case Key::Left:
            if (pos > 0) moveTo(line, pos - 1);
            break;
        case Key::Right:
            // There is no stop at the line's end: the cursor may stand beyond the text, which
            // Backspace and Delete allow for.
            moveTo(line, pos + 1);
            break;
        case Key::Home:
            moveTo(line, 0);
            break;
        case Key::End:
            moveTo(line, length);
            break;
        case Key::CtrlHome:
            top = 0;
            moveTo(0, 0);
            break;
        case Key::CtrlEnd:
            // Puts the last line at the bottom: 100 lines and a page of 24 give top 76. A text
            // shorter than a page starts at 0.
            top = std::max(0, count - page);
            moveTo(count - 1, editor.Length(count - 1));
            break;
        case Key::PageUp: {
            top = std::max(0, top - page);
            const int target = std::max(0, line - page);
            moveTo(target, sameColumn(target));
            break;
        }
        case Key::PageDown: {
            // The top stops at the last full page: from 70 with 100 lines and a page of 24 it goes
            // to 76, not 94. The cursor line is limited on its own.
            top = std::min(top + page, std::max(0, count - page));
            const int target = std::min(count - 1, line + page);
            moveTo(target, sameColumn(target));
            break;
        }
        case Key::Char:
        case Key::Tab: {
            const char typed = key.key == Key::Tab ? '\t' : key.ch;
            // The Unicode host's lines are UTF-8: the key's glyph, not its byte.
            const bool wide = editor.Units() == hostsim::TextUnits::Utf16;
            editor.Insert(
                line, pos,
                wide ? Utf8(ByteGlyph(static_cast<unsigned char>(typed))) : std::string(1, typed));
            moveTo(line, pos + 1);
            break;
        }
        case Key::Enter:
            editor.SplitLine(line, pos);
            moveTo(line + 1, 0);
            break;
        case Key::Backspace:
            if (pos > 0) {
                // Past the end of the line there is nothing to erase.
                if (pos <= length) editor.Erase(line, pos - 1, 1);
                moveTo(line, pos - 1);
            } else if (line > 0) {
                // Taken before the join, since afterwards the old end of the upper line can no
                // longer be told from its length.
                const int joint = editor.Length(line - 1);
                editor.JoinWithNext(line - 1);
                moveTo(line - 1, joint);
            }
            break;
        case Key::Delete:
            if (pos < length) {
                editor.Erase(line, pos, 1);
            } else if (line + 1 < count) {
                // The next line joins at the cursor, blanks filling the gap.
                if (pos > length) editor.Insert(line, pos, "");
                editor.JoinWithNext(line);
            }
            break;
        default:
            return false;
    }
    FollowCursor(editor);
    return true;
}

// Builds the status line with the name on the left and the place at the right edge. Line and
// column are shown counting from 1.
std::string StatusText(const Editor& editor, int width) {
    const std::string place =
        "Line " + std::to_string(editor.CurLine() + 1) + "/" + std::to_string(editor.LineCount()) +
        "  Col " + std::to_string(editor.ColumnOf(editor.CurLine(), editor.CurPos()) + 1);
    const std::string note = editor.Changed() ? "  (changed, not saved)" : "";
    std::string name = editor.FileName();
    // The 3 covers the leading blank, one blank of gap and the trailing blank. With width 80 and a
    // place of 16 characters, 61 remain, so a name of 70 keeps its last 58 behind the dots.
    const int room = width - static_cast<int>(place.size() + note.size()) - 3;
    // A long path keeps its end, where the file's own name is.
    if (static_cast<int>(name.size()) > room) {
        // With room for no more than the dots the name is left out, which also covers a negative
        // room.
        name = room > 3 ? "..." + name.substr(name.size() - (room - 3)) : std::string();
    }
    std::string text = " " + name + note;
    const int gap = width - static_cast<int>(text.size() + place.size()) - 1;
    // The gap is at least one blank, so in a very narrow window the text can run past the width.
    text += std::string(std::max(1, gap), ' ') + place + " ";
    return text;
}

Canvas PaintEditor(const Editor& editor, const hostsim::Screen& window, int width, int height) {
    Canvas canvas(width, height, hostsim::kTextAttribute);
    canvas.Fill(Rect{0, 0, 1, width}, kStatusAttribute);
    canvas.WriteUtf8(0, 0, StatusText(editor, width), kStatusAttribute);
    // Window row 0 goes to canvas row 1, below the status line. Both loops stop at the smaller of
    // window and canvas, so the two sizes need not match.
    for (int row = 0; row < window.Height() && row + 1 < height; ++row) {
        for (int column = 0; column < window.Width() && column < width; ++column) {
            const hostsim::Cell& cell = window.At(row, column);
            canvas.Put(row + 1, column, CellGlyph(cell, editor.Units()), cell.attribute);
        }
    }
    const int row = 1 + editor.CurLine() - editor.TopLine();
    const int column = editor.ColumnOf(editor.CurLine(), editor.CurPos()) - editor.LeftPos();
    // If the cursor lies outside the canvas, its cursor fields keep the values they were created
    // with.
    if (canvas.Inside(row, column)) {
        canvas.cursorRow = row;
        canvas.cursorColumn = column;
    }
    return canvas;
}

}  // namespace standin
