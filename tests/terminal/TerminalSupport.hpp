// A console played from a script of keys, that keeps every screen shown, and
// a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Canvas.hpp"
#include "EditorApp.hpp"
#include "Keys.hpp"
#include "ScratchFolder.hpp"

namespace terminal_test {

// A key, and the console's new size when the key is a resize.
struct Step {
    standin::KeyEvent key;
    int width = 0;
    int height = 0;
};
Step K(standin::Key key);
Step C(char ch);
Step ResizeTo(int width, int height);
// One step per character.
std::vector<Step> Typing(const std::string& text);
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts);

class ScriptedConsole {
  public:
    ScriptedConsole(int width, int height) : width_(width), height_(height) {}
    void Script(std::vector<Step> steps) { steps_.assign(steps.begin(), steps.end()); }
    // Reads past the script answer Esc, which closes whatever is open.
    standin::Console Make();

    // The screen in front of the user when they pressed key `index` of the script.
    const standin::Canvas& SeenAt(std::size_t index) const { return seen_.at(index); }
    const standin::Canvas& Last() const { return shown_.back(); }
    std::size_t Shown() const { return shown_.size(); }
    std::size_t Read() const { return seen_.size(); }

  private:
    int width_;
    int height_;
    std::deque<Step> steps_;
    std::vector<standin::Canvas> shown_;
    std::vector<standin::Canvas> seen_;
};

// The screen as text, a mark shown as '#', for failure messages.
std::string Picture(const standin::Canvas& canvas);
bool Shows(const standin::Canvas& canvas, const std::string& text);
// `width` cells of a row from `column` on, as UTF-8.
std::string Slice(const standin::Canvas& canvas, int row, int column, int width);
std::string Repeat(const std::string& text, int count);
// The first row and column where `text` (UTF-8) stands; false when nowhere.
bool Find(const standin::Canvas& canvas, const std::string& text, int& row, int& column);

// The program tests' sample file, and its plain render with the marks on and off.
extern const char kSample[];
extern const char kMarked[];
extern const char kUnmarked[];
// standin-editor run in-process, without a terminal, on kSample written into
// `folder` as sample.txt (the file's name added to `args`).
struct ProgramRun {
    int status = 0;
    std::string out;
    std::string err;
};
ProgramRun RunOnSample(std::vector<std::string> args, const testing_support::ScratchFolder& folder);

// A library beside the test program, by its name without the system's suffix.
std::string LibraryFile(const std::string& name);

using testing_support::ScratchFolder;

}  // namespace terminal_test
