// The Unicode edition with message texts of any length and content: the one
// text it copies (its menu entry, into 128 units) is cut there and ended
// inside, and every text it hands the host's menu and dialog is the message
// as the host served it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "UnicodeFuzzHost.hpp"
#include "Utf.hpp"

namespace {

const int kMessages = 7;
const int kTitle = 0, kShow = 1, kHide = 2, kColorEntry = 3, kLabel = 4, kAccept = 5, kCancel = 6;
const std::size_t kEntrySize = 128;  // the plugin's copy of its entry's text

// A message as the plugin reads it through GetMsg: up to its first zero,
// at most `units` units of it.
std::string AsServed(const std::string& message, std::size_t units = std::string::npos) {
    std::u16string text = hostsim::ToUtf16(message);
    text = text.substr(0, std::min(text.find(u'\0'), units));
    return hostsim::ToUtf8(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    hostsim::UnicodeHost& host = fuzzing::SharedUnicodeHost();
    std::vector<std::string> messages;
    for (int i = 0; i < kMessages; ++i) messages.push_back(fuzzing::DrawnMessage(input));
    host.SetMessages(messages);
    fuzzing::StoreUnicodeSettings(0, 7);
    host.Start();

    const hostsim::DescribedPlugin described = host.Describe();
    fuzzing::Expect(described.pluginMenu.strings.size() == 1, "not one menu entry");
    fuzzing::ExpectText(described.pluginMenu.strings[0], AsServed(messages[kTitle], kEntrySize - 1),
                        "the menu entry");
    fuzzing::Expect(described.pluginConfig.strings == described.pluginMenu.strings,
                    "the configuration entry differs from the menu entry");

    // The color dialog, accepted as shown; the marks switched on; Esc.
    std::vector<hostsim::UnicodeMenuCall> menus;
    std::vector<hostsim::UnicodeDialogCall> dialogs;
    host.OnMenu([&](const hostsim::UnicodeMenuCall& call) {
        menus.push_back(call);
        return menus.size() == 1 ? 0 : menus.size() == 2 ? 1 : -1;
    });
    host.OnDialog([&](const hostsim::UnicodeDialogCall& call, std::vector<std::string>&) {
        dialogs.push_back(call);
        return 4;
    });
    host.OpenFromMenu(0);
    host.OnMenu(nullptr);
    host.OnDialog(nullptr);

    fuzzing::Expect(
        menus.size() == 3 && dialogs.size() == 1,
        "menus " + std::to_string(menus.size()) + ", dialogs " + std::to_string(dialogs.size()));
    const int toggles[3] = {kShow, kShow, kHide};
    for (std::size_t m = 0; m < menus.size(); ++m) {
        const std::string where = "menu " + std::to_string(m);
        fuzzing::ExpectText(menus[m].title, AsServed(messages[kTitle]), where + " title");
        fuzzing::Expect(menus[m].items.size() == 2, where + " has not two items");
        fuzzing::ExpectText(menus[m].items[0].text, AsServed(messages[kColorEntry]),
                            where + " item 0");
        fuzzing::ExpectText(menus[m].items[1].text, AsServed(messages[toggles[m]]),
                            where + " item 1");
    }
    const std::vector<hostsim::UnicodeDialogItem>& items = dialogs[0].items;
    fuzzing::Expect(items.size() == 6, "the dialog has not six items");
    const std::string shown[6] = {AsServed(messages[kTitle]),  "7",
                                  AsServed(messages[kLabel]),  "",
                                  AsServed(messages[kAccept]), AsServed(messages[kCancel])};
    for (int i = 0; i < 6; ++i) {
        fuzzing::ExpectText(items[i].data, shown[i], "dialog item " + std::to_string(i));
    }
    fuzzing::Expect(fuzzing::StoredNumber("Color", 1, 15) == 7, "the color changed");
    fuzzing::Expect(fuzzing::StoredNumber("Enable", 0, 1) == 1, "the marks were not switched on");
    if (!host.Problems().empty()) fuzzing::Broken("the host reported: " + host.Problems().front());
    host.Exit();
    return 0;
}
