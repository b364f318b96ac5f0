// The console's 16-color palette on a terminal. A console attribute holds the
// foreground index in its low four bits and the background in the high four;
// an index is blue 1, green 2, red 4, with 8 for the bright half.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace standin {

// The ANSI (and curses) color number of the index's hue, bright bit dropped:
// curses counts red 1 ... blue 4, the console blue 1 ... red 4.
int AnsiHue(int index);

// How a cell of the attribute looks on a terminal with `colors` colors (0: a
// terminal without color). With fewer than 16 colors bright foregrounds are
// bold and bright backgrounds lose their brightness; without color only the
// marks stand out, in reverse video, with selections.
struct TerminalLook {
    short foreground = 7;
    short background = 0;
    bool bold = false;
    bool reverse = false;
};
TerminalLook LookOf(std::uint8_t attribute, int colors);

// Curses color pairs, made the first time a pair of colors is used.
class ColorPairs {
  public:
    using Init = std::function<void(short pair, short foreground, short background)>;
    // `limit` is the terminal's number of pairs; pair 0 is its own default.
    ColorPairs(int limit, Init init) : limit_(limit), init_(std::move(init)) {}
    // 0 once the terminal has no more pairs.
    short For(short foreground, short background);

  private:
    int limit_;
    Init init_;
    std::map<std::pair<short, short>, short> pairs_;
};

// The SGR sequence that sets the attribute's two colors, from the 16 ANSI ones.
std::string AnsiSgr(std::uint8_t attribute);

}  // namespace standin
