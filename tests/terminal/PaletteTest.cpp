// The console palette on terminals of 16, 8 and no colors, and in ANSI text.
#include <gtest/gtest.h>

#include <vector>

#include "Palette.hpp"

namespace {

using standin::LookOf;
using standin::TerminalLook;

TEST(PaletteTest, ConsoleHuesBecomeTheTerminalsNumbers) {
    // Console order is blue 1, green 2, cyan 3, red 4; the terminal's is red 1 ... blue 4.
    struct Case {
        int console;
        int terminal;
    } cases[] = {{0, 0}, {1, 4}, {2, 2}, {3, 6}, {4, 1}, {5, 5}, {6, 3}, {7, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(standin::AnsiHue(c.console), c.terminal) << c.console;
        EXPECT_EQ(standin::AnsiHue(c.console + 8), c.terminal) << c.console + 8;
    }
}

TEST(PaletteTest, LooksOnTerminalsOfEachKind) {
    struct Case {
        std::uint8_t attribute;
        int colors;
        TerminalLook look;
    } cases[] = {
        // The editor's light cyan on blue.
        {0x1B, 256, {14, 4, false, false}},
        {0x1B, 16, {14, 4, false, false}},
        {0x1B, 8, {6, 4, true, false}},
        {0x1B, 0, {7, 0, false, false}},
        // Marks: red (4), light blue (9), white (15).
        {0x44, 16, {1, 1, false, false}},
        {0x99, 16, {12, 12, false, false}},
        {0x99, 8, {4, 4, true, false}},  // bright background lost, bright text bold
        {0xFF, 8, {7, 7, true, false}},
        {0x44, 0, {7, 0, false, true}},
        {0xFF, 0, {7, 0, true, true}},
        // A selection (white on black) stands out without color too.
        {0x0F, 0, {7, 0, true, true}},
        {0x30, 0, {7, 0, false, false}},
    };
    for (const Case& c : cases) {
        const TerminalLook look = LookOf(c.attribute, c.colors);
        const std::string label = std::to_string(c.attribute) + " on " + std::to_string(c.colors);
        EXPECT_EQ(look.foreground, c.look.foreground) << label;
        EXPECT_EQ(look.background, c.look.background) << label;
        EXPECT_EQ(look.bold, c.look.bold) << label;
        EXPECT_EQ(look.reverse, c.look.reverse) << label;
    }
}

TEST(PaletteTest, PairsAreMadeOnceEachAndRunOutGently) {
    std::vector<std::vector<short>> made;
    standin::ColorPairs pairs(3, [&](short pair, short foreground, short background) {
        made.push_back({pair, foreground, background});
    });
    const short first = pairs.For(14, 4);
    const short second = pairs.For(1, 1);
    EXPECT_EQ(pairs.For(14, 4), first);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    // Pair numbers 1 and 2 are all a terminal of 3 pairs has; 0 is its default.
    EXPECT_EQ(pairs.For(7, 0), 0);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], (std::vector<short>{first, 14, 4}));
    EXPECT_EQ(made[1], (std::vector<short>{second, 1, 1}));
}

TEST(PaletteTest, AnsiColorsFromThePalette) {
    struct Case {
        std::uint8_t attribute;
        const char* sgr;
    } cases[] = {
        {0x1B, "\x1b[96;44m"}, {0x44, "\x1b[31;41m"},  {0xCC, "\x1b[91;101m"},
        {0x70, "\x1b[30;47m"}, {0x8E, "\x1b[93;100m"},
    };
    for (const Case& c : cases) EXPECT_EQ(standin::AnsiSgr(c.attribute), c.sgr) << int(c.attribute);
}

}  // namespace
