/*
 * Gives the running test a directory of its own under the system's temporary path. The constructor
 * creates it empty and keeps its path. The file methods resolve names against that path until the
 * destructor deletes the directory.
 */
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace testing_support {

unsigned long ProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

ScratchFolder::ScratchFolder() {
    // Null when no test is running, so the object must be created within one.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Parameterized tests have slashes in their names: "Inst/Suite" and "Case/0" become
    // "Inst-Suite-Case-0", a single folder level.
    for (char& ch : name) {
        if (ch == '/') ch = '-';
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("standin-" + std::to_string(ProcessId()) + "-" + name);
    // An earlier run with the same process id may have left files here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    folder_ = folder.string();
}

ScratchFolder::~ScratchFolder() {
    // With an error code the removal reports failure without throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string ScratchFolder::Folder() const { return (std::filesystem::path(folder_) / "").string(); }

std::string ScratchFolder::Path(const std::string& name) const {
    return (std::filesystem::path(folder_) / name).string();
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream file(Path(name), std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << Path(name);
}

std::string ScratchFolder::Read(const std::string& name) const {
    std::ifstream file(Path(name), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool ScratchFolder::Exists(const std::string& name) const {
    return std::filesystem::exists(Path(name));
}

}  // namespace testing_support
