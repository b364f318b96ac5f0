// The end-of-line marks: one solid cell just past the last character of every
// line shown in the editor window.
#pragma once

#include "../frame/Frame.hpp"

namespace far2l {

// far2l keeps ranges until they are removed: stale marks are removed, and a
// window painted while the marks were on is cleaned once they are off.
void PaintLineEndMarks();

}  // namespace far2l

extern "C" PLUGIN_EXPORT int ProcessEditorEventW(int Event, void* Param);
