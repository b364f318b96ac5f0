/*
 * Puts the test program's own versions of four C library calls in front of the real ones. Each
 * consults the shared hooks and, if its hook is empty, forwards to the next definition in library
 * search order. The Real functions bypass the hooks, so a hook can call them without re-entering
 * itself.
 */
#include "LibcHooks.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace testing_far2l {

namespace {

// The next definition after the program's: the sanitizer's or the C library's.
template <typename Function>
Function Next(const char* name) {
    // RTLD_NEXT skips the program's own definition; finding that one again would recurse without
    // end.
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "LibcHooks: no %s after the test program's\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

LibcHooks& Hooks() {
    // Built on first use, so a call intercepted during start-up still finds a constructed object.
    static LibcHooks hooks;
    return hooks;
}

int RealFsync(int file) {
    // The lookup runs once, at the first forwarded call.
    static auto next = Next<int (*)(int)>("fsync");
    return next(file);
}

int RealRename(const char* from, const char* to) {
    static auto next = Next<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

uid_t RealGeteuid() {
    static auto next = Next<uid_t (*)()>("geteuid");
    return next();
}

int RealGetpwuidR(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** found) {
    static auto next = Next<int (*)(uid_t, passwd*, char*, size_t, passwd**)>("getpwuid_r");
    return next(uid, entry, buffer, size, found);
}

}  // namespace testing_far2l

using testing_far2l::Hooks;

extern "C" int fsync(int file) {
    return Hooks().fsync ? Hooks().fsync(file) : testing_far2l::RealFsync(file);
}

extern "C" int rename(const char* from, const char* to) {
    return Hooks().rename ? Hooks().rename(from, to) : testing_far2l::RealRename(from, to);
}

extern "C" uid_t geteuid() {
    return Hooks().geteuid ? Hooks().geteuid() : testing_far2l::RealGeteuid();
}

extern "C" int getpwuid_r(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** found) {
    return Hooks().getpwuid_r ? Hooks().getpwuid_r(uid, entry, buffer, size, found)
                              : testing_far2l::RealGetpwuidR(uid, entry, buffer, size, found);
}
