// far2l's callplugin macro function, as macro.cpp's callpluginFunc and
// plugins.cpp's CallPlugin hand a call to the plugin.
#include <string>

#include "Far2lHost.hpp"
#include "Utf.hpp"

namespace hostsim {

namespace {

// The ids far2l refuses to look up.
constexpr std::uint32_t kNoId = 0;
constexpr std::uint32_t kAnyId = 0xFFFFFFFF;

}  // namespace

CallPluginParam CallPluginParam::Number(std::int64_t number) {
    CallPluginParam param;
    param.kind = Kind::Number;
    param.number = number;
    return param;
}

// The text is held as code points; CallPlugin widens it to wchar_t only for the length of the
// call.
CallPluginParam CallPluginParam::Text(std::u32string text) {
    CallPluginParam param;
    param.kind = Kind::String;
    param.text = std::move(text);
    return param;
}

CallPluginParam CallPluginParam::Utf8(const std::string& text) { return Text(ToUtf32(text)); }

CallPluginParam CallPluginParam::Null() {
    CallPluginParam param;
    param.kind = Kind::NullString;
    return param;
}

std::string DescribeParam(const CallPluginParam& param) {
    switch (param.kind) {
        case CallPluginParam::Kind::Number:
            return std::to_string(param.number);
        case CallPluginParam::Kind::String:
            return "\"" + ToUtf8(param.text) + "\"";
        case CallPluginParam::Kind::NullString:
            return "a null string";
        default:
            return "no argument";
    }
}

// Answers false without calling the plugin unless it has started and its SysID matches. The id is
// compared with what Describe last stored, so Describe has to run after Start and before this.
bool Far2lHost::CallPlugin(std::uint32_t sysId, const CallPluginParam& param, int area) {
    if (sysId == kNoId || sysId == kAnyId || !started_ || described_.info.SysID != sysId) {
        return false;
    }
    // The mask keeps area from setting bits outside the "opened from" part, such as the string
    // flag added below.
    int openFrom = far2l::OPEN_FROMMACRO | (area & far2l::OPEN_FROM_MASK);
    far2l::INT_PTR item = 0;
    // The host's own copy, ended with a zero, gone when the call returns.
    std::wstring text(param.text.begin(), param.text.end());
    switch (param.kind) {
        case CallPluginParam::Kind::String:
            openFrom |= far2l::OPEN_FROMMACROSTRING;
            item = reinterpret_cast<far2l::INT_PTR>(text.c_str());
            break;
        // The item stays 0, but the string flag is set, which is how the plugin tells a null
        // string from no argument. A Number of 0 and None do look alike: item 0 and no flag.
        case CallPluginParam::Kind::NullString:
            openFrom |= far2l::OPEN_FROMMACROSTRING;
            break;
        case CallPluginParam::Kind::Number:
            item = static_cast<far2l::INT_PTR>(param.number);
            break;
        case CallPluginParam::Kind::None:
            break;
    }
    const far2l::HANDLE result = Open(openFrom, item);
    // The handle is reported, yet the call still counts as made, so the answer remains true.
    if (result != FAR2L_INVALID_HANDLE_VALUE) {
        Problem("OpenPluginW from a macro returned a handle far2l would open as a panel");
    }
    return true;
}

}  // namespace hostsim
