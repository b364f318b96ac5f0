// Whole-file reads and crash-safe replacement of a file, for other files kept
// the registry file's way.
#pragma once

#include <string>

#pragma GCC visibility push(default)

namespace registry {

enum class ReadResult { Read, Missing, Failed };

// `error` says why for Failed, without the path.
ReadResult ReadWholeFile(const std::string& path, std::string* text, std::string* error);

// Writes `text` to "<path>.tmp.<pid>" in the same folder (made first if missing), syncs it to
// disk and renames it over `path`, so that a crash at any moment leaves either the old file or
// the new one. On failure the temporary file is removed and `error` says why.
bool ReplaceFile(const std::string& path, const std::string& text, std::string* error);

}  // namespace registry

#pragma GCC visibility pop
