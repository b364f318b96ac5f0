// The two user settings' ranges and defaults, and how a stored value that is
// out of range is repaired. Both editions read and keep them alike.
#pragma once

#include <stdint.h>

const int EnableDefault = 0;
const int ColorDefault = 15;
const int ColorLowest = 1;
const int ColorHighest = 15;

inline bool IsEnableValue(int64_t value) { return value == 0 || value == 1; }
inline bool IsColorValue(int64_t value) { return value >= ColorLowest && value <= ColorHighest; }

inline int RepairEnable(int64_t value) {
    return IsEnableValue(value) ? static_cast<int>(value) : EnableDefault;
}
inline int RepairColor(int64_t value) {
    return IsColorValue(value) ? static_cast<int>(value) : ColorDefault;
}

// A stored 64-bit number: anything beyond the low 32 bits is out of range as a
// whole, never cut down into range.
inline int RepairEnableQword(uint64_t value) {
    return value > 1 ? EnableDefault : RepairEnable(static_cast<int64_t>(value));
}
inline int RepairColorQword(uint64_t value) {
    return value > static_cast<uint64_t>(ColorHighest) ? ColorDefault
                                                       : RepairColor(static_cast<int64_t>(value));
}

inline int SwitchedEnable(int enable) { return enable == 0 ? 1 : 0; }
