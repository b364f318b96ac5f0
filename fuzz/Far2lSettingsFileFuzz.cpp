// The far2l edition's settings file as any bytes: after startup the marks
// follow the values as the rules read them, a file with both values valid, or
// too large to be the plugin's, is left alone, and a repaired file holds valid
// values with every other line, and the rest of each value's line, kept byte
// for byte. At exit the plugin writes the same file again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Far2lFuzzHost.hpp"

namespace {

// A larger file is not one the plugin wrote: read as unreadable, never rewritten.
const std::size_t kCapacity = 16384;
const int kEnableDefault = 0;
const int kColorDefault = 15;

struct Value {
    const char* key;
    int lowest;
    int highest;
    int fallback;
};
const Value kValues[2] = {{"Enable", 0, 1, kEnableDefault}, {"Color", 1, 15, kColorDefault}};

// The file after the repair, read against the file before: the values in
// place or added to the [Settings] section, that section added at the end if
// there was none, nothing else changed.
void ExpectRepaired(std::string_view before, std::string_view after, const int (&expected)[2]) {
    const std::vector<std::string_view> was = fuzzing::SplitLines(before);
    const std::vector<std::string_view> is = fuzzing::SplitLines(after);
    std::vector<std::string> kept(was.begin(), was.end());
    std::vector<bool> added(is.size(), false);
    for (int i = 0; i < 2; ++i) {
        const fuzzing::SettingLine old = fuzzing::FindSetting(was, kValues[i].key);
        const fuzzing::SettingLine now = fuzzing::FindSetting(is, kValues[i].key);
        const int stored = fuzzing::SettingNumber(is, now, kValues[i].lowest, kValues[i].highest);
        fuzzing::Expect(stored == expected[i], "stored ", kValues[i].key, " is ", stored,
                        ", expected ", expected[i]);
        const std::string digits = std::to_string(expected[i]);
        if (old.found) {
            // The value replaced within its line, whatever stood around it.
            const std::string_view line = was[old.line];
            kept[old.line] =
                std::string(line.substr(0, old.start)) + digits + std::string(line.substr(old.end));
        } else {
            fuzzing::Expect(is[now.line] == kValues[i].key + ("=" + digits), "the added ",
                            kValues[i].key, " line is not key=value");
            added[now.line] = true;
        }
    }
    if (fuzzing::FirstSettingsHeader(was) == was.size()) {
        const std::size_t header = fuzzing::FirstSettingsHeader(is);
        fuzzing::Expect(header < is.size() && is[header] == "[Settings]",
                        "no [Settings] header was added");
        added[header] = true;
    }
    std::vector<std::string_view> rest;
    for (std::size_t i = 0; i < is.size(); ++i) {
        if (!added[i]) rest.push_back(is[i]);
    }
    fuzzing::Expect(rest.size() == kept.size(), "the file has ", rest.size(),
                    " lines besides the added ones, it had ", kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        fuzzing::Expect(rest[i] == kept[i], "line ", i, " of the file changed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hostsim::Far2lHost& host = fuzzing::SharedFar2lHost();
    const std::string_view before(reinterpret_cast<const char*>(data), size);
    fuzzing::StartFar2lFrom(before);

    int expected[2] = {kEnableDefault, kColorDefault};
    bool valid = false;
    if (size <= kCapacity) {
        const std::vector<std::string_view> lines = fuzzing::SplitLines(before);
        valid = true;
        for (int i = 0; i < 2; ++i) {
            const int number =
                fuzzing::SettingNumber(lines, fuzzing::FindSetting(lines, kValues[i].key),
                                       kValues[i].lowest, kValues[i].highest);
            if (number < 0) valid = false;
            expected[i] = number < 0 ? kValues[i].fallback : number;
        }
    }
    std::string after;
    fuzzing::Expect(fuzzing::ReadFar2lSettings(after), "the settings file is gone");
    if (size > kCapacity || valid) {
        fuzzing::Expect(after == before, "the file was rewritten though ",
                        valid ? "its values are valid" : "it is too large");
    } else {
        ExpectRepaired(before, after, expected);
    }
    fuzzing::ExpectFar2lMarks(expected[0] == 1, expected[1]);
    if (!host.Problems().empty()) fuzzing::Broken("the host reported: " + host.Problems().front());

    // The values are written at exit too; the same ones, in the same places.
    host.Exit();
    std::string atExit;
    fuzzing::Expect(fuzzing::ReadFar2lSettings(atExit), "the settings file is gone after exit");
    fuzzing::Expect(atExit == after, "the file changed at exit");
    return 0;
}
