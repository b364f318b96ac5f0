// The color dialog of an edition for a wide host (Unicode, far2l), typed
// into as a user does: the menu's color entry chosen, the dialog checked to
// show the color as it was, the field's text replaced by any units, the
// dialog accepted, the menu left with Esc.
#pragma once

#include <string>
#include <vector>

#include "FuzzCheck.hpp"

namespace fuzzing {

const int kColorField = 1;
const int kColorAccept = 4;

// Fails unless one menu led to one dialog and back to a menu, and the dialog
// was closed; gives what the plugin's entry point answered.
template <typename MenuCall, typename DialogCall, typename Host, typename Text>
auto TypeIntoColorDialog(Host& host, const Text& typed, int before) {
    int menus = 0;
    int dialogs = 0;
    host.OnMenu([&](const MenuCall&) { return menus++ == 0 ? 0 : -1; });
    host.OnWideDialog([&](const DialogCall& call, std::vector<Text>& texts) {
        ++dialogs;
        Expect(texts.size() == 6, "the dialog has ", texts.size(), " items");
        Expect(call.items[kColorField].data == std::to_string(before), "the field shows ",
               call.items[kColorField].data);
        texts[kColorField] = typed;
        return kColorAccept;
    });
    const auto answer = host.OpenFromMenu(0);
    // The handlers see this call's locals only.
    host.OnMenu(nullptr);
    host.OnWideDialog(nullptr);
    Expect(menus == 2 && dialogs == 1, "menus ", menus, ", dialogs ", dialogs);
    Expect(host.OpenDialogs() == 0, "a dialog is still open");
    return answer;
}

}  // namespace fuzzing
