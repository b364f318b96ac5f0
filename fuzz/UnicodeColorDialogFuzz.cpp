// The Unicode edition's color dialog handed back any UTF-16 text: lone
// surrogates, zeros, and as many units as the field holds with no terminator
// among them. The color stays 1 to 15, and changes only to a number from 1 to
// 15 that the field's two units spell, as strtol reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "UnicodeFuzzHost.hpp"
#include "WideColorDialog.hpp"

namespace {

const std::size_t kFieldLength = 2;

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
    const int expected = fuzzing::ColorAfterTyping(field, before);

    const auto handle =
        fuzzing::TypeIntoColorDialog<hostsim::UnicodeMenuCall, hostsim::UnicodeDialogCall>(
            host, typed, before);
    fuzzing::Expect(handle == nullptr, "the menu answered a panel");
    fuzzing::Expect(host.Settings().OpenHandles() == 0, "a settings handle is still open");
    const std::uint64_t stored = fuzzing::StoredNumber("Color", 1, 15);
    fuzzing::Expect(stored == std::uint64_t(expected), "color ", stored, ", expected ", expected);
    fuzzing::ExpectUnicodeMarks(true, expected);
    host.Exit();
    return 0;
}
