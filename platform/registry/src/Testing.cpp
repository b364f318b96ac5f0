/*
 * Gives tests a way to inspect and steer the process-wide registry. Each function takes the
 * state's lock for one short step and reads or changes the store, handles, faults or file backing
 * directly, so these calls are neither counted nor made to fail by injected faults.
 */
#include "RegistryTesting.hpp"
#include "State.hpp"

namespace registry {

namespace {

std::vector<std::string> NamesAt(const char* path, bool subKeys) {
    return Locked([&](State& state) {
        std::vector<std::string> names;
        KeyPath components;
        // A malformed path gives an empty list, just as a missing key or a key with no entries
        // does.
        if (ParseKeyPath(path, &components) != ERROR_SUCCESS) return names;
        KeyPtr key = FindKey(state.store.Root(), components);
        if (key == nullptr) return names;
        if (subKeys) {
            // The order is that of the folded names, but the stored spelling is returned: "beta"
            // and "Alpha" come out as "Alpha", "beta".
            for (const auto& child : key->Children()) names.push_back(child.second->Name());
        } else {
            for (const auto& value : key->Values()) names.push_back(value.second.name);
        }
        return names;
    });
}

}  // namespace

void Reset() {
    Locked([](State& state) {
        state.store.Clear();
        state.handles.Clear();
        state.faults.Clear();
        state.faults.ResetCounts();
        // Nothing is saved here, so emptying the tree leaves the file on disk untouched.
        state.file = FileBacking{};
    });
}

void FailNext(Operation op, LONG error, int count) {
    Locked([&](State& state) { state.faults.FailNext(op, error, count); });
}

void FailAlways(Operation op, LONG error) {
    Locked([&](State& state) { state.faults.FailAlways(op, error); });
}

void ClearFaults() {
    // Drops queued and standing failures; call counts keep running.
    Locked([](State& state) { state.faults.Clear(); });
}

int OpenHandleCount() {
    return Locked([](State& state) { return state.handles.Count(); });
}

int CallCount(Operation op) {
    return Locked([&](State& state) { return state.faults.Calls(op); });
}

int TotalCallCount() {
    return Locked([](State& state) { return state.faults.TotalCalls(); });
}

void ResetCounts() {
    Locked([](State& state) { state.faults.ResetCounts(); });
}

std::vector<std::string> SubKeyNames(const char* path) { return NamesAt(path, true); }

std::vector<std::string> ValueNames(const char* path) { return NamesAt(path, false); }

}  // namespace registry
