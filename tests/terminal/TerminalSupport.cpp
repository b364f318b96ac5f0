/*
 * Runs the editor in-process for the tests and reads its screens back as text. One part starts the
 * program on a sample file and collects its status and output. Another plays a terminal: a test
 * queues steps, and the console made from them hands out a key at each read, changes its size
 * where a step says so, and keeps the canvases it was shown. The rest turns a canvas into text or
 * finds text in it, so that tests can compare screens and print them when a check fails.
 */
#include "TerminalSupport.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "PluginLibrary.hpp"
#include "Program.hpp"
#include "Screen.hpp"
#include "TestRegistry.hpp"

namespace terminal_test {

using standin::Canvas;
using standin::Key;
using standin::KeyEvent;

// Small, but with the cases that matter for marks: trailing blanks, a tab, an empty line and a
// last line without a line end.
const char kSample[] = "alpha\nbeta  \n\tx\n\nend";
const char kMarked[] = "alpha#\nbeta  #\n        x#\n#\nend#\n";
// Without marks the two blanks after beta are gone, since rendered lines are trimmed at the end.
const char kUnmarked[] = "alpha\nbeta\n        x\n\nend\n";

std::string LibraryFile(const std::string& name) {
    const std::string plugin = hostsim::PluginFileName();
    // Takes the ending of the plugin's own file, dot included, so the name fits the platform. The
    // plugin's file name must contain a dot, otherwise substr throws.
    return hostsim::ExecutableFolder() + name + plugin.substr(plugin.rfind('.'));
}

ProgramRun RunOnSample(std::vector<std::string> args,
                       const testing_support::ScratchFolder& folder) {
    folder.Write("sample.txt", kSample);
    args.push_back(folder.Path("sample.txt"));
    std::ostringstream output;
    std::ostringstream errors;
    ProgramRun run;
    // The terminal is left empty, so the arguments should ask for --render or for something else
    // that needs no screen.
    run.status = standin::RunProgram(args, output, errors, standin::Terminal{});
    run.out = output.str();
    run.err = errors.str();
    return run;
}

Step K(Key key) { return Step{standin::Press(key)}; }
Step C(char ch) { return Step{standin::Typed(ch)}; }
// The only kind of step here that carries a size; the console applies it just before it hands out
// the key.
Step ResizeTo(int width, int height) { return Step{standin::Press(Key::Resize), width, height}; }

std::vector<Step> Typing(const std::string& text) {
    std::vector<Step> steps;
    // One key for each byte, so the text should be ASCII.
    for (char ch : text) steps.push_back(C(ch));
    return steps;
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> steps;
    for (const std::vector<Step>& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

// The three functions refer back to this object and share its state, so it must stay in place for
// as long as the console is used.
standin::Console ScriptedConsole::Make() {
    standin::Console console;
    console.read = [this]() {
        // Notes the screen as it stood when the program asked for a key, so entry 0 is the screen
        // before the first key and entry 1 the one the first key led to. Before anything was drawn
        // a blank canvas stands in.
        seen_.push_back(shown_.empty() ? Canvas(width_, height_) : shown_.back());
        // A script that has run out answers every further read with Escape, so the program still
        // gets a key.
        if (steps_.empty()) return standin::Press(Key::Escape);
        const Step step = steps_.front();
        steps_.pop_front();
        // The size changes before the key is returned, so a program that asks for the size on
        // Resize already gets the new one.
        if (step.width > 0) {
            width_ = step.width;
            height_ = step.height;
        }
        return step.key;
    };
    console.show = [this](const Canvas& canvas) {
        // A canvas drawn for an outdated size fails the test here, at the moment it is shown.
        EXPECT_EQ(canvas.Width(), width_);
        EXPECT_EQ(canvas.Height(), height_);
        shown_.push_back(canvas);
    };
    console.size = [this](int& width, int& height) {
        width = width_;
        height = height_;
    };
    return console;
}

std::string Picture(const Canvas& canvas) {
    std::string picture;
    for (int row = 0; row < canvas.Height(); ++row) {
        for (int column = 0; column < canvas.Width(); ++column) {
            const standin::Glyph& glyph = canvas.At(row, column);
            // A mark can be a blank on a colored cell, which text would not show. It is recognized
            // by its color and printed as #.
            if (hostsim::IsMarkAttribute(glyph.attribute)) {
                picture += '#';
            } else {
                standin::AppendUtf8(picture, glyph.ch);
            }
        }
        picture += '\n';
    }
    return picture;
}

// Gives the first match from the top, within a single row. Without one, row ends up as the height
// and column is left as it was, so both are usable only after true.
bool Find(const Canvas& canvas, const std::string& text, int& row, int& column) {
    for (row = 0; row < canvas.Height(); ++row) {
        const std::string line = canvas.Text(row);
        const std::size_t at = line.find(text);
        if (at == std::string::npos) continue;
        // Columns count characters, not bytes.
        column = 0;
        // Counts the bytes that begin a character; the others have the form 10xxxxxx. For 30
        // blanks, a frame sign of three bytes and two blanks, the text is found at byte 35 but
        // starts in column 33.
        for (std::size_t i = 0; i < at; ++i) column += (line[i] & 0xC0) != 0x80;
        return true;
    }
    return false;
}

std::string Slice(const Canvas& canvas, int row, int column, int width) {
    std::string text;
    // Stops at the right edge, so a slice may come out shorter than asked; the row and the first
    // column must lie on the canvas.
    for (int at = column; at < column + width && at < canvas.Width(); ++at) {
        standin::AppendUtf8(text, canvas.At(row, at).ch);
    }
    return text;
}

std::string Repeat(const std::string& text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
}

bool Shows(const Canvas& canvas, const std::string& text) {
    int row = 0;
    int column = 0;
    return Find(canvas, text, row, column);
}

}  // namespace terminal_test
