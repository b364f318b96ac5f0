/*
 * Turns a rendered window into one UTF-8 string, either as plain text or with color sequences.
 * Both renderers walk the cells row by row and take characters from CellGlyph, which chooses the
 * cell's field by the host's text units. They hold no state between calls and leave the writing to
 * the caller.
 */
#include "Output.hpp"

#include <algorithm>

#include "Glyphs.hpp"
#include "Palette.hpp"

namespace standin {

char32_t CellGlyph(const hostsim::Cell& cell, hostsim::TextUnits units) {
    return units == hostsim::TextUnits::Utf16 ? cell.glyph
                                              : ByteGlyph(static_cast<unsigned char>(cell.ch));
}

std::string RenderPlain(const hostsim::Screen& window, hostsim::TextUnits units, int rows,
                        const std::string& markGlyph) {
    std::string text;
    // A `rows` of zero or less gives an empty string.
    for (int row = 0; row < std::min(rows, window.Height()); ++row) {
        std::string line;
        for (int column = 0; column < window.Width(); ++column) {
            const hostsim::Cell& cell = window.At(row, column);
            if (hostsim::IsMarkAttribute(cell.attribute)) {
                line += markGlyph;
            } else {
                AppendUtf8(line, CellGlyph(cell, units));
            }
        }
        // In a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

std::string RenderAnsi(const hostsim::Screen& window, hostsim::TextUnits units) {
    std::string text;
    for (int row = 0; row < window.Height(); ++row) {
        // -1 equals no attribute byte, so a row's first cell sets its colors again after the reset
        // that ended the row before.
        int current = -1;
        for (int column = 0; column < window.Width(); ++column) {
            const hostsim::Cell& cell = window.At(row, column);
            if (cell.attribute != current) {
                text += AnsiSgr(cell.attribute);
                current = cell.attribute;
            }
            // A mark's character would be drawn in its background's color anyway.
            const bool mark = hostsim::IsMarkAttribute(cell.attribute);
            AppendUtf8(text, mark ? U' ' : CellGlyph(cell, units));
        }
        text += "\x1b[0m\n";
    }
    return text;
}

}  // namespace standin
