// The Mach-O probe bundle loaded as the far2l personality loads a plugin:
// this machine's slice of the universal file (x86_64 natively, arm64 under
// qemu) mapped by the stand-in host, its imports bound to the host's own
// libSystem, its exports called as the host calls a plugin's. The plugin
// itself meets only what Darwin and Linux share; through the probe the test
// makes the calls that differ between them, and holds what arrives against
// what Linux itself answers.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../../platform/darwin/DarwinAbi.hpp"
#include "DarwinRecords.hpp"
#include "Far2lHost.hpp"
#include "LibSystem.hpp"
#include "MachImage.hpp"
#include "ScratchFolder.hpp"
#include "SharedLibrary.hpp"

namespace {

namespace abi = ::darwin;
using testing::HasSubstr;
using testing_support::ScratchFolder;

const char kProbe[] = QUORVANTEL_MAC_PROBE;

// The errno the probe's code reads: the stand-in libSystem's, for this thread.
int& DarwinErrorLocation() {
    using ErrorCall = int* (*)();
    // Mach-O puts an underscore before C names, so libSystem's __error is found as ___error.
    // Returning a reference rather than a value lets the errors test zero this errno through it;
    // the probe exports only a reader, ProbeError.
    return *reinterpret_cast<ErrorCall>(hostsim::darwin::LibSystemSymbol("___error"))();
}

// Distinct and non-zero, each half of every word too: an argument read from
// another's place shows.
constexpr far2l::DWORD kReserved = 0x11223344, kFlags = 0x55667788;
constexpr far2l::LONG_PTR kParam = 0x0123456789ABCDEF;

// Every test gets a fresh fixture, so the probe is loaded and started anew each time. The helpers
// look an export up by name on each call and cast it to the type written at the call. Nothing
// checks that type against Probe.cpp, so a changed export signature must be changed here as well.
class MachProbeTest : public testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion leaves SetUp at once and the test body is skipped, but googletest
        // still runs TearDown, so Exit is reached even when the load failed.
        ASSERT_TRUE(host_.Load(kProbe)) << host_.Error();
        // ProbeDialogInit answers -1 until SetStartupInfoW has copied the host's service table, so
        // the start has to come before any test body.
        host_.Start();
    }
    void TearDown() override { host_.Exit(); }

    template <typename Function>
    Function Export(const char* name) {
        void* found = host_.Library().Find(name);
        // ASSERT macros work only in functions returning void. An exception stops a test from
        // calling a null pointer, and googletest reports it as that test's failure.
        if (found == nullptr) throw std::runtime_error(std::string("the probe lacks ") + name);
        return reinterpret_cast<Function>(found);
    }
    // Darwin's errno, as the probe's own code reads it.
    int Error() { return Export<int (*)()>("ProbeError")(); }
    int Open(const std::string& path, int flags, unsigned mode = 0) {
        // The arguments change order here: ProbeOpen takes the mode first, then the path and the
        // flags. The default mode of 0 serves opens that create nothing.
        return Export<int (*)(int, const char*, int)>("ProbeOpen")(int(mode), path.c_str(), flags);
    }
    int Fcntl(int file, int command, int argument) {
        // ProbeFcntl takes the argument first, so (file, command, argument) goes over as
        // (argument, file, command). All three are ints, and a mix-up would compile.
        return Export<int (*)(int, int, int)>("ProbeFcntl")(argument, file, command);
    }
    long Read(int file, void* buffer, std::size_t size) {
        return Export<long (*)(int, void*, std::size_t)>("ProbeRead")(file, buffer, size);
    }
    long Write(int file, const std::string& text) {
        return Export<long (*)(int, const void*, std::size_t)>("ProbeWrite")(file, text.data(),
                                                                             text.size());
    }
    int Close(int file) { return Export<int (*)(int)>("ProbeClose")(file); }

    hostsim::Far2lHost host_;
    ScratchFolder scratch;
};

