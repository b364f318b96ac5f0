// standin-editor: the stand-in host's editor as a program.
#include <iostream>
#include <string>
#include <vector>

#include "Program.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include "CursesConsole.hpp"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef _WIN32
    // The same bytes as elsewhere: UTF-8, lines ending in LF.
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    return standin::RunProgram(args, std::cout, std::cerr, standin::Terminal{});
#else
    return standin::RunProgram(args, std::cout, std::cerr, standin::CursesTerminal());
#endif
}
