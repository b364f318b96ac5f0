// The registry as the tests see it: Wine's real one in the Windows build, the
// project's own library natively. Every test works below a root key of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
// Only the registry is needed: winuser.h's macros would rename classes such as
// standin::DialogBox in the files that include this one.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOUSER
#define NOUSER
#endif
#include <windows.h>
// A macro of windows.h that would rename the terminal editor's DialogBox class.
#undef DialogBox
#else
#include "Registry.h"
#endif

#include "ScratchFolder.hpp"

namespace testing_registry {

using testing_support::ProcessId;

struct StoredValue {
    bool exists = false;
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
    // The value as a REG_DWORD, for comparisons; -999 when it is not one.
    std::int32_t AsDword() const;
};

StoredValue ReadValue(const std::string& keyPath, const std::string& name);
bool KeyExists(const std::string& keyPath);
void WriteValue(const std::string& keyPath, const std::string& name, DWORD type,
                const std::vector<std::uint8_t>& bytes);
void WriteDword(const std::string& keyPath, const std::string& name, std::int32_t value);
void DeleteValue(const std::string& keyPath, const std::string& name);
void DeleteTree(const std::string& keyPath);

// A root key of the running test's own, empty when made and removed when
// the test ends; natively the whole registry starts empty.
class ScratchRoot {
  public:
    ScratchRoot();
    ~ScratchRoot();
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::string& RootKey() const { return rootKey_; }
    std::string PluginKey() const { return rootKey_ + "\\Quorvantel"; }

  private:
    std::string rootKey_;
};

}  // namespace testing_registry