// The coordinates, help topic and item text are fixed in ProbeDialogInit; only the last three
// values come from here. On arm64 the probe packs Reserved at [sp], Flags at [sp+4], the procedure
// at [sp+8] and Param at [sp+16]. A host reading 8-byte slots would look for Flags at [sp+8] and
// find the low half of the procedure's address.
TEST_F(MachProbeTest, DialogInitsLastFourArgumentsReachTheHostAsTheProbePassedThem) {
    const auto dialogInit =
        Export<int (*)(far2l::DWORD, far2l::DWORD, far2l::LONG_PTR)>("ProbeDialogInit");
    ASSERT_EQ(dialogInit(kReserved, kFlags, kParam), 1);

    // The probe's item array lived on its own stack and is gone once dialogInit returns, so the
    // checks go by what the host recorded during the call.
    const auto calls = host_.Record().Of(hostsim::Service::DialogInit);
    ASSERT_EQ(calls.size(), 1u);
    const hostsim::Far2lDialogCall& call = calls[0].dialogCall;
    EXPECT_EQ(call.x1, 3);
    EXPECT_EQ(call.y1, 1);
    EXPECT_EQ(call.x2, 36);
    EXPECT_EQ(call.y2, 6);
    EXPECT_EQ(call.helpTopic, "Contents");
    ASSERT_EQ(call.items.size(), 1u);
    EXPECT_EQ(call.items[0].data, "Darwin probe");
    EXPECT_EQ(call.reserved, kReserved);
    EXPECT_EQ(call.flags, kFlags);
    EXPECT_EQ(reinterpret_cast<void*>(call.proc), host_.Library().Find("ProbeDialogProc"));
    EXPECT_EQ(call.param, kParam);
}

