// The settings file kept as far2l keeps its own: a config.ini that is a
// link is written through to its target and stays a link, a dangling one is
// replaced by the file, the new file takes the old one's mode with the user
// reading and writing, and two far2l processes writing at once leave one
// whole file, the last write's.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Far2lSuite.hpp"
#include "LibcHooks.hpp"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_far2l::Far2lPluginTest;

int ModeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// The files made in or moved into a folder while it is watched: where a
// write's temporary file was made, whatever its name.
class FolderWatch {
  public:
    explicit FolderWatch(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch() {
        if (fd_ >= 0) close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    bool Watching() const { return fd_ >= 0; }

    // "made NAME" and "moved NAME", in order.
    std::vector<std::string> Events() {
        std::vector<std::string> events;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len > 0 ? event->name : "";
                events.push_back(((event->mask & IN_CREATE) != 0 ? "made " : "moved ") + name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

  private:
    int fd_;
};

class Far2lSettingsFileTest : public Far2lPluginTest {
  protected:
    void SetUp() override {
        Far2lPluginTest::SetUp();
        savedUmask_ = umask(022);
    }
    void TearDown() override {
        Far2lPluginTest::TearDown();
        umask(savedUmask_);
    }

    std::string PluginFolder() const { return fs::path(SettingsPath()).parent_path().string(); }

  private:
    mode_t savedUmask_ = 0;
};

TEST_F(Far2lSettingsFileTest, ALinkIsWrittenThroughToItsTargetAndStaysALink) {
    const std::string dotfiles = scratch.Path("dotfiles");
    const std::string target = dotfiles + "/quorvantel.ini";
    struct Case {
        const char* what;
        std::string link;     // what config.ini points to
        std::string between;  // a link in dotfiles/ on the way, if any
    } cases[] = {
        {"an absolute link", target, ""},
        {"a relative link", "../../../../dotfiles/quorvantel.ini", ""},
        {"a link to a link", dotfiles + "/current.ini", "quorvantel.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stop();
        fs::remove_all(dotfiles);
        fs::remove_all(PluginFolder());
        fs::create_directories(PluginFolder());
        fs::create_directories(dotfiles);
        scratch.Write("dotfiles/quorvantel.ini", "[Settings]\nEnable=1\nColor=4\n; mine\n");
        // Read-only for all but the user: the write keeps that, reading and writing added.
        chmod(target.c_str(), 0440);
        if (!c.between.empty()) fs::create_symlink(c.between, dotfiles + "/current.ini");
        fs::create_symlink(c.link, SettingsPath());
        Start();

        FolderWatch pluginFolder(PluginFolder()), targetFolder(dotfiles);
        ASSERT_TRUE(pluginFolder.Watching() && targetFolder.Watching());
        SwitchMarks();

        EXPECT_TRUE(fs::is_symlink(SettingsPath()));
        EXPECT_EQ(fs::read_symlink(SettingsPath()).string(), c.link);
        EXPECT_EQ(scratch.Read("dotfiles/quorvantel.ini"),
                  "[Settings]\nEnable=0\nColor=4\n; mine\n");
        EXPECT_EQ(ModeOf(target), 0640);
        EXPECT_THAT(pluginFolder.Events(), IsEmpty()) << "nothing made beside the link";
        std::vector<std::string> events = targetFolder.Events();
        ASSERT_EQ(events.size(), 2u) << "a temporary file made beside the target, renamed";
        EXPECT_EQ(events[0].rfind("made quorvantel.ini", 0), 0u) << events[0];
        EXPECT_EQ(events[1], "moved quorvantel.ini");
        EXPECT_THAT(FilesIn(PluginFolder()), ElementsAre("config.ini"));
        if (c.between.empty()) {
            EXPECT_THAT(FilesIn(dotfiles), ElementsAre("quorvantel.ini"));
        } else {
            EXPECT_TRUE(fs::is_symlink(dotfiles + "/current.ini"));
        }
    }
}

TEST_F(Far2lSettingsFileTest, ADanglingLinkIsReplacedByTheFile) {
    fs::create_directories(PluginFolder());
    const std::string nowhere = scratch.Path("gone") + "/quorvantel.ini";
    fs::create_symlink(nowhere, SettingsPath());
    Start();
    EXPECT_FALSE(fs::is_symlink(SettingsPath()));
    EXPECT_TRUE(fs::is_regular_file(SettingsPath()));
    EXPECT_EQ(ReadConfig(), "[Settings]\nEnable=0\nColor=15\n");
    EXPECT_FALSE(fs::exists(scratch.Path("gone")));
}

// A crash leaves its temporary file behind; the pid it was named for comes
// round again (after a restart, say). The write goes on under the next name
// and leaves those files alone: they may be someone else's.
TEST_F(Far2lSettingsFileTest, TemporaryFilesLeftUnderThisPidDoNotStopTheWrite) {
    fs::create_directories(PluginFolder());
    std::vector<std::string> left;
    for (int n = 0; n < 3; ++n) {
        left.push_back(SettingsPath() + ".tmp" + std::to_string(getpid()) + "-" +
                       std::to_string(n));
        std::ofstream(left.back()) << "left by a crash\n";
    }
    Start();
    EXPECT_EQ(ReadConfig(), "[Settings]\nEnable=0\nColor=15\n");
    for (const std::string& path : left) {
        std::ifstream file(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "left by a crash\n")
            << path;
    }
    EXPECT_EQ(FilesIn(PluginFolder()).size(), left.size() + 1);
}

// The temporary file is "<target>.tmp<pid>-<n>", n from 0 up: on a clean
// folder -0, else the first number no file holds. With -0 to -7 all taken
// nothing is written and the old file stays, silently, as after any failed
// write: the services called are those of a write that succeeds, and the
// values stay in memory.
TEST_F(Far2lSettingsFileTest, TemporaryNamesAreNumberedFromZeroAndEightTakenStopTheWrite) {
    const std::string before = "[Settings]\nEnable=0\nColor=7\n";
    const std::string prefix = "config.ini.tmp" + std::to_string(getpid()) + "-";
    struct Case {
        int taken;     // -0 up to this number left by a crash
        bool written;  // then made as -<taken>
    } cases[] = {{0, true}, {1, true}, {7, true}, {8, false}};
    std::vector<hostsim::Service> servicesOfAWrite;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.taken) + " taken");
        Stop();
        fs::remove_all(PluginFolder());
        StartWith(before);
        for (int n = 0; n < c.taken; ++n) {
            std::ofstream(PluginFolder() + "/" + prefix + std::to_string(n)) << "left by a crash\n";
        }
        FolderWatch folder(PluginFolder());
        ASSERT_TRUE(folder.Watching());
        Host().Record().Clear();
        SwitchMarks();

        if (c.written) {
            EXPECT_THAT(folder.Events(), ElementsAre("made " + prefix + std::to_string(c.taken),
                                                     "moved config.ini"));
            EXPECT_EQ(ReadConfig(), "[Settings]\nEnable=1\nColor=7\n");
        } else {
            EXPECT_THAT(folder.Events(), IsEmpty());
            EXPECT_EQ(ReadConfig(), before);
        }
        EXPECT_EQ(FilesIn(PluginFolder()).size(), size_t(c.taken) + 1);
        for (int n = 0; n < c.taken; ++n) {
            std::ifstream file(PluginFolder() + "/" + prefix + std::to_string(n));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "left by a crash\n");
        }
        std::vector<hostsim::Service> services;
        for (const hostsim::Far2lCall& call : Host().Record().Calls()) {
            services.push_back(call.service);
        }
        if (servicesOfAWrite.empty()) servicesOfAWrite = services;
        EXPECT_EQ(services, servicesOfAWrite) << "no message, no dialog";
        hostsim::Editor& editor = Host().OpenEditor({"in memory"}, 40, 3);
        Host().Redraw();
        EXPECT_THAT(MarkStarts(editor, 0), ElementsAre(9)) << "the marks are on";
    }
}

// A crash right after the rename must not leave an empty or partial file:
// the new file's descriptor is flushed before it replaces the old one.
TEST_F(Far2lSettingsFileTest, TheNewFileIsFlushedBeforeItReplacesTheOldOne) {
    StartWith(0, 7);
    std::vector<std::string> calls;
    {
        testing_far2l::LibcHooks watch;
        watch.fsync = [&](int file) {
            char link[64], path[4096] = {};
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", file);
            const ssize_t length = readlink(link, path, sizeof path - 1);
            calls.push_back("fsync " + std::string(path, length > 0 ? size_t(length) : 0));
            return testing_far2l::RealFsync(file);
        };
        watch.rename = [&](const char* from, const char* to) {
            calls.push_back("rename " + std::string(from) + " " + to);
            return testing_far2l::RealRename(from, to);
        };
        testing_far2l::HookScope hooks(std::move(watch));
        SwitchMarks();
    }
    const std::string temporary = SettingsPath() + ".tmp" + std::to_string(getpid()) + "-0";
    EXPECT_THAT(calls,
                ElementsAre("fsync " + temporary, "rename " + temporary + " " + SettingsPath()));
    EXPECT_EQ(ReadConfig(), "[Settings]\nEnable=1\nColor=7\n");
}

// A flush that fails (a full disk, an I/O error) replaces nothing and leaves
// no temporary file; the values stay in memory, as after any failed write.
TEST_F(Far2lSettingsFileTest, AFailedFlushLeavesTheOldFileAndNoTemporaryFile) {
    StartWith(0, 7);
    const std::string before = ReadConfig();
    {
        testing_far2l::LibcHooks failing;
        failing.fsync = [](int) {
            errno = EIO;
            return -1;
        };
        testing_far2l::HookScope hooks(std::move(failing));
        SwitchMarks();
    }
    EXPECT_EQ(ReadConfig(), before);
    EXPECT_THAT(FilesIn(PluginFolder()), ElementsAre("config.ini"));
    hostsim::Editor& editor = Host().OpenEditor({"kept in memory"}, 40, 3);
    Host().Redraw();
    EXPECT_THAT(MarkStarts(editor, 0), ElementsAre(14));
}

TEST_F(Far2lSettingsFileTest, TheFileKeepsItsModeWithTheUserReadingAndWriting) {
    struct Case {
        int oldMode;  // -1: no file yet
        mode_t umask;
        int mode;
    } cases[] = {
        {-1, 022, 0600},   {-1, 077, 0600},   {-1, 0277, 0400},  {0644, 022, 0644},
        {0666, 022, 0644}, {0666, 002, 0664}, {0660, 007, 0660}, {0400, 022, 0600},
        {0444, 022, 0644}, {0640, 0, 0640},   {0604, 077, 0600}, {04755, 022, 0755},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::oct << "old " << c.oldMode << ", umask " << c.umask);
        Stop();
        fs::remove_all(PluginFolder());
        umask(c.umask);
        if (c.oldMode < 0) {
            Start();
            EXPECT_EQ(ReadConfig(), "[Settings]\nEnable=0\nColor=15\n");
        } else {
            WriteSettings("[Settings]\nEnable=0\nColor=15\n");
            chmod(SettingsPath().c_str(), static_cast<mode_t>(c.oldMode));
            Start();
            SwitchMarks();
            EXPECT_EQ(ReadConfig(), "[Settings]\nEnable=1\nColor=15\n");
        }
        EXPECT_EQ(ModeOf(SettingsPath()), c.mode) << std::oct << ModeOf(SettingsPath());
    }
}

