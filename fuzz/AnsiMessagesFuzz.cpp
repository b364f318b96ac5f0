// Message texts of any length and bytes, past the 128 bytes of a menu item and
// the 512 of a dialog item: every text the plugin copies into a host record
// is cut to its field and ended inside it, and no neighbouring field is touched.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "AnsiFuzzHost.hpp"

namespace {

const int kMessages = 7;
const int kTitle = 0, kShow = 1, kHide = 2, kColorEntry = 3, kLabel = 4, kAccept = 5, kCancel = 6;
const int kStartColor = 7;
const char kStartColorText[] = "7";  // as the color field shows it

// The text a copy into a field of `size` bytes must hold: up to the message's
// first zero byte, cut to leave room for the terminator.
std::string_view Cut(const std::string& message, std::size_t size) {
    return std::string_view(message.c_str()).substr(0, size - 1);
}

// The field's text, which must end inside it; `where` names the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N], const char* where, int index) {
    const void* end = std::memchr(field, 0, N);
    fuzzing::Expect(end != nullptr, where, index, " is not ended inside its ", N, " bytes");
    return std::string_view(field);
}

void CheckMenu(const hostsim::MenuCall& menu, const std::vector<std::string>& messages,
               int toggle) {
    fuzzing::Expect(menu.items.size() == 2, "the menu has ", menu.items.size(), " items");
    const int shown[2] = {kColorEntry, toggle};
    for (int i = 0; i < 2; ++i) {
        const FarMenuItem& item = menu.items[i];
        fuzzing::ExpectText(FieldText(item.Text, "menu item ", i),
                            Cut(messages[shown[i]], sizeof item.Text), "menu item ", i);
        fuzzing::Expect(item.Selected == 0 && item.Checked == 0 && item.Separator == 0,
                        "menu item ", i, ": a field after the text changed");
    }
    fuzzing::Expect(menu.title == std::string_view(messages[kTitle].c_str()), "menu title");
}

void CheckDialog(const hostsim::DialogCall& dialog, const std::vector<std::string>& messages) {
    fuzzing::Expect(dialog.items.size() == 6, "the dialog has ", dialog.items.size(), " items");
    // The color field shows the color; the separator has no text.
    const struct {
        int type;
        int message;
        const char* text;
    } expected[6] = {
        {DI_DOUBLEBOX, kTitle, nullptr}, {DI_FIXEDIT, -1, kStartColorText},
        {DI_TEXT, kLabel, nullptr},      {DI_TEXT, -1, ""},
        {DI_BUTTON, kAccept, nullptr},   {DI_BUTTON, kCancel, nullptr},
    };
    for (int i = 0; i < 6; ++i) {
        const FarDialogItem& item = dialog.items[i];
        // A copy running past the previous item's text would land here first.
        fuzzing::Expect(item.Type == expected[i].type, "dialog item ", i, ": its type changed");
        std::string_view text = expected[i].message >= 0
                                    ? Cut(messages[expected[i].message], sizeof item.Data)
                                    : std::string_view(expected[i].text);
        fuzzing::ExpectText(FieldText(item.Data, "dialog item ", i), text, "dialog item ", i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    hostsim::Host& host = fuzzing::SharedHost();
    std::vector<std::string> messages;
    for (int i = 0; i < kMessages; ++i) messages.push_back(fuzzing::DrawnMessage(input));
    host.SetMessages(messages);
    fuzzing::StoreSettings(0, kStartColor);
    host.Start();

    PluginInfo info = host.Describe();
    fuzzing::Expect(info.PluginMenuStringsNumber == 1 && info.PluginMenuStrings != nullptr,
                    "no menu entry");
    fuzzing::Expect(std::string_view(info.PluginMenuStrings[0]) == messages[kTitle].c_str(),
                    "the menu entry is not the title");

    // Color dialog left with Esc, marks on, color dialog accepted as shown, marks off.
    // The host keeps no record in a fuzz run, so the menus and dialogs are
    // checked as they are shown.
    const int menuAnswers[5] = {0, 1, 0, 1, -1};
    const int dialogAnswers[2] = {-1, 4};
    const int toggles[5] = {kShow, kShow, kHide, kHide, kShow};
    int menus = 0;
    int dialogs = 0;
    host.OnMenu([&](const hostsim::MenuCall& menu) {
        fuzzing::Expect(menus < 5, "more than five menus");
        CheckMenu(menu, messages, toggles[menus]);
        return menuAnswers[menus++];
    });
    host.OnDialog([&](const hostsim::DialogCall& dialog, FarDialogItem*, int) {
        fuzzing::Expect(dialogs < 2, "more than two dialogs");
        CheckDialog(dialog, messages);
        return dialogAnswers[dialogs++];
    });
    host.Open(OPEN_EDITOR, 0);
    // The handlers see this call's locals only.
    host.OnMenu(nullptr);
    host.OnDialog(nullptr);

    fuzzing::Expect(menus == 5 && dialogs == 2, "menus ", menus, ", dialogs ", dialogs);
    if (!host.Problems().empty()) fuzzing::Broken("the host reported: " + host.Problems().front());
    host.Exit();
    fuzzing::Expect(fuzzing::StoredDword("Color", 1, 15) == kStartColor, "the color changed");
    // Freed before the run ends: libFuzzer runs an input again, looking for a
    // leak, whenever it allocated more than it freed.
    host.SetMessages({});
    return 0;
}
