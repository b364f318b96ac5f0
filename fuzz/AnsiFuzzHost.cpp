/*
 * Runs the plugin on one simulated host for the whole process, so an input starts from whatever
 * the one before left there. A target plants settings with StoreSettings, which wipes the registry
 * first, and then starts the plugin. Afterwards StoredDword and ExpectMarkColor compare the
 * registry and the window with what the target expects.
 */
#include "AnsiFuzzHost.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "RegistryTesting.hpp"

namespace fuzzing {

hostsim::Host& SharedHost() {
    static std::unique_ptr<hostsim::Host> host;
    if (!host) {
        host = std::make_unique<hostsim::Host>();
        if (!host->Load(hostsim::ExecutableFolder() + hostsim::PluginFileName())) {
            Broken("cannot load the plugin: " + host->Error());
        }
        // The calls are not kept: a whole run's would fill the memory, and
        // copying each one costs more than the plugin's work.
        host->SetRecording(false);
        host->OpenEditor({"first line", "", "third   "}, 40, 3);
    }
    return *host;
}

std::string SettingsPath() { return hostsim::HostOptions{}.rootKey + "\\Quorvantel"; }

void StoreSettings(std::int32_t enable, std::int32_t color) {
    registry::Reset();
    HKEY key = nullptr;
    Expect(RegCreateKeyExA(HKEY_CURRENT_USER, SettingsPath().c_str(), 0, nullptr,
                           REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                           nullptr) == ERROR_SUCCESS,
           "cannot create the settings key");
    RegSetValueExA(key, "Enable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), 4);
    RegSetValueExA(key, "Color", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&color), 4);
    RegCloseKey(key);
}

StoredValue ReadStored(const char* name) {
    StoredValue stored;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsPath().c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        // `exists` is still false here, so StoredDword reports a missing key just like a missing
        // value.
        return stored;
    }
    DWORD size = 0;
    // Asked twice: without a buffer for the size, then for the bytes once the vector has room.
    if (RegQueryValueExA(key, name, nullptr, &stored.type, nullptr, &size) == ERROR_SUCCESS) {
        stored.bytes.resize(size);
        stored.exists = RegQueryValueExA(key, name, nullptr, &stored.type, stored.bytes.data(),
                                         &size) == ERROR_SUCCESS;
        stored.bytes.resize(size);
    }
    RegCloseKey(key);
    return stored;
}

std::int32_t StoredDword(const char* name, std::int32_t low, std::int32_t high) {
    StoredValue stored = ReadStored(name);
    Expect(stored.exists, "stored \"", name, "\" is missing");
    Expect(stored.type == REG_DWORD && stored.bytes.size() == 4, "stored \"", name, "\" has type ",
           stored.type, " and ", stored.bytes.size(), " bytes");
    std::int32_t value;
    // The check above has established that four bytes are there to copy.
    std::memcpy(&value, stored.bytes.data(), 4);
    Expect(value >= low && value <= high, "stored \"", name, "\" is ", value);
    return value;
}

void ExpectMarkColor(int color) {
    const std::vector<hostsim::ColorRange>& ranges = SharedHost().Current().Ranges(0);
    Expect(ranges.size() == 1, "line 0 holds ", ranges.size(), " ranges");
    // Color 7 gives 7 * 17 = 119, which is 0x77: the same index in both halves of the byte.
    Expect(ranges[0].color == MarkAttribute(color), "mark attribute ", ranges[0].color,
           ", expected ", MarkAttribute(color));
}

}  // namespace fuzzing

// The plugin is loaded before the first input, so libFuzzer counts its
// coverage from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::SharedHost();
    return 0;
}
