// The settings file's mode read through the kernel's own records, both ways
// the plugin has, against the C library's stat: the records' layouts differ
// between machines, and the fstat way only runs where statx is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../../plugin/far2l/settings/FileMode.hpp"
#include "ScratchFolder.hpp"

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

TEST(FileModeTest, AClosedFileHasNoMode) {
    const int file = open("/", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    close(file);
    EXPECT_EQ(far2l::StatxMode(file), -1);
    EXPECT_EQ(far2l::FstatMode(file), -1);
    EXPECT_EQ(far2l::FileMode(file), -1);
}

}  // namespace
