#include "Screen.hpp"

#include <algorithm>

namespace hostsim {

bool IsMarkAttribute(std::uint8_t attribute) { return attribute != 0 && attribute % 17 == 0; }

Screen::Screen(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), cells_(width_ * height_) {}

std::string Screen::Text(int row) const {
    std::string text;
    for (int column = 0; column < width_; ++column) text += At(row, column).ch;
    return text;
}

std::vector<int> Screen::MarkColumns(int row) const {
    std::vector<int> columns;
    for (int column = 0; column < width_; ++column) {
        if (IsMarkAttribute(At(row, column).attribute)) columns.push_back(column);
    }
    return columns;
}

std::string Screen::Picture() const {
    std::string picture;
    for (int row = 0; row < height_; ++row) {
        for (int column = 0; column < width_; ++column) {
            const Cell& cell = At(row, column);
            picture += IsMarkAttribute(cell.attribute) ? '#' : cell.ch;
        }
        picture += '\n';
    }
    return picture;
}

Screen Render(const Editor& editor) {
    Screen screen(editor.Width(), editor.Height());
    const int left = editor.LeftPos();
    const int right = left + screen.Width();  // the first column past the window
    for (int row = 0; row < screen.Height(); ++row) {
        int line = editor.TopLine() + row;
        if (line >= editor.LineCount()) break;
        const std::string& text = editor.Line(line);
        // One pass up to the right edge: a very long line costs no more than
        // the part of it left of the window.
        int column = 0;
        for (std::size_t pos = 0; pos < text.size() && column < right; ++pos) {
            int next = editor.ColumnAfter(text[pos], column);
            char ch = text[pos] == '\t' ? ' ' : text[pos];
            for (int at = std::max(column, left); at < std::min(next, right); ++at) {
                screen.At(row, at - left).ch = ch;
            }
            column = next;
        }
        for (const ColorRange& range : editor.Ranges(line)) {
            if (range.start < 0 || range.end < range.start) continue;
            // Positions this far out lie past the right edge whatever the tabs;
            // cut there, so huge ones cannot overflow the column arithmetic.
            const int farthest =
                static_cast<int>(std::min<std::size_t>(text.size(), 1 << 28)) + right;
            if (range.start > farthest) continue;
            int from = std::max(editor.ColumnOf(line, range.start), left);
            // Nothing past the window's right edge is drawn.
            int to = std::min(editor.ColumnOf(line, std::min(range.end, farthest) + 1), right);
            for (int at = from; at < to; ++at) {
                screen.At(row, at - left).attribute = static_cast<std::uint8_t>(range.color & 0xFF);
            }
        }
    }
    return screen;
}

}  // namespace hostsim
