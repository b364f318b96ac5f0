// The open handles: which key each one names and with which access rights it was opened.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Registry.h"
#include "Store.hpp"

namespace registry {

struct Handle {
    KeyPtr key;
    REGSAM access = 0;
};

class HandleTable {
  public:
    HKEY Add(KeyPtr key, REGSAM access);
    // Null for a value this table never issued or that was closed.
    const Handle* Find(HKEY key) const;
    bool Remove(HKEY key);
    int Count() const { return static_cast<int>(handles_.size()); }
    // Forgets every handle; their values stay retired.
    void Clear() { handles_.clear(); }

  private:
    // Handle values are never reused, so a stale handle cannot name another key later.
    std::unordered_map<std::uintptr_t, Handle> handles_;
    std::uintptr_t next_ = 0x1000;
};

}  // namespace registry
