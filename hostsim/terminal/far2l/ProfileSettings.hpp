// The far2l edition's settings file, found and written from standin-editor
// before the plugin starts: <profile>/plugins/quorvantel/config.ini, the
// profile folder found from the environment as far2l finds it.
#pragma once

#include <optional>
#include <string>

namespace standin {

// The settings file for the environment as it is now; empty when no profile
// folder is known.
std::string Far2lSettingsPath();

// The profile for the rest of the run is <home>/far2l, as for far2l started
// with XDG_CONFIG_HOME=home: FARSETTINGS, which would come first, is unset. A
// relative home is taken from the current folder, since far2l ignores a
// relative XDG_CONFIG_HOME.
void UseConfigHome(const std::string& home);

// Why the file at `path` is of no use to the plugin, or empty: a missing file
// is fine, the plugin makes it.
std::string SettingsFileProblem(const std::string& path);

// Sets the values given in the file's [Settings] section, through a
// temporary file renamed over it, keeping every other line byte for byte;
// folders are made as needed. False, with the problem, when the file cannot
// be read or written: it is then left as it was.
bool StoreFar2lStartSettings(const std::string& path, std::optional<int> enable,
                             std::optional<int> color, std::string& problem);

// The values the file holds as the plugin reads them; -1 for one it does
// not hold validly, and for both when the file cannot be read.
void StoredFar2lValues(const std::string& path, int& enable, int& color);

}  // namespace standin
