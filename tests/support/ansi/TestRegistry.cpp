/*
 * Reads, writes and deletes values below HKEY_CURRENT_USER for the tests; a helper that opens a
 * key closes it before it returns. Reading something absent gives a default StoredValue or false,
 * while a write that fails shows up as a test failure. ScratchRoot frames a test: its constructor
 * and destructor clear the same subtree, so keys left by a run that broke off do not reach a later
 * one with the same process id.
 */
#include "TestRegistry.hpp"

#include <gtest/gtest.h>

#include <cstring>
#ifndef _WIN32
#include <unistd.h>

#include "RegistryTesting.hpp"
#endif

namespace testing_registry {

namespace {
// All test keys live below this one, so one look shows anything left behind.
const char kTestsKey[] = "Software\\QuorvantelTests";
}  // namespace

// Type and size are both checked before the copy, so a REG_DWORD of three bytes gives -999 and not
// a read past the end. A stored -999 cannot be told from a missing value here.
std::int32_t StoredValue::AsDword() const {
    if (!exists || type != REG_DWORD || bytes.size() != 4) return -999;
    std::int32_t value;
    std::memcpy(&value, bytes.data(), 4);
    return value;
}

StoredValue ReadValue(const std::string& keyPath, const std::string& name) {
    StoredValue stored;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return stored;
    }
    DWORD size = 0;
    DWORD type = 0;
    // Asked without a buffer, the first query gives only the type and size; the second fetches the
    // bytes into a buffer of that size.
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        stored.bytes.resize(size);
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type,
                             size ? stored.bytes.data() : nullptr, &size) == ERROR_SUCCESS) {
            stored.exists = true;
            stored.type = type;
            // The second query sets size to the bytes it really returned, so the buffer is cut to
            // that.
            stored.bytes.resize(size);
        }
    }
    RegCloseKey(key);
    return stored;
}

bool KeyExists(const std::string& keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

void WriteValue(const std::string& keyPath, const std::string& name, DWORD type,
                const std::vector<std::uint8_t>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << keyPath;
    EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, type, bytes.empty() ? nullptr : bytes.data(),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS)
        << keyPath << " " << name;
    RegCloseKey(key);
}

void WriteDword(const std::string& keyPath, const std::string& name, std::int32_t value) {
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    WriteValue(keyPath, name, REG_DWORD, bytes);
}

void DeleteValue(const std::string& keyPath, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
}

void DeleteTree(const std::string& keyPath) { RegDeleteTreeA(HKEY_CURRENT_USER, keyPath.c_str()); }

ScratchRoot::ScratchRoot() {
#ifndef _WIN32
    registry::Reset();
#endif
    // Short, so tests of long root keys can grow it to the length they need;
    // the process id keeps two runs of the suite apart.
    rootKey_ = std::string(kTestsKey) + "\\" + std::to_string(ProcessId()) + "\\Plugins";
    // Cutting at the last backslash drops "Plugins", so for process 42 the whole key "42" goes,
    // with anything a test put beside "Plugins".
    DeleteTree(rootKey_.substr(0, rootKey_.rfind('\\')));
}

ScratchRoot::~ScratchRoot() {
    DeleteTree(rootKey_.substr(0, rootKey_.rfind('\\')));
#ifdef _WIN32
    // Leave no empty parent behind in the real registry.
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestsKey);
#endif
}

}  // namespace testing_registry
