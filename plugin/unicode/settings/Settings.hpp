// The two user settings, kept in memory for the whole load and in the host's
// settings store (roaming, under the plugin's GUID) between loads.
#pragma once

namespace unicode {

extern int Enable;
extern int Color;

// Reads both, repairs what is out of range, and writes them back.
void LoadSettings();
// Writes both; a store that cannot be opened or written keeps them in memory.
void SaveSettings();

}  // namespace unicode
