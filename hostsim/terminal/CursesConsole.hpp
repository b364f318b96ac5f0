// The terminal through ncurses.
#pragma once

#include "Program.hpp"

namespace standin {

Terminal CursesTerminal();

}  // namespace standin
