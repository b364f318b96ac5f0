// The Unicode edition's stored "Enable" and "Color" of every type and value,
// or missing, and values of other names beside them: after startup both are
// 64-bit numbers in range, changed only where the stored one was no number in
// range, the other names untouched, and the marks drawn accordingly.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "UnicodeFuzzHost.hpp"
#include "Utf.hpp"

namespace {

const unicode::Uuid kPluginGuid = {
    0xB616A7D0, 0x3001, 0x41E9, {0x9E, 0x17, 0x0B, 0xB7, 0x38, 0x5C, 0x9E, 0xAC}};

struct Setting {
    const char* name;
    std::uint64_t low;
    std::uint64_t high;
    std::uint64_t fallback;
};
const Setting kSettings[] = {{"Enable", 0, 1, 0}, {"Color", 1, 15, 15}};

// A value of a drawn type: a number near the range or anywhere, any text,
// any bytes; or none at all.
bool Plant(FuzzedDataProvider& input, hostsim::StoredSetting& value) {
    switch (input.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            return false;
        case 1:
            value = hostsim::NumberSetting(input.ConsumeIntegralInRange<std::uint64_t>(0, 20));
            return true;
        case 2:
            value = hostsim::NumberSetting(input.ConsumeIntegral<std::uint64_t>());
            return true;
        case 3: {
            value = hostsim::StoredSetting{};
            value.type = unicode::FST_STRING;
            const std::string bytes = input.ConsumeRandomLengthString(64);
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                value.text +=
                    static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
            }
            return true;
        }
        default: {
            const std::string bytes = input.ConsumeRandomLengthString(64);
            value = hostsim::DataSetting(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            return true;
        }
    }
}

bool Same(const hostsim::StoredSetting& a, const hostsim::StoredSetting& b) {
    return a.type == b.type && a.number == b.number && a.text == b.text && a.data == b.data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    hostsim::UnicodeHost& host = fuzzing::SharedUnicodeHost();
    hostsim::SettingsStore& store = host.Settings();
    store.Clear();
    std::uint64_t expected[2];
    for (int i = 0; i < 2; ++i) {
        hostsim::StoredSetting value;
        const bool planted = Plant(input, value);
        if (planted) store.Put(kPluginGuid, kSettings[i].name, value);
        const bool kept = planted && value.type == unicode::FST_QWORD &&
                          value.number >= kSettings[i].low && value.number <= kSettings[i].high;
        expected[i] = kept ? value.number : kSettings[i].fallback;
    }
    // Another value of the plugin's, and one of its local store: left alone.
    hostsim::StoredSetting other;
    const bool hasOther = Plant(input, other);
    if (hasOther) {
        store.Put(kPluginGuid, "Other", other);
        store.Put(kPluginGuid, "Enable", other, unicode::PSL_LOCAL);
    }

    host.Start();
    for (int i = 0; i < 2; ++i) {
        const std::uint64_t stored =
            fuzzing::StoredNumber(kSettings[i].name, kSettings[i].low, kSettings[i].high);
        fuzzing::Expect(stored == expected[i], kSettings[i].name, " is ", stored, ", expected ",
                        expected[i]);
    }
    if (hasOther) {
        const hostsim::StoredSetting* kept = store.Find(kPluginGuid, "Other");
        const hostsim::StoredSetting* local = store.Find(kPluginGuid, "Enable", unicode::PSL_LOCAL);
        fuzzing::Expect(kept != nullptr && Same(*kept, other), "another value was changed");
        fuzzing::Expect(local != nullptr && Same(*local, other), "the local store was changed");
    }
    fuzzing::Expect(store.OpenHandles() == 0, "a settings handle is still open");
    fuzzing::ExpectUnicodeMarks(expected[0] == 1, static_cast<int>(expected[1]));
    host.Exit();
    return 0;
}
