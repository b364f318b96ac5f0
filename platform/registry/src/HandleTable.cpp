#include "HandleTable.hpp"

#include <utility>

namespace registry {

namespace {

// The predefined roots (HKEY_CLASSES_ROOT and the rest) live here.
constexpr std::uintptr_t PredefinedFirst = 0x80000000u;
constexpr std::uintptr_t PredefinedEnd = 0x80000100u;

std::uintptr_t ValueOf(HKEY key) { return reinterpret_cast<std::uintptr_t>(key); }

}  // namespace

HKEY HandleTable::Add(KeyPtr key, REGSAM access) {
    if (next_ >= PredefinedFirst && next_ < PredefinedEnd) next_ = PredefinedEnd;
    std::uintptr_t value = next_;
    handles_.emplace(value, Handle{std::move(key), access});
    // Aligned like Windows handles: the low bits stay clear.
    next_ += 4;
    return reinterpret_cast<HKEY>(value);
}

const Handle* HandleTable::Find(HKEY key) const {
    auto found = handles_.find(ValueOf(key));
    return found == handles_.end() ? nullptr : &found->second;
}

bool HandleTable::Remove(HKEY key) { return handles_.erase(ValueOf(key)) != 0; }

}  // namespace registry
