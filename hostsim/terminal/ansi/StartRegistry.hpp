// The registry the plugin's settings live in, made ready before the plugin
// starts: on Windows the real one; elsewhere the project's registry library,
// kept in a file so that the settings outlive the program.
#pragma once

#include <optional>
#include <string>

namespace standin {

// Backs the registry with `file` (its default file when empty). A malformed
// or unreadable file is not used: the registry then runs empty, in memory
// only, and the answer is false with the problem ("FILE:LINE: what").
// Nothing happens on Windows.
bool UseRegistryFile(const std::string& file, std::string& problem);

// Writes the settings the user asked to start from below
// HKEY_CURRENT_USER\<rootKey>\Quorvantel, as REG_DWORD values.
bool StoreStartSettings(const std::string& rootKey, std::optional<int> enable,
                        std::optional<int> color, std::string& problem);

}  // namespace standin
