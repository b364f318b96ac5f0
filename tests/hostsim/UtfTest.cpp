// The stand-in host's conversions between the editor's UTF-8 and the Unicode
// host's UTF-16: what is not valid becomes U+FFFD, one for each byte that
// starts no sequence and one for each whole sequence of a value not allowed.
#include <gtest/gtest.h>

#include "Utf.hpp"

namespace {

TEST(UtfTest, TextRoundTripsThroughUtf16) {
    for (const char* text : {"", "plain", "Grüße", "Привет", "日本語", "\xF0\x9F\x98\x80 x"}) {
        EXPECT_EQ(hostsim::ToUtf8(hostsim::ToUtf16(text)), text);
    }
    EXPECT_EQ(hostsim::ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
}

TEST(UtfTest, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        const char* bytes;
        std::u16string units;
    } cases[] = {
        {"\x80", u"\uFFFD"},              // a lone continuation byte
        {"a\xC3", u"a\uFFFD"},            // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},    // an overlong form
        {"\xED\xA0\x80", u"\uFFFD"},      // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // past U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        const std::u16string units = hostsim::ToUtf16(c.bytes);
        EXPECT_TRUE(units == c.units) << c.bytes << ": " << units.size() << " units";
    }
}

TEST(UtfTest, LoneSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(hostsim::ToUtf8(std::u16string{u'a', char16_t(0xD800)}), "a\xEF\xBF\xBD");
    EXPECT_EQ(hostsim::ToUtf8(std::u16string{char16_t(0xDC00), u'b'}),
              "\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(hostsim::ToUtf8(static_cast<const char16_t*>(nullptr)), "");
}

}  // namespace
