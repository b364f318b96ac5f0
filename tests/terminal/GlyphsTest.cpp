// The code page's glyphs, UTF-8, hot keys, and drawing into the canvas.
#include <gtest/gtest.h>

#include <set>

#include "Canvas.hpp"
#include "Glyphs.hpp"
#include "TerminalSupport.hpp"

namespace {

using standin::ByteGlyph;
using standin::Canvas;
using standin::GlyphByte;

// A set drops duplicates, so 256 entries mean that no two bytes share a glyph. The way back from
// glyph to byte relies on this.
TEST(GlyphsTest, EveryByteHasAGlyphOfItsOwn) {
    std::set<char32_t> glyphs;
    for (int byte = 0; byte < 256; ++byte)
        glyphs.insert(ByteGlyph(static_cast<unsigned char>(byte)));
    EXPECT_EQ(glyphs.size(), 256u);
    // Byte 0 has the visible sign U+2400, so no cell holds a zero character.
    EXPECT_EQ(glyphs.count(0), 0u);
    struct Case {
        int byte;
        char32_t glyph;
    } cases[] = {{0, U'\u2400'}, {1, U'☺'},    {'A', U'A'},  {127, U'⌂'},
                 {0x80, U'Ç'},   {0xB0, U'░'}, {0xBA, U'║'}, {0xC9, U'╔'},
                 {0xDB, U'█'},   {0xE1, U'ß'}, {0xFA, U'·'}, {0xFF, U'\u00A0'}};
    for (const Case& c : cases) EXPECT_EQ(ByteGlyph(static_cast<unsigned char>(c.byte)), c.glyph);
}

TEST(GlyphsTest, TypedCharactersBecomeTheirBytes) {
    for (int byte = 32; byte < 256; ++byte) {
        if (byte == 127) continue;
        char typed = 0;
        ASSERT_TRUE(GlyphByte(ByteGlyph(static_cast<unsigned char>(byte)), typed)) << byte;
        // The cast matters where char is signed: 0x80 and above would otherwise compare as
        // negative numbers.
        EXPECT_EQ(static_cast<unsigned char>(typed), byte);
    }
    char typed = 0;
    EXPECT_FALSE(GlyphByte(U'€', typed));
    // U+2400 is the glyph of byte 0, but it is refused as typed input, as is a character outside
    // the code page.
    EXPECT_FALSE(GlyphByte(U'\u2400', typed));
}

TEST(GlyphsTest, Utf8BothWays) {
    // One case for each length of UTF-8 sequence, from one byte to four.
    struct Case {
        char32_t glyph;
        const char* bytes;
    } cases[] = {
        {U'a', "a"}, {U'é', "\xC3\xA9"}, {U'═', "\xE2\x95\x90"}, {U'😀', "\xF0\x9F\x98\x80"}};
    for (const Case& c : cases) {
        EXPECT_EQ(standin::Utf8(c.glyph), c.bytes);
        char32_t decoded = 0;
        ASSERT_TRUE(standin::DecodeFirstUtf8(c.bytes, decoded)) << c.bytes;
        EXPECT_EQ(decoded, c.glyph);
    }
    char32_t decoded = 0;
    // In order: empty text, a continuation byte with no lead, a two-byte and a three-byte sequence
    // cut short, and a lead followed by a byte that does not continue it.
    for (const char* bad : {"", "\x80", "\xC3", "\xE2\x95", "\xC3("}) {
        EXPECT_FALSE(standin::DecodeFirstUtf8(bad, decoded)) << bad;
    }
}

TEST(GlyphsTest, HotKeyIsTheCharacterAfterTheAmpersand) {
    struct Case {
        const char* marked;
        const char* text;
        // Counted in the text without its ampersand: 5 for "Show &Marks". It is -1, with key 0,
        // when there is no hot key, as with an ampersand at the very end.
        int index;
        // Kept in lower case; the match with 'S' below shows that typing a capital works too. Only
        // the first ampersand marks a key, so "&a&b" keeps its second one as text.
        char key;
    } cases[] = {{"&Color...", "Color...", 0, 'c'},
                 {"Show &Marks", "Show Marks", 5, 'm'},
                 {"plain", "plain", -1, 0},
                 {"trailing&", "trailing&", -1, 0},
                 {"&a&b", "a&b", 0, 'a'}};
    for (const Case& c : cases) {
        const standin::HotText hot = standin::ParseHotText(c.marked);
        EXPECT_EQ(hot.text, c.text) << c.marked;
        EXPECT_EQ(hot.hotIndex, c.index) << c.marked;
        EXPECT_EQ(hot.hotKey, c.key) << c.marked;
    }
    EXPECT_TRUE(standin::MatchesHotKey(standin::ParseHotText("&Set"), 'S'));
    EXPECT_FALSE(standin::MatchesHotKey(standin::ParseHotText("Set"), 'S'));
}

TEST(CanvasTest, DrawingIsClippedAtTheEdges) {
    Canvas canvas(6, 3);
    // Arguments are row, then column. From column 3 of 6 there is room for "abc".
    canvas.Write(1, 3, "abcdef", 0x1F);
    // Rows -1 and 3 lie outside the rows 0 to 2, so these two calls change nothing.
    canvas.Write(-1, 0, "zz", 0x1F);
    canvas.Put(3, 0, U'x', 0x1F);
    EXPECT_EQ(canvas.Text(1), "   abc");
    EXPECT_EQ(canvas.Text(0), "      ");
    canvas.DoubleFrame(standin::Rect{0, 0, 3, 6}, 0x3F, "a long title");
    EXPECT_EQ(canvas.Text(0), "╔ a l╗");  // the title is cut to fit between the corners
    // The frame draws its border alone: "ab" from the earlier text stays inside, and 'c' gives way
    // to the right edge.
    EXPECT_EQ(canvas.Text(1), "║  ab║");
    EXPECT_EQ(canvas.Text(2), "╚════╝");
}

TEST(CanvasTest, SystemTextInUtf8AndStrayBytesAsGlyphs) {
    Canvas canvas(8, 1);
    // The result counts cells, not bytes: the four bytes make three cells. 0xFF cannot occur in
    // UTF-8, so it is drawn with its code page glyph.
    EXPECT_EQ(canvas.WriteUtf8(0, 0, "é\xFFz", 0x07), 3);
    EXPECT_EQ(canvas.At(0, 0).ch, U'é');
    EXPECT_EQ(canvas.At(0, 1).ch, U'\u00A0');
    EXPECT_EQ(canvas.At(0, 2).ch, U'z');
}

TEST(CanvasTest, CenteredBoxes) {
    const standin::Rect box = standin::Centered(80, 25, 39, 7);
    // (80 - 39) / 2, rounded down.
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 9);
    const standin::Rect tooBig = standin::Centered(20, 5, 39, 7);
    // A box larger than the screen starts at the corner instead of at a negative position.
    EXPECT_EQ(tooBig.left, 0);
    EXPECT_EQ(tooBig.top, 0);
}

}  // namespace
