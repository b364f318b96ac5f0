// What the Unicode edition's fuzz targets share: one Unicode stand-in host for
// the whole run with the edition loaded and an editor window open, and its
// settings store.
#pragma once

#include <cstdint>
#include <string>

#include "FuzzCheck.hpp"
#include "UnicodeHost.hpp"

namespace fuzzing {

// Loaded and opened on first use; aborts if the plugin cannot be loaded.
hostsim::UnicodeHost& SharedUnicodeHost();

// Empties the store, then stores both settings as 64-bit numbers.
void StoreUnicodeSettings(std::uint64_t enable, std::uint64_t color);

// Fails unless the stored value is a number from `low` to `high`; gives it.
std::uint64_t StoredNumber(const char* name, std::uint64_t low, std::uint64_t high);

// After a redraw: fails unless every line of the window holds exactly the
// plugin's mark in `color` at its end when `enable`, and nothing otherwise.
void ExpectUnicodeMarks(bool enable, int color);

}  // namespace fuzzing
