// Control by macro: Plugin.Call with the plugin's GUID switches the marks or
// sets their color, and answers with the state afterwards.
#pragma once

#include "../frame/Frame.hpp"

namespace unicode {

// Applies the call's arguments and returns the answer the host hands to the
// macro: the state as two values, or null (false) for an argument it refuses.
void* AnswerMacroCall(const OpenMacroInfo* call);

}  // namespace unicode
