// The far2l edition's settings file as any bytes: after startup the marks
// follow the values as the rules read them, a file with both values valid, or
// too large to be the plugin's, is left alone, and a repaired file holds valid
// values with every other line, and the rest of each value's line, kept byte
// for byte. At exit the plugin writes the same file again. Far2lIniTextFuzz
// makes the same checks of the text in memory, many times faster; this one
// hands the plugin the file, so it also sees when the plugin writes it, what
// the marks take from it, and that one too large is left alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Far2lFuzzHost.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hostsim::Far2lHost& host = fuzzing::SharedFar2lHost();
    const std::string_view before(reinterpret_cast<const char*>(data), size);
    fuzzing::StartFar2lFrom(before);

    // Too large, the file is not read: the defaults, and no repair.
    const bool tooLarge = size > fuzzing::kSettingsCapacity;
    const fuzzing::RuledSettings ruled =
        tooLarge ? fuzzing::ReadByRules(std::string_view()) : fuzzing::ReadByRules(before);
    std::string after;
    fuzzing::Expect(fuzzing::ReadFar2lSettings(after), "the settings file is gone");
    if (tooLarge || ruled.valid) {
        fuzzing::Expect(after == before, "the file was rewritten though ",
                        ruled.valid ? "its values are valid" : "it is too large");
    } else {
        fuzzing::ExpectRepaired(before, after, ruled.expected);
    }
    fuzzing::ExpectFar2lMarks(ruled.expected[0] == 1, ruled.expected[1]);
    if (!host.Problems().empty()) fuzzing::Broken("the host reported: " + host.Problems().front());

    // The values are written at exit too; the same ones, in the same places.
    host.Exit();
    std::string atExit;
    fuzzing::Expect(fuzzing::ReadFar2lSettings(atExit), "the settings file is gone after exit");
    fuzzing::Expect(atExit == after, "the file changed at exit");
    return 0;
}
