// Control by macro: callplugin with the plugin's SysID switches the marks,
// sets their color, or opens the plugin's menu. far2l gives a plugin no way
// to answer a macro, so nothing is answered.
#pragma once

#include "../frame/Frame.hpp"

namespace far2l {

// Applies callplugin's argument: a string in Item (OPEN_FROMMACROSTRING set)
// or the number itself, 0 when the macro gave none.
void AnswerMacroCall(int openFrom, INT_PTR item);

}  // namespace far2l
