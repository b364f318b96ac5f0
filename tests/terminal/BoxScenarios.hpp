// What a user does and sees in the Unicode hosts' boxes (3.x and far2l's
// 2.x): each edition's test arranges its host and settings, plays the keys
// and checks the screens here, so both editions are held to the same ones.
#pragma once

#include <string>
#include <vector>

#include "TerminalSupport.hpp"

namespace terminal_test {

// The editor's lines for every scenario, on a console of 60 by 12.
extern const std::vector<std::string> kBoxLines;
constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 12;

// From marks off in color 9: switched on in the plugin's menu, color 4 typed
// in the dialog, Tab to the default button, Enter.
std::vector<Step> SwitchOnAndColorFour();
void ExpectSwitchedOnAndColoredFour(const ScriptedConsole& console);

// From marks on in color 9: 4 typed in the dialog, then Esc.
std::vector<Step> EscapeInTheColorDialog();
void ExpectColorNineKept(const ScriptedConsole& console);

// From marks off: Alt+Shift+F9 in the plugins menu, the plugin's entry there.
std::vector<Step> ThroughTheConfigurationList();
void ExpectConfigurationList(const ScriptedConsole& console);

// The host in Russian: the plugin's menu, then F1 in it.
std::vector<Step> HelpInTheMenu();
void ExpectRussianMenuAndHelp(const ScriptedConsole& console);

}  // namespace terminal_test
