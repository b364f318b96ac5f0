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
    for (int row = 0; row < screen.Height(); ++row) {
        int line = editor.TopLine() + row;
        if (line >= editor.LineCount()) break;
        const std::string& text = editor.Line(line);
        // Whole line first, then the window's slice of it.
        int length = static_cast<int>(text.size());
        int lineWidth = editor.ColumnOf(line, length);
        std::vector<Cell> cells(lineWidth);
        for (int pos = 0; pos < length; ++pos) {
            int from = editor.ColumnOf(line, pos);
            int to = editor.ColumnOf(line, pos + 1);
            char ch = text[pos] == '\t' ? ' ' : text[pos];
            for (int column = from; column < to; ++column) cells[column].ch = ch;
        }
        for (const ColorRange& range : editor.Ranges(line)) {
            if (range.start < 0 || range.end < range.start) continue;
            int from = editor.ColumnOf(line, range.start);
            // Nothing past the window's right edge is drawn.
            int to = std::min(editor.ColumnOf(line, range.end + 1),
                              editor.LeftPos() + screen.Width());
            if (int(cells.size()) < to) cells.resize(to);
            for (int column = from; column < to; ++column) {
                cells[column].attribute = static_cast<std::uint8_t>(range.color & 0xFF);
            }
        }
        for (int column = 0; column < screen.Width(); ++column) {
            int source = editor.LeftPos() + column;
            if (source < int(cells.size())) screen.At(row, column) = cells[source];
        }
    }
    return screen;
}

}  // namespace hostsim
