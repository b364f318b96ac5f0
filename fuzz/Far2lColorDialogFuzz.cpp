// The far2l edition's color dialog handed back any 32-bit units: invalid
// code points, surrogates, zeros, values past U+10FFFF and negative as
// wchar_t, and the field's two units with no terminator among them. The color
// stays 1 to 15, and changes only to a number from 1 to 15 that the field's
// two units spell, as strtol reads it; the file, written at once, and the
// marks follow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Far2lFuzzHost.hpp"
#include "WideColorDialog.hpp"

namespace {

const std::size_t kFieldLength = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hostsim::Far2lHost& host = fuzzing::SharedFar2lHost();
    const int before = 1 + static_cast<int>(size % 15);
    fuzzing::StartFar2lFrom("[Settings]\nEnable=1\nColor=" + std::to_string(before) + "\n");

    std::u32string typed;
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        typed += static_cast<char32_t>(std::uint32_t(data[i]) | std::uint32_t(data[i + 1]) << 8 |
                                       std::uint32_t(data[i + 2]) << 16 |
                                       std::uint32_t(data[i + 3]) << 24);
    }
    // The host keeps a masked field at its mask's width, blanks filling it.
    std::u32string field = typed;
    field.resize(kFieldLength, U' ');
    const int expected = fuzzing::ColorAfterTyping(field, before);

    const auto handle =
        fuzzing::TypeIntoColorDialog<hostsim::Far2lMenuCall, hostsim::Far2lDialogCall>(host, typed,
                                                                                       before);
    fuzzing::Expect(handle == FAR2L_INVALID_HANDLE_VALUE, "the menu answered a panel");
    fuzzing::ExpectStoredSettings(1, expected);
    fuzzing::ExpectFar2lMarks(true, expected);
    if (!host.Problems().empty()) fuzzing::Broken("the host reported: " + host.Problems().front());
    return 0;
}
