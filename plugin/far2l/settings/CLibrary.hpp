// The C library as the settings room calls it, one name for each call and
// constant: glibc on Linux, libSystem on macOS (built without Apple's SDK,
// so from the project's own declarations). Each wrapper is inline: the call
// is the system's own, and a test program's hooks see it as such.
#pragma once

#include <stddef.h>

#if defined(__APPLE__)

#include "../../../platform/darwin/LibSystem.hpp"

namespace far2l::libc {

using darwin::Access;
using darwin::Close;
using darwin::Fsync;
using darwin::Getenv;
using darwin::Geteuid;
using darwin::Getpid;
using darwin::GetpwuidR;
using darwin::Mkdir;
using darwin::Open;
using darwin::Read;
using darwin::Realpath;
using darwin::Rename;
using darwin::Unlink;
using darwin::Write;
using Passwd = darwin::Passwd;
using Ssize = darwin::ssize_t;

constexpr int Eexist = darwin::kEEXIST;
constexpr int Eintr = darwin::kEINTR;
constexpr int Enoent = darwin::kENOENT;
constexpr int FOk = darwin::kF_OK;
constexpr int OCloexec = darwin::kO_CLOEXEC;
constexpr int OCreat = darwin::kO_CREAT;
constexpr int OExcl = darwin::kO_EXCL;
constexpr int ORdonly = darwin::kO_RDONLY;
constexpr int OWronly = darwin::kO_WRONLY;

inline int LastError() { return *darwin::ErrorLocation(); }

// macOS has no statx.
inline int StatxMode(int) { return -1; }

inline int FstatMode(int file) {
    darwin::Stat status = {};
    return darwin::Fstat(file, &status) == 0 ? status.st_mode : -1;
}

}  // namespace far2l::libc

#else

#include <errno.h>
#include <fcntl.h>
#include <linux/stat.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace far2l::libc {

// glibc's symbols of these calls are all older than 2.17; its stat family's
// are not, so the mode is read from the kernel (below).
inline int Access(const char* path, int mode) { return access(path, mode); }
inline int Close(int file) { return close(file); }
inline int Fsync(int file) { return fsync(file); }
inline char* Getenv(const char* name) { return getenv(name); }
inline uid_t Geteuid() { return geteuid(); }
inline pid_t Getpid() { return getpid(); }
inline int GetpwuidR(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** found) {
    return getpwuid_r(uid, entry, buffer, size, found);
}
inline int Mkdir(const char* path, mode_t mode) { return mkdir(path, mode); }
inline int Open(const char* path, int flags, mode_t mode = 0) { return open(path, flags, mode); }
inline ssize_t Read(int file, void* buffer, size_t size) { return read(file, buffer, size); }
inline char* Realpath(const char* path, char* resolved) { return realpath(path, resolved); }
inline int Rename(const char* from, const char* to) { return rename(from, to); }
inline int Unlink(const char* path) { return unlink(path); }
inline ssize_t Write(int file, const void* buffer, size_t size) {
    return write(file, buffer, size);
}
using Passwd = passwd;
using Ssize = ssize_t;

constexpr int Eexist = EEXIST;
constexpr int Eintr = EINTR;
constexpr int Enoent = ENOENT;
constexpr int FOk = F_OK;
constexpr int OCloexec = O_CLOEXEC;
constexpr int OCreat = O_CREAT;
constexpr int ORdonly = O_RDONLY;
constexpr int OExcl = O_EXCL;
constexpr int OWronly = O_WRONLY;

inline int LastError() { return errno; }

static_assert(offsetof(struct statx, stx_mode) == 28, "statx as the kernel lays it out");

inline int StatxMode(int file) {
    struct statx status = {};
    if (syscall(SYS_statx, file, "", AT_EMPTY_PATH, STATX_MODE, &status) != 0) return -1;
    return (status.stx_mask & STATX_MODE) != 0 ? status.stx_mode : -1;
}

// glibc's struct stat is the kernel's on both machines (its own fstat hands
// it to the kernel as it is), so the system call fills it directly.
#if defined(__x86_64__)
static_assert(sizeof(struct stat) == 144 && offsetof(struct stat, st_mode) == 24,
              "the kernel's x86-64 struct stat");
#elif defined(__aarch64__)
static_assert(sizeof(struct stat) == 128 && offsetof(struct stat, st_mode) == 16,
              "the kernel's generic struct stat");
#endif

inline int FstatMode(int file) {
    struct stat status = {};
    if (syscall(SYS_fstat, file, &status) != 0) return -1;
    return static_cast<int>(status.st_mode);
}

}  // namespace far2l::libc

#endif
