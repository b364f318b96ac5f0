// The end-of-line marks: one solid cell just past the last character of every
// line in the editor window, handed to the host for this one frame.
#pragma once

#include "../frame/Frame.hpp"

namespace unicode {

// Adds the marks of the lines the editor is about to show (none while off).
void PaintLineEndMarks(intptr_t editorId);

}  // namespace unicode

extern "C" PLUGIN_EXPORT intptr_t HOSTAPI
ProcessEditorEventW(const unicode::ProcessEditorEventInfo* Info);
