// The Unicode edition with message texts of any length and content: the one
// text it copies (its menu entry, into 128 units) is cut there and ended
// inside, and every text it hands the host's menu and dialog is the message
// as the host served it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "UnicodeFuzzHost.hpp"
#include "Utf.hpp"

namespace {

const int kMessages = 7;
const int kTitle = 0, kShow = 1, kHide = 2, kColorEntry = 3, kLabel = 4, kAccept = 5, kCancel = 6;
const std::size_t kEntrySize = 128;  // the plugin's copy of its entry's text

bool IsAscii(std::string_view text) {
    for (char byte : text) {
        if (static_cast<unsigned char>(byte) >= 0x80) return false;
    }
    return true;
}

// A message as the plugin reads it through GetMsg: up to its first zero,
// at most `units` units of it. Only a zero byte becomes a zero unit, so the
// text is cut there first; ASCII bytes are its units as they are.
std::string AsServed(const std::string& message, std::size_t units = std::string::npos) {
    const std::string text = message.substr(0, message.find('\0'));
    if (IsAscii(text)) return text.substr(0, units);
    std::u16string wide = hostsim::ToUtf16(text);
    if (wide.size() > units) wide.resize(units);
    return hostsim::ToUtf8(wide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    hostsim::UnicodeHost& host = fuzzing::SharedUnicodeHost();
    std::vector<std::string> messages;
    messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) messages.push_back(fuzzing::DrawnMessage(input));
    // Each text is compared several times; converted once.
    std::vector<std::string> served;
    served.reserve(kMessages);
    for (const std::string& message : messages) served.push_back(AsServed(message));
    const std::string entry = AsServed(messages[kTitle], kEntrySize - 1);
    host.SetMessages(std::move(messages));
    fuzzing::StoreUnicodeSettings(0, 7);
    host.Start();

    const hostsim::DescribedPlugin& described = host.Describe();
    fuzzing::Expect(described.pluginMenu.strings.size() == 1, "not one menu entry");
    fuzzing::ExpectText(described.pluginMenu.strings[0], entry, "the menu entry");
    fuzzing::Expect(described.pluginConfig.strings == described.pluginMenu.strings,
                    "the configuration entry differs from the menu entry");

    // The color dialog, accepted as shown; the marks switched on; Esc. Each
    // menu and dialog is checked as the host shows it, not copied for later.
    const int answers[3] = {0, 1, -1};
    const int toggles[3] = {kShow, kShow, kHide};
    int menus = 0;
    int dialogs = 0;
    host.OnMenu([&](const hostsim::UnicodeMenuCall& menu) {
        const int m = menus++;
        fuzzing::Expect(m < 3, "more than three menus");
        fuzzing::ExpectText(menu.title, served[kTitle], "menu ", m, " title");
        fuzzing::Expect(menu.items.size() == 2, "menu ", m, " has not two items");
        fuzzing::ExpectText(menu.items[0].text, served[kColorEntry], "menu ", m, " item 0");
        fuzzing::ExpectText(menu.items[1].text, served[toggles[m]], "menu ", m, " item 1");
        return answers[m];
    });
    // The texts stay as the host's units: nothing typed, nothing to convert back.
    host.OnWideDialog([&](const hostsim::UnicodeDialogCall& dialog, std::vector<std::u16string>&) {
        ++dialogs;
        const std::vector<hostsim::UnicodeDialogItem>& items = dialog.items;
        fuzzing::Expect(items.size() == 6, "the dialog has not six items");
        const std::string_view shown[6] = {served[kTitle], "7", served[kLabel], "", served[kAccept],
                                           served[kCancel]};
        for (int i = 0; i < 6; ++i) fuzzing::ExpectText(items[i].data, shown[i], "dialog item ", i);
        return 4;
    });
    // From the entry just described, as the host opens it: not described again.
    const unicode::Uuid menuEntry = described.pluginMenu.guids[0];
    host.Open(unicode::OPEN_EDITOR, &menuEntry, 0);
    host.OnMenu(nullptr);
    host.OnWideDialog(nullptr);

    fuzzing::Expect(menus == 3 && dialogs == 1, "menus ", menus, ", dialogs ", dialogs);
    fuzzing::Expect(fuzzing::StoredNumber("Color", 1, 15) == 7, "the color changed");
    fuzzing::Expect(fuzzing::StoredNumber("Enable", 0, 1) == 1, "the marks were not switched on");
    if (!host.Problems().empty()) fuzzing::Broken("the host reported: " + host.Problems().front());
    host.Exit();
    // Freed before the run ends: libFuzzer runs an input again, looking for a
    // leak, whenever it allocated more than it freed. The description too,
    // which Describe empties once the plugin has exited.
    host.SetMessages({});
    host.Describe();
    return 0;
}