// One far2l process of the two: its own load of the plugin, rounds of color
// changes (each a write of the file), then at the word to stop its exit,
// which writes once more.
[[noreturn]] void RunWriter(const char* even, const char* odd, int rounds, int ready, int stop) {
    hostsim::Far2lHost host;
    if (!host.Load(testing_far2l::Far2lPluginPath())) _exit(2);
    host.Start();
    host.OpenEditor({"text"});
    int round = 0;
    bool inMenu = false;
    host.OnMenu([&](const hostsim::Far2lMenuCall&) {
        inMenu = !inMenu;
        return inMenu ? 0 : -1;  // the color entry, then Esc
    });
    host.OnDialog([&](const hostsim::Far2lDialogCall&, std::vector<std::string>& texts) {
        texts[1] = round % 2 == 0 ? even : odd;
        return 4;
    });
    for (; round < rounds; ++round) host.OpenFromMenu(0);
    char byte = 'r';
    if (write(ready, &byte, 1) != 1) _exit(3);
    // Returns when the test closes its end.
    while (read(stop, &byte, 1) < 0 && errno == EINTR) {
    }
    host.Exit();
    _exit(0);
}

struct Writer {
    const char* even;
    const char* odd;
    pid_t pid = -1;
    int ready[2] = {-1, -1};
    int stop[2] = {-1, -1};
};

