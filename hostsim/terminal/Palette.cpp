/*
 * Translates console attribute bytes into terminal colors. AnsiHue reorders the three hue bits,
 * and LookOf and AnsiSgr each add brightness in their own way on top of it. ColorPairs is the one
 * part with state: it numbers color pairs as they are first asked for.
 */
#include "Palette.hpp"

#include "Screen.hpp"

namespace standin {

// Swaps bits 0 and 2 and keeps bit 1: 1 (blue) becomes 4, 6 (red and green) becomes 3, and 8 is
// dropped.
int AnsiHue(int index) { return ((index & 1) ? 4 : 0) | (index & 2) | ((index & 4) ? 1 : 0); }

TerminalLook LookOf(std::uint8_t attribute, int colors) {
    const int foreground = attribute & 0x0F;
    const int background = attribute >> 4;
    TerminalLook look;
    if (colors <= 0) {
        // Selections are drawn on black; marks and selections invert.
        look.reverse = hostsim::IsMarkAttribute(attribute) || (background == 0 && foreground != 0);
        look.bold = foreground == 14 || foreground == 15;
        return look;
    }
    if (colors >= 16) {
        // Colors 8 to 15 are the bright ones here: index 12 gives 1 + 8 = 9.
        look.foreground = static_cast<short>(AnsiHue(foreground) + (foreground & 8));
        look.background = static_cast<short>(AnsiHue(background) + (background & 8));
        return look;
    }
    look.foreground = static_cast<short>(AnsiHue(foreground));
    look.background = static_cast<short>(AnsiHue(background));
    look.bold = (foreground & 8) != 0;
    return look;
}

short ColorPairs::For(short foreground, short background) {
    const auto key = std::make_pair(foreground, background);
    const auto found = pairs_.find(key);
    if (found != pairs_.end()) return found->second;
    const int next = static_cast<int>(pairs_.size()) + 1;
    // A limit of 64 allows pairs 1 to 63; after that, known pairs are still found and new ones get
    // 0.
    if (next >= limit_) return 0;
    const short pair = static_cast<short>(next);
    init_(pair, foreground, background);
    pairs_.emplace(key, pair);
    return pair;
}

std::string AnsiSgr(std::uint8_t attribute) {
    const int foreground = attribute & 0x0F;
    const int background = attribute >> 4;
    // 0x1F, bright white on blue, gives 90 + 7 and 40 + 4, so 97;44.
    const int fg = ((foreground & 8) ? 90 : 30) + AnsiHue(foreground);
    const int bg = ((background & 8) ? 100 : 40) + AnsiHue(background);
    return "\x1b[" + std::to_string(fg) + ";" + std::to_string(bg) + "m";
}

}  // namespace standin
