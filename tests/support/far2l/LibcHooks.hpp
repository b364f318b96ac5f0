// C library calls a test watches or makes fail, as the plugin sees them. The
// test program defines these functions itself, so they come before the C
// library's for every library it opens (the far2l edition too, bound at
// load), and the stand-in host's own libSystem for a Mach-O plugin calls
// them as well. With no hook set, each goes straight on to the C library.
#pragma once

#include <pwd.h>
#include <sys/types.h>

#include <functional>

namespace testing_far2l {

struct LibcHooks {
    std::function<int(int file)> fsync;
    std::function<int(const char* from, const char* to)> rename;
    std::function<uid_t()> geteuid;
    std::function<int(uid_t, passwd*, char*, size_t, passwd**)> getpwuid_r;
};

// The hooks in force; empty ones pass the call on.
LibcHooks& Hooks();

// Sets hooks for its lifetime, then clears them all.
class HookScope {
  public:
    explicit HookScope(LibcHooks hooks) { Hooks() = std::move(hooks); }
    ~HookScope() { Hooks() = LibcHooks{}; }
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
};

// The C library's own, for a hook that passes a call on after looking at it.
int RealFsync(int file);
int RealRename(const char* from, const char* to);
uid_t RealGeteuid();
int RealGetpwuidR(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** found);

}  // namespace testing_far2l
