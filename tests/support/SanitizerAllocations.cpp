// The allocation counter of bench/Allocations.hpp under AddressSanitizer,
// which owns the malloc family: its hooks see every allocation, operator new's
// too.
#include <atomic>
#include <cstddef>

#include "Allocations.hpp"

// The sanitizer run-time's own interface (GCC installs no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
// Every allocation since the program started; a count is the difference.
std::atomic<long> allocated{0};
long atStart = 0;

void OnMalloc(const volatile void*, std::size_t) {
    allocated.fetch_add(1, std::memory_order_relaxed);
}
void OnFree(const volatile void*) {}

const int installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
}  // namespace

namespace allocations {

void Start() {
    (void)installed;
    atStart = allocated.load();
}

long Stop() { return allocated.load() - atStart; }

}  // namespace allocations
