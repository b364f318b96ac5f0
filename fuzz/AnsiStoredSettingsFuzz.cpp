// Stored "Enable" and "Color" of any type, size and bytes: after startup both
// are in range, written back as REG_DWORD of 4 bytes, and what the plugin made
// of them follows the settings' reading rules exactly.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AnsiFuzzHost.hpp"
#include "RegistryTesting.hpp"

namespace {

struct Setting {
    const char* name;
    std::int32_t low;
    std::int32_t high;
    std::int32_t fallback;
};
const Setting kEnable = {"Enable", 0, 1, 0};
const Setting kColor = {"Color", 1, 15, 15};

struct Planted {
    bool present = false;
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
};

Planted Plant(FuzzedDataProvider& input) {
    Planted value;
    value.present = input.ConsumeBool();
    value.type = input.ConsumeIntegral<DWORD>();
    // Mostly around the four bytes that fit, now and then much longer.
    std::size_t size = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::size_t>(0, 8)
                                           : input.ConsumeIntegralInRange<std::size_t>(0, 600);
    value.bytes = input.ConsumeBytes<std::uint8_t>(size);
    return value;
}

// A value of up to 4 bytes lands, least significant byte first, over what the
// setting held; anything else that fails or is out of range gives the default.
std::int32_t Expected(const Setting& setting, bool keyExists, const Planted& planted,
                      std::int32_t before) {
    if (!keyExists || !planted.present || planted.bytes.size() > 4) return setting.fallback;
    std::uint32_t value = static_cast<std::uint32_t>(before);
    for (std::size_t i = 0; i < planted.bytes.size(); ++i) {
        value &= ~(0xFFu << (8 * i));
        value |= static_cast<std::uint32_t>(planted.bytes[i]) << (8 * i);
    }
    std::int32_t read;
    std::memcpy(&read, &value, 4);
    return read >= setting.low && read <= setting.high ? read : setting.fallback;
}

void Write(HKEY key, const char* name, const Planted& planted) {
    if (!planted.present) return;
    const BYTE* bytes = planted.bytes.empty() ? nullptr : planted.bytes.data();
    fuzzing::Expect(RegSetValueExA(key, name, 0, planted.type, bytes,
                                   static_cast<DWORD>(planted.bytes.size())) == ERROR_SUCCESS,
                    "cannot store ", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    hostsim::Host& host = fuzzing::SharedHost();

    // The bytes a short value leaves alone keep what the setting held: start
    // the plugin once with known settings first.
    std::int32_t enableBefore = input.ConsumeIntegralInRange<std::int32_t>(0, 1);
    std::int32_t colorBefore = input.ConsumeIntegralInRange<std::int32_t>(1, 15);
    fuzzing::StoreSettings(enableBefore, colorBefore);
    host.Start();

    bool keyExists = input.ConsumeBool();
    Planted enable = Plant(input);
    Planted color = Plant(input);
    registry::Reset();
    if (keyExists) {
        HKEY key = nullptr;
        fuzzing::Expect(RegCreateKeyExA(HKEY_CURRENT_USER, fuzzing::SettingsPath().c_str(), 0,
                                        nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                                        nullptr) == ERROR_SUCCESS,
                        "cannot create the settings key");
        Write(key, kEnable.name, enable);
        Write(key, kColor.name, color);
        RegCloseKey(key);
    }
    host.Start();
    fuzzing::Expect(registry::OpenHandleCount() == 0, "the plugin left a key open");

    std::int32_t enableAfter = fuzzing::StoredDword(kEnable.name, kEnable.low, kEnable.high);
    std::int32_t colorAfter = fuzzing::StoredDword(kColor.name, kColor.low, kColor.high);
    std::int32_t enableExpected = Expected(kEnable, keyExists, enable, enableBefore);
    std::int32_t colorExpected = Expected(kColor, keyExists, color, colorBefore);
    fuzzing::Expect(enableAfter == enableExpected, "Enable ", enableAfter, ", expected ",
                    enableExpected);
    fuzzing::Expect(colorAfter == colorExpected, "Color ", colorAfter, ", expected ",
                    colorExpected);
    return 0;
}
