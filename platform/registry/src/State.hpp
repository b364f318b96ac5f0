// The one registry of the process, shared by the C interface and the test hooks.
#pragma once

#include <mutex>

#include "Faults.hpp"
#include "HandleTable.hpp"
#include "Store.hpp"

namespace registry {

struct State {
    std::mutex mutex;  // guards everything below
    Store store;
    HandleTable handles;
    Faults faults;
};

State& Global();

}  // namespace registry
