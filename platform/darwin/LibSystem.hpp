// macOS's C library (libSystem) as our Darwin code calls it without Apple's
// SDK: each call under the symbol name Apple's headers give it, over Darwin's
// own types and records (DarwinAbi.hpp). A bundle imports only the names it
// calls, and its libSystem.tbd lists which it may.
#pragma once

#include <stddef.h>

#include "DarwinAbi.hpp"

// The 64-bit-inode names: on x86_64 the plain _fstat fills the old record of
// 32-bit inodes (st_mode at 8); arm64 has only the new one.
#if defined(__x86_64__)
#define QUORVANTEL_DARWIN_INODE64 "$INODE64"
#else
#define QUORVANTEL_DARWIN_INODE64 ""
#endif

namespace darwin {

// open and fcntl are variadic, which on arm64 puts the mode on the stack.
int Open(const char* path, int flags, ...) __asm("_open");
int Close(int file) __asm("_close");
ssize_t Read(int file, void* buffer, size_t size) __asm("_read");
ssize_t Write(int file, const void* buffer, size_t size) __asm("_write");
int Fsync(int file) __asm("_fsync");
int Fcntl(int file, int command, ...) __asm("_fcntl");
int Fstat(int file, Stat* status) __asm("_fstat" QUORVANTEL_DARWIN_INODE64);
int StatPath(const char* path, Stat* status) __asm("_stat" QUORVANTEL_DARWIN_INODE64);
int Lstat(const char* path, Stat* status) __asm("_lstat" QUORVANTEL_DARWIN_INODE64);
int Access(const char* path, int mode) __asm("_access");
int Mkdir(const char* path, mode_t mode) __asm("_mkdir");
int Rename(const char* from, const char* to) __asm("_rename");
int Unlink(const char* path) __asm("_unlink");
// The name the SDK's headers give it on both targets (plain _realpath only
// under _POSIX_C_SOURCE).
char* Realpath(const char* path, char* resolved) __asm("_realpath$DARWIN_EXTSN");
char* Getenv(const char* name) __asm("_getenv");
pid_t Getpid() __asm("_getpid");
uid_t Getuid() __asm("_getuid");
uid_t Geteuid() __asm("_geteuid");
Passwd* Getpwuid(uid_t uid) __asm("_getpwuid");
int GetpwuidR(uid_t uid, Passwd* entry, char* buffer, size_t size,
              Passwd** found) __asm("_getpwuid_r");
// errno is this thread's int, at the address __error() gives.
int* ErrorLocation() __asm("___error");
// Fills with a 16-byte pattern, as the compiler's pattern fills call it.
void MemsetPattern16(void* target, const void* pattern, size_t size) __asm("_memset_pattern16");

}  // namespace darwin

#undef QUORVANTEL_DARWIN_INODE64
