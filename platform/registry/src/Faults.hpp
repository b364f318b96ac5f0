// Injected failures and call counters, per operation.
#pragma once

#include <array>
#include <deque>

#include "Registry.h"
#include "RegistryTesting.hpp"

namespace registry {

class Faults {
  public:
    // Counts the call and answers the error to inject, or ERROR_SUCCESS to go ahead.
    LONG Enter(Operation op);

    void FailNext(Operation op, LONG error, int count);
    void FailAlways(Operation op, LONG error);
    void Clear();

    int Calls(Operation op) const;
    int TotalCalls() const;
    void ResetCounts();

  private:
    struct Pending {
        LONG error;
        int remaining;
    };
    struct PerOperation {
        int calls = 0;
        std::deque<Pending> next;
        LONG always = ERROR_SUCCESS;
    };
    static constexpr size_t OperationCount = static_cast<size_t>(Operation::DeleteTree) + 1;

    PerOperation* Slot(Operation op);

    std::array<PerOperation, OperationCount> operations_;
};

}  // namespace registry
