// The editor window as the user sees it: one character and one console
// attribute per cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Editor.hpp"

namespace hostsim {

// The host's editor text: light cyan on blue.
constexpr std::uint8_t kTextAttribute = 0x1B;

struct Cell {
    char ch = ' ';          // the 1.x host's byte; '?' for a character beyond ASCII
    char32_t glyph = U' ';  // the character drawn
    std::uint8_t attribute = kTextAttribute;
};

// A solid block of one palette color 1 to 15: the same index in both halves.
bool IsMarkAttribute(std::uint8_t attribute);

class Screen {
  public:
    Screen(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const Cell& At(int row, int column) const { return cells_.at(row * width_ + column); }
    Cell& At(int row, int column) { return cells_.at(row * width_ + column); }

    std::string Text(int row) const;
    // The row's characters as UTF-8.
    std::string Glyphs(int row) const;
    // Columns of the row drawn as marks.
    std::vector<int> MarkColumns(int row) const;
    // The window as text, a mark shown as '#', for failure messages.
    std::string Picture() const;

  private:
    int width_;
    int height_;
    std::vector<Cell> cells_;
};

// The console attribute a Unicode range paints over `under`: each half is
// taken from a palette index (low 4 bits) when its INDEX flag is set, else
// from the nearest of the 16 console colors; a half with alpha 0 leaves the
// cell's own. The console cannot blend, so alpha from 0x80 up replaces and
// below it keeps.
std::uint8_t AttributeOf(const unicode::FarColor& color, std::uint8_t under);

// Draws the window the way the host does: tabs expanded, scrolled by the left
// column, ranges over the text in the order the line keeps them, a range at
// the line's length in the cell after its last character. In UTF-16 units a
// surrogate pair is one cell showing its character, and a lone surrogate one
// cell showing U+FFFD; in UTF-32 no code point shows as U+FFFD. Every character
// takes one cell, wide ones too. far2l's ranges paint their low 16 bits'
// attribute, as a terminal without true color shows them; one added with
// ECF_TAB1 that ends on a tab covers only the tab's first cell.
Screen Render(const Editor& editor);

}  // namespace hostsim
