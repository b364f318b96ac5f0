// The editor window as the user works it: what the keys do to the editor
// model, and the status line above the text.
#pragma once

#include <string>

#include "Canvas.hpp"
#include "Editor.hpp"
#include "Keys.hpp"
#include "Screen.hpp"

namespace standin {

// Attributes of the host's editor screen.
constexpr std::uint8_t kStatusAttribute = 0x30;

// Moves, scrolls or edits (in memory) as the key asks; false for a key the
// editor window does not handle. The window follows the cursor.
bool ApplyEditorKey(hostsim::Editor& editor, const KeyEvent& key);
// Scrolls so that the cursor is inside the window, sideways as well.
void FollowCursor(hostsim::Editor& editor);

// File name, then the cursor's line and column; once the text was changed, a
// note that the changes are not saved.
std::string StatusText(const hostsim::Editor& editor, int width);

// The status line on the top row and the window's cells below it, the cursor
// where the editor's is.
Canvas PaintEditor(const hostsim::Editor& editor, const hostsim::Screen& window, int width,
                   int height);

}  // namespace standin
