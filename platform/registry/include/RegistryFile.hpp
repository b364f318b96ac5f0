// Keeping HKEY_CURRENT_USER in a file, so that settings outlive the process.
//
// The file is in the registry's export format:
//
//     REGEDIT4
//
//     [HKEY_CURRENT_USER\Software\Example]
//     @="default value"
//     "Color"=dword:0000000f
//     "Path"="C:\\Dir \"quoted\""
//     "Blob"=hex:01,02,03
//     "Big"=hex(b):01,00,00,00,00,00,00,00
//
// A section per key that has values or no subkeys (an empty key stays as a bare section);
// sections and values in case-insensitive order, names in the case they were created with.
// "text" is a REG_SZ with one terminating zero and no zero, CR or LF inside, dword: a REG_DWORD
// of 4 bytes, hex: a REG_BINARY; anything else is hex(type):bytes. Written hex lines are
// wrapped at 80 columns with a trailing backslash and indented continuations. Lines end with
// LF; CRLF, blank lines and lines starting with ';' are accepted when reading, and anything
// else that does not fit is a reported error.
#pragma once

#include <string>

#pragma GCC visibility push(default)

namespace registry {

// Backs HKEY_CURRENT_USER with the file at `path` and loads it now, in place of what was in
// memory (keys opened before read as deleted). A missing file is an empty registry, created
// with its folder at the first change. From then on, every call that changes the registry
// rewrites the file whole, through a temporary file renamed over it.
// An unreadable or malformed file answers false and a `problem` "FILE:LINE: what" (no line
// when the file cannot be read at all): the registry then runs empty, in memory only, and
// that file is never written. `problem` may be null.
bool UseFile(const std::string& path, std::string* problem);

// Back to memory only; what is in memory stays, the file is no longer written.
void StopUsingFile();

// $XDG_CONFIG_HOME/quorvantel/registry.reg, else ~/.config/quorvantel/registry.reg; empty when
// no home folder is known.
std::string DefaultFilePath();

// Why the latest write of the file failed; empty after one that worked. A failed write does
// not fail the registry call that caused it: the change stays in memory.
std::string LastFileError();

}  // namespace registry

#pragma GCC visibility pop
