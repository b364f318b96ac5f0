// The Unicode host's settings store kept in a file, so that the settings
// outlive the program, written the registry file's way: whole, through a
// temporary file flushed and renamed over the old one.
//
//     ; standin-editor: the Unicode host's settings
//     [B616A7D0-3001-41E9-9E17-0BB7385C9EAC/roaming]
//     "Color"=qword:4
//     "Name"=string:"a \"quoted\" text\u00e9"
//     "Blob"=data:0102ff
//
// A section per key; names and strings in quotes, `\"` and `\\` escaped, a
// string's UTF-16 units outside printable ASCII as \uXXXX (lone surrogates
// too), a name's bytes outside it as \xHH. Blank lines and lines starting
// with ';' are passed over; anything else is a reported error.
#pragma once

#include <string>

#include "SettingsStore.hpp"

namespace standin {

std::string SettingsText(const hostsim::SettingsStore::Contents& contents);
// False, with "NAME:LINE: what", when the text does not parse.
bool ParseSettingsText(const std::string& text, const std::string& name,
                       hostsim::SettingsStore::Contents& contents, std::string& problem);

// unicode-settings.txt in the folder of the registry file in use (given, or
// the registry's default one); on Windows, which has a registry of its own,
// in %APPDATA%\quorvantel. Empty when no such folder is known.
std::string DefaultSettingsPath(const std::string& registryFile);

// Loads the file into the store and from then on writes it at every commit.
// A missing file is an empty store, the file made at the first commit. An
// unreadable or damaged file answers false with the problem: the store then
// runs empty and that file is never written.
bool KeepSettingsIn(const std::string& path, hostsim::SettingsStore& store, std::string& problem);

}  // namespace standin
