// The whole terminal screen as the host paints it: one glyph and one console
// attribute per cell, and where the cursor stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Glyphs.hpp"

namespace standin {

struct Glyph {
    char32_t ch = U' ';
    std::uint8_t attribute = 0x07;
};

struct Rect {
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    int Bottom() const { return top + height - 1; }
    int Right() const { return left + width - 1; }
};

// A box of the given size centered on a screen, as the host places menus and
// dialogs whose position is left to it.
Rect Centered(int screenWidth, int screenHeight, int width, int height);

class Canvas {
  public:
    Canvas(int width, int height, std::uint8_t attribute = 0x07);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(int row, int column) const {
        return row >= 0 && row < height_ && column >= 0 && column < width_;
    }
    const Glyph& At(int row, int column) const { return cells_.at(row * width_ + column); }

    // Drawing is clipped at the edges.
    void Put(int row, int column, char32_t ch, std::uint8_t attribute);
    // Single-byte host text, one cell a byte; returns the column after it.
    int Write(int row, int column, const std::string& text, std::uint8_t attribute);
    // Text of the system's own, such as a file name, in UTF-8; a byte that is
    // no part of a character shows as its code page glyph.
    int WriteUtf8(int row, int column, const std::string& text, std::uint8_t attribute);
    // UTF-8 text with its hot key in `hotAttribute`.
    int WriteHot(int row, int column, const HotText& text, std::uint8_t attribute,
                 std::uint8_t hotAttribute);
    void Fill(const Rect& area, std::uint8_t attribute);
    // A double frame around `area`, the title (UTF-8) centered in its top edge.
    void DoubleFrame(const Rect& area, std::uint8_t attribute, const std::string& title = "");
    // A single line across a double frame, joined to its sides.
    void Separator(int row, int left, int right, std::uint8_t attribute);

    // A row as UTF-8, and the columns whose attribute is a mark's.
    std::string Text(int row) const;
    std::vector<int> MarkColumns(int row) const;

    // The terminal cursor; hidden when the row is -1.
    int cursorRow = -1;
    int cursorColumn = -1;

  private:
    int width_;
    int height_;
    std::vector<Glyph> cells_;
};

}  // namespace standin
