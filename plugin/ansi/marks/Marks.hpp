// The end-of-line marks: one solid cell just past the last character of every
// line in the editor window.
#pragma once

#include "../frame/Frame.hpp"

void PaintLineEndMarks();

// Removes every mark from every line of the current editor and forgets it.
void RemoveMarksFromCurrentEditor();

extern "C" PLUGIN_EXPORT int HOSTAPI ProcessEditorEvent(int Event, void* Param);