// Reads the file as another program would: "<missing>" when there is none.
std::string ReadWhole(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return "<missing>";
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = read(file, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(got));
    close(file);
    return text;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(Far2lSettingsFileTest, TwoProcessesWritingLeaveOneWholeFileTheLastWritesOwn) {
    auto file = [](const std::string& color) {
        return "[Settings]\nEnable=1\nColor=" + color + "\n";
    };
    WriteSettings(file("4"));
    // Colors of one and two digits: files of different lengths, which a
    // write in place would tear.
    Writer writers[2] = {{"5", "12"}, {"14", "7"}};
    const int rounds = 200;
    for (Writer& writer : writers) {
        ASSERT_EQ(pipe(writer.ready), 0);
        ASSERT_EQ(pipe(writer.stop), 0);
    }
    for (Writer& writer : writers) {
        writer.pid = fork();
        ASSERT_GE(writer.pid, 0);
        if (writer.pid == 0) {
            for (Writer& other : writers) {
                if (&other == &writer) continue;
                for (int fd : {other.ready[0], other.ready[1], other.stop[0], other.stop[1]}) {
                    close(fd);
                }
            }
            close(writer.ready[0]);
            close(writer.stop[1]);
            RunWriter(writer.even, writer.odd, rounds, writer.ready[1], writer.stop[0]);
        }
    }
    for (Writer& writer : writers) {
        close(writer.ready[1]);
        close(writer.stop[0]);
    }

    // While both write: at every moment one whole file of either.
    const std::set<std::string> whole = {file("4"), file("5"), file("12"), file("14"), file("7")};
    std::string torn;
    bool ready[2] = {false, false};
    while (!ready[0] || !ready[1]) {
        const std::string text = ReadWhole(SettingsPath());
        if (torn.empty() && whole.count(text) == 0) torn = text;
        pollfd fds[2] = {{writers[0].ready[0], POLLIN, 0}, {writers[1].ready[0], POLLIN, 0}};
        if (poll(fds, 2, 0) > 0) {
            for (int i = 0; i < 2; ++i) ready[i] = ready[i] || fds[i].revents != 0;
        }
    }
    EXPECT_EQ(torn, "") << "a file neither process wrote";

    // The second stops first; the first one's exit is the last write.
    for (int i : {1, 0}) {
        close(writers[i].stop[1]);
        EXPECT_EQ(ExitStatus(writers[i].pid), 0) << "writer " << i;
        close(writers[i].ready[0]);
    }
    EXPECT_EQ(ReadWhole(SettingsPath()), file("12"));
    EXPECT_THAT(FilesIn(PluginFolder()), ElementsAre("config.ini"));
}

}  // namespace
