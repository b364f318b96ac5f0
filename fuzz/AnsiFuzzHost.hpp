// What the fuzz targets share: one stand-in host for the whole run with the
// plugin loaded and an editor window open, and the registry as the plugin keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AnsiHost.hpp"
#include "FuzzCheck.hpp"
#include "Registry.h"

namespace fuzzing {

// The attribute a mark of this color has.
inline int MarkAttribute(int color) { return color * 17; }

// Loaded and opened on first use; aborts if the plugin cannot be loaded.
hostsim::Host& SharedHost();

// The plugin's key below HKEY_CURRENT_USER.
std::string SettingsPath();

// Empties the registry, then stores both settings as REG_DWORD.
void StoreSettings(std::int32_t enable, std::int32_t color);

struct StoredValue {
    bool exists = false;
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
};
StoredValue ReadStored(const char* name);

// Fails unless the value is a REG_DWORD of 4 bytes from `low` to `high`; gives it.
std::int32_t StoredDword(const char* name, std::int32_t low, std::int32_t high);

// Fails unless the window's first line holds exactly one range: a mark in `color`.
void ExpectMarkColor(int color);

}  // namespace fuzzing
