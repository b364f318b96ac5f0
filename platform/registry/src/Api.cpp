// The C interface: argument checks, handles and access rights over the store. Every call
// that changes the store also rewrites the backing file, if there is one.
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Registry.h"
#include "State.hpp"

using registry::CreateKey;
using registry::FindKey;
using registry::Handle;
using registry::KeyPath;
using registry::KeyPtr;
using registry::Operation;
using registry::ParseKeyPath;
using registry::SaveToFile;
using registry::State;
using registry::Value;

namespace {

// What RegDeleteTreeA needs on the key whose content it removes.
constexpr REGSAM DeleteTreeAccess = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;

// Copies the key and its rights out of the handle table. The predefined root is not in that table,
// so it gets every right here. A handle whose key has since been deleted still resolves; the
// callers must look at IsDeleted themselves or go through Require.
LONG Resolve(State& state, HKEY key, Handle* handle) {
    if (key == HKEY_CURRENT_USER) {
        *handle = Handle{state.store.Root(), KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    const Handle* found = state.handles.Find(key);
    if (found == nullptr) return ERROR_INVALID_HANDLE;
    *handle = *found;
    return ERROR_SUCCESS;
}

// Rights are checked before the key's state, as the handle carries them.
LONG Require(const Handle& handle, REGSAM access) {
    // Every requested bit must be present, not just one of them. KEY_READ is 0x20019 and
    // DeleteTreeAccess is 0x10009: their common bits are 0x9, so a handle opened with KEY_READ is
    // refused for lack of DELETE.
    if ((handle.access & access) != access) return ERROR_ACCESS_DENIED;
    if (handle.key->IsDeleted()) return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

// A null name and an empty one both mean the key's default value, which is stored under "".
const char* ValueNameOrDefault(const char* name) { return name == nullptr ? "" : name; }

// Every call is counted and may be answered by an injected fault before it looks at its
// arguments. Nothing may escape into a C caller.
template <class Body>
LONG Run(Operation op, Body body) {
    try {
        State& state = registry::Global();
        // The lock is held until the body returns, so the lookup, the change and the rewrite of
        // the file form one step for other threads. It also covers the fault queue and call
        // counters behind Enter.
        std::lock_guard<std::mutex> lock(state.mutex);
        LONG fault = state.faults.Enter(op);
        if (fault != ERROR_SUCCESS) return fault;
        return body(state);
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

}  // namespace

extern "C" {

// Looks for the key first and creates it only when it is missing. The new handle carries the
// rights asked for in `access`, whatever the parent handle has; the parent's rights matter only
// when a key must be added.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* /*keyClass*/,
                     DWORD /*options*/, REGSAM access, void* /*security*/, PHKEY result,
                     LPDWORD disposition) {
    // Cleared before Run, so that an injected fault, which returns before the body starts, also
    // leaves the caller with a null handle.
    if (result != nullptr) *result = nullptr;
    return Run(Operation::Create, [&](State& state) -> LONG {
        if (reserved != 0 || result == nullptr) return ERROR_INVALID_PARAMETER;
        Handle parent;
        LONG error = Resolve(state, key, &parent);
        if (error != ERROR_SUCCESS) return error;
        KeyPath path;
        error = ParseKeyPath(subKey, &path);
        if (error != ERROR_SUCCESS) return error;
        // Checked after the path is parsed, so a malformed path below a deleted key is reported as
        // a path error.
        if (parent.key->IsDeleted()) return ERROR_KEY_DELETED;
        bool created = false;
        KeyPtr target = FindKey(parent.key, path);
        if (target == nullptr) {
            // Opening an existing key needs no right on the parent; adding one does.
            if ((parent.access & KEY_CREATE_SUB_KEY) == 0) return ERROR_ACCESS_DENIED;
            target = CreateKey(parent.key, path, &created);
            // Opening an existing key changes nothing in the store and so causes no write.
            if (created) SaveToFile(state);
        }
        *result = state.handles.Add(std::move(target), access);
        if (disposition != nullptr) {
            *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        }
        return ERROR_SUCCESS;
    });
}

// Differs from creation in that a missing key is an error and nothing is saved. No right on the
// parent handle is needed.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD /*options*/, REGSAM access, PHKEY result) {
    if (result != nullptr) *result = nullptr;
    return Run(Operation::Open, [&](State& state) -> LONG {
        if (result == nullptr) return ERROR_INVALID_PARAMETER;
        Handle parent;
        LONG error = Resolve(state, key, &parent);
        if (error != ERROR_SUCCESS) return error;
        KeyPath path;
        error = ParseKeyPath(subKey, &path);
        if (error != ERROR_SUCCESS) return error;
        if (parent.key->IsDeleted()) return ERROR_KEY_DELETED;
        KeyPtr target = FindKey(parent.key, path);
        if (target == nullptr) return ERROR_FILE_NOT_FOUND;
        *result = state.handles.Add(std::move(target), access);
        return ERROR_SUCCESS;
    });
}

// With null `data` this only reports the type and size, which lets a caller size its buffer before
// a second call. A buffer that is too small gets no partial data: for a 6-byte value and *dataSize
// of 4, *dataSize becomes 6 and the answer is ERROR_MORE_DATA.
LONG RegQueryValueExA(HKEY key, const char* valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize) {
    return Run(Operation::Query, [&](State& state) -> LONG {
        // Without `dataSize` the capacity of `data` would be unknown.
        if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
            return ERROR_INVALID_PARAMETER;
        }
        Handle handle;
        LONG error = Resolve(state, key, &handle);
        if (error == ERROR_SUCCESS) error = Require(handle, KEY_QUERY_VALUE);
        if (error != ERROR_SUCCESS) return error;
        const Value* value = handle.key->FindValue(ValueNameOrDefault(valueName));
        if (value == nullptr) return ERROR_FILE_NOT_FOUND;
        auto size = static_cast<DWORD>(value->data.size());
        // Set before the size check, so the type is also known after ERROR_MORE_DATA.
        if (type != nullptr) *type = value->type;
        if (data != nullptr) {
            if (size > *dataSize) {
                *dataSize = size;
                return ERROR_MORE_DATA;
            }
            // An empty vector may have a null data pointer, which memcpy must not be given even
            // for zero bytes.
            if (size != 0) std::memcpy(data, value->data.data(), size);
        }
        if (dataSize != nullptr) *dataSize = size;
        return ERROR_SUCCESS;
    });
}

// Stores the bytes exactly as given: neither their count nor a terminating zero is checked against
// `type`. Null `data` is accepted with a size of 0 and stores an empty value.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD /*reserved*/, DWORD type,
                    const BYTE* data, DWORD dataSize) {
    return Run(Operation::Set, [&](State& state) -> LONG {
        if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
        Handle handle;
        LONG error = Resolve(state, key, &handle);
        if (error == ERROR_SUCCESS) error = Require(handle, KEY_SET_VALUE);
        if (error != ERROR_SUCCESS) return error;
        std::vector<BYTE> bytes;
        if (dataSize != 0) bytes.assign(data, data + dataSize);
        handle.key->SetValue(ValueNameOrDefault(valueName), type, std::move(bytes));
        SaveToFile(state);
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key) {
    return Run(Operation::Close, [&](State& state) -> LONG {
        // The predefined root was never issued by the table, so closing it succeeds and has no
        // effect.
        if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
        return state.handles.Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    });
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
    return Run(Operation::DeleteValue, [&](State& state) -> LONG {
        Handle handle;
        LONG error = Resolve(state, key, &handle);
        if (error == ERROR_SUCCESS) error = Require(handle, KEY_SET_VALUE);
        if (error != ERROR_SUCCESS) return error;
        // A missing value returns here, before the save, as nothing has changed.
        if (!handle.key->RemoveValue(ValueNameOrDefault(valueName))) return ERROR_FILE_NOT_FOUND;
        SaveToFile(state);
        return ERROR_SUCCESS;
    });
}

// With an empty path the key's content goes but the key itself stays, and the handle's rights
// count. With a path, the named subkey is removed from its parent together with all below it.
LONG RegDeleteTreeA(HKEY key, const char* subKey) {
    return Run(Operation::DeleteTree, [&](State& state) -> LONG {
        Handle handle;
        LONG error = Resolve(state, key, &handle);
        if (error != ERROR_SUCCESS) return error;
        KeyPath path;
        error = ParseKeyPath(subKey, &path);
        if (error != ERROR_SUCCESS) return error;
        if (path.empty()) {
            error = Require(handle, DeleteTreeAccess);
            if (error != ERROR_SUCCESS) return error;
            handle.key->RemoveAll();
            SaveToFile(state);
            return ERROR_SUCCESS;
        }
        // The subkey is opened on its own for this, so the parent handle needs no rights.
        if (handle.key->IsDeleted()) return ERROR_KEY_DELETED;
        // Splits the path into the parent and the name to remove: for A\B\C, `last` is C and
        // `path` keeps A and B. The name is copied because pop_back destroys the element. For a
        // single name `path` becomes empty and the parent is the handle's own key.
        std::string last = path.back();
        path.pop_back();
        KeyPtr parent = FindKey(handle.key, path);
        if (parent == nullptr || !parent->RemoveChild(last)) return ERROR_FILE_NOT_FOUND;
        SaveToFile(state);
        return ERROR_SUCCESS;
    });
}

}  // extern "C"
