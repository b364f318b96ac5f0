/*
 * Converts between macro values that own their data and the host's FarMacroValue records, which
 * hold plain pointers. Going out, MacroRecords copies texts, bytes and nested arrays into storage
 * of its own and points the records at it, so it has to outlive every use of those records. Coming
 * back, ReadMacroValue copies the data out again, so its result does not depend on the record,
 * except that a raw pointer stays the same address. The type field decides which other field
 * counts, in comparing, describing and converting alike.
 */
#include "MacroValues.hpp"

#include <cmath>

#include "Utf.hpp"

namespace hostsim {

bool MacroValue::operator==(const MacroValue& other) const {
    if (type != other.type) return false;
    switch (type) {
        case unicode::FMVT_INTEGER:
        case unicode::FMVT_BOOLEAN:
            return integer == other.integer;
        case unicode::FMVT_DOUBLE:
            // NaN is unequal to itself, so it is matched separately; a NaN that went through a
            // record and back then still compares equal.
            return number == other.number || (std::isnan(number) && std::isnan(other.number));
        case unicode::FMVT_STRING:
            // A null string and an empty one have the same text and differ only in hasText.
            return hasText == other.hasText && text == other.text;
        case unicode::FMVT_BINARY:
            return binary == other.binary;
        case unicode::FMVT_POINTER:
        case unicode::FMVT_PANEL:
            return pointer == other.pointer;
        case unicode::FMVT_ARRAY:
            return array == other.array;
        default:
            // Types that carry nothing, such as nil, are equal as soon as the types are.
            return true;
    }
}

MacroValue MacroOfType(int type) {
    MacroValue value;
    value.type = type;
    return value;
}

MacroValue MacroInteger(std::int64_t integer) {
    MacroValue value = MacroOfType(unicode::FMVT_INTEGER);
    value.integer = integer;
    return value;
}

MacroValue MacroDouble(double number) {
    MacroValue value = MacroOfType(unicode::FMVT_DOUBLE);
    value.number = number;
    return value;
}

MacroValue MacroString(const std::string& utf8) {
    MacroValue value = MacroOfType(unicode::FMVT_STRING);
    value.text = utf8;
    return value;
}

MacroValue MacroNullString() {
    MacroValue value = MacroOfType(unicode::FMVT_STRING);
    value.hasText = false;
    return value;
}

MacroValue MacroBoolean(bool boolean) {
    MacroValue value = MacroOfType(unicode::FMVT_BOOLEAN);
    // A boolean lives in the integer field as 0 or 1, which is why comparing and converting handle
    // both types in one branch.
    value.integer = boolean ? 1 : 0;
    return value;
}

MacroValue MacroBinary(std::vector<std::uint8_t> bytes) {
    MacroValue value = MacroOfType(unicode::FMVT_BINARY);
    value.binary = std::move(bytes);
    return value;
}

MacroValue MacroPointer(void* pointer) {
    MacroValue value = MacroOfType(unicode::FMVT_POINTER);
    value.pointer = pointer;
    return value;
}

MacroValue MacroNil() { return MacroOfType(unicode::FMVT_NIL); }

MacroValue MacroArray(std::vector<MacroValue> values) {
    MacroValue value = MacroOfType(unicode::FMVT_ARRAY);
    value.array = std::move(values);
    return value;
}

std::string Describe(const MacroValue& value) {
    switch (value.type) {
        case unicode::FMVT_INTEGER:
            return "integer " + std::to_string(value.integer);
        case unicode::FMVT_BOOLEAN:
            return value.integer != 0 ? "true" : "false";
        case unicode::FMVT_DOUBLE:
            // std::to_string gives six decimals, so 4 reads "double 4.000000" and very small
            // numbers read as zero.
            return "double " + std::to_string(value.number);
        case unicode::FMVT_STRING:
            return value.hasText ? "string \"" + value.text + "\"" : "null string";
        case unicode::FMVT_BINARY:
            return std::to_string(value.binary.size()) + " bytes";
        case unicode::FMVT_POINTER:
            return "pointer";
        case unicode::FMVT_NIL:
            return "nil";
        case unicode::FMVT_ARRAY: {
            std::string text = "{";
            // A comma follows each item, the last one too: the integers 1 and 2 give {integer
            // 1,integer 2,}.
            for (const MacroValue& item : value.array) text += Describe(item) + ",";
            return text + "}";
        }
        default:
            return "type " + std::to_string(value.type);
    }
}

MacroRecords::MacroRecords(const std::vector<MacroValue>& values) {
    // values_ may move its records while it grows. That does no harm, because no record points at
    // another one in values_, and Values() can be asked for only after construction.
    for (const MacroValue& value : values) values_.push_back(Build(value));
}

unicode::FarMacroValue MacroRecords::Build(const MacroValue& value) {
    // Starts zeroed, so a type without a branch below goes out with nothing but its type set.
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
            // A deque leaves its elements in place when one is added at the end. In a vector,
            // growth would move the strings, and a short text kept inside the string object would
            // leave earlier c_str() pointers dangling.
            texts_.push_back(ToUtf16(value.text));
            record.String = value.hasText ? texts_.back().c_str() : nullptr;
            break;
        case unicode::FMVT_BINARY:
            binaries_.push_back(value.binary);
            // Empty data goes out as a null pointer with size 0, since data() of an empty vector
            // need not be null.
            record.Binary.Data = binaries_.back().empty() ? nullptr : binaries_.back().data();
            record.Binary.Size = binaries_.back().size();
            break;
        case unicode::FMVT_POINTER:
        case unicode::FMVT_PANEL:
            record.Pointer = value.pointer;
            break;
        case unicode::FMVT_ARRAY: {
            std::vector<unicode::FarMacroValue> items;
            // Inner arrays are finished first: for {1, {2}} the array holding 2 enters arrays_
            // before the outer one. The items are pointed at only after the move into arrays_,
            // where they stay for the life of this object.
            for (const MacroValue& item : value.array) items.push_back(Build(item));
            arrays_.push_back(std::move(items));
            record.Array.Values = arrays_.back().empty() ? nullptr : arrays_.back().data();
            record.Array.Count = arrays_.back().size();
            break;
        }
        default:
            break;
    }
    return record;
}

