// The one registry of the process, shared by the C interface and the hooks.
#pragma once

#include <mutex>
#include <string>

#include "Faults.hpp"
#include "HandleTable.hpp"
#include "Store.hpp"

namespace registry {

// The file HKEY_CURRENT_USER is kept in, if any.
struct FileBacking {
    std::string path;       // empty: memory only
    std::string lastError;  // of the latest write; empty when it worked
};

struct State {
    std::mutex mutex;  // guards everything below
    Store store;
    HandleTable handles;
    Faults faults;
    FileBacking file;
};

State& Global();

template <class Body>
auto Locked(Body body) {
    State& state = Global();
    std::lock_guard<std::mutex> lock(state.mutex);
    return body(state);
}

// Rewrites the backing file after a change. A failure leaves the change in memory and is
// kept in file.lastError.
void SaveToFile(State& state);

}  // namespace registry
