/*
 * Keeps the open editors in a std::list, whose elements stay put, so current_ and the references
 * handed out survive later openings.
 */
#include "Windows.hpp"

#include <stdexcept>

namespace hostsim {

Editor& Windows::Open(std::vector<std::string> lines, int width, int height, std::string fileName) {
    editors_.emplace_back(nextId_++, std::move(fileName), std::move(lines), width, height, units_);
    current_ = &editors_.back();
    return *current_;
}

Editor& Windows::Current() {
    if (current_ == nullptr) throw std::logic_error("no editor window is open");
    return *current_;
}

Editor* Windows::Find(long long editorId) {
    for (Editor& editor : editors_) {
        if (editor.Id() == editorId) return &editor;
    }
    return nullptr;
}

void Windows::Activate(int editorId) {
    if (Editor* editor = Find(editorId)) current_ = editor;
}

void Windows::Close(int editorId) {
    editors_.remove_if([&](const Editor& editor) { return editor.Id() == editorId; });
    // The removal may have destroyed the editor current_ pointed to, so it is set anew, to the
    // last opened of those left.
    current_ = editors_.empty() ? nullptr : &editors_.back();
}

}  // namespace hostsim
