// macOS's C library (libSystem) as a bundle built without Apple's SDK calls
// it: prototypes under the symbol names Apple's headers give them, Darwin's
// constants and its records as it lays them out. Needs only the compiler's
// own <stddef.h> and <stdint.h>, and names nothing glibc's headers define, so
// Linux code (a stand-in for libSystem) may read the constants and records too.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The 64-bit-inode names: on x86_64 the plain _fstat fills the old record of
// 32-bit inodes (st_mode at 8); arm64 has only the new one.
#if defined(__x86_64__)
#define QUORVANTEL_DARWIN_INODE64 "$INODE64"
#else
#define QUORVANTEL_DARWIN_INODE64 ""
#endif

namespace darwin {

static_assert(sizeof(void*) == 8 && sizeof(long) == 8, "both Mac targets are LP64");

using ModeT = uint16_t;
using UidT = uint32_t;
using GidT = uint32_t;
using PidT = int32_t;
using SsizeT = long;
using TimeT = long;

// <fcntl.h>; O_TRUNC and O_CREAT are not Linux's, so a flag passed as it is
// means something else there.
constexpr int ORdonly = 0x0;
constexpr int OWronly = 0x1;
constexpr int ORdwr = 0x2;
constexpr int ONonblock = 0x4;
constexpr int OAppend = 0x8;
constexpr int ONofollow = 0x100;
constexpr int OCreat = 0x200;
constexpr int OTrunc = 0x400;
constexpr int OExcl = 0x800;
constexpr int ODirectory = 0x100000;
constexpr int OCloexec = 0x1000000;
constexpr int FGetfd = 1;
constexpr int FSetfd = 2;
constexpr int FdCloexec = 1;
constexpr int FFullfsync = 51;
constexpr int FBarrierfsync = 85;
constexpr int AtFdcwd = -2;
// <unistd.h>: access()'s modes.
constexpr int FOk = 0;
constexpr int XOk = 1;
constexpr int WOk = 2;
constexpr int ROk = 4;

// <errno.h>: 1 to 34 as Linux's but 11; those below 35 that differ, and the
// higher ones a caller may meet, are Darwin's own.
constexpr int Eperm = 1;
constexpr int Enoent = 2;
constexpr int Eintr = 4;
constexpr int Eio = 5;
constexpr int Ebadf = 9;
constexpr int Edeadlk = 11;
constexpr int Eacces = 13;
constexpr int Eexist = 17;
constexpr int Enotdir = 20;
constexpr int Eisdir = 21;
constexpr int Einval = 22;
constexpr int Enospc = 28;
constexpr int Erofs = 30;
constexpr int Eagain = 35;
constexpr int Enotsup = 45;
constexpr int Etimedout = 60;
constexpr int Eloop = 62;
constexpr int Enametoolong = 63;
constexpr int Enotempty = 66;
constexpr int Edquot = 69;
constexpr int Enosys = 78;
constexpr int Eoverflow = 84;

struct Timespec {
    TimeT tv_sec;
    long tv_nsec;
};

// struct stat with 64-bit inodes (__DARWIN_STRUCT_STAT64), the same on both
// targets. glibc's x86-64 record has 144 bytes too, st_mode at 24: only the
// offsets tell the two apart.
struct Stat {
    int32_t st_dev;
    ModeT st_mode;
    uint16_t st_nlink;
    uint64_t st_ino;
    UidT st_uid;
    GidT st_gid;
    int32_t st_rdev;
    Timespec st_atimespec;
    Timespec st_mtimespec;
    Timespec st_ctimespec;
    Timespec st_birthtimespec;
    int64_t st_size;
    int64_t st_blocks;
    int32_t st_blksize;
    uint32_t st_flags;
    uint32_t st_gen;
    int32_t st_lspare;
    int64_t st_qspare[2];
};
static_assert(sizeof(Stat) == 144, "Darwin's struct stat");
static_assert(offsetof(Stat, st_mode) == 4 && offsetof(Stat, st_nlink) == 6,
              "Darwin's struct stat");
static_assert(offsetof(Stat, st_ino) == 8 && offsetof(Stat, st_uid) == 16, "Darwin's struct stat");
static_assert(offsetof(Stat, st_gid) == 20 && offsetof(Stat, st_rdev) == 24,
              "Darwin's struct stat");
static_assert(offsetof(Stat, st_atimespec) == 32 && offsetof(Stat, st_mtimespec) == 48,
              "Darwin's struct stat");
static_assert(offsetof(Stat, st_ctimespec) == 64 && offsetof(Stat, st_birthtimespec) == 80,
              "Darwin's struct stat");
static_assert(offsetof(Stat, st_size) == 96 && offsetof(Stat, st_blocks) == 104,
              "Darwin's struct stat");
static_assert(offsetof(Stat, st_blksize) == 112 && offsetof(Stat, st_flags) == 116,
              "Darwin's struct stat");
static_assert(offsetof(Stat, st_gen) == 120, "Darwin's struct stat");

// struct passwd (Libinfo's <pwd.h>): 72 bytes, where glibc's has 48.
struct Passwd {
    char* pw_name;
    char* pw_passwd;
    UidT pw_uid;
    GidT pw_gid;
    TimeT pw_change;
    char* pw_class;
    char* pw_gecos;
    char* pw_dir;
    char* pw_shell;
    TimeT pw_expire;
};
static_assert(sizeof(Passwd) == 72, "Darwin's struct passwd");
static_assert(offsetof(Passwd, pw_passwd) == 8 && offsetof(Passwd, pw_uid) == 16,
              "Darwin's struct passwd");
static_assert(offsetof(Passwd, pw_gid) == 20 && offsetof(Passwd, pw_change) == 24,
              "Darwin's struct passwd");
static_assert(offsetof(Passwd, pw_class) == 32 && offsetof(Passwd, pw_gecos) == 40,
              "Darwin's struct passwd");
static_assert(offsetof(Passwd, pw_dir) == 48 && offsetof(Passwd, pw_shell) == 56,
              "Darwin's struct passwd");
static_assert(offsetof(Passwd, pw_expire) == 64, "Darwin's struct passwd");

// Each under its libSystem symbol: a bundle that calls one imports that name
// alone. open and fcntl are variadic, which on arm64 puts the mode on the stack.
int Open(const char* path, int flags, ...) __asm("_open");
int Close(int file) __asm("_close");
SsizeT Read(int file, void* buffer, size_t size) __asm("_read");
SsizeT Write(int file, const void* buffer, size_t size) __asm("_write");
int Fsync(int file) __asm("_fsync");
int Fcntl(int file, int command, ...) __asm("_fcntl");
int Fstat(int file, Stat* status) __asm("_fstat" QUORVANTEL_DARWIN_INODE64);
int StatPath(const char* path, Stat* status) __asm("_stat" QUORVANTEL_DARWIN_INODE64);
int Lstat(const char* path, Stat* status) __asm("_lstat" QUORVANTEL_DARWIN_INODE64);
int Access(const char* path, int mode) __asm("_access");
int Mkdir(const char* path, ModeT mode) __asm("_mkdir");
int Rename(const char* from, const char* to) __asm("_rename");
int Unlink(const char* path) __asm("_unlink");
// The name the SDK's headers give it on both targets (plain _realpath only
// under _POSIX_C_SOURCE).
char* Realpath(const char* path, char* resolved) __asm("_realpath$DARWIN_EXTSN");
char* Getenv(const char* name) __asm("_getenv");
PidT Getpid() __asm("_getpid");
UidT Getuid() __asm("_getuid");
UidT Geteuid() __asm("_geteuid");
Passwd* Getpwuid(UidT uid) __asm("_getpwuid");
int GetpwuidR(UidT uid, Passwd* entry, char* buffer, size_t size,
              Passwd** found) __asm("_getpwuid_r");
// errno is this thread's int, at the address __error() gives.
int* ErrorLocation() __asm("___error");

}  // namespace darwin

#undef QUORVANTEL_DARWIN_INODE64