// The flag values differ between the systems and some collide: Darwin's O_CREAT is 0x200, which is
// Linux's O_TRUNC, and Darwin's O_TRUNC is 0x400, which is Linux's O_APPEND. Passed on
// untranslated, the O_TRUNC case would leave "old+new" instead of "+new".
TEST_F(MachProbeTest, OpenTakesDarwinsFlagsAndItsModeAsDarwinCodePassesThem) {
    struct Case {
        const char* what;
        int flags;
        unsigned mode;
        mode_t umask;
        const char* before;  // nullptr: no file yet; else one of mode 0600
        int error;           // Darwin's errno, 0 when the open succeeds
        mode_t wantMode;
        const char* after;  // after writing "+new"
    } cases[] = {
        {"O_CREAT|O_EXCL, a new file", abi::kO_WRONLY | abi::kO_CREAT | abi::kO_EXCL, 0666, 027,
         nullptr, 0, 0640, "+new"},
        {"O_CREAT|O_EXCL, a file there", abi::kO_WRONLY | abi::kO_CREAT | abi::kO_EXCL, 0666, 027,
         "old", abi::kEEXIST, 0600, "old"},
        {"O_CREAT, a new file under no umask", abi::kO_RDWR | abi::kO_CREAT, 0604, 0, nullptr, 0,
         0604, "+new"},
        {"O_TRUNC", abi::kO_WRONLY | abi::kO_TRUNC, 0, 022, "old", 0, 0600, "+new"},
        {"O_CREAT|O_TRUNC, a file there keeps its mode",
         abi::kO_WRONLY | abi::kO_CREAT | abi::kO_TRUNC, 0777, 0, "old", 0, 0600, "+new"},
        {"O_APPEND", abi::kO_WRONLY | abi::kO_APPEND, 0, 022, "old", 0, 0600, "old+new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = scratch.Path("config.ini");
        // Each case starts without the file left by the one before; remove returns false, without
        // an error, when there is none.
        std::filesystem::remove(path);
        if (c.before != nullptr) {
            scratch.Write("config.ini", c.before);
            // The mode is set explicitly because the one the file is created with depends on the
            // umask the test was started under. At 0600 it differs from what any case asks for, so
            // a mode wrongly applied to an existing file shows.
            ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        }
        // The mask matters only where the open creates a file: 0666 under 027 gives 0640, and 0604
        // under 0 stays 0604. A file already there keeps 0600 even when 0777 is passed.
        darwin_test::Umask umask(c.umask);
        const int file = Open(path, c.flags, c.mode);
        if (c.error != 0) {
            EXPECT_EQ(file, -1);
            EXPECT_EQ(Error(), c.error);
        } else {
            ASSERT_GE(file, 0) << "Darwin errno " << Error();
            EXPECT_EQ(Write(file, "+new"), 4);
            EXPECT_EQ(Close(file), 0);
        }
        // Mode and content are checked after a refused open too: the O_EXCL case must leave "old"
        // and 0600 as they were.
        EXPECT_EQ(darwin_test::ModeOf(path), S_IFREG | c.wantMode)
            << std::oct << darwin_test::ModeOf(path);
        EXPECT_EQ(scratch.Read("config.ini"), c.after);
    }
}

TEST_F(MachProbeTest, FcntlTakesItsThirdArgumentAsDarwinCodePassesIt) {
    scratch.Write("config.ini", "x");
    // The test opens the file itself, since a descriptor is the process's own number and means the
    // same to the probe. Without O_CLOEXEC the flag starts clear, so the loop sets it, clears it
    // and sets it again, and a call that ignored its argument would fail a round.
    const int file = ::open(scratch.Path("config.ini").c_str(), O_RDWR);
    ASSERT_GE(file, 0);
    for (const int closeOnExec : {abi::kFD_CLOEXEC, 0, abi::kFD_CLOEXEC}) {
        EXPECT_EQ(Fcntl(file, abi::kF_SETFD, closeOnExec), 0) << closeOnExec;
        // Linux's own fcntl confirms the flag really changed before the probe reads it back; a set
        // and get that were wrong in the same way could otherwise agree.
        EXPECT_EQ(::fcntl(file, F_GETFD), closeOnExec != 0 ? FD_CLOEXEC : 0) << closeOnExec;
        EXPECT_EQ(Fcntl(file, abi::kF_GETFD, 0), closeOnExec) << closeOnExec;
    }
    EXPECT_EQ(Fcntl(file, abi::kF_FULLFSYNC, 0), 0);
    ::close(file);
}

// Darwin numbers these errors 62, 63 and 35. The 300-byte name exceeds the 255 bytes Linux allows
// for one path component, so the open fails whatever the folder holds.
TEST_F(MachProbeTest, ErrorsLinuxNumbersOtherwiseArriveWithDarwinsNumbers) {
    scratch.Write("target", "x");
    std::filesystem::create_symlink(scratch.Path("target"), scratch.Path("link"));
    int pipe[2];
    // With O_NONBLOCK the read of an empty pipe fails at once instead of hanging the test. The
    // write end has to stay open until then, or the read would return 0 for end of file.
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
    // Linux's are 40, 36 and 11, the last Darwin's EDEADLK.
    darwin_test::ExpectFailures(
        {
            {"O_NOFOLLOW on a link",
             [&] { return Open(scratch.Path("link"), abi::kO_RDONLY | abi::kO_NOFOLLOW); },
             abi::kELOOP},
            {"a name of 300 bytes",
             [&] { return Open(scratch.Path(std::string(300, 'n')), abi::kO_RDONLY); },
             abi::kENAMETOOLONG},
            {"an empty pipe read without blocking",
             [&] {
                 char byte;
                 return Read(pipe[0], &byte, 1);
             },
             abi::kEAGAIN},
        },
        [this] { return Error(); }, [] { DarwinErrorLocation() = 0; });
    ::close(pipe[0]);
    ::close(pipe[1]);
}

// The file is prepared so that its fields differ from one another and from common defaults, which
// makes a value copied into the wrong place visible.
TEST_F(MachProbeTest, StatRecordsHoldWhatLinuxSaysOfTheFile) {
    const std::string path = scratch.Path("config.ini");
    // 5000 is no multiple of 512 or 4096, so the size in bytes cannot pass for a size rounded up
    // to blocks.
    scratch.Write("config.ini", std::string(5000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    // A second hard link raises the link count to 2, away from the usual 1.
    ASSERT_EQ(::link(path.c_str(), scratch.Path("second").c_str()), 0);
    if (::geteuid() == 0) {
        // Changing the owner to another user takes privilege, so this is done only as root. User
        // and group differ, so swapping them would show.
        ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);  // owners unlike anyone's
    }
    const struct timespec times[2] = {{1234567890, 123456789}, {1300000000, 987654321}};
    // The first entry is the access time, the second the modification time. This must follow the
    // write, which would otherwise reset the modification time.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const std::string link = scratch.Path("link");
    std::filesystem::create_symlink(path, link);
    const int open = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(open, 0);

    using PathStat = int (*)(const char*, abi::Stat*);
    // Linux's answer after Darwin's: following the link sets its atime.
    struct Case {
        const char* what;
        // The three calls take a path or a descriptor; wrapping them leaves one shape for the
        // loop, with only the record to fill.
        std::function<int(abi::Stat*)> call;
        std::string linuxPath;
        int linuxFlags;
    } cases[] = {
        {"stat through the link",
         [&](abi::Stat* out) { return Export<PathStat>("ProbeStat")(link.c_str(), out); }, path, 0},
        {"fstat",
         [&](abi::Stat* out) { return Export<int (*)(int, abi::Stat*)>("ProbeFstat")(open, out); },
         path, 0},
        {"lstat of the link",
         [&](abi::Stat* out) { return Export<PathStat>("ProbeLstat")(link.c_str(), out); }, link,
         AT_SYMLINK_NOFOLLOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        abi::Stat got = darwin_test::Unfilled();
        ASSERT_EQ(c.call(&got), 0) << "Darwin errno " << Error();
        struct stat want {};
        // One call by path answers for all three cases, since the open descriptor and the link
        // both lead to the same file. Flags of 0 follow a link, while AT_SYMLINK_NOFOLLOW
        // describes the link itself.
        ASSERT_EQ(::fstatat(AT_FDCWD, c.linuxPath.c_str(), &want, c.linuxFlags), 0);
        darwin_test::ExpectDarwinRecord(got, want, darwin_test::BirthOf(c.linuxPath, c.linuxFlags));
    }
    ::close(open);
}

TEST_F(MachProbeTest, PasswdRecordsHoldWhatLinuxSaysOfTheUser) {
    for (const uid_t uid : darwin_test::AccountsToCompare()) {
        SCOPED_TRACE(uid);
        passwd want{};
        passwd* wanted = nullptr;
        // The pointers in want lead into this vector, so it has to live until both comparisons are
        // done. The same holds for buffer and record.
        std::vector<char> strings(16384);
        ASSERT_EQ(::getpwuid_r(uid, &want, strings.data(), strings.size(), &wanted), 0);
        // getpwuid_r returns 0 for an unknown user as well and reports the absence only through a
        // null result, so both are checked; found plays that part for the probe's call.
        ASSERT_NE(wanted, nullptr);

        std::vector<char> buffer(4096);
        abi::Passwd record{};
        int found = 0;
        EXPECT_EQ(Export<int (*)(abi::uid_t, abi::Passwd*, char*, std::size_t, int*)>(
                      "ProbeGetpwuidR")(uid, &record, buffer.data(), buffer.size(), &found),
                  0);
        ASSERT_EQ(found, 1);
        darwin_test::ExpectDarwinPasswd(record, want);

        abi::Passwd entry{};
        ASSERT_EQ(Export<int (*)(abi::uid_t, abi::Passwd*)>("ProbeGetpwuid")(uid, &entry), 1);
        darwin_test::ExpectDarwinPasswd(entry, want);
    }
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>());
}

std::uint32_t Big32(const std::uint8_t* at) {
    // The universal header is big-endian on every machine. Reading byte by byte needs no
    // alignment: 00 00 40 00 gives 0x4000. The casts keep a top byte of 0x80 or more from being
    // shifted into an int's sign bit.
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
           at[3];
}

// The universal file's slice for `cpuType`, as a thin file of its own.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& universal, std::uint32_t cpuType) {
    const std::uint32_t count = Big32(universal.data() + 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The table follows the 8-byte header, 20 bytes an entry: CPU type at 0, file offset at 8,
        // size at 12. Entry 1 thus starts at byte 28 and has its offset at byte 36.
        const std::uint8_t* entry = universal.data() + 8 + 20 * i;
        if (Big32(entry) != cpuType) continue;
        const auto start = universal.begin() + Big32(entry + 8);
        return std::vector<std::uint8_t>(start, start + Big32(entry + 12));
    }
    throw std::runtime_error("no slice for that machine");
}

TEST(MachProbeLoadTest, OnlyThisMachinesSliceIsLoadedAndTheOtherRefusedWithItsReason) {
    const std::uint32_t here = hostsim::MachImage::ThisMachine();
    const bool arm64 = here == hostsim::MachImage::kArm64;
    const std::uint32_t other = arm64 ? hostsim::MachImage::kX86_64 : hostsim::MachImage::kArm64;
    ScratchFolder scratch;
    const std::vector<std::uint8_t> universal = FileBytes(kProbe);
    for (const auto& [name, cpu] : {std::pair{"here", here}, std::pair{"other", other}}) {
        const std::vector<std::uint8_t> thin = Slice(universal, cpu);
        scratch.Write(name, std::string(thin.begin(), thin.end()));
    }

    hostsim::SharedLibrary library;
    // The universal file and the thin slice cut from it must load alike, which also shows that
    // Slice cuts correctly before the other slice's refusal is tested.
    for (const std::string& path : {std::string(kProbe), scratch.Path("here")}) {
        ASSERT_TRUE(library.Open(path)) << library.Error();
        EXPECT_NE(library.Find("ProbeOpen"), nullptr) << path;
        EXPECT_EQ(library.IsAppleArm64(), arm64) << path;
    }
    const std::string otherPath = scratch.Path("other");
    EXPECT_FALSE(library.Open(otherPath));
    EXPECT_EQ(library.Error(), "cannot load " + otherPath + ": a Mach-O image of " +
                                   (arm64 ? "x86_64" : "arm64") + " code, which this machine (" +
                                   (arm64 ? "arm64" : "x86_64") + ") cannot call");
    // The same object held this machine's slice just before, so a refused open must also leave no
    // earlier image in place.
    EXPECT_FALSE(library.IsOpen());

    // Neither an ELF, a PE nor a Mach-O file: refused before any loader reads it.
    scratch.Write("text", "Line end marks\n");
    EXPECT_FALSE(library.Open(scratch.Path("text")));
    EXPECT_THAT(library.Error(), HasSubstr("neither an ELF, a PE nor a Mach-O file"));
}

}  // namespace
