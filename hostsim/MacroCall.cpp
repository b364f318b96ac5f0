/*
 * Plays a macro's call to a plugin from arguments to answer. CallFromMacro lays the values out as
 * the plugin's records, with MacroRecords owning whatever they point at, and opens the plugin
 * through the host. The returned pointer is then read as false, true or a record of values. Values
 * are copied into MacroValue objects before the plugin's callback runs, so the answer depends on
 * no plugin memory. Describe turns such an answer into text.
 */
#include "MacroCall.hpp"

#include <deque>
#include <sstream>

#include "Utf.hpp"

namespace hostsim {

namespace {

// The records handed to the plugin and what their pointers point at, alive
// until the call returns.
struct MacroRecords {
    // Deques, because adding at the end leaves earlier elements in place. In a growing vector a
    // short string's characters would move and the records' pointers would dangle.
    std::deque<std::vector<unicode::FarMacroValue>> arrays;
    std::deque<std::u16string> texts;
    std::deque<std::vector<std::uint8_t>> blobs;

    unicode::FarMacroValue* Build(const std::vector<MacroValue>& values) {
        // Sized at once, so the records do not move while they are filled. Filling may come back
        // here for a nested array, which adds another element and leaves this reference valid.
        arrays.emplace_back(values.size());
        std::vector<unicode::FarMacroValue>& records = arrays.back();
        for (std::size_t i = 0; i < values.size(); ++i) records[i] = Record(values[i]);
        return records.data();
    }

