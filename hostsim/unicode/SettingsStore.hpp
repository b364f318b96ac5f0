// The Unicode host's settings store, in memory: values by plugin GUID,
// location and name, reached through handles that lock the store while open.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "../../plugin/unicode/host/HostInterface.hpp"

namespace hostsim {

struct StoredSetting {
    int type = unicode::FST_UNKNOWN;  // FST_QWORD, FST_STRING or FST_DATA
    std::uint64_t number = 0;
    std::u16string text;
    std::vector<std::uint8_t> data;
};
StoredSetting NumberSetting(std::uint64_t number);
StoredSetting TextSetting(const std::string& utf8);
StoredSetting DataSetting(std::vector<std::uint8_t> data);

// Ways the store fails, as a locked or damaged database would.
struct SettingsFaults {
    bool failCreate = false;
    bool failGet = false;
    bool failSet = false;
};

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper case, as the host names the
// plugin's database.
std::string GuidText(const unicode::Uuid& guid);

class SettingsStore {
  public:
    SettingsFaults faults;
    // Called when a handle through which a value was set is freed: the host
    // commits its store then, so a store kept on disk is written then.
    std::function<void()> committed;

    // Every value, by key ("<GUID>/roaming" or "<GUID>/local") and name, for
    // a store kept on disk; Load replaces them all.
    using Contents = std::map<std::string, std::map<std::string, StoredSetting>>;
    const Contents& All() const { return values_; }
    void Load(Contents values) { values_ = std::move(values); }

    // What tests arrange and read back; location PSL_ROAMING or PSL_LOCAL.
    void Put(const unicode::Uuid& plugin, const std::string& name, StoredSetting value,
             int location = unicode::PSL_ROAMING);
    const StoredSetting* Find(const unicode::Uuid& plugin, const std::string& name,
                              int location = unicode::PSL_ROAMING) const;
    void Clear() { values_.clear(); }

    // The handle the host hands out, nullptr on failure.
    void* Create(const unicode::Uuid& plugin, int location);
    bool Free(void* handle);
    bool IsOpen(void* handle) const;
    int OpenHandles() const { return static_cast<int>(handles_.size()); }
    // Handles ever opened, and the most open at one time.
    int HandlesCreated() const { return created_; }
    int MostOpenAtOnce() const { return mostOpen_; }

    bool Set(void* handle, const std::string& name, StoredSetting value);
    // The value, if one of the type asked for is there; its text or data stay
    // valid until the handle is freed, as the host's do.
    const StoredSetting* Get(void* handle, const std::string& name, int type);

  private:
    struct Handle {
        std::string key;
        // Kept where they are while the handle is open; empty, a list allocates nothing.
        std::list<StoredSetting> answers;
        bool changed = false;
    };
    static std::string KeyOf(const unicode::Uuid& plugin, int location);
    Handle* HandleOf(void* handle);

    Contents values_;
    std::list<Handle> handles_;
    int created_ = 0;
    int mostOpen_ = 0;
};

}  // namespace hostsim
