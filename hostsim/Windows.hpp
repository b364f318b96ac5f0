// The host's editor windows: opened, found by their ids, one of them current.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "Editor.hpp"

namespace hostsim {

// Deep enough for a redraw asked for from inside a redraw, and a stop for a
// plugin that keeps asking.
constexpr int kMaxRedrawDepth = 4;

class Windows {
  public:
    explicit Windows(TextUnits units) : units_(units) {}

    // The last one opened or activated is current.
    Editor& Open(std::vector<std::string> lines, int width, int height, std::string fileName);
    Editor& Current();
    bool Any() const { return current_ != nullptr; }
    Editor* CurrentOrNull() { return current_; }
    Editor* Find(long long editorId);
    void Activate(int editorId);
    void Close(int editorId);
    // An id no window has had, for an editor kept elsewhere (a dialog's).
    int TakeId() { return nextId_++; }

  private:
    TextUnits units_;
    std::list<Editor> editors_;
    Editor* current_ = nullptr;
    int nextId_ = 1;
};

}  // namespace hostsim
