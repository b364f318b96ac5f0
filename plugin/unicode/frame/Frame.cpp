#include "Frame.hpp"

#include "../../common/Bytes.hpp"
#include "../../common/Text.hpp"
#include "../settings/Settings.hpp"
#include "Version.hpp"

namespace unicode {

PluginStartupInfo StartupRecord;

// B616A7D0-3001-41E9-9E17-0BB7385C9EAC
const Uuid PluginGuid = {
    0xB616A7D0, 0x3001, 0x41E9, {0x9E, 0x17, 0x0B, 0xB7, 0x38, 0x5C, 0x9E, 0xAC}};
// 82B6C324-9266-4E04-B943-3BA50451A2A9
const Uuid MenuEntryGuid = {
    0x82B6C324, 0x9266, 0x4E04, {0xB9, 0x43, 0x3B, 0xA5, 0x04, 0x51, 0xA2, 0xA9}};
// FCFD76B3-BD60-4EF8-AEFA-5AB03FF15E9F
const Uuid ConfigEntryGuid = {
    0xFCFD76B3, 0xBD60, 0x4EF8, {0xAE, 0xFA, 0x5A, 0xB0, 0x3F, 0xF1, 0x5E, 0x9F}};
// 09965DF8-697E-4874-8815-2F858C916317
const Uuid MenuGuid = {
    0x09965DF8, 0x697E, 0x4874, {0x88, 0x15, 0x2F, 0x85, 0x8C, 0x91, 0x63, 0x17}};
// 4AC2592F-2C3C-4140-B15C-3B8E40496B5E
const Uuid DialogGuid = {
    0x4AC2592F, 0x2C3C, 0x4140, {0xB1, 0x5C, 0x3B, 0x8E, 0x40, 0x49, 0x6B, 0x5E}};

// The first build whose host deletes ECF_AUTODELETE ranges itself.
static const VersionInfo MinimumHostVersion = {3, 0, 0, 4134, VS_RELEASE};

// The host reads the entry texts after GetPluginInfoW returns: static storage,
// and a copy, so a later change of the host's message cache cannot reach them.
static WideChar EntryTitle[128];
static const WideChar* EntryStrings[1] = {EntryTitle};

const WideChar* LookupMessage(int number) {
    const WideChar* text = nullptr;
    if (StartupRecord.GetMsg != nullptr) text = StartupRecord.GetMsg(&PluginGuid, number);
    return text != nullptr ? text : u"";
}

}  // namespace unicode

using namespace unicode;

extern "C" PLUGIN_EXPORT void HOSTAPI GetGlobalInfoW(GlobalInfo* Info) {
    // Instance is the host's, and an older host's record ends before it.
    Info->StructSize = sizeof(GlobalInfo);
    Info->MinFarVersion = MinimumHostVersion;
    Info->Version = {QUORVANTEL_VERSION_MAJOR, QUORVANTEL_VERSION_MINOR, QUORVANTEL_VERSION_PATCH,
                     0, VS_RELEASE};
    Info->Guid = PluginGuid;
    Info->Title = u"Quorvantel";
    Info->Description = u"End-of-line marks for the editor";
    Info->Author = u"Quorvantel developers";
}

extern "C" PLUGIN_EXPORT void HOSTAPI SetStartupInfoW(const PluginStartupInfo* Info) {
    // The host's record dies when this returns, and an older host's is shorter.
    ZeroBytes(&StartupRecord, sizeof StartupRecord);
    CopyBytes(&StartupRecord, sizeof StartupRecord, Info, Info->StructSize);
    LoadSettings();
}

extern "C" PLUGIN_EXPORT void HOSTAPI GetPluginInfoW(PluginInfo* Info) {
    CopyText(EntryTitle, sizeof EntryTitle / sizeof EntryTitle[0], LookupMessage(MsgTitle));
    Info->StructSize = sizeof(PluginInfo);
    Info->Flags = PF_EDITOR | PF_DISABLEPANELS;
    Info->PluginMenu.Guids = &MenuEntryGuid;
    Info->PluginMenu.Strings = EntryStrings;
    Info->PluginMenu.Count = 1;
    Info->PluginConfig.Guids = &ConfigEntryGuid;
    Info->PluginConfig.Strings = EntryStrings;
    Info->PluginConfig.Count = 1;
}

extern "C" PLUGIN_EXPORT void HOSTAPI ExitFARW(const ExitInfo*) { SaveSettings(); }
