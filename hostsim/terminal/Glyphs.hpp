// How the console shows the host's single-byte text: every byte one cell,
// drawn as its glyph in the OEM code page (CP437).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace standin {

// NUL has no glyph in the code page; it shows as the control picture for NUL
// (U+2400), so it is seen and still takes one cell.
constexpr char32_t kNulGlyph = U'\u2400';

char32_t ByteGlyph(unsigned char byte);
// The byte whose glyph a typed character is; false when the code page has none.
bool GlyphByte(char32_t glyph, char& byte);

void AppendUtf8(std::string& out, char32_t glyph);
std::string Utf8(char32_t glyph);
// The first character of UTF-8 text; false when the text is empty or malformed.
bool DecodeFirstUtf8(const std::string& text, char32_t& glyph);
// The glyphs of UTF-8 text, a byte that is no part of a character as its code
// page glyph; and each glyph's first byte.
std::u32string DecodeUtf8(const std::string& text, std::vector<std::size_t>* starts = nullptr);
// Cells UTF-8 text takes: one a glyph.
int CellCount(const std::string& text);
// The single-byte host's text as UTF-8, each byte its code page glyph; and
// back, a glyph the code page lacks as '?'.
std::string BytesAsUtf8(const std::string& bytes);
std::string Utf8AsBytes(const std::string& text);

// A menu or dialog text (UTF-8) with its hot key: "&Color..." shows as
// "Color..." with the 'C' highlighted and answering to c or C.
struct HotText {
    std::string text;
    int hotIndex = -1;  // the hot glyph's first byte in `text`, -1 when there is none
    char hotKey = 0;    // lower case
};
HotText ParseHotText(const std::string& marked);
bool MatchesHotKey(const HotText& text, char typed);

}  // namespace standin
