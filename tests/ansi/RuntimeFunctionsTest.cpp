// What the C run-time gave the plugin and the plugin now does itself, for both
// editions' character types: the color field's decimal text, the copy of a
// record the host hands over, and the ARM64 DLL's memset.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../plugin/common/Bytes.hpp"
#include "../../plugin/common/Decimal.hpp"

// Under another name here, so that this program keeps the C library's.
#define memset QuorvantelMemset
#include "../../plugin/windows/CompilerHelpers.cpp"
#undef memset

namespace {

// A text of the test's bytes in the edition's characters, byte by byte.
template <typename Char>
std::basic_string<Char> Widened(const std::string& text) {
    std::basic_string<Char> wide;
    for (char ch : text) wide += static_cast<Char>(static_cast<unsigned char>(ch));
    return wide;
}

const std::size_t kWhole = static_cast<std::size_t>(-1);

struct ParseCase {
    std::string text;
    std::size_t length;  // kWhole: all of the text
    std::int32_t expected;
};

const ParseCase kParseCases[] = {
    {"7", kWhole, 7},
    {"15", kWhole, 15},
    {"007", kWhole, 7},
    // white space as strtol skips it, then one sign
    {" 7", kWhole, 7},
    {"\t\n\v\f\r 42", kWhole, 42},
    {"+5", kWhole, 5},
    {"-5", kWhole, -5},
    {"  -12", kWhole, -12},
    {"+-3", kWhole, 0},
    {"- 3", kWhole, 0},
    {"\xA0 7", kWhole, 0},  // no-break space is not white space
    // digits until the first non-digit; none gives 0
    {"12abc", kWhole, 12},
    {"1 2", kWhole, 1},
    {"abc", kWhole, 0},
    {"", kWhole, 0},
    {"   ", kWhole, 0},
    {"+", kWhole, 0},
    {"-", kWhole, 0},
    {"\xB3", kWhole, 0},  // superscript three is no digit
    // 32 bits at most: saturated, never wrapped into a small range
    {"2147483647", kWhole, INT32_MAX},
    {"2147483648", kWhole, INT32_MAX},
    {"4294967311", kWhole, INT32_MAX},  // 2^32 + 15
    {"99999999999999999999", kWhole, INT32_MAX},
    {"-2147483648", kWhole, INT32_MIN},
    {"-2147483649", kWhole, INT32_MIN},
    {"-4294967297", kWhole, INT32_MIN},  // -(2^32 + 1)
    {"-99999999999999999999", kWhole, INT32_MIN},
    {"00000000000000000000015", kWhole, 15},
    // the length bounds the text
    {"123", 2, 12},
    {"123", 0, 0},
    {"  7", 2, 0},
    {"-7", 1, 0},
    {"99999999999", 2, 99},
    // a zero ends it, whatever follows within the length
    {std::string("1\0"
                 "2",
                 3),
     kWhole, 1},
    {std::string(" \0"
                 "7",
                 3),
     kWhole, 0},
    {std::string("-\0"
                 "7",
                 3),
     kWhole, 0},
};

struct FormatCase {
    std::int32_t value;
    const char* text;
};

const FormatCase kFormatCases[] = {
    {0, "0"},
    {7, "7"},
    {15, "15"},
    {-1, "-1"},
    {1000000, "1000000"},
    {INT32_MAX, "2147483647"},
    {INT32_MIN, "-2147483648"},
};

template <typename Char>
class DecimalTest : public ::testing::Test {};

using CharacterTypes = ::testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(DecimalTest, CharacterTypes);

TYPED_TEST(DecimalTest, ReadsAsStrtolDoesWithinTheLengthAndSaturates) {
    for (const ParseCase& c : kParseCases) {
        const std::basic_string<TypeParam> text = Widened<TypeParam>(c.text);
        const std::size_t length = c.length == kWhole ? text.size() : c.length;
        EXPECT_EQ(ParseDecimal(text.c_str(), length), c.expected)
            << '"' << c.text << "\" within " << length;
    }
}

TYPED_TEST(DecimalTest, WritesDigitsAndReadsThemBack) {
    for (const FormatCase& c : kFormatCases) {
        TypeParam field[12];
        ASSERT_TRUE(FormatDecimal(field, sizeof field / sizeof field[0], c.value)) << c.value;
        EXPECT_EQ(std::basic_string<TypeParam>(field), Widened<TypeParam>(c.text));
        const std::size_t length = std::char_traits<TypeParam>::length(field);
        EXPECT_EQ(ParseDecimal(field, length), c.value);
    }
}

TYPED_TEST(DecimalTest, TooSmallATargetGetsAnEmptyText) {
    struct Case {
        std::int32_t value;
        std::size_t size;
        bool fits;
        const char* text;
    } cases[] = {
        {15, 3, true, "15"},        {15, 2, false, ""},
        {-5, 2, false, ""},         {-5, 3, true, "-5"},
        {0, 1, false, ""},          {0, 2, true, "0"},
        {INT32_MIN, 11, false, ""}, {INT32_MIN, 12, true, "-2147483648"},
    };
    for (const Case& c : cases) {
        std::vector<TypeParam> field(c.size + 1, static_cast<TypeParam>('#'));
        EXPECT_EQ(FormatDecimal(field.data(), c.size, c.value), c.fits) << c.value << " " << c.size;
        EXPECT_EQ(std::basic_string<TypeParam>(field.data()), Widened<TypeParam>(c.text));
        // Nothing past the target's size is written.
        EXPECT_EQ(field[c.size], static_cast<TypeParam>('#')) << c.value << " " << c.size;
    }
    TypeParam untouched = static_cast<TypeParam>('#');
    EXPECT_FALSE(FormatDecimal(&untouched, 0, 7));
    EXPECT_EQ(untouched, static_cast<TypeParam>('#'));
}

TEST(DecimalWideTest, OnlyTheTenDigitsCountNotTheirLowByte) {
    // U+0137 and U+FF17 end in the byte of '7'; U+0663 is an Arabic-Indic three.
    const wchar_t* texts[] = {L"\u0137", L"\uFF17", L"\u0663", L"1\u0137"};
    const std::int32_t expected[] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ParseDecimal(texts[i], std::char_traits<wchar_t>::length(texts[i])), expected[i])
            << i;
    }
}

