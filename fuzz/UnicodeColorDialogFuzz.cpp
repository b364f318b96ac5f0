// The Unicode edition's color dialog handed back any UTF-16 text: lone
// surrogates, zeros, and as many units as the field holds with no terminator
// among them. The color stays 1 to 15, and changes only to a number from 1 to
// 15 that the field's two units spell, as strtol reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "UnicodeFuzzHost.hpp"

namespace {

const std::size_t kField = 1;
const int kAccept = 4;
const std::size_t kFieldLength = 2;

bool IsCSpace(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

// Read here without the plugin's parser: blanks, one sign, digits, within the
// field's two units or up to a zero.
int ColorAfterTyping(const std::u16string& field, int previous) {
    std::size_t at = 0;
    const std::size_t end = std::min(field.find(u'\0'), field.size());
    while (at < end && IsCSpace(field[at])) ++at;
    bool negative = false;
    if (at < end && (field[at] == u'+' || field[at] == u'-')) negative = field[at++] == u'-';
    int number = 0;
    for (; at < end && field[at] >= u'0' && field[at] <= u'9'; ++at) {
        number = number * 10 + (field[at] - u'0');
    }
    if (negative || number < 1 || number > 15) return previous;
    return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hostsim::UnicodeHost& host = fuzzing::SharedUnicodeHost();
    const int before = 1 + static_cast<int>(size % 15);
    fuzzing::StoreUnicodeSettings(1, before);
    host.Start();

    std::u16string typed;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        typed += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    // The host keeps a masked field at its mask's width, blanks filling it.
    std::u16string field = typed;
    field.resize(kFieldLength, u' ');
    const int expected = ColorAfterTyping(field, before);

    int menus = 0;
    int dialogs = 0;
    host.OnMenu([&](const hostsim::UnicodeMenuCall&) { return menus++ == 0 ? 0 : -1; });
    host.OnWideDialog(
        [&](const hostsim::UnicodeDialogCall& call, std::vector<std::u16string>& texts) {
            ++dialogs;
            fuzzing::Expect(texts.size() == 6, "the dialog has ", texts.size(), " items");
            fuzzing::Expect(call.items[kField].data == std::to_string(before), "the field shows ",
                            call.items[kField].data);
            texts[kField] = typed;
            return kAccept;
        });
    void* handle = host.OpenFromMenu(0);
    host.OnMenu(nullptr);
    host.OnWideDialog(nullptr);

    fuzzing::Expect(handle == nullptr, "the menu answered a panel");
    fuzzing::Expect(menus == 2 && dialogs == 1, "menus ", menus, ", dialogs ", dialogs);
    fuzzing::Expect(host.OpenDialogs() == 0, "a dialog is still open");
    fuzzing::Expect(host.Settings().OpenHandles() == 0, "a settings handle is still open");
    const std::uint64_t stored = fuzzing::StoredNumber("Color", 1, 15);
    fuzzing::Expect(stored == std::uint64_t(expected), "color ", stored, ", expected ", expected);
    fuzzing::ExpectUnicodeMarks(true, expected);
    host.Exit();
    return 0;
}
