// A macro's Plugin.Call as the Unicode host makes it: OpenW with
// OPEN_FROMMACRO, the arguments as FarMacroValue in an OpenMacroInfo, the
// answer read back from the FarMacroCall the plugin returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UnicodeHost.hpp"

namespace hostsim {

// One value of a macro, of any FMVT type; a string in UTF-16 so that any
// units, lone surrogates too, can be passed.
struct MacroValue {
    int type = unicode::FMVT_NIL;
    std::int64_t integer = 0;        // FMVT_INTEGER, and FMVT_BOOLEAN's value
    double number = 0;               // FMVT_DOUBLE
    std::u16string text;             // FMVT_STRING
    std::vector<std::uint8_t> data;  // FMVT_BINARY
    std::vector<MacroValue> items;   // FMVT_ARRAY
};
MacroValue MacroInteger(std::int64_t value);
MacroValue MacroDouble(double value);
MacroValue MacroBoolean(bool value);
MacroValue MacroString(const std::string& utf8);

// What the macro got: false for a null answer, true for 1 or
// INVALID_HANDLE_VALUE, else the FarMacroCall's values, copied before its
// Callback was called, as the host does.
struct MacroAnswer {
    enum Kind { False, True, Values } kind = False;
    std::vector<MacroValue> values;
    bool callbackCalled = false;
};

MacroAnswer CallFromMacro(UnicodeHost& host, const std::vector<MacroValue>& arguments);

// "false", "true", or the values: "true, 4" (strings quoted).
std::string Describe(const MacroAnswer& answer);

}  // namespace hostsim
