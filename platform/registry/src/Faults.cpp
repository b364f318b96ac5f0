/*
 * Counts calls per operation and picks the error each call should get. Enter serves queued
 * failures first, in the order FailNext added them, and falls back to the standing error from
 * FailAlways once the queue is empty. Clearing failures and resetting counters are separate steps.
 * There is no locking here, so callers hold the state's mutex.
 */
#include "Faults.hpp"

namespace registry {

Faults::PerOperation* Faults::Slot(Operation op) {
    auto index = static_cast<size_t>(op);
    return index < operations_.size() ? &operations_[index] : nullptr;
}

LONG Faults::Enter(Operation op) {
    PerOperation* slot = Slot(op);
    if (slot == nullptr) return ERROR_SUCCESS;
    ++slot->calls;
    if (!slot->next.empty()) {
        Pending& pending = slot->next.front();
        LONG error = pending.error;
        // The error is copied out first because pop_front destroys the entry. With a count of 2,
        // two calls fail and the second drops the entry.
        if (--pending.remaining == 0) slot->next.pop_front();
        return error;
    }
    return slot->always;
}

void Faults::FailNext(Operation op, LONG error, int count) {
    PerOperation* slot = Slot(op);
    if (slot == nullptr || error == ERROR_SUCCESS || count < 1) return;
    slot->next.push_back(Pending{error, count});
}

void Faults::FailAlways(Operation op, LONG error) {
    PerOperation* slot = Slot(op);
    if (slot != nullptr) slot->always = error;
}

void Faults::Clear() {
    for (PerOperation& slot : operations_) {
        slot.next.clear();
        slot.always = ERROR_SUCCESS;
    }
}

int Faults::Calls(Operation op) const {
    auto index = static_cast<size_t>(op);
    return index < operations_.size() ? operations_[index].calls : 0;
}

int Faults::TotalCalls() const {
    int total = 0;
    for (const PerOperation& slot : operations_) total += slot.calls;
    return total;
}

void Faults::ResetCounts() {
    for (PerOperation& slot : operations_) slot.calls = 0;
}

}  // namespace registry
