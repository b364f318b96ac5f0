/*
 * Paints text, fills and frames into a row-major grid of cells, and reads rows back as UTF-8 or as
 * the columns that carry a mark. Drawing goes through Put, which drops cells outside the grid, so
 * the other methods loop over their full extent without bounds checks. Later writes replace
 * earlier ones, so backgrounds must be painted before what lies on them.
 */
#include "Canvas.hpp"

#include <algorithm>

#include "Screen.hpp"

namespace standin {

Rect Centered(int screenWidth, int screenHeight, int width, int height) {
    // Rect takes top, left, height, width, the reverse of the parameters. An odd spare cell falls
    // right or below: width 35 on 80 columns starts at 22, leaving 23. An oversized box starts at
    // 0, keeping its top left corner visible.
    return Rect{std::max(0, (screenHeight - height) / 2), std::max(0, (screenWidth - width) / 2),
                height, width};
}

Canvas::Canvas(int width, int height, std::uint8_t attribute)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      cells_(static_cast<std::size_t>(width_) * height_, Glyph{U' ', attribute}) {}

void Canvas::Put(int row, int column, char32_t ch, std::uint8_t attribute) {
    // Without this check column 80 of an 80-column row would land in the first cell of the next
    // row.
    if (!Inside(row, column)) return;
    cells_[row * width_ + column] = Glyph{ch, attribute};
}

int Canvas::Write(int row, int column, const std::string& text, std::uint8_t attribute) {
    // The column advances for clipped cells too, so the result may lie beyond the right edge.
    for (char ch : text) Put(row, column++, ByteGlyph(static_cast<unsigned char>(ch)), attribute);
    return column;
}

int Canvas::WriteUtf8(int row, int column, const std::string& text, std::uint8_t attribute) {
    for (char32_t glyph : DecodeUtf8(text)) Put(row, column++, glyph, attribute);
    return column;
}

int Canvas::WriteHot(int row, int column, const HotText& text, std::uint8_t attribute,
                     std::uint8_t hotAttribute) {
    std::vector<std::size_t> starts;
    const std::u32string glyphs = DecodeUtf8(text.text, &starts);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // hotIndex is matched against the glyph's entry in starts, not its number i; if none
        // matches, no glyph is hot.
        const bool hot = static_cast<int>(starts[i]) == text.hotIndex;
        Put(row, column++, glyphs[i], hot ? hotAttribute : attribute);
    }
    return column;
}

void Canvas::Fill(const Rect& area, std::uint8_t attribute) {
    for (int row = area.top; row <= area.Bottom(); ++row) {
        for (int column = area.left; column <= area.Right(); ++column) {
            Put(row, column, U' ', attribute);
        }
    }
}

void Canvas::DoubleFrame(const Rect& area, std::uint8_t attribute, const std::string& title) {
    if (area.width < 2 || area.height < 2) return;
    for (int column = area.left + 1; column < area.Right(); ++column) {
        Put(area.top, column, U'═', attribute);
        Put(area.Bottom(), column, U'═', attribute);
    }
    for (int row = area.top + 1; row < area.Bottom(); ++row) {
        Put(row, area.left, U'║', attribute);
        Put(row, area.Right(), U'║', attribute);
    }
    Put(area.top, area.left, U'╔', attribute);
    Put(area.top, area.Right(), U'╗', attribute);
    Put(area.Bottom(), area.left, U'╚', attribute);
    Put(area.Bottom(), area.Right(), U'╝', attribute);
    if (title.empty()) return;
    // " Title ", cut to fit between the corners.
    std::u32string shown = U" " + DecodeUtf8(title) + U" ";
    const int room = area.width - 2;
    if (static_cast<int>(shown.size()) > room) shown.resize(std::max(0, room));
    // In a 20-wide frame "Menu" takes 6 of 18 cells and starts at left + 7.
    int column = area.left + 1 + (room - static_cast<int>(shown.size())) / 2;
    for (char32_t glyph : shown) Put(area.top, column++, glyph, attribute);
}

void Canvas::Separator(int row, int left, int right, std::uint8_t attribute) {
    for (int column = left + 1; column < right; ++column) Put(row, column, U'─', attribute);
    Put(row, left, U'╟', attribute);
    Put(row, right, U'╢', attribute);
}

std::string Canvas::Text(int row) const {
    std::string text;
    // Unlike Put, At throws for a row outside a non-empty grid.
    for (int column = 0; column < width_; ++column) AppendUtf8(text, At(row, column).ch);
    return text;
}

std::vector<int> Canvas::MarkColumns(int row) const {
    std::vector<int> columns;
    for (int column = 0; column < width_; ++column) {
        if (hostsim::IsMarkAttribute(At(row, column).attribute)) columns.push_back(column);
    }
    return columns;
}

}  // namespace standin
