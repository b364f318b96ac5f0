/*
 * Picks the EditorControl calls out of the recorded ones, copied in the order made or counted by
 * command.
 */
#include "Recorder.hpp"

#include <algorithm>

namespace hostsim {

std::vector<Call> Recorder::EditorCalls() const {
    std::vector<Call> calls;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(calls),
                 [](const Call& call) { return call.service == Service::EditorControl; });
    return calls;
}

int Recorder::CountOf(int command) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& call) {
        // The service is tested too, because GetMsg keeps its message number in `command`.
        return call.service == Service::EditorControl && call.command == command;
    }));
}

}  // namespace hostsim
