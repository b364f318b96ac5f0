// The settings file's mode read through the kernel's own records, both ways
// the plugin has, against the C library's stat: the records' layouts differ
// between machines, and the fstat way only runs where statx is missing, as
// the program's own syscall below makes it for one test.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../../plugin/far2l/settings/FileMode.hpp"
#include "ScratchFolder.hpp"

namespace {

// Set, statx is refused as a kernel before 4.11 or a sandbox refuses it.
bool refuseStatx = false;

}  // namespace

// The program's own comes before the C library's, for the plugin's file too.
extern "C" long syscall(long number, ...) noexcept {
    va_list list;
    va_start(list, number);
    long arguments[6];
    for (long& argument : arguments) argument = va_arg(list, long);
    va_end(list);
    if (refuseStatx && number == SYS_statx) {
        errno = ENOSYS;
        return -1;
    }
    static const auto next = reinterpret_cast<long (*)(long, ...)>(dlsym(RTLD_NEXT, "syscall"));
    return next(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                arguments[5]);
}

namespace {

TEST(FileModeTest, BothWaysReadTheModeTheCLibraryReads) {
    testing_support::ScratchFolder scratch;
    struct Case {
        const char* name;
        mode_t mode;
        bool folder;
    } cases[] = {
        {"plain", 0644, false},   {"private", 0600, false},       {"read-only", 0400, false},
        {"setuid", 04755, false}, {"sticky-folder", 01777, true}, {"folder", 0750, true},
    };
    for (const Case& c : cases) {
        const std::string path = scratch.Path(c.name);
        if (c.folder) {
            std::filesystem::create_directory(path);
        } else {
            scratch.Write(c.name, "x");
        }
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0) << c.name;
        struct stat expected {};
        ASSERT_EQ(stat(path.c_str(), &expected), 0);
        ASSERT_EQ(expected.st_mode & 07777, c.mode) << c.name;

        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(file, 0) << c.name;
        EXPECT_EQ(far2l::StatxMode(file), int(expected.st_mode)) << c.name;
        EXPECT_EQ(far2l::FstatMode(file), int(expected.st_mode)) << c.name;
        EXPECT_EQ(far2l::FileMode(file), int(expected.st_mode)) << c.name;
        close(file);
    }
}

TEST(FileModeTest, WhereStatxIsRefusedTheModeComesThroughFstat) {
    testing_support::ScratchFolder scratch;
    scratch.Write("file", "x");
    ASSERT_EQ(chmod(scratch.Path("file").c_str(), 0640), 0);
    const int file = open(scratch.Path("file").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    refuseStatx = true;
    const int statx = far2l::StatxMode(file);
    const int mode = far2l::FileMode(file);
    refuseStatx = false;
    close(file);
    EXPECT_EQ(statx, -1);
    EXPECT_EQ(mode, int(S_IFREG | 0640));
}

TEST(FileModeTest, AClosedFileHasNoMode) {
    const int file = open("/", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    close(file);
    EXPECT_EQ(far2l::StatxMode(file), -1);
    EXPECT_EQ(far2l::FstatMode(file), -1);
    EXPECT_EQ(far2l::FileMode(file), -1);
}

}  // namespace
