// Decimal text to number and back, for both editions' character types: the
// color dialog's field and its initial text.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Reads a number as strtol does, within `length` characters or up to a zero:
// leading white space skipped, one sign honoured, digits until the first
// non-digit; no digits gives 0. Too long for 32 bits saturates, so it lands
// far outside any small range instead of wrapping into it.
template <typename Char>
int32_t ParseDecimal(const Char* text, size_t length) {
    size_t at = 0;
    while (at < length && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    if (at < length && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Gathered on the negative side, which holds every 32-bit value.
    const int32_t lowest = INT32_MIN;
    int32_t value = 0;
    bool saturated = false;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at) {
        int32_t digit = static_cast<int32_t>(text[at] - '0');
        if (value < (lowest + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return saturated ? lowest : value;
    if (saturated || value == lowest) return INT32_MAX;
    return -value;
}

// Writes value as plain decimal digits (a minus sign for negatives) and ends
// the text with a zero; false, and an empty text, when `size` is too small.
template <typename Char>
bool FormatDecimal(Char* target, size_t size, int32_t value) {
    Char digits[12];
    size_t count = 0;
    int32_t rest = value < 0 ? value : -value;
    do {
        digits[count++] = static_cast<Char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) digits[count++] = '-';
    if (count + 1 > size) {
        if (size > 0) target[0] = 0;
        return false;
    }
    for (size_t i = 0; i < count; ++i) target[i] = digits[count - 1 - i];
    target[count] = 0;
    return true;
}