    unicode::FarMacroValue Record(const MacroValue& value) {
        // All fields start at zero; a type without a case below carries its type alone.
        unicode::FarMacroValue record{};
        record.Type = value.type;
        switch (value.type) {
            case unicode::FMVT_INTEGER:
            case unicode::FMVT_BOOLEAN:
                record.Integer = value.integer;
                break;
            case unicode::FMVT_DOUBLE:
                record.Double = value.number;
                break;
            case unicode::FMVT_STRING:
                // The pointer must refer to the stored copy, which lives as long as this object.
                texts.push_back(value.text);
                record.String = texts.back().c_str();
                break;
            case unicode::FMVT_BINARY:
                blobs.push_back(value.data);
                record.Binary.Data = blobs.back().data();
                record.Binary.Size = blobs.back().size();
                break;
            case unicode::FMVT_ARRAY:
                // Items are built depth first, and each nested array gets its own block in
                // `arrays`.
                record.Array.Values = Build(value.items);
                record.Array.Count = value.items.size();
                break;
            default:
                break;
        }
        return record;
    }
};

// Makes a copy that owns its text, bytes and items. A null pointer in a record gives an empty
// member while the type is kept.
MacroValue Copy(const unicode::FarMacroValue& record, int depth) {
    MacroValue value;
    value.type = record.Type;
    switch (record.Type) {
        case unicode::FMVT_INTEGER:
        case unicode::FMVT_BOOLEAN:
            value.integer = record.Integer;
            break;
        case unicode::FMVT_DOUBLE:
            value.number = record.Double;
            break;
        case unicode::FMVT_STRING:
            if (record.String != nullptr) value.text = record.String;
            break;
        case unicode::FMVT_BINARY: {
            const auto* bytes = static_cast<const std::uint8_t*>(record.Binary.Data);
            if (bytes != nullptr) value.data.assign(bytes, bytes + record.Binary.Size);
            break;
        }
        case unicode::FMVT_ARRAY:
            // Arrays at depths 0 to 7 are opened; one at depth 8 keeps its type but gets no items.
            // This bounds the recursion even if an array contains itself.
            for (std::size_t i = 0;
                 depth < 8 && record.Array.Values != nullptr && i < record.Array.Count; ++i) {
                value.items.push_back(Copy(record.Array.Values[i], depth + 1));
            }
            break;
        default:
            break;
    }
    return value;
}

void DescribeValue(std::ostream& out, const MacroValue& value) {
    switch (value.type) {
        case unicode::FMVT_INTEGER:
            out << value.integer;
            break;
        case unicode::FMVT_BOOLEAN:
            out << (value.integer != 0 ? "true" : "false");
            break;
        case unicode::FMVT_DOUBLE:
            // Printed with the stream's default six significant digits, so 1234567.0 shows as
            // 1.23457e+06.
            out << value.number;
            break;
        case unicode::FMVT_STRING:
            out << '"' << ToUtf8(value.text) << '"';
            break;
        case unicode::FMVT_NIL:
            out << "nil";
            break;
        // Binary values and arrays come here too and show only their type number, not their
        // content.
        default:
            out << "(type " << value.type << ")";
            break;
    }
}

}  // namespace

MacroValue MacroInteger(std::int64_t value) {
    MacroValue macro;
    macro.type = unicode::FMVT_INTEGER;
    macro.integer = value;
    return macro;
}

MacroValue MacroDouble(double value) {
    MacroValue macro;
    macro.type = unicode::FMVT_DOUBLE;
    macro.number = value;
    return macro;
}

MacroValue MacroBoolean(bool value) {
    MacroValue macro;
    macro.type = unicode::FMVT_BOOLEAN;
    // A boolean has no field of its own: it travels as 1 or 0 in `integer`, where Record and Copy
    // look for it.
    macro.integer = value ? 1 : 0;
    return macro;
}

MacroValue MacroString(const std::string& utf8) {
    MacroValue macro;
    macro.type = unicode::FMVT_STRING;
    macro.text = ToUtf16(utf8);
    return macro;
}

MacroAnswer CallFromMacro(UnicodeHost& host, const std::vector<MacroValue>& arguments) {
    // Declared at function level so that the argument records outlive both the Open call and the
    // callback, which may still refer to them.
    MacroRecords records;
    unicode::OpenMacroInfo info{};
    info.StructSize = sizeof info;
    info.Count = arguments.size();
    info.Values = arguments.empty() ? nullptr : records.Build(arguments);
    // A macro call comes with the all-zero GUID.
    const unicode::Uuid none{};
    // The plugin gets the address of `info` as an integer, so `info` too must stay alive during
    // the call.
    void* result = host.Open(unicode::OPEN_FROMMACRO, &none, reinterpret_cast<intptr_t>(&info));
    MacroAnswer answer;
    // The kind of a fresh answer is False already.
    if (result == nullptr) return answer;
    // Both are plain marks, not addresses, and must be sorted out before the result is read as a
    // FarMacroCall.
    if (result == reinterpret_cast<void*>(1) || result == HOST_INVALID_HANDLE_VALUE) {
        answer.kind = MacroAnswer::True;
        return answer;
    }
    auto* call = static_cast<unicode::FarMacroCall*>(result);
    answer.kind = MacroAnswer::Values;
    // A null Values gives an answer of kind Values with an empty list, whatever Count says.
    for (std::size_t i = 0; call->Values != nullptr && i < call->Count; ++i) {
        answer.values.push_back(Copy(call->Values[i], 0));
    }
    // Comes after the copying because the callback may free the record and its values; `call` is
    // not touched again afterwards.
    if (call->Callback != nullptr) {
        call->Callback(call->CallbackData, call->Values, call->Count);
        answer.callbackCalled = true;
    }
    return answer;
}

std::string Describe(const MacroAnswer& answer) {
    if (answer.kind == MacroAnswer::False) return "false";
    if (answer.kind == MacroAnswer::True) return "true";
    std::ostringstream out;
    // Integer 4 and string "a" give 4, "a"; an answer without values gives an empty string.
    for (std::size_t i = 0; i < answer.values.size(); ++i) {
        if (i > 0) out << ", ";
        DescribeValue(out, answer.values[i]);
    }
    return out.str();
}

}  // namespace hostsim
