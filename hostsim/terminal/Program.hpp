// standin-editor from its command line to its exit status, without the
// terminal itself, so that tests can run it in-process.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "EditorApp.hpp"

namespace standin {

constexpr int kExitDone = 0;
constexpr int kExitUnusable = 2;  // the file, the plugin or the options

// The terminal for interactive mode.
struct Terminal {
    // Why interactive mode cannot run here; asked before anything is touched.
    std::function<std::string()> problem;
    // The console, open for as long as the pointer lives.
    std::function<std::shared_ptr<Console>()> open;
};

int RunProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Terminal& terminal);

}  // namespace standin
