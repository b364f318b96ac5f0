// callplugin(0x51564C4D, ...) from any macro area (any byte in OpenFrom's
// low bits): strings of any 32-bit units, ended by the host, with the string
// flag; integers of any 64-bit value without it; the null string; no
// argument. The settings change only as the rules say, the menu opens for 0
// and no argument alone, the file holds what the plugin holds at once, the
// marks follow, and no handle is ever answered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Far2lFuzzHost.hpp"

namespace {

constexpr std::uint32_t kSysId = 0x51564C4D;

enum Kind { kNone, kNumber, kString, kNull };

// The rules, read here without the plugin: a word of ASCII letters in any
// case; a number from 1 to 15, the whole 64 bits compared.
bool Apply(const hostsim::CallPluginParam& param, int& enable, int& color) {
    if (param.kind == hostsim::CallPluginParam::Kind::Number) {
        if (param.number < 1 || param.number > 15) return false;
        color = static_cast<int>(param.number);
        return true;
    }
    return param.kind == hostsim::CallPluginParam::Kind::String &&
           fuzzing::ApplyMacroWordRule(param.text, enable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    hostsim::Far2lHost& host = fuzzing::SharedFar2lHost();
    const int kind = input.ConsumeIntegralInRange<int>(kNone, kNull);
    const int area = input.ConsumeIntegral<std::uint8_t>();
    const int enable = input.ConsumeBool() ? 1 : 0;
    const int color = input.ConsumeIntegralInRange<int>(1, 15);
    // The menu, when it opens, is answered with this many switches, then Esc.
    const int switches = input.ConsumeIntegralInRange<int>(0, 2);
    const bool withEditor = input.ConsumeBool();

    hostsim::CallPluginParam param;
    if (kind == kNumber) {
        param = hostsim::CallPluginParam::Number(
            input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int64_t>(-2, 17)
                                : input.ConsumeIntegral<std::int64_t>());
    } else if (kind == kString) {
        const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
        std::u32string units;
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            units += static_cast<char32_t>(
                std::uint32_t(bytes[i]) | std::uint32_t(bytes[i + 1]) << 8 |
                std::uint32_t(bytes[i + 2]) << 16 | std::uint32_t(bytes[i + 3]) << 24);
        }
        param = hostsim::CallPluginParam::Text(units);
    } else if (kind == kNull) {
        param = hostsim::CallPluginParam::Null();
    }

    fuzzing::StartFar2lFrom("[Settings]\nEnable=" + std::to_string(enable) +
                            "\nColor=" + std::to_string(color) + "\n");
    host.Describe();
    int menus = 0;
    host.OnMenu(
        [&menus, switches](const hostsim::Far2lMenuCall&) { return menus++ < switches ? 1 : -1; });
    hostsim::Editor* editor = withEditor ? &host.ShowFile({"text  ", ""}, 20, 2) : nullptr;

    int expectedEnable = enable;
    int expectedColor = color;
    const bool menu = kind == kNone || (kind == kNumber && param.number == 0);
    if (menu) {
        if (switches % 2 == 1) expectedEnable = 1 - enable;
    } else if (!Apply(param, expectedEnable, expectedColor)) {
        expectedEnable = enable;
        expectedColor = color;
    }

    const std::string what = hostsim::DescribeParam(param) + " in area " + std::to_string(area);
    fuzzing::Expect(host.CallPlugin(kSysId, param, area), what, ": the plugin was not called");
    fuzzing::Expect(menus == (menu ? switches + 1 : 0), what, ": ", menus, " menus shown");
    // Written at once: the file holds the state, and the plugin never exits.
    fuzzing::ExpectStoredSettings(expectedEnable, expectedColor);
    if (!host.Problems().empty()) fuzzing::Broken(what + ": " + host.Problems().front());
    if (editor != nullptr) {
        // A change is drawn at once: the plugin asked for the redraw.
        fuzzing::ExpectFar2lMarksIn(*editor, expectedEnable == 1, expectedColor);
        host.CloseEditor(editor->Id());
    }
    fuzzing::ExpectFar2lMarks(expectedEnable == 1, expectedColor);
    host.OnMenu(nullptr);
    return 0;
}
