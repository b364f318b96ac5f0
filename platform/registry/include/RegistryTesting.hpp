// Hooks for tests: a clean registry per test, failures on demand, and counters that show
// which calls were made and whether every handle was closed.
#pragma once

#include <string>
#include <vector>

#include "Registry.h"

#pragma GCC visibility push(default)

namespace registry {

enum class Operation {
    Create,       // RegCreateKeyExA
    Open,         // RegOpenKeyExA
    Query,        // RegQueryValueExA
    Set,          // RegSetValueExA
    Close,        // RegCloseKey
    DeleteValue,  // RegDeleteValueA
    DeleteTree,   // RegDeleteTreeA
};

// Empties the registry, forgets injected faults and zeroes the call counters, and goes back
// to memory only if a file was in use (the file is left as it is). Handles issued before stay
// invalid for good: their values are never handed out again.
void Reset();

// The next `count` calls of `op` answer `error` and change nothing, whatever their arguments
// (a failed open or create still sets the caller's handle to null). Further calls queue behind
// the ones pending. An `error` of ERROR_SUCCESS or a `count` below 1 is ignored.
void FailNext(Operation op, LONG error, int count = 1);

// Every call of `op` answers `error` until ClearFaults or Reset; pending FailNext errors come
// first. ERROR_SUCCESS ends the permanent fault of `op`.
void FailAlways(Operation op, LONG error);

void ClearFaults();

// Handles issued by RegOpenKeyExA and RegCreateKeyExA and not yet closed. HKEY_CURRENT_USER
// itself is not counted.
int OpenHandleCount();

// Calls made since the last Reset or ResetCounts, failed and injected ones included.
int CallCount(Operation op);
int TotalCallCount();
void ResetCounts();

// Names as stored (in the case they were created with), ordered without regard to case, of
// the subkeys and of the values of the key at `path` below HKEY_CURRENT_USER. Empty when the
// key does not exist; the default value appears as "".
std::vector<std::string> SubKeyNames(const char* path);
std::vector<std::string> ValueNames(const char* path);

}  // namespace registry

#pragma GCC visibility pop
