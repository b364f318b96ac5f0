/*
 * Turns the command line into an Options record, or into a problem text for the first thing found
 * wrong. ParseOptions walks the arguments once from left to right, so a repeated option overwrites
 * its earlier value, and rules that join several options are checked after the loop. UsageText is
 * kept by hand: a new option or a changed range has to be entered there as well.
 */
#include "Options.hpp"

#include <cerrno>
#include <cstdlib>

namespace standin {

namespace {

// Reads a whole decimal number within low..high, both included; value is written only on success.
// The empty text is refused first, because strtol would give 0 for it, which a range such as 0 to
// 1 accepts.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would make a good
    // number fail.
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    // A leftover character refuses the text: "80x" stops at the x. The range is compared as long,
    // before the cast, so the cast cannot lose digits. Where long has 32 bits, 2147483648 is
    // caught by errno instead of the range.
    if (errno != 0 || *end != 0 || number < low || number > high) return false;
    value = static_cast<int>(number);
    return true;
}

struct NumberOption {
    const char* name;
    int low;
    int high;
};

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& problem) {
    // Starts from the defaults, so nothing of an earlier call remains. After a failure the record
    // keeps what was read up to that point.
    options = Options{};
    bool filesOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Whatever does not begin with two dashes is the file, so "-" and "-x" are file names too.
        // An empty argument leaves the name empty, which counts as no file at the end.
        if (filesOnly || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (!options.file.empty()) {
                problem = "one file at a time: " + options.file + " and " + arg;
                return false;
            }
            options.file = arg;
            continue;
        }
        if (arg == "--") {
            // From here on even "--help" is a file name.
            filesOnly = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Only the first '=' splits: "--macro=a=b" gives the name "--macro" and the value "a=b".
        // Without one, equals is npos and substr takes the whole argument.
        const std::string name = arg.substr(0, equals);
        const bool inlineValue = equals != std::string::npos;
        std::string value = inlineValue ? arg.substr(equals + 1) : std::string();

        if (name == "--help") {
            // Parsing goes on, so a bad option after --help is still reported.
            options.help = true;
            continue;
        }
        if (name == "--far2l") {
            if (inlineValue) {
                problem = "--far2l takes no value";
                return false;
            }
            options.far2l = true;
            continue;
        }
        if (name == "--render") {
            // The mode only after '=': a separate word would be taken for the file.
            if (!inlineValue || value == "plain") {
                // A bare --render means plain, but "--render=" with nothing behind it is refused
                // below.
                options.render = RenderMode::Plain;
            } else if (value == "ansi") {
                options.render = RenderMode::Ansi;
            } else {
                problem = "--render takes plain or ansi, not " + value;
                return false;
            }
            continue;
        }
        // Checked before a value is fetched, so a misspelt last option is called unknown rather
        // than short of a value. A name added here also needs a branch or a table row below, or
        // its value is dropped without a word.
        const bool known = name == "--plugin" || name == "--registry" || name == "--settings" ||
                           name == "--config-home" || name == "--macro" || name == "--root-key" ||
                           name == "--mark-glyph" || name == "--width" || name == "--height" ||
                           name == "--top" || name == "--enable" || name == "--color";
        if (!known) {
            problem = "unknown option " + name;
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                problem = name + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like, and steps over it: "--plugin --help"
            // sets the plugin to "--help" and shows no help.
            value = args[++i];
        }
        if (name == "--plugin") {
            options.plugin = value;
        } else if (name == "--registry") {
            options.registry = value;
        } else if (name == "--settings") {
            options.settings = value;
        } else if (name == "--config-home") {
            options.configHome = value;
        } else if (name == "--macro") {
            // A flag apart from the argument, because "--macro=" asks for the call with an empty
            // argument.
            options.macro = true;
            options.macroArgument = value;
        } else if (name == "--root-key") {
            options.rootKey = value;
        } else if (name == "--mark-glyph") {
            // Only emptiness is tested, so a UTF-8 character of several bytes passes whole.
            if (value.empty()) {
                problem = "--mark-glyph needs a character";
                return false;
            }
            options.markGlyph = value;
        } else {
            const NumberOption numbers[] = {{"--width", 1, 10000},
                                            {"--height", 1, 10000},
                                            {"--top", 1, 2147483647},
                                            {"--enable", 0, 1},
                                            {"--color", 1, 15}};
            // Each remaining known name has one row in the table. "--color=16" fails in
            // ParseNumber and reports: --color takes a number from 1 to 15, not "16".
            for (const NumberOption& number : numbers) {
                if (name != number.name) continue;
                int parsed = 0;
                if (!ParseNumber(value, number.low, number.high, parsed)) {
                    problem = name + " takes a number from " + std::to_string(number.low) + " to " +
                              std::to_string(number.high) + ", not \"" + value + "\"";
                    return false;
                }
                // One line for each row of the table; a row without its line here would be checked
                // but not stored.
                if (name == "--width") options.width = parsed;
                if (name == "--height") options.height = parsed;
                if (name == "--top") options.top = parsed;
                if (name == "--enable") options.enable = parsed;
                if (name == "--color") options.color = parsed;
            }
        }
    }
    // Done after the loop so that the order of the two does not matter. "--plugin=" leaves the
    // path empty and does not clash, while a real clash is refused even with --help.
    if (options.far2l && !options.plugin.empty()) {
        problem = "--far2l and --plugin both choose the plugin: give one";
        return false;
    }
    // --help alone is enough; anything else needs a file.
    if (!options.help && options.file.empty()) {
        problem = "no file given";
        return false;
    }
    return true;
}

