/*
 * Keeps typed values in a map of maps, first by plugin GUID and location, then by name. Put and
 * Find go straight to it, while Create binds a handle to one key, through which Set and Get work
 * until Free. Handles are addresses of records in a list, so a call first checks that its handle
 * is still there. Set marks the handle as changed, and Free of such a handle calls `committed`.
 */
#include "SettingsStore.hpp"

#include <algorithm>
#include <cstring>

#include "Utf.hpp"

namespace hostsim {

StoredSetting NumberSetting(std::uint64_t number) {
    StoredSetting setting;
    setting.type = unicode::FST_QWORD;
    setting.number = number;
    return setting;
}

StoredSetting TextSetting(const std::string& utf8) {
    StoredSetting setting;
    setting.type = unicode::FST_STRING;
    setting.text = ToUtf16(utf8);
    return setting;
}

StoredSetting DataSetting(std::vector<std::uint8_t> data) {
    StoredSetting setting;
    setting.type = unicode::FST_DATA;
    setting.data = std::move(data);
    return setting;
}

namespace {

constexpr std::size_t kGuidTextLength = 36;

// By hand, not snprintf: every access names its key, and the sanitizers'
// snprintf costs more than the rest of a fuzz run's store.
void AppendGuidText(std::string& text, const unicode::Uuid& guid) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Highest digit first and padded with zeros: with 4 digits the shifts are 12, 8, 4, 0, so 0x2F
    // gives "002F". The fixed widths keep the text at kGuidTextLength.
    auto hex = [&](unsigned long value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
            text += kDigits[(value >> shift) & 0xF];
        }
    };
    hex(guid.Data1, 8);
    text += '-';
    hex(guid.Data2, 4);
    text += '-';
    hex(guid.Data3, 4);
    text += '-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2) text += '-';
        hex(guid.Data4[i], 2);
    }
}

}  // namespace

std::string GuidText(const unicode::Uuid& guid) {
    std::string text;
    text.reserve(kGuidTextLength);
    AppendGuidText(text, guid);
    return text;
}

std::string SettingsStore::KeyOf(const unicode::Uuid& plugin, int location) {
    // The host tests for PSL_LOCAL alone; anything else is roaming. Sized
    // once: every access names its key.
    const char* suffix = location == unicode::PSL_LOCAL ? "/local" : "/roaming";
    std::string key;
    key.reserve(kGuidTextLength + std::strlen(suffix));
    AppendGuidText(key, plugin);
    key += suffix;
    return key;
}

void SettingsStore::Put(const unicode::Uuid& plugin, const std::string& name, StoredSetting value,
                        int location) {
    // Makes the key's section if there is none and replaces a value of the same name. No handle is
    // involved, so `committed` is not called.
    values_[KeyOf(plugin, location)][name] = std::move(value);
}

const StoredSetting* SettingsStore::Find(const unicode::Uuid& plugin, const std::string& name,
                                         int location) const {
    // Looked up with find, as operator[] would leave an empty section behind for a plugin that has
    // stored nothing.
    auto key = values_.find(KeyOf(plugin, location));
    if (key == values_.end()) return nullptr;
    auto value = key->second.find(name);
    return value == key->second.end() ? nullptr : &value->second;
}

void* SettingsStore::Create(const unicode::Uuid& plugin, int location) {
    if (faults.failCreate) return nullptr;
    // The handle is the element's address, which a list keeps fixed while other handles come and
    // go.
    handles_.push_back(Handle{KeyOf(plugin, location), {}});
    ++created_;
    mostOpen_ = std::max(mostOpen_, OpenHandles());
    return &handles_.back();
}

SettingsStore::Handle* SettingsStore::HandleOf(void* handle) {
    // Compares addresses without reading through `handle`, so a pointer already freed or never
    // handed out ends as nullptr.
    for (Handle& open : handles_) {
        if (&open == handle) return &open;
    }
    return nullptr;
}

bool SettingsStore::IsOpen(void* handle) const {
    return std::any_of(handles_.begin(), handles_.end(),
                       [&](const Handle& open) { return &open == handle; });
}

bool SettingsStore::Free(void* handle) {
    Handle* open = HandleOf(handle);
    if (open == nullptr) return false;
    // Read before remove_if destroys the record. `committed` then runs with the handle already
    // gone from the count.
    const bool changed = open->changed;
    handles_.remove_if([&](const Handle& kept) { return &kept == handle; });
    if (changed && committed) committed();
    return true;
}

bool SettingsStore::Set(void* handle, const std::string& name, StoredSetting value) {
    Handle* open = HandleOf(handle);
    if (open == nullptr || faults.failSet) return false;
    // Goes into the shared map at once: another handle on the same key sees the value before this
    // one is freed.
    values_[open->key][name] = std::move(value);
    open->changed = true;
    return true;
}

const StoredSetting* SettingsStore::Get(void* handle, const std::string& name, int type) {
    Handle* open = HandleOf(handle);
    if (open == nullptr || faults.failGet) return nullptr;
    auto key = values_.find(open->key);
    if (key == values_.end()) return nullptr;
    auto value = key->second.find(name);
    if (value == key->second.end() || value->second.type != type) return nullptr;
    // A copy, so a later Set of the same name does not disturb the text or data already handed
    // out.
    open->answers.push_back(value->second);
    return &open->answers.back();
}

}  // namespace hostsim
