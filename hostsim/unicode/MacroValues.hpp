// Macro values as a script passes them to Plugin.Call and gets them back:
// the host's FarMacroValue of every type, built from these and read into them.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "../../plugin/unicode/host/HostInterface.hpp"

namespace hostsim {

struct MacroValue {
    int type = unicode::FMVT_NIL;
    std::int64_t integer = 0;  // FMVT_INTEGER, FMVT_BOOLEAN
    double number = 0;         // FMVT_DOUBLE
    bool hasText = true;       // FMVT_STRING: false passes a null pointer
    std::string text;          // UTF-8
    std::vector<std::uint8_t> binary;
    void* pointer = nullptr;  // FMVT_POINTER, FMVT_PANEL
    std::vector<MacroValue> array;
    bool operator==(const MacroValue& other) const;
};

MacroValue MacroInteger(std::int64_t value);
MacroValue MacroDouble(double value);
MacroValue MacroString(const std::string& utf8);
MacroValue MacroNullString();
MacroValue MacroBoolean(bool value);
MacroValue MacroBinary(std::vector<std::uint8_t> bytes);
MacroValue MacroPointer(void* pointer);
MacroValue MacroNil();
MacroValue MacroArray(std::vector<MacroValue> values);
// A value of a type with nothing to carry, such as FMVT_UNKNOWN or FMVT_PANEL.
MacroValue MacroOfType(int type);

// "integer 4", "string \"on\"", for failure messages.
std::string Describe(const MacroValue& value);
inline void PrintTo(const MacroValue& value, std::ostream* os) { *os << Describe(value); }

// The host's records for a list of values, kept alive as long as this is.
class MacroRecords {
  public:
    explicit MacroRecords(const std::vector<MacroValue>& values);
    MacroRecords(const MacroRecords&) = delete;
    MacroRecords& operator=(const MacroRecords&) = delete;
    unicode::FarMacroValue* Values() { return values_.empty() ? nullptr : values_.data(); }
    std::size_t Count() const { return values_.size(); }

  private:
    unicode::FarMacroValue Build(const MacroValue& value);

    std::vector<unicode::FarMacroValue> values_;
    std::deque<std::u16string> texts_;
    std::deque<std::vector<std::uint8_t>> binaries_;
    std::deque<std::vector<unicode::FarMacroValue>> arrays_;
};

// Copies of the host's records, nested arrays too.
MacroValue ReadMacroValue(const unicode::FarMacroValue& value);

}  // namespace hostsim
