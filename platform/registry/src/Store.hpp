// The registry's content: a tree of keys holding typed values. It knows nothing about
// handles, access rights or the C interface, so a file format can read and write it directly.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Registry.h"

namespace registry {

// Key and value names compare without regard to ASCII case.
std::string FoldName(std::string_view name);

using KeyPath = std::vector<std::string>;

// Splits a backslash-separated subkey path; null or empty is the key itself. Answers
// ERROR_BAD_PATHNAME for a leading backslash or an empty component and
// ERROR_INVALID_PARAMETER for a component longer than MaxKeyNameLength.
constexpr size_t MaxKeyNameLength = 255;
LONG ParseKeyPath(const char* text, KeyPath* path);

struct Value {
    std::string name;  // as first stored
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

class Key;
// Shared so that a handle can outlive its key's removal and still tell it was deleted.
using KeyPtr = std::shared_ptr<Key>;

class Key {
  public:
    explicit Key(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    bool IsDeleted() const { return deleted_; }

    KeyPtr FindChild(std::string_view name) const;
    // Answers the existing child of that name, or a new one.
    KeyPtr AddChild(std::string_view name, bool* created);
    // Removes the child and marks it and everything below it deleted.
    bool RemoveChild(std::string_view name);
    // Removes every value and subkey; the key itself stays.
    void RemoveAll();

    const Value* FindValue(std::string_view name) const;
    // A new value takes `name`; an existing one keeps its stored name.
    void SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view name);

    // By folded name, for walking the tree.
    const std::map<std::string, KeyPtr>& Children() const { return children_; }
    const std::map<std::string, Value>& Values() const { return values_; }

  private:
    void MarkDeleted();

    std::string name_;
    bool deleted_ = false;
    std::map<std::string, KeyPtr> children_;
    std::map<std::string, Value> values_;
};

// Null when a key along the path is missing.
KeyPtr FindKey(const KeyPtr& from, const KeyPath& path);
// Creates the missing keys along the path; `created` tells whether the last one is new.
KeyPtr CreateKey(const KeyPtr& from, const KeyPath& path, bool* created);

// The tree below HKEY_CURRENT_USER.
class Store {
  public:
    Store() : root_(std::make_shared<Key>("HKEY_CURRENT_USER")) {}

    const KeyPtr& Root() const { return root_; }
    // Every key below the root reads as deleted afterwards.
    void Clear();

  private:
    KeyPtr root_;
};

}  // namespace registry
