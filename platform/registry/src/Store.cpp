/*
 * Implements the key tree. Each map is indexed by the folded name, while keys and values keep the
 * spelling they were first stored with, so lookups ignore ASCII case and listings still show the
 * original. Paths are split once by ParseKeyPath, then walked by FindKey or CreateKey. Removed
 * keys are marked deleted before they leave the tree, since a handle may still share ownership of
 * them.
 */
#include "Store.hpp"

#include <utility>

namespace registry {

std::string FoldName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

LONG ParseKeyPath(const char* text, KeyPath* path) {
    path->clear();
    if (text == nullptr || text[0] == 0) return ERROR_SUCCESS;
    std::string_view rest(text);
    for (;;) {
        size_t end = rest.find('\\');
        std::string_view component = rest.substr(0, end);
        // Also catches a trailing backslash: "A\" yields "A", then an empty rest. Components
        // parsed before an error stay in `path`.
        if (component.empty()) return ERROR_BAD_PATHNAME;
        if (component.size() > MaxKeyNameLength) return ERROR_INVALID_PARAMETER;
        path->emplace_back(component);
        if (end == std::string_view::npos) return ERROR_SUCCESS;
        // For "Software\Demo" `end` is 8, so 9 characters go and "Demo" remains.
        rest.remove_prefix(end + 1);
    }
}

KeyPtr Key::FindChild(std::string_view name) const {
    auto found = children_.find(FoldName(name));
    return found == children_.end() ? nullptr : found->second;
}

KeyPtr Key::AddChild(std::string_view name, bool* created) {
    auto [slot, added] = children_.try_emplace(FoldName(name));
    // A new slot holds a null pointer until this line fills it.
    if (added) slot->second = std::make_shared<Key>(std::string(name));
    *created = added;
    return slot->second;
}

bool Key::RemoveChild(std::string_view name) {
    auto found = children_.find(FoldName(name));
    if (found == children_.end()) return false;
    found->second->MarkDeleted();
    children_.erase(found);
    return true;
}

void Key::RemoveAll() {
    for (auto& child : children_) child.second->MarkDeleted();
    children_.clear();
    values_.clear();
}

void Key::MarkDeleted() {
    deleted_ = true;
    for (auto& child : children_) child.second->MarkDeleted();
}

const Value* Key::FindValue(std::string_view name) const {
    auto found = values_.find(FoldName(name));
    return found == values_.end() ? nullptr : &found->second;
}

void Key::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data) {
    auto [slot, added] = values_.try_emplace(FoldName(name));
    if (added) slot->second.name = std::string(name);
    slot->second.type = type;
    slot->second.data = std::move(data);
}

bool Key::RemoveValue(std::string_view name) { return values_.erase(FoldName(name)) != 0; }

KeyPtr FindKey(const KeyPtr& from, const KeyPath& path) {
    KeyPtr key = from;
    for (const std::string& name : path) {
        key = key->FindChild(name);
        if (key == nullptr) return nullptr;
    }
    return key;
}

KeyPtr CreateKey(const KeyPtr& from, const KeyPath& path, bool* created) {
    KeyPtr key = from;
    *created = false;
    // Each step overwrites `created`, so the last component decides it. An empty path answers
    // `from` itself with `created` false.
    for (const std::string& name : path) key = key->AddChild(name, created);
    return key;
}

// The root object stays the same and is not marked deleted, so pointers to it remain usable.
void Store::Clear() { root_->RemoveAll(); }

}  // namespace registry