TEST(CopyBytesTest, CopiesTheCountButNeverPastTheTarget) {
    struct Case {
        std::size_t size;
        std::size_t count;
        std::size_t copied;
    } cases[] = {{8, 8, 8}, {8, 5, 5}, {5, 8, 5}, {8, 0, 0}, {0, 8, 0}, {1, 372, 1}};
    std::vector<unsigned char> source(400);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i + 1);
    for (const Case& c : cases) {
        std::vector<unsigned char> target(c.size + 4, 0xEE);
        EXPECT_EQ(CopyBytes(target.data(), c.size, source.data(), c.count), c.copied)
            << c.size << " " << c.count;
        for (std::size_t i = 0; i < target.size(); ++i) {
            const unsigned char expected = i < c.copied ? source[i] : 0xEE;
            EXPECT_EQ(target[i], expected) << c.size << " " << c.count << " at " << i;
        }
    }
}

TEST(ZeroBytesTest, ClearsTheSizeAndNothingBeyond) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{280}}) {
        unsigned char target[284];
        for (unsigned char& byte : target) byte = 0xEE;
        ZeroBytes(target, size);
        for (std::size_t i = 0; i < sizeof target; ++i) {
            EXPECT_EQ(target[i], i < size ? 0 : 0xEE) << size << " at " << i;
        }
    }
}

// clang calls it for every record the ARM64 DLL zeroes.
TEST(MemsetTest, FillsTheCountWithTheValuesLowByteAndNothingBeyond) {
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{280}}) {
        unsigned char target[284];
        for (unsigned char& byte : target) byte = 0xEE;
        EXPECT_EQ(QuorvantelMemset(target + 1, 0x15C, count), target + 1);
        for (std::size_t i = 0; i < sizeof target; ++i) {
            EXPECT_EQ(target[i], i >= 1 && i <= count ? 0x5C : 0xEE) << count << " at " << i;
        }
    }
}

}  // namespace
