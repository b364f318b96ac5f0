/*
 * Translates between code page bytes, the glyphs that stand for them and UTF-8 text, and takes the
 * hot-key mark out of menu texts. Two tables and the ASCII range between them give each byte its
 * glyph; the ways back search for the glyph instead of keeping a second table. UTF-8 is decoded
 * one character at a time, and a byte that does not decode falls back to its code page glyph. No
 * state is kept between calls.
 */
#include "Glyphs.hpp"

#include <cctype>

#include "Utf.hpp"

namespace standin {

namespace {
// Glyphs of the OEM code page for the control bytes 0-31 and for 128-255,
// one row of the code page a line.
// clang-format off
constexpr char32_t kControls[32] = {
    kNulGlyph, U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►',      U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};
// The position is the meaning: entry i belongs to byte 128 + i, so 'é' at index 2 is byte 130.
// Lookups in both directions rely on this order.
constexpr char32_t kHigh[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on
}  // namespace

char32_t ByteGlyph(unsigned char byte) {
    if (byte < 32) return kControls[byte];
    if (byte == 127) return U'⌂';
    if (byte < 128) return byte;
    return kHigh[byte - 128];
}

// Refuses the glyphs of bytes 0-31 and 127, which Utf8AsBytes does accept. On false `byte` keeps
// its old value.
bool GlyphByte(char32_t glyph, char& byte) {
    if (glyph >= 32 && glyph < 127) {
        byte = static_cast<char>(glyph);
        return true;
    }
    for (int i = 0; i < 128; ++i) {
        if (kHigh[i] == glyph) {
            byte = static_cast<char>(128 + i);
            return true;
        }
    }
    return false;
}

void AppendUtf8(std::string& out, char32_t glyph) { out += hostsim::ToUtf8(glyph); }

std::string Utf8(char32_t glyph) {
    std::string out;
    AppendUtf8(out, glyph);
    return out;
}

bool DecodeFirstUtf8(const std::string& text, char32_t& glyph) {
    if (text.empty()) return false;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    int length = lead < 0x80         ? 1
                 : (lead >> 5) == 6  ? 2
                 : (lead >> 4) == 14 ? 3
                 : (lead >> 3) == 30 ? 4
                                     : 0;
    if (length == 0 || static_cast<int>(text.size()) < length) return false;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. E2 90 80 starts as 2, becomes 0x90 and ends as 0x2400.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next >> 6) != 2) return false;
        value = (value << 6) | (next & 0x3F);
    }
    glyph = value;
    return true;
}

std::u32string DecodeUtf8(const std::string& text, std::vector<std::size_t>* starts) {
    std::u32string glyphs;
    std::size_t at = 0;
    while (at < text.size()) {
        if (starts != nullptr) starts->push_back(at);
        char32_t glyph;
        if (DecodeFirstUtf8(text.substr(at, 4), glyph)) {
            at += Utf8(glyph).size();
        } else {
            // One bad byte is consumed alone, so the loop moves on and decoding resumes at the
            // next byte: C3 41 gives '├' and then 'A'.
            glyph = ByteGlyph(static_cast<unsigned char>(text[at++]));
        }
        glyphs += glyph;
    }
    return glyphs;
}

int CellCount(const std::string& text) { return static_cast<int>(DecodeUtf8(text).size()); }

std::string BytesAsUtf8(const std::string& bytes) {
    std::string text;
    for (char ch : bytes) AppendUtf8(text, ByteGlyph(static_cast<unsigned char>(ch)));
    return text;
}

std::string Utf8AsBytes(const std::string& text) {
    std::string bytes;
    for (char32_t glyph : DecodeUtf8(text)) {
        char byte = '?';
        // Goes through ByteGlyph for all 256 values, so the control glyphs find their bytes again.
        // A raw line feed is no glyph of the table and becomes '?'.
        for (int value = 0; value < 256; ++value) {
            if (ByteGlyph(static_cast<unsigned char>(value)) == glyph) {
                byte = static_cast<char>(value);
                break;
            }
        }
        bytes += byte;
    }
    return bytes;
}

HotText ParseHotText(const std::string& marked) {
    HotText hot;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == '&' && hot.hotIndex < 0 && i + 1 < marked.size()) {
            // The index is taken before the hot character is appended, which the next round does:
            // "Save &As" gives "Save As", index 5 and key 'a'. Later ampersands and one at the
            // very end stay in the text.
            hot.hotIndex = static_cast<int>(hot.text.size());
            hot.hotKey = static_cast<char>(std::tolower(static_cast<unsigned char>(marked[i + 1])));
            continue;
        }
        hot.text += marked[i];
    }
    return hot;
}

// The index is tested first because a text without a hot key holds 0 as its key. The casts keep
// bytes above 127 from reaching tolower as negative values.
bool MatchesHotKey(const HotText& text, char typed) {
    return text.hotIndex >= 0 && std::tolower(static_cast<unsigned char>(typed)) ==
                                     static_cast<unsigned char>(text.hotKey);
}

}  // namespace standin
