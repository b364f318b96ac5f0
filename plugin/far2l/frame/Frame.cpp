#include "Frame.hpp"

#include "../../common/Bytes.hpp"
#include "../../common/Text.hpp"
#include "../settings/Settings.hpp"

namespace far2l {

PluginStartupInfo StartupRecord;
bool HostUsable;

// Fixed for good: users write it into their macros.
const DWORD PluginSysId = 0x51564C4D;

// SendDlgMessage is the last service in the record the plugin calls; a record
// that ends before it comes from a host this plugin does not know.
const int ShortestUsableRecord =
    static_cast<int>(offsetof(PluginStartupInfo, SendDlgMessage) + sizeof(FARAPISENDDLGMESSAGE));

// The host reads the entry texts after GetPluginInfoW returns: static storage,
// and a copy, so a later change of the host's message cache cannot reach them.
static WideChar EntryTitle[128];
static const WideChar* EntryStrings[1] = {EntryTitle};

const WideChar* LookupMessage(int number) {
    const WideChar* text = StartupRecord.GetMsg(StartupRecord.ModuleNumber, number);
    return text != nullptr ? text : L"";
}

static bool HasEveryService(const PluginStartupInfo& record) {
    return record.GetMsg != nullptr && record.Menu != nullptr && record.EditorControl != nullptr &&
           record.DialogInit != nullptr && record.DialogRun != nullptr &&
           record.DialogFree != nullptr && record.SendDlgMessage != nullptr;
}

}  // namespace far2l

using namespace far2l;

// The interface version of the records declared here; far2l 2.8 loads it.
extern "C" PLUGIN_EXPORT int GetMinFarVersionW() { return MAKEFARVERSION(2, 6); }

extern "C" PLUGIN_EXPORT void SetStartupInfoW(const PluginStartupInfo* Info) {
    // The host's record dies when this returns.
    ZeroBytes(&StartupRecord, sizeof StartupRecord);
    HostUsable = false;
    if (Info == nullptr || Info->StructSize < ShortestUsableRecord) return;
    CopyBytes(&StartupRecord, sizeof StartupRecord, Info, static_cast<size_t>(Info->StructSize));
    if (!HasEveryService(StartupRecord)) return;
    HostUsable = true;
    LoadSettings();
}

extern "C" PLUGIN_EXPORT void GetPluginInfoW(PluginInfo* Info) {
    Info->StructSize = sizeof(PluginInfo);
    // Without the host's services there is nothing to offer.
    if (!HostUsable) return;
    CopyText(EntryTitle, sizeof EntryTitle / sizeof EntryTitle[0], LookupMessage(MsgTitle));
    Info->Flags = PF_EDITOR | PF_DISABLEPANELS;
    Info->PluginMenuStrings = EntryStrings;
    Info->PluginMenuStringsNumber = 1;
    Info->PluginConfigStrings = EntryStrings;
    Info->PluginConfigStringsNumber = 1;
    Info->SysID = PluginSysId;
}

extern "C" PLUGIN_EXPORT void ExitFARW() {
    if (HostUsable) SaveSettings();
}
