/*
 * Holds the two settings in memory and moves them to and from the host's store. Loading starts
 * from the defaults, takes over what can be read after repairing it, and writes both back; saving
 * only writes. Either way the store is opened, used and freed in one go through StartupRecord,
 * which must therefore be filled first.
 */
#include "Settings.hpp"

#include "../../common/SettingsRules.hpp"
#include "../frame/Frame.hpp"

namespace unicode {

int Enable = EnableDefault;
int Color = ColorDefault;

static const WideChar EnableName[] = u"Enable";
static const WideChar ColorName[] = u"Color";

// The host locks the store while a handle is open: every caller frees it at once.
static void* OpenStore() {
    if (StartupRecord.SettingsControl == nullptr) return nullptr;
    FarSettingsCreate create = {};
    create.StructSize = sizeof create;
    create.Guid = PluginGuid;
    // Preset, so that a success reported without a handle is still caught below.
    create.Handle = HOST_INVALID_HANDLE_VALUE;
    if (StartupRecord.SettingsControl(HOST_INVALID_HANDLE_VALUE, SCTL_CREATE, PSL_ROAMING,
                                      &create) == 0) {
        return nullptr;
    }
    if (create.Handle == HOST_INVALID_HANDLE_VALUE) return nullptr;
    return create.Handle;
}

static void CloseStore(void* store) { StartupRecord.SettingsControl(store, SCTL_FREE, 0, nullptr); }

// False for a value that is missing or of another type.
static bool ReadNumber(void* store, const WideChar* name, uint64_t* value) {
    FarSettingsItem item = {};
    item.StructSize = sizeof item;
    item.Root = 0;
    item.Name = name;
    item.Type = FST_QWORD;
    if (StartupRecord.SettingsControl(store, SCTL_GET, 0, &item) == 0) return false;
    // The host may hand back another type than asked for, and Number would then be the wrong union
    // member.
    if (item.Type != FST_QWORD) return false;
    *value = item.Number;
    return true;
}

static void WriteNumber(void* store, const WideChar* name, int value) {
    FarSettingsItem item = {};
    item.StructSize = sizeof item;
    item.Root = 0;
    item.Name = name;
    item.Type = FST_QWORD;
    item.Number = static_cast<uint64_t>(value);
    StartupRecord.SettingsControl(store, SCTL_SET, 0, &item);
}

static void WriteBoth(void* store) {
    WriteNumber(store, EnableName, Enable);
    WriteNumber(store, ColorName, Color);
}

void LoadSettings() {
    // Without a store, or with a value missing from it, these stay in force.
    Enable = EnableDefault;
    Color = ColorDefault;
    void* store = OpenStore();
    if (store == nullptr) return;
    uint64_t stored = 0;
    if (ReadNumber(store, EnableName, &stored)) Enable = RepairEnableQword(stored);
    if (ReadNumber(store, ColorName, &stored)) Color = RepairColorQword(stored);
    // Uses the handle still open, so missing and repaired values are stored too.
    WriteBoth(store);
    CloseStore(store);
}

void SaveSettings() {
    void* store = OpenStore();
    if (store == nullptr) return;
    WriteBoth(store);
    CloseStore(store);
}

}  // namespace unicode
