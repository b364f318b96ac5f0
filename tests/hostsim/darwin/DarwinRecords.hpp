// Darwin's records as the stand-in libSystem fills them, checked against what
// Linux itself answers for the same file or user: for the tests that call the
// shims directly and for those that reach them through a Mach-O bundle.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "../../../platform/darwin/DarwinAbi.hpp"

namespace darwin_test {

// The test's umask, put back after.
class Umask {
  public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

  private:
    mode_t old_;
};

// The mode as Linux's lstat gives it.
mode_t ModeOf(const std::string& path);

// A record of bytes no shim writes: a field it leaves shows.
::darwin::Stat Unfilled();
// Linux's birth time where the file system keeps one, else ctime.
::darwin::Timespec BirthOf(const std::string& path, int flags);
// The file's record through Linux's own stat, as Darwin's fields would hold it.
void ExpectDarwinRecord(const ::darwin::Stat& got, const struct stat& want,
                        const ::darwin::Timespec& birth);

// Darwin's record against Linux's entry: every field, the login class empty.
void ExpectDarwinPasswd(const ::darwin::Passwd& got, const passwd& want);
// Accounts of this machine's own database: this process's, and one whose
// user and group numbers differ, if there is one.
std::vector<uid_t> AccountsToCompare();

// A call that must fail, and the errno Darwin code must then read.
struct FailingCall {
    const char* what;
    std::function<long()> call;
    int error;
};
// Each call answers -1 and leaves its error where `error` reads it, cleared
// by `clear` before each.
void ExpectFailures(const std::vector<FailingCall>& calls, const std::function<int()>& error,
                    const std::function<void()>& clear);

}  // namespace darwin_test
