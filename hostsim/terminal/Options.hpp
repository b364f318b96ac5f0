// The command line of standin-editor.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace standin {

enum class RenderMode { None, Plain, Ansi };

struct Options {
    bool help = false;
    RenderMode render = RenderMode::None;
    std::string file;
    std::string plugin;      // empty: the plugin beside the program
    bool far2l = false;      // the far2l edition beside the program instead
    std::string configHome;  // XDG_CONFIG_HOME for the far2l edition's run
    std::string registry;    // empty: the registry's default file
    std::string settings;    // the Unicode edition's store; empty: beside the registry file
    // Plugin.Call's argument, made once at start (Unicode edition).
    bool macro = false;
    std::string macroArgument;
    std::string rootKey = "Software\\QuorvantelHost\\Plugins";
    int width = 80;
    int height = 25;
    int top = 1;  // the first line shown, counted from 1
    std::optional<int> enable;
    std::optional<int> color;
    std::string markGlyph = "#";
};

// False, with the problem in a sentence, when the arguments make no sense.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& problem);

std::string UsageText();

}  // namespace standin
