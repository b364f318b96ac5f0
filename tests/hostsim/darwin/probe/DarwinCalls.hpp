// libSystem's calls as the probe links them, under the symbol names Apple's
// headers give them on each Mac architecture; no Apple header is read.
#pragma once

#include <stddef.h>

#include "../../../../hostsim/darwin/DarwinAbi.hpp"

// x86_64 keeps the old 32-bit-inode stat under the plain names.
#if defined(__x86_64__)
#define PROBE_INODE64 "$INODE64"
#else
#define PROBE_INODE64 ""
#endif

extern "C" {
int* DarwinError() __asm("___error");
int DarwinOpen(const char* path, int flags, ...) __asm("_open");
int DarwinFcntl(int file, int command, ...) __asm("_fcntl");
int DarwinClose(int file) __asm("_close");
long DarwinRead(int file, void* buffer, size_t size) __asm("_read");
long DarwinWrite(int file, const void* buffer, size_t size) __asm("_write");
int DarwinStat(const char* path, darwin::Stat* status) __asm("_stat" PROBE_INODE64);
int DarwinLstat(const char* path, darwin::Stat* status) __asm("_lstat" PROBE_INODE64);
int DarwinFstat(int file, darwin::Stat* status) __asm("_fstat" PROBE_INODE64);
darwin::Passwd* DarwinGetpwuid(darwin::uid_t uid) __asm("_getpwuid");
int DarwinGetpwuidR(darwin::uid_t uid, darwin::Passwd* entry, char* buffer, size_t size,
                    darwin::Passwd** found) __asm("_getpwuid_r");
char* DarwinRealpath(const char* path, char* resolved) __asm("_realpath$DARWIN_EXTSN");
void DarwinMemsetPattern16(void* target, const void* pattern,
                           size_t size) __asm("_memset_pattern16");
}