std::string UsageText() {
    // A raw string: backslashes and line breaks stand as typed, and the text ends with a newline.
    // It closes at the first parenthesis followed directly by a double quote, so the help must not
    // contain that pair.
    return R"(Usage: standin-editor [options] FILE

Opens FILE in an editor window of the stand-in host, with the plugin loaded
as the real host loads it. F11 opens the plugins menu, F10 or Esc quits;
arrows, PgUp/PgDn, Home/End and Ctrl+Home/Ctrl+End move, and typing,
Backspace, Delete and Enter edit the text in memory only: the file is never
written. In the plugin's menu and dialog F1 shows its help.

Every byte of the file is one cell, shown as its glyph in the console's
code page (CP437); a NUL byte shows as U+2400.

Options:
  --plugin PATH      the plugin library, any edition, told by its exports
                     (default: the one beside this program, else the
                     Unicode edition in unicode/ beside it); off Windows
                     also the ARM64 DLL on 64-bit ARM, and the far2l
                     edition's macOS bundle, its slice for this machine
                     mapped by the program itself
  --far2l            the far2l edition beside this program instead:
                     far2l/quorvantel.far-plug-wide (Linux only)
  --registry FILE    the registry file the ANSI edition's settings live in
                     (default: the registry's own file in the user's
                     configuration folder; ignored on Windows, where the real
                     registry is used)
  --settings FILE    the file the Unicode edition's settings store is kept in
                     (default: unicode-settings.txt beside the registry file;
                     on Windows in %APPDATA%\quorvantel)
  --config-home DIR  the far2l edition's configuration home for this run:
                     sets XDG_CONFIG_HOME to DIR and unsets FARSETTINGS, so
                     its settings are DIR/far2l/plugins/quorvantel/config.ini
                     (default: where far2l looks, from FARSETTINGS,
                     XDG_CONFIG_HOME or the user's home in that order)
  --macro ARG        call the Unicode edition once at start as a macro's
                     Plugin.Call(GUID, ARG) does: a number is passed as a Lua
                     number, true and false as booleans, nil as nil, anything
                     else as a string; --macro= passes no argument. The far2l
                     edition is called as callplugin(0x51564C4D, ARG) from the
                     editor: a decimal integer (a minus and digits only) as a
                     number, anything else as a string; --macro= passes none
  --root-key KEY     the host's plugins key below HKEY_CURRENT_USER
                     (default: Software\QuorvantelHost\Plugins)
  --enable 0|1       store the plugin's Enable setting before it starts
  --color N          store the plugin's Color setting (1-15) before it starts;
                     for the far2l edition both go into its config.ini, every
                     other line of the file kept
  --render=plain     draw the first window once to standard output as text,
                     a mark shown as the mark glyph, tabs expanded; only the
                     rows that show lines of the file, trailing blanks cut
  --render=ansi      the same, the whole window in ANSI colors
  --mark-glyph=X     what a mark shows as in plain text (default: #)
  --width N          window width for --render (default: 80)
  --height N         window height for --render (default: 25)
  --top N            first line shown by --render, from 1 (default: 1)
  --help             this text

Exit status: 0 when done, 2 when the file, the plugin or the options are
unusable (a library with both plugin interfaces, or neither, is refused).
)";
}

}  // namespace standin
