// The far2l edition's rules for its settings file's text, fed any bytes up
// to the largest file it reads, in memory: the plugin's reading and rewriting
// of the text compiled in, no file and no host. The values read are those the
// rules give; a text with both valid is written back byte for byte, as at
// exit; a repaired one fits the plugin's buffer and holds valid values with
// every other line, and the rest of each value's line, kept byte for byte;
// written again with the same values, as at exit, it stays as it is. When the
// plugin writes the file, and what it does with one too large, is
// Far2lSettingsFileFuzz's, which hands it the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../plugin/far2l/settings/IniText.hpp"
#include "Far2lSettingsText.hpp"
#include "FuzzCheck.hpp"

namespace {

const char kSection[] = "Settings";
// The plugin's buffer for the text it writes: room for the values and a
// section of its own added to a full file.
const std::size_t kNewTextCapacity = fuzzing::kSettingsCapacity + 256;
char repaired[kNewTextCapacity];
char rewritten[kNewTextCapacity];

// The text as the plugin writes it with these values, into `target`.
std::string_view Write(std::string_view text, const int (&values)[2], char* target) {
    const far2l::IniSetting settings[2] = {{fuzzing::kSettingRules[0].key, values[0]},
                                           {fuzzing::kSettingRules[1].key, values[1]}};
    const std::size_t length = far2l::WriteIniValues(text.data(), text.size(), kSection, settings,
                                                     2, target, kNewTextCapacity);
    fuzzing::Expect(length > 0, "a text of ", text.size(), " bytes does not fit the buffer");
    return std::string_view(target, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The plugin never reads a larger file's text.
    if (size > fuzzing::kSettingsCapacity) return 0;
    const std::string_view before(reinterpret_cast<const char*>(data), size);
    const fuzzing::RuledSettings ruled = fuzzing::ReadByRules(before);
    for (int i = 0; i < 2; ++i) {
        const fuzzing::SettingRule& rule = fuzzing::kSettingRules[i];
        const far2l::IniValue value = far2l::FindIniValue(before.data(), size, kSection, rule.key);
        const int read =
            far2l::ReadIniNumber(before.data(), size, value, rule.lowest, rule.highest);
        fuzzing::Expect(read == ruled.read[i], rule.key, " read as ", read, ", the rules give ",
                        ruled.read[i]);
    }

    const std::string_view after = Write(before, ruled.expected, repaired);
    if (ruled.valid) {
        fuzzing::Expect(after == before, "the text changed though its values are valid");
    } else {
        fuzzing::ExpectRepaired(before, after, ruled.expected);
    }
    fuzzing::Expect(Write(after, ruled.expected, rewritten) == after,
                    "the text changed when written again");
    return 0;
}
