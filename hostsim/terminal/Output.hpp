// The editor window drawn once to standard output, for scripts, tests and
// documentation.
#pragma once

#include <string>

#include "Screen.hpp"

namespace standin {

// What a cell shows: the 1.x host's byte as its code page glyph, the Unicode
// host's character as it is.
char32_t CellGlyph(const hostsim::Cell& cell, hostsim::TextUnits units);

// The first `rows` rows as UTF-8 text: a mark cell shows as `markGlyph`,
// trailing blanks are cut.
std::string RenderPlain(const hostsim::Screen& window, hostsim::TextUnits units, int rows,
                        const std::string& markGlyph);

// Every row in ANSI colors from the console palette, a mark a block of its color.
std::string RenderAnsi(const hostsim::Screen& window, hostsim::TextUnits units);

}  // namespace standin
