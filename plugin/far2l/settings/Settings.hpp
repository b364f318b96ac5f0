// The two user settings, kept in memory for the whole load and between loads
// in <profile>/plugins/quorvantel/config.ini, where the host's own plugins
// keep theirs (far2l has no settings service).
#pragma once

namespace far2l {

extern int Enable;
extern int Color;

// Reads both; a missing or invalid value becomes its default and is written back.
void LoadSettings();
// Writes both; a file or folder that cannot be read or written keeps them in memory.
void SaveSettings();

}  // namespace far2l
