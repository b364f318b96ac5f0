// The malloc family is replaced in this executable, so calls from the plugin
// library and from operator new land here as well; each forwards to glibc.
#include "Allocations.hpp"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
// Declared by hand to reach glibc's allocator under its internal names; calling malloc from the
// replacements below would only re-enter them.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
// Constant-initialized, so allocations made by static constructors before main already find both
// values ready.
std::atomic<bool> counting{false};
std::atomic<long> counted{0};

// Runs inside every counted allocation, so it must not allocate itself, or it would recurse while
// counting is on.
void Count() {
    if (counting.load(std::memory_order_relaxed)) counted.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace allocations {

void Start() {
    // Zeroed before counting turns on; the other order could wipe out another thread's first
    // allocations.
    counted.store(0);
    counting.store(true);
}

long Stop() {
    counting.store(false);
    return counted.load();
}

}  // namespace allocations

extern "C" {

void* malloc(std::size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) noexcept {
    // One call counts once, whether the block grows in place, moves or shrinks.
    Count();
    return __libc_realloc(pointer, size);
}

void free(void* pointer) noexcept { __libc_free(pointer); }

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
    Count();
    // Zero fails the first test; 24 fails the second, as 24 & 23 is 16, while 16 & 15 is 0. Errors
    // are returned, leaving *result untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

}  // extern "C"
