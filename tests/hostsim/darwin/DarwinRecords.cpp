/*
 * Turns Linux's own answers about a file or an account into checks on the records that the Darwin
 * shims fill. A test takes a record from Unfilled, lets a shim write it, reads the same file
 * through Linux, and hands both to ExpectDarwinRecord with the birth time from BirthOf, since
 * struct stat has none. The checks are non-fatal, so one run can report several wrong fields.
 */
#include "DarwinRecords.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <cstring>

namespace darwin_test {

namespace abi = ::darwin;

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

abi::Stat Unfilled() {
    abi::Stat status;
    std::memset(&status, 0xAB, sizeof status);
    return status;
}

abi::Timespec BirthOf(const std::string& path, int flags) {
    struct statx status {};
    EXPECT_EQ(::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &status), 0);
    // statx may succeed without a birth time; only stx_mask tells whether stx_btime was filled, so
    // the fallback hangs on it and not on a zero value.
    const struct statx_timestamp& time =
        (status.stx_mask & STATX_BTIME) != 0 ? status.stx_btime : status.stx_ctime;
    return abi::Timespec{long(time.tv_sec), long(time.tv_nsec)};
}

void ExpectDarwinRecord(const abi::Stat& got, const struct stat& want, const abi::Timespec& birth) {
    // Major in the top byte, minor below: 1:3 becomes 0x01000003, where glibc packs it as 0x0103.
    auto device = [](dev_t linux_) { return abi::dev_t(major(linux_) << 24 | minor(linux_)); };
    EXPECT_EQ(got.st_dev, device(want.st_dev));
    EXPECT_EQ(got.st_mode, want.st_mode);
    EXPECT_EQ(got.st_nlink, want.st_nlink);
    EXPECT_EQ(got.st_ino, want.st_ino);
    EXPECT_EQ(got.st_uid, want.st_uid);
    EXPECT_EQ(got.st_gid, want.st_gid);
    EXPECT_EQ(got.st_rdev, device(want.st_rdev));
    EXPECT_EQ(got.st_atimespec.tv_sec, want.st_atim.tv_sec);
    EXPECT_EQ(got.st_atimespec.tv_nsec, want.st_atim.tv_nsec);
    EXPECT_EQ(got.st_mtimespec.tv_sec, want.st_mtim.tv_sec);
    EXPECT_EQ(got.st_mtimespec.tv_nsec, want.st_mtim.tv_nsec);
    EXPECT_EQ(got.st_ctimespec.tv_sec, want.st_ctim.tv_sec);
    EXPECT_EQ(got.st_ctimespec.tv_nsec, want.st_ctim.tv_nsec);
    EXPECT_EQ(got.st_birthtimespec.tv_sec, birth.tv_sec);
    EXPECT_EQ(got.st_birthtimespec.tv_nsec, birth.tv_nsec);
    EXPECT_EQ(got.st_size, want.st_size);
    EXPECT_EQ(got.st_blocks, want.st_blocks);
    EXPECT_EQ(got.st_blksize, want.st_blksize);
    // Linux's stat has no source for these, so the shim must write the zeros itself; the 0xAB
    // bytes of Unfilled would show here otherwise.
    EXPECT_EQ(got.st_flags, 0u);
    EXPECT_EQ(got.st_gen, 0u);
    EXPECT_EQ(got.st_lspare, 0);
    EXPECT_EQ(got.st_qspare[0], 0);
    EXPECT_EQ(got.st_qspare[1], 0);
}

void ExpectDarwinPasswd(const abi::Passwd& got, const passwd& want) {
    EXPECT_STREQ(got.pw_name, want.pw_name);
    EXPECT_STREQ(got.pw_passwd, want.pw_passwd);
    EXPECT_EQ(got.pw_uid, want.pw_uid);
    EXPECT_EQ(got.pw_gid, want.pw_gid);
    EXPECT_EQ(got.pw_change, 0);
    EXPECT_STREQ(got.pw_class, "");
    EXPECT_STREQ(got.pw_gecos, want.pw_gecos);
    EXPECT_STREQ(got.pw_dir, want.pw_dir);
    EXPECT_STREQ(got.pw_shell, want.pw_shell);
    EXPECT_EQ(got.pw_expire, 0);
}

std::vector<uid_t> AccountsToCompare() {
    std::vector<uid_t> uids{::getuid()};
    ::setpwent();
    while (const passwd* entry = ::getpwent()) {
        // With equal numbers a shim that swapped user and group would go unnoticed.
        if (entry->pw_uid != entry->pw_gid && entry->pw_uid != 0 && entry->pw_gid != 0) {
            uids.push_back(entry->pw_uid);
            break;
        }
    }
    ::endpwent();
    return uids;
}

void ExpectFailures(const std::vector<FailingCall>& calls, const std::function<int()>& error,
                    const std::function<void()>& clear) {
    for (const FailingCall& c : calls) {
        // Without this, an error left by the previous call could satisfy the check.
        clear();
        EXPECT_EQ(c.call(), -1) << c.what;
        EXPECT_EQ(error(), c.error) << c.what;
    }
}

}  // namespace darwin_test
