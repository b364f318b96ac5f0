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
