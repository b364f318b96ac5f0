/*
 * Keeps one host for the whole process and checks the plugin from outside, through the host's
 * settings store and the ranges in its editor. Each helper gets the host from SharedUnicodeHost,
 * so whichever runs first loads the plugin. Targets store the settings before they call Start, and
 * compare store and marks afterwards.
 */
#include "UnicodeFuzzHost.hpp"

#include <memory>

#include "PluginLibrary.hpp"

namespace fuzzing {

namespace {
const unicode::Uuid kPluginGuid = {
    0xB616A7D0, 0x3001, 0x41E9, {0x9E, 0x17, 0x0B, 0xB7, 0x38, 0x5C, 0x9E, 0xAC}};
}  // namespace

hostsim::UnicodeHost& SharedUnicodeHost() {
    static std::unique_ptr<hostsim::UnicodeHost> host;
    if (!host) {
        host = std::make_unique<hostsim::UnicodeHost>();
        const std::string path =
            hostsim::ExecutableFolder() + "unicode/" + hostsim::PluginFileName();
        if (!host->Load(path)) Broken("cannot load the Unicode edition: " + host->Error());
        // The helpers below look settings up under this GUID, so with another one they would miss
        // the plugin's own values.
        Expect(unicode::SameUuid(host->PluginGuid(), kPluginGuid), "the plugin's GUID changed");
        // The calls are not kept: a whole run's would fill the memory.
        host->SetRecording(false);
        // Lengths 10, 0 and 8: the mark is also checked on an empty line and after trailing
        // blanks.
        host->OpenEditor({"first line", "", "third   "}, 40, 3);
    }
    return *host;
}

void StoreUnicodeSettings(std::uint64_t enable, std::uint64_t color) {
    hostsim::UnicodeHost& host = SharedUnicodeHost();
    host.Settings().Clear();
    host.Settings().Put(kPluginGuid, "Enable", hostsim::NumberSetting(enable));
    host.Settings().Put(kPluginGuid, "Color", hostsim::NumberSetting(color));
}

std::uint64_t StoredNumber(const char* name, std::uint64_t low, std::uint64_t high) {
    const hostsim::StoredSetting* value = SharedUnicodeHost().Settings().Find(kPluginGuid, name);
    Expect(value != nullptr, "stored \"", name, "\" is missing");
    // Checked before the range, as the number counts only for this type.
    Expect(value->type == unicode::FST_QWORD, "stored \"", name, "\" has type ", value->type);
    Expect(value->number >= low && value->number <= high, "stored \"", name, "\" is ",
           value->number);
    return value->number;
}

void ExpectUnicodeMarks(bool enable, int color) {
    hostsim::UnicodeHost& host = SharedUnicodeHost();
    host.Redraw();
    ExpectMarkAtEachEnd(host.Current(), enable, color, [&](const hostsim::ColorRange& mark) {
        // The color sits in the low bits under a full top byte: 15 must give 0xFF00000F.
        return mark.farColor.BackgroundColor == (0xFF000000u | unsigned(color));
    });
}

}  // namespace fuzzing
