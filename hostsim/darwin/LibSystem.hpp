// The stand-in host's own libSystem: what a Mach-O plugin's imports are bound
// to when the host maps it on Linux. Each name is Darwin's for this machine
// (x86_64's `_fstat$INODE64` and `___bzero`, arm64's `_fstat` and `_bzero`);
// each call translates Darwin's numbers and records to Linux's and back, and
// reaches the C library through its plain functions, so that a test
// program's own definitions of them see a Mach-O plugin's calls as they see
// an ELF plugin's. On arm64 it reads variadic arguments where Apple's callers
// put them: on the stack.
#pragma once

#include <string>

namespace hostsim::darwin {

// The address of the shim (for `___stack_chk_guard`, of the guard word) a
// Mach-O import of that name is bound to; nullptr for a name this libSystem
// does not give, another architecture's among them.
void* LibSystemSymbol(const std::string& name);

// Linux's errno as Darwin numbers it; Linux's own errors, which Darwin code
// cannot name, as EIO.
int DarwinErrno(int linuxErrno);

}  // namespace hostsim::darwin
