#include "Output.hpp"

#include <algorithm>

#include "Glyphs.hpp"
#include "Palette.hpp"

namespace standin {

std::string RenderPlain(const hostsim::Screen& window, int rows, const std::string& markGlyph) {
    std::string text;
    for (int row = 0; row < std::min(rows, window.Height()); ++row) {
        std::string line;
        for (int column = 0; column < window.Width(); ++column) {
            const hostsim::Cell& cell = window.At(row, column);
            if (hostsim::IsMarkAttribute(cell.attribute)) {
                line += markGlyph;
            } else {
                AppendUtf8(line, ByteGlyph(static_cast<unsigned char>(cell.ch)));
            }
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

std::string RenderAnsi(const hostsim::Screen& window) {
    std::string text;
    for (int row = 0; row < window.Height(); ++row) {
        int current = -1;
        for (int column = 0; column < window.Width(); ++column) {
            const hostsim::Cell& cell = window.At(row, column);
            if (cell.attribute != current) {
                text += AnsiSgr(cell.attribute);
                current = cell.attribute;
            }
            // A mark's character would be drawn in its background's color anyway.
            const bool mark = hostsim::IsMarkAttribute(cell.attribute);
            AppendUtf8(text, mark ? U' ' : ByteGlyph(static_cast<unsigned char>(cell.ch)));
        }
        text += "\x1b[0m\n";
    }
    return text;
}

}  // namespace standin
