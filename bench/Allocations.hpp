// Counts heap allocations made by anyone in this process (the plugin, the
// stand-in host, the C++ run-time) while counting is on.
#pragma once

namespace allocations {

void Start();
// Stops counting and gives the allocations made since Start.
long Stop();

}  // namespace allocations
