/*
 * Draws the visible window of an Editor into a grid of cells and reads that grid back as text,
 * glyphs, marked columns or a picture. Render goes row by row, placing the characters first and
 * then laying the line's color ranges over them in order, so a later range covers an earlier one.
 * For UTF-16 editors AttributeOf mixes each range's color with what the cell already holds, which
 * makes that order matter for see-through colors as well.
 */
#include "Screen.hpp"

#include <algorithm>

#include "Utf.hpp"

namespace hostsim {

// A multiple of 17 has equal halves, that is, foreground and background alike: 0x44 is 4 * 17.
// Zero also has equal halves but does not count as a mark.
bool IsMarkAttribute(std::uint8_t attribute) { return attribute != 0 && attribute % 17 == 0; }

Screen::Screen(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), cells_(width_ * height_) {}

// One byte a column, so an index into the result is a column. That does not hold for Glyphs, where
// a character may take several bytes of UTF-8.
std::string Screen::Text(int row) const {
    std::string text;
    for (int column = 0; column < width_; ++column) text += At(row, column).ch;
    return text;
}

std::string Screen::Glyphs(int row) const {
    std::string text;
    for (int column = 0; column < width_; ++column) text += ToUtf8(At(row, column).glyph);
    return text;
}

std::vector<int> Screen::MarkColumns(int row) const {
    std::vector<int> columns;
    for (int column = 0; column < width_; ++column) {
        if (IsMarkAttribute(At(row, column).attribute)) columns.push_back(column);
    }
    return columns;
}

// A marked cell shows as '#' in place of its glyph. Every row, the last included, ends in a line
// feed.
std::string Screen::Picture() const {
    std::string picture;
    for (int row = 0; row < height_; ++row) {
        for (int column = 0; column < width_; ++column) {
            const Cell& cell = At(row, column);
            picture += IsMarkAttribute(cell.attribute) ? std::string("#") : ToUtf8(cell.glyph);
        }
        picture += '\n';
    }
    return picture;
}

namespace {

constexpr std::uint32_t kAlphaShift = 24;

// The console color nearest to an RGB value (red in the low byte).
int NearestConsoleColor(std::uint32_t rgb) {
    const int red = rgb & 0xFF, green = (rgb >> 8) & 0xFF, blue = (rgb >> 16) & 0xFF;
    const int brightest = std::max({red, green, blue});
    // Each channel of at least 0x80 sets its bit, and a brightest channel above 0xC0 adds the
    // intensity bit. Pure red 0x0000FF gives 4 + 8 = 12; grey 0x808080 gives 7.
    int color = (red >= 0x80 ? 4 : 0) | (green >= 0x80 ? 2 : 0) | (blue >= 0x80 ? 1 : 0);
    if (brightest > 0xC0) color |= 8;
    return color;
}

// The top byte is the opacity: below 0x80 the color under it stays, otherwise the new one replaces
// it whole. There is no blending in between.
int Half(std::uint32_t value, bool indexed, int under) {
    if ((value >> kAlphaShift) < 0x80) return under;
    return indexed ? int(value & 0x0F) : NearestConsoleColor(value & 0xFFFFFF);
}

}  // namespace

// The halves are settled separately: over 0x1F, an opaque foreground of index 14 with a
// transparent background gives 0x1E.
std::uint8_t AttributeOf(const unicode::FarColor& color, std::uint8_t under) {
    const int fg =
        Half(color.ForegroundColor, (color.Flags & unicode::FCF_FG_INDEX) != 0, under & 0x0F);
    const int bg =
        Half(color.BackgroundColor, (color.Flags & unicode::FCF_BG_INDEX) != 0, under >> 4);
    return static_cast<std::uint8_t>(bg << 4 | fg);
}

Screen Render(const Editor& editor) {
    Screen screen(editor.Width(), editor.Height());
    const bool wide = editor.Units() == TextUnits::Utf16;
    const bool points = editor.Units() == TextUnits::Utf32;
    const int left = editor.LeftPos();
    const int right = left + screen.Width();  // the first column past the window
    for (int row = 0; row < screen.Height(); ++row) {
        int line = editor.TopLine() + row;
        // Rows below the last line keep the cells the Screen was made with.
        if (line >= editor.LineCount()) break;
        const std::string& bytes = editor.Line(line);
        const std::u16string& units = editor.WideLine(line);
        const std::u32string& codes = editor.Utf32Line(line);
        const std::size_t length = static_cast<std::size_t>(editor.Length(line));
        // One pass up to the right edge: a very long line costs no more than
        // the part of it left of the window.
        int column = 0;
        for (std::size_t pos = 0; pos < length && column < right; ++pos) {
            char32_t glyph;
            if (points) {
                glyph = IsCodePoint(codes[pos]) ? codes[pos] : 0xFFFD;
            } else if (!wide) {
                glyph = static_cast<unsigned char>(bytes[pos]);
            } else if (IsHighSurrogate(units[pos]) && pos + 1 < length &&
                       IsLowSurrogate(units[pos + 1])) {
                // A surrogate pair joins into one code point: D83D DE00 gives 0x10000 + 0xF400 +
                // 0x200 = 0x1F600. Stepping over the second half makes the pair take one cell.
                glyph = 0x10000 + ((char32_t(units[pos]) - 0xD800) << 10) +
                        (char32_t(units[pos + 1]) - 0xDC00);
                ++pos;
            } else if (IsHighSurrogate(units[pos]) || IsLowSurrogate(units[pos])) {
                glyph = 0xFFFD;
            } else {
                glyph = units[pos];
            }
            const bool tab = glyph == U'\t';
            // A tab runs to the next multiple of the tab size: from column 5 with size 4 to column
            // 8, and from column 8 to 12.
            int next = tab ? (column / editor.TabSize() + 1) * editor.TabSize() : column + 1;
            char ch = tab                ? ' '
                      : (wide || points) ? (glyph < 0x80 ? char(glyph) : '?')
                                         : bytes[pos];
            // Columns count from the start of the line, so text left of the window is measured but
            // not drawn. A tab across the left edge fills just its visible part.
            for (int at = std::max(column, left); at < std::min(next, right); ++at) {
                screen.At(row, at - left).ch = ch;
                screen.At(row, at - left).glyph = tab ? U' ' : glyph;
            }
            column = next;
        }
        for (const ColorRange& range : editor.Ranges(line)) {
            if (range.start < 0 || range.end < range.start) continue;
            // Positions this far out lie past the right edge whatever the tabs;
            // cut there, so huge ones cannot overflow the column arithmetic.
            const int farthest = static_cast<int>(std::min<std::size_t>(length, 1 << 28)) + right;
            if (range.start > farthest) continue;
            int from = std::max(editor.ColumnOf(line, range.start), left);
            // Nothing past the window's right edge is drawn.
            int to = std::min(editor.ColumnOf(line, std::min(range.end, farthest) + 1), right);
            // far2l's ECF_TAB1: a range ending on a tab covers only the tab's first cell.
            if (range.tab1 && points && range.end >= 0 && std::size_t(range.end) < length &&
                codes[range.end] == U'\t') {
                to = std::min(editor.ColumnOf(line, range.end) + 1, right);
            }
            // A range ending on the first half of a surrogate pair still covers its cell.
            if (to <= from && from < right && editor.ColumnOf(line, range.start) >= left) {
                to = from + 1;
            }
            for (int at = from; at < to; ++at) {
                Cell& cell = screen.At(row, at - left);
                cell.attribute = wide ? AttributeOf(range.farColor, cell.attribute)
                                      : static_cast<std::uint8_t>(range.color & 0xFF);
            }
        }
    }
    return screen;
}

}  // namespace hostsim