MacroValue ReadMacroValue(const unicode::FarMacroValue& record) {
    MacroValue value = MacroOfType(record.Type);
    switch (record.Type) {
        case unicode::FMVT_INTEGER:
        case unicode::FMVT_BOOLEAN:
            value.integer = record.Integer;
            break;
        case unicode::FMVT_DOUBLE:
            value.number = record.Double;
            break;
        case unicode::FMVT_STRING:
            value.hasText = record.String != nullptr;
            value.text = ToUtf8(record.String);
            break;
        case unicode::FMVT_BINARY: {
            const auto* bytes = static_cast<const std::uint8_t*>(record.Binary.Data);
            // A null pointer gives empty bytes, whatever size the record states.
            if (bytes != nullptr) value.binary.assign(bytes, bytes + record.Binary.Size);
            break;
        }
        case unicode::FMVT_POINTER:
        case unicode::FMVT_PANEL:
            // Only the address is taken over; what it points at still belongs to whoever made the
            // record.
            value.pointer = record.Pointer;
            break;
        case unicode::FMVT_ARRAY:
            // A null Values ends the loop at once, whatever Count says. Nested arrays are read by
            // recursion, so the depth follows the record's own nesting.
            for (std::size_t i = 0; record.Array.Values != nullptr && i < record.Array.Count; ++i) {
                value.array.push_back(ReadMacroValue(record.Array.Values[i]));
            }
            break;
        default:
            break;
    }
    return value;
}

}  // namespace hostsim
