#include "Text.hpp"

bool CopyText(char* target, size_t size, const char* source) {
    if (size == 0) return false;
    // A host may answer a lookup with no text at all: copy it as empty.
    if (source == nullptr) source = "";
    size_t length = 0;
    while (source[length] != 0 && length + 1 < size) {
        target[length] = source[length];
        ++length;
    }
    target[length] = 0;
    return source[length] == 0;
}

bool AppendText(char* target, size_t size, const char* source) {
    size_t used = 0;
    while (used < size && target[used] != 0) ++used;
    if (used == size) return false;
    return CopyText(target + used, size - used, source);
}

bool FormatDecimal(char* target, size_t size, int value) {
    char digits[12];
    size_t count = 0;
    // Work on the negative side: it holds every int, the smallest included.
    int rest = value < 0 ? value : -value;
    do {
        digits[count++] = static_cast<char>('0' - rest % 10);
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
