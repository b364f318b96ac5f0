// What the far2l edition's fuzz targets share: one far2l stand-in host for the
// whole run with the edition loaded, its profile in a scratch folder made once
// (the edition reads and writes its settings file itself, with no hook for a
// test), and that file read by the rules on their own.
#pragma once

#include <string>
#include <string_view>

#include "Far2lHost.hpp"
#include "Far2lSettingsText.hpp"
#include "FuzzCheck.hpp"

namespace fuzzing {

// Loaded on first use, XDG_CONFIG_HOME pointing into the scratch folder;
// aborts if the plugin cannot be loaded.
hostsim::Far2lHost& SharedFar2lHost();

// <profile>/plugins/quorvantel/config.ini
void WriteFar2lSettings(std::string_view bytes);
// The file as given, then SetStartupInfoW, which reads it, as at load. A
// target that checks nothing of the write at exit starts the plugin again
// for its next input without ExitFARW: that write, Far2lSettingsFileFuzz's
// to check, was half of such an input's file work.
void StartFar2lFrom(std::string_view settings);
// The file's bytes; false when there is none.
bool ReadFar2lSettings(std::string& bytes);

// Fails unless the file holds both values, as numbers equal to these.
void ExpectStoredSettings(int enable, int color);

// As the plugin left the editor at its last redraw: the same for `editor`.
void ExpectFar2lMarksIn(const hostsim::Editor& editor, bool enable, int color);

// In a window opened for the check and closed after: fails unless every line
// shows exactly the plugin's mark in `color` at its end when `enable`, and
// nothing otherwise.
void ExpectFar2lMarks(bool enable, int color);

}  // namespace fuzzing
