#include "State.hpp"

namespace registry {

State& Global() {
    // Never destroyed: a library's exit code may still close its keys after static
    // destructors have run.
    static State* state = new State;
    return *state;
}

}  // namespace registry
