// The text the color dialog hands back, any bytes: the color stays a palette
// index from 1 to 15, and changes only to a number from 1 to 15 that the text
// starts with, as strtol reads it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "AnsiFuzzHost.hpp"

namespace {

const int kFieldSize = sizeof(FarDialogItem::Data);
const int kColorField = 1;
const int kAccept = 4;

bool IsCSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Read here without strtol: white space, one sign, decimal digits. Only
// whether the number is 1 to 15 matters, so larger ones are held at 16.
int ColorAfterTyping(const char* text, int previous) {
    const char* at = text;
    while (IsCSpace(*at)) ++at;
    bool negative = *at == '-';
    if (*at == '+' || *at == '-') ++at;
    int number = 0;
    for (; *at >= '0' && *at <= '9'; ++at) number = std::min(number * 10 + (*at - '0'), 16);
    if (negative || number < 1 || number > 15) return previous;
    return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hostsim::Host& host = fuzzing::SharedHost();
    int before = 1 + static_cast<int>(size % 15);
    fuzzing::StoreSettings(1, before);
    host.Start();

    // What the plugin will find in the field. An input that fills the whole
    // field arrives without a terminator; the plugin ends the text in the
    // field's last byte, so that byte is never part of the number.
    char typed[kFieldSize + 1] = {};
    std::size_t copied = std::min<std::size_t>(size, kFieldSize);
    std::memcpy(typed, data, copied);
    typed[kFieldSize - 1] = 0;
    int expected = ColorAfterTyping(typed, before);

    int menus = 0;
    int dialogs = 0;
    host.OnMenu([&](const hostsim::MenuCall&) { return menus++ == 0 ? 0 : -1; });
    host.OnDialog([&](const hostsim::DialogCall& call, FarDialogItem* items, int count) {
        ++dialogs;
        fuzzing::Expect(count == 6, "the dialog has ", count, " items");
        fuzzing::Expect(std::string_view(call.items[kColorField].Data) == std::to_string(before),
                        "the field shows ", call.items[kColorField].Data);
        char* field = items[kColorField].Data;
        std::memset(field, 0, kFieldSize);
        std::memcpy(field, data, copied);
        return kAccept;
    });
    void* handle = host.Open(OPEN_EDITOR, 0);
    // The handlers see this call's locals only.
    host.OnMenu(nullptr);
    host.OnDialog(nullptr);

    fuzzing::Expect(handle == HOST_INVALID_HANDLE, "the menu opened a panel");
    fuzzing::Expect(menus == 2 && dialogs == 1, "menus ", menus, ", dialogs ", dialogs);
    fuzzing::ExpectMarkColor(expected);
    host.Exit();
    int stored = fuzzing::StoredDword("Color", 1, 15);
    fuzzing::Expect(stored == expected, "color ", stored, " after \"", typed, "\", expected ",
                    expected);
    return 0;
}
