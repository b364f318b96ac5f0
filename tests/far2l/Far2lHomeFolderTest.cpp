// With neither FARSETTINGS nor XDG_CONFIG_HOME set, the profile is below the
// home folder, found as far2l finds it: the effective user's home in the
// password database while that folder exists, else $HOME if it is absolute;
// with neither, no folder at all (the values stay in memory, nothing is
// written). The password database and the effective user are the test's own,
// through hooks, so the real user's profile is never touched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Far2lSuite.hpp"
#include "LibcHooks.hpp"

namespace {

namespace fs = std::filesystem;
using testing::Each;
using testing::ElementsAre;
using testing::Eq;
using testing::IsEmpty;
using testing::Not;

const char ProfileFile[] = "/.config/far2l/plugins/quorvantel/config.ini";

class Far2lHomeFolderTest : public testing_far2l::Far2lPluginTest {
  protected:
    void SetUp() override {
        Far2lPluginTest::SetUp();
        const char* home = getenv("HOME");
        if (home != nullptr) savedHome_ = home;
        unsetenv("XDG_CONFIG_HOME");
        // Another uid than getuid()'s: far2l asks for the effective user.
        effective_ = getuid() + 4321;
        testing_far2l::LibcHooks hooks;
        hooks.geteuid = [this] { return effective_; };
        hooks.getpwuid_r = [this](uid_t uid, passwd* entry, char* buffer, size_t size,
                                  passwd** found) {
            asked_.push_back(uid);
            *found = nullptr;
            if (!passwdEntry_) return 0;
            if (passwdHome_.size() + 1 > size) return ERANGE;
            std::memcpy(buffer, passwdHome_.c_str(), passwdHome_.size() + 1);
            *entry = passwd{};
            entry->pw_uid = uid;
            entry->pw_dir = buffer;
            *found = entry;
            return 0;
        };
        hooks_.emplace(std::move(hooks));
    }
    void TearDown() override {
        // The plugin writes at exit: still with the test's own database.
        Far2lPluginTest::TearDown();
        hooks_.reset();
        if (savedHome_) {
            setenv("HOME", savedHome_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }

    uid_t effective_ = 0;
    std::vector<uid_t> asked_;
    bool passwdEntry_ = true;
    std::string passwdHome_;

  private:
    std::optional<std::string> savedHome_;
    std::optional<testing_far2l::HookScope> hooks_;
};

TEST_F(Far2lHomeFolderTest, TheDatabasesHomeWhileItExistsElseAnAbsoluteHome) {
    const std::string database = scratch.Path("database-home");
    const std::string environment = scratch.Path("environment-home");
    const std::string relative = "quorvantel-relative-home";
    enum Where { InDatabaseHome, InHome, Nowhere };
    struct Case {
        const char* what;
        bool entry;        // the database knows the user
        bool folder;       // and its home folder exists
        const char* home;  // HOME: "absolute", "relative" or nullptr (unset)
        Where where;
    } cases[] = {
        {"the database's home", true, true, "absolute", InDatabaseHome},
        {"the database's home, HOME unset", true, true, nullptr, InDatabaseHome},
        {"the database's home, HOME relative", true, true, "relative", InDatabaseHome},
        {"HOME, the database's home missing", true, false, "absolute", InHome},
        {"HOME, the user not in the database", false, false, "absolute", InHome},
        {"nowhere, the database's home missing and HOME relative", true, false, "relative",
         Nowhere},
        {"nowhere, the database's home missing and HOME unset", true, false, nullptr, Nowhere},
        {"nowhere, no entry and HOME unset", false, false, nullptr, Nowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stop();
        fs::remove_all(database);
        fs::remove_all(environment);
        if (c.folder) fs::create_directories(database);
        passwdEntry_ = c.entry;
        passwdHome_ = database;
        if (c.home == nullptr) {
            unsetenv("HOME");
        } else {
            setenv("HOME",
                   std::string(c.home) == "absolute" ? environment.c_str() : relative.c_str(), 1);
        }
        asked_.clear();

        Start();
        SwitchMarks();
        hostsim::Editor& editor = Host().OpenEditor({"abc"}, 40, 3);
        Host().Redraw();
        EXPECT_THAT(MarkStarts(editor, 0), ElementsAre(3)) << "on, at least in memory";
        Stop();

        EXPECT_THAT(asked_, Not(IsEmpty()));
        EXPECT_THAT(asked_, Each(Eq(effective_))) << "the effective user's entry";
        EXPECT_EQ(fs::exists(database + ProfileFile), c.where == InDatabaseHome);
        EXPECT_EQ(fs::exists(environment), c.where == InHome);
        if (c.where == InHome) {
            EXPECT_FALSE(fs::exists(database)) << "a missing home is not made";
        }
        if (c.where != Nowhere) {
            std::ifstream file((c.where == InHome ? environment : database) + ProfileFile);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}),
                      "[Settings]\nEnable=1\nColor=15\n");
        }
        EXPECT_FALSE(fs::exists(relative)) << "nothing below a relative HOME";
        EXPECT_FALSE(fs::exists(ProfileFolder())) << "nothing in XDG_CONFIG_HOME's old place";
    }
}

}  // namespace
