// The stand-in host's own libSystem called as Darwin code calls it: each call
// found by its Mac name, through a pointer of Darwin's prototype, with
// Darwin's numbers and records; what it did is read back through Linux.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../../../platform/darwin/DarwinAbi.hpp"
#include "DarwinRecords.hpp"
#include "LibSystem.hpp"
#include "LibcHooks.hpp"
#include "ScratchFolder.hpp"

namespace {

namespace abi = ::darwin;
using darwin_test::AccountsToCompare;
using darwin_test::BirthOf;
using darwin_test::ExpectDarwinPasswd;
using darwin_test::ExpectDarwinRecord;
using darwin_test::ExpectFailures;
using darwin_test::ModeOf;
using darwin_test::Umask;
using darwin_test::Unfilled;
using hostsim::darwin::DarwinErrno;
using hostsim::darwin::LibSystemSymbol;
using testing::HasSubstr;
using testing_support::ScratchFolder;

#if defined(__x86_64__)
// On x86_64 the $INODE64 suffix names the calls that fill the record with 64-bit inode numbers;
// arm64 has only that record and so no suffix. The tests below use these constants and need no
// machine branch of their own.
const char kStat[] = "_stat$INODE64", kLstat[] = "_lstat$INODE64", kFstat[] = "_fstat$INODE64";
const char kBzero[] = "___bzero";
// x86_64's plain _fstat fills the old record: a plugin must never get it.
const char* const kOtherMachine[] = {"_fstat", "_stat", "_lstat", "_bzero"};
#else
const char kStat[] = "_stat", kLstat[] = "_lstat", kFstat[] = "_fstat";
const char kBzero[] = "_bzero";
const char* const kOtherMachine[] = {"_fstat$INODE64", "_stat$INODE64", "_lstat$INODE64",
                                     "___bzero"};
#endif

// Throws on a missing name, so the test fails with that name in its message instead of calling
// through null. The cast checks nothing: Function must match Darwin's prototype exactly.
template <typename Function>
Function Find(const char* name) {
    void* found = LibSystemSymbol(name);
    if (found == nullptr) throw std::runtime_error(std::string("no ") + name);
    return reinterpret_cast<Function>(found);
}

using ErrorCall = int* (*)();
using FileCall = int (*)(int);
using PathCall = int (*)(const char*);
using ReadCall = long (*)(int, void*, std::size_t);
using WriteCall = long (*)(int, const void*, std::size_t);
using TwoPathCall = int (*)(const char*, const char*);
using AccessCall = int (*)(const char*, int);
using MkdirCall = int (*)(const char*, abi::mode_t);
using StatCall = int (*)(const char*, abi::Stat*);
using FstatCall = int (*)(int, abi::Stat*);
using PasswdCall = abi::Passwd* (*)(abi::uid_t);
using PasswdRCall = int (*)(abi::uid_t, abi::Passwd*, char*, std::size_t, abi::Passwd**);
using RealpathCall = char* (*)(const char*, char*);
using PatternCall = void (*)(void*, const void*, std::size_t);
using BzeroCall = void (*)(void*, std::size_t);

// Returns a reference so that tests can both read and reset the error. The address is asked for on
// each call and not kept, since it differs from thread to thread.
int& DarwinError() { return *Find<ErrorCall>("___error")(); }

// What a shim would read if it took the variadic argument from a register.
constexpr long kRegisterJunk = 0777;

#if defined(__aarch64__)
// An Apple arm64 caller puts a variadic argument on the stack at [sp] and
// nothing in x2-x7. Eight register parameters and a ninth put it there too
// (AAPCS64's first stack slot), with junk in the registers in between.
using OpenCall = int (*)(const char*, int, long, long, long, long, long, long, std::uint64_t);
using FcntlCall = int (*)(int, int, long, long, long, long, long, long, std::uint64_t);
// The fixed parameters fill x0 and x1, the six junk values x2 to x7, and mode lands in the first
// stack slot, widened to 64 bits so that the whole slot is defined. A shim that took the mode from
// x2 would get 0777, which under umask 022 makes a file of 0755 instead of the 0640 asked for.
int DarwinOpen(const char* path, int flags, unsigned mode = 0) {
    const long j = kRegisterJunk;
    return Find<OpenCall>("_open")(path, flags, j, j, j, j, j, j, mode);
}
// The junk follows the argument because a fixed value could happen to agree with it: an argument
// of 1 puts 0 in the registers, and 0 puts 1, so setting and clearing close-on-exec both expose a
// shim that reads the wrong place.
int DarwinFcntl(int file, int command, long argument = 0) {
    const long j = argument ^ 1;  // the other answer, for a shim that reads x2
    return Find<FcntlCall>("_fcntl")(file, command, j, j, j, j, j, j, std::uint64_t(argument));
}
#else
// x86_64 Darwin passes variadic arguments as System V does.
using OpenCall = int (*)(const char*, int, ...);
using FcntlCall = int (*)(int, int, ...);
int DarwinOpen(const char* path, int flags, unsigned mode = 0) {
    return Find<OpenCall>("_open")(path, flags, int(mode));
}
int DarwinFcntl(int file, int command, long argument = 0) {
    return Find<FcntlCall>("_fcntl")(file, command, argument);
}
#endif

class LibSystemTest : public testing::Test {
  protected:
    // Tests run one after another on the same thread and share its error, so one that failed on
    // purpose must not leave its number to the next.
    void SetUp() override { DarwinError() = 0; }
    ScratchFolder scratch;
};

TEST_F(LibSystemTest, GivesThisMachinesNamesAndNoOthers) {
    const char* const given[] = {kStat,
                                 kLstat,
                                 kFstat,
                                 kBzero,
                                 "___error",
                                 "___stack_chk_fail",
                                 "___stack_chk_guard",
                                 "_close",
                                 "_fcntl",
                                 "_fsync",
                                 "_getenv",
                                 "_getpid",
                                 "_getpwuid_r",
                                 "_getpwuid",
                                 "_getuid",
                                 "_geteuid",
                                 "_access",
                                 "_memcpy",
                                 "_memmove",
                                 "_memset",
                                 "_memset_pattern16",
                                 "_mkdir",
                                 "_open",
                                 "_read",
                                 "_write",
                                 "_realpath$DARWIN_EXTSN",
                                 "_rename",
                                 "_unlink",
                                 "dyld_stub_binder"};
    for (const char* name : given) EXPECT_NE(LibSystemSymbol(name), nullptr) << name;
    for (const char* name : kOtherMachine) EXPECT_EQ(LibSystemSymbol(name), nullptr) << name;
    // Names C code never links against: no underscore, plain realpath, another call.
    for (const char* name : {"open", "_realpath", "_open$NOCANCEL", "_printf", "_", ""}) {
        EXPECT_EQ(LibSystemSymbol(name), nullptr) << name;
    }
}

// Darwin's O_CREAT is 0x200, which Linux reads as O_TRUNC, so flags handed on unchanged would
// create no file. The umask is pinned because the kernel takes it off the mode: 0640 & ~022 is
// still 0640.
TEST_F(LibSystemTest, OpenCreatesWithDarwinsFlagsAndMode) {
    Umask umask(022);
    const std::string path = scratch.Path("new.ini");
    const int flags = abi::kO_WRONLY | abi::kO_CREAT | abi::kO_EXCL | abi::kO_CLOEXEC;
    const int file = DarwinOpen(path.c_str(), flags, 0640);
    ASSERT_GE(file, 0) << "Darwin errno " << DarwinError();
    EXPECT_EQ(ModeOf(path), S_IFREG | 0640u);
    EXPECT_EQ(::fcntl(file, F_GETFD), FD_CLOEXEC);
    EXPECT_EQ(::fcntl(file, F_GETFL) & O_ACCMODE, O_WRONLY);
    ::close(file);

    EXPECT_EQ(DarwinOpen(path.c_str(), flags, 0640), -1);
    EXPECT_EQ(DarwinError(), abi::kEEXIST);
}

TEST_F(LibSystemTest, OpenTruncatesAndAppends) {
    const std::string path = scratch.Path("settings.ini");
    scratch.Write("settings.ini", "Enable=1\n");
    // Darwin's O_TRUNC is 0x400, Linux's O_APPEND: untranslated, the old text would still be
    // there.
    int file = DarwinOpen(path.c_str(), abi::kO_WRONLY | abi::kO_TRUNC);
    ASSERT_GE(file, 0) << "Darwin errno " << DarwinError();
    EXPECT_EQ(scratch.Read("settings.ini"), "");
    ASSERT_EQ(::write(file, "Color=4\n", 8), 8);
    ::close(file);

    file = DarwinOpen(path.c_str(), abi::kO_WRONLY | abi::kO_APPEND);
    ASSERT_GE(file, 0) << "Darwin errno " << DarwinError();
    ::lseek(file, 0, SEEK_SET);  // appending writes at the end wherever the offset is
    // Without append mode this write would start at offset 0, cover the 8 bytes there and leave
    // just the Enable=0 line.
    ASSERT_EQ(::write(file, "Enable=0\n", 9), 9);
    ::close(file);
    EXPECT_EQ(scratch.Read("settings.ini"), "Color=4\nEnable=0\n");
}

TEST_F(LibSystemTest, OpenTranslatesNonblockingAndDirectory) {
    scratch.Write("file", "x");
    const int file = DarwinOpen(scratch.Path("file").c_str(), abi::kO_RDONLY | abi::kO_NONBLOCK);
    ASSERT_GE(file, 0) << "Darwin errno " << DarwinError();
    EXPECT_NE(::fcntl(file, F_GETFL) & O_NONBLOCK, 0);
    ::close(file);

    const int folder = DarwinOpen(scratch.Folder().c_str(), abi::kO_RDONLY | abi::kO_DIRECTORY);
    EXPECT_GE(folder, 0) << "Darwin errno " << DarwinError();
    if (folder >= 0) ::close(folder);
    // A folder opens read-only without O_DIRECTORY too, so the success above proves little;
    // refusing a plain file shows that the flag arrived.
    EXPECT_EQ(DarwinOpen(scratch.Path("file").c_str(), abi::kO_RDONLY | abi::kO_DIRECTORY), -1);
    EXPECT_EQ(DarwinError(), abi::kENOTDIR);
}

TEST_F(LibSystemTest, OpenRefusesFlagsItCannotTranslate) {
    // Darwin's O_SHLOCK, O_SYNC, O_NOCTTY and O_SYMLINK, and an access mode of 3.
    for (int unknown : {0x10, 0x80, 0x20000, 0x200000, abi::kO_ACCMODE}) {
        const std::string path = scratch.Path("refused");
        // Cleared in each round, as every round expects the same EINVAL and the last one would
        // satisfy it.
        DarwinError() = 0;
        // O_CREAT goes with each unknown bit so that a shim which dropped the bit and went on
        // would leave a file behind. Its absence shows that the call was refused before anything
        // was created.
        EXPECT_EQ(DarwinOpen(path.c_str(), abi::kO_CREAT | unknown, 0600), -1) << unknown;
        EXPECT_EQ(DarwinError(), abi::kEINVAL) << unknown;
        EXPECT_FALSE(scratch.Exists("refused")) << unknown;
    }
}

TEST_F(LibSystemTest, ErrorsCarryDarwinsNumbers) {
    scratch.Write("target", "x");
    std::filesystem::create_symlink(scratch.Path("target"), scratch.Path("link"));
    std::filesystem::create_symlink(scratch.Path("loop"), scratch.Path("loop"));
    std::filesystem::create_directories(scratch.Path("full/inside"));
    std::filesystem::create_directories(scratch.Path("empty"));
    const std::string longName = scratch.Path(std::string(300, 'n'));
    int pipe[2];
    // Both ends stay open until the calls are done: with the write end closed, an empty pipe would
    // read as end of file, 0, and not as EAGAIN.
    ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);

    // Some of these numbers mean something else on Linux, so an errno passed through would
    // mislead: Linux's EAGAIN is 11, which Darwin reads as EDEADLK. The lambdas borrow the locals
    // above by reference, which is enough because the calls run before ExpectFailures returns.
    ExpectFailures(
        {
            {"O_NOFOLLOW on a link",
             [&] {
                 return DarwinOpen(scratch.Path("link").c_str(), abi::kO_RDONLY | abi::kO_NOFOLLOW);
             },
             abi::kELOOP},
            {"stat through a loop of links",
             [&] {
                 abi::Stat status{};
                 return Find<StatCall>(kStat)(scratch.Path("loop").c_str(), &status);
             },
             abi::kELOOP},
            {"a name of 300 bytes", [&] { return DarwinOpen(longName.c_str(), abi::kO_RDONLY); },
             abi::kENAMETOOLONG},
            {"an empty pipe read without blocking",
             [&] {
                 char byte;
                 return Find<ReadCall>("_read")(pipe[0], &byte, 1);
             },
             abi::kEAGAIN},
            {"O_EXCL on a file there",
             [&] {
                 return DarwinOpen(scratch.Path("target").c_str(), abi::kO_CREAT | abi::kO_EXCL,
                                   0600);
             },
             abi::kEEXIST},
            {"a file not there",
             [&] { return DarwinOpen(scratch.Path("missing").c_str(), abi::kO_RDONLY); },
             abi::kENOENT},
            {"a folder renamed over one not empty",
             [&] {
                 return Find<TwoPathCall>("_rename")(scratch.Path("empty").c_str(),
                                                     scratch.Path("full").c_str());
             },
             abi::kENOTEMPTY},
            {"an unknown fcntl command", [&] { return DarwinFcntl(pipe[0], 3 /* F_GETFL */); },
             abi::kEINVAL},
            {"a closed descriptor", [&] { return Find<FileCall>("_close")(-1); }, abi::kEBADF},
        },
        [] { return DarwinError(); }, [] { DarwinError() = 0; });
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST_F(LibSystemTest, ErrnoIsKeptPerThreadAndUntilTheNextFailure) {
    const std::string missing = scratch.Path("missing");
    // This failure sets the number that both later checks look for: a successful open must not
    // clear it, and another thread's failure must not replace it.
    EXPECT_EQ(DarwinOpen(missing.c_str(), abi::kO_RDONLY), -1);
    scratch.Write("there", "x");
    const int file = DarwinOpen(scratch.Path("there").c_str(), abi::kO_RDONLY);
    EXPECT_GE(file, 0);
    EXPECT_EQ(DarwinError(), abi::kENOENT);  // a call that succeeds leaves it
    ::close(file);

    int other = -1;
    // The join comes before the read of other, so the value is complete by then. The new thread's
    // error ends as EBADF while this thread still sees ENOENT.
    std::thread([&] {
        DarwinError() = 0;
        EXPECT_EQ(Find<FileCall>("_close")(-1), -1);
        other = DarwinError();
    }).join();
    EXPECT_EQ(other, abi::kEBADF);
    EXPECT_EQ(DarwinError(), abi::kENOENT);
}

// The Darwin side is written as plain numbers, so a wrong constant in the header cannot agree with
// a wrong table. EAGAIN and EDEADLK trade places: 11 and 35 on Linux, 35 and 11 on Darwin. ENOTSUP
// and EOPNOTSUPP are one number on Linux and can have only one answer. The last five entries are
// the same on both systems.
TEST(DarwinErrnoTest, PublishedNumbersOfTheErrorsThatDiffer) {
    struct Case {
        int linux_, darwin;
    } cases[] = {
        {EAGAIN, 35}, {EDEADLK, 11},   {ELOOP, 62},     {ENAMETOOLONG, 63},
        {ENOSYS, 78}, {ENOTEMPTY, 66}, {ENOTSUP, 45},   {EOPNOTSUPP, 45},
        {EDQUOT, 69}, {EOVERFLOW, 84}, {ETIMEDOUT, 60}, {EPERM, 1},
        {ENOENT, 2},  {EEXIST, 17},    {EINVAL, 22},    {ERANGE, 34},
    };
    for (const Case& c : cases) EXPECT_EQ(DarwinErrno(c.linux_), c.darwin) << c.linux_;
}

TEST(DarwinErrnoTest, NoTwoLinuxErrorsShareADarwinNumber) {
    // Linux's own errors, which Darwin cannot name, all become EIO; every
    // other lands on a number of its own within Darwin's range.
    std::vector<int> linuxOf(abi::kELAST + 1, 0);
    // 133, EHWPOISON, is the highest errno Linux defines. In linuxOf, indexed by Darwin's number,
    // 0 means unclaimed, which works because errno values start at 1; the size of ELAST + 1 makes
    // ELAST itself a valid index.
    for (int linux_ = 1; linux_ <= 133; ++linux_) {
        const int darwin = DarwinErrno(linux_);
        ASSERT_GE(darwin, 1) << linux_;
        ASSERT_LE(darwin, abi::kELAST) << linux_;
        // EIO itself is not skipped and claims its own slot; the others sent to EIO would collide
        // there.
        if (darwin == abi::kEIO && linux_ != EIO) continue;
        EXPECT_EQ(linuxOf[darwin], 0) << linux_ << " and " << linuxOf[darwin] << " give " << darwin;
        linuxOf[darwin] = linux_;
    }
}

TEST_F(LibSystemTest, StatFillsEveryFieldOfDarwinsRecord) {
    const std::string path = scratch.Path("config.ini");
    scratch.Write("config.ini", std::string(5000, 'x'));
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    ASSERT_EQ(::link(path.c_str(), scratch.Path("second").c_str()), 0);  // two links
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    }
    // Access and modification time differ in seconds and in nanoseconds, so a swapped or dropped
    // part shows. The Linux record is read after all these steps, since chmod, link and chown each
    // move ctime.
    const struct timespec times[2] = {{1234567890, 123456789}, {1300000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    std::filesystem::create_symlink(path, scratch.Path("link"));
    struct stat want {};
    ASSERT_EQ(::stat(path.c_str(), &want), 0);
    const abi::Timespec birth = BirthOf(path, 0);

    abi::Stat got = Unfilled();
    // Goes through the link to show that it is followed: the link's own size would be the length
    // of path, not 5000.
    ASSERT_EQ(Find<StatCall>(kStat)(scratch.Path("link").c_str(), &got), 0);
    EXPECT_EQ(got.st_mode, S_IFREG | 0604);
    EXPECT_EQ(got.st_nlink, 2);
    EXPECT_EQ(got.st_size, 5000);
    EXPECT_EQ(got.st_atimespec.tv_nsec, 123456789);
    EXPECT_EQ(got.st_mtimespec.tv_sec, 1300000000);
    EXPECT_EQ(got.st_mtimespec.tv_nsec, 987654321);
    if (::geteuid() == 0) {
        EXPECT_EQ(got.st_uid, 1234u);
        EXPECT_EQ(got.st_gid, 5678u);
    }
    ExpectDarwinRecord(got, want, birth);

    // Opened but never read, so the access time stays put and want and birth still hold.
    const int file = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    got = Unfilled();
    ASSERT_EQ(Find<FstatCall>(kFstat)(file, &got), 0);
    ::close(file);
    ExpectDarwinRecord(got, want, birth);

    // lstat tells of the link itself.
    struct stat link {};
    // Taken only now, because following the link in the first stat can move the link's own access
    // time.
    ASSERT_EQ(::lstat(scratch.Path("link").c_str(), &link), 0);
    got = Unfilled();
    ASSERT_EQ(Find<StatCall>(kLstat)(scratch.Path("link").c_str(), &got), 0);
    EXPECT_TRUE(S_ISLNK(got.st_mode));
    EXPECT_EQ(got.st_size, std::int64_t(path.size()));
    ExpectDarwinRecord(got, link, BirthOf(scratch.Path("link"), AT_SYMLINK_NOFOLLOW));
}

TEST_F(LibSystemTest, StatGivesADevicesNumbersAsDarwinPacksThem) {
    abi::Stat got = Unfilled();
    ASSERT_EQ(Find<StatCall>(kStat)("/dev/null", &got), 0);
    EXPECT_TRUE(S_ISCHR(got.st_mode));
    // That is 0x01000003, or 16777219; Linux's own packing of 1:3 is 0x103, or 259, so a number
    // copied as it stands fails.
    EXPECT_EQ(got.st_rdev, 1 << 24 | 3);  // Linux's /dev/null is 1:3
    struct stat want {};
    ASSERT_EQ(::stat("/dev/null", &want), 0);
    ExpectDarwinRecord(got, want, BirthOf("/dev/null", 0));
}

TEST_F(LibSystemTest, StatFailsWithDarwinsErrno) {
    abi::Stat got{};
    EXPECT_EQ(Find<StatCall>(kStat)(scratch.Path("missing").c_str(), &got), -1);
    EXPECT_EQ(DarwinError(), abi::kENOENT);
    EXPECT_EQ(Find<FstatCall>(kFstat)(-1, &got), -1);
    EXPECT_EQ(DarwinError(), abi::kEBADF);
}

// An account whose every field differs, as the test's hook of getpwuid_r
// hands it to the shim.
struct Account {
    const char *name, *password, *gecos, *dir, *shell;
    uid_t uid;
    gid_t gid;
};
const Account kMacUser = {"mac-user", "*", "Mac User", "/Users/mac-user", "/bin/zsh", 501, 20};

// The entry borrows the account's strings, so the account must outlive it. The fields of passwd
// are char*, hence the casts, and nothing may write through them: kMacUser's strings are literals.
passwd EntryOf(const Account& account) {
    passwd entry{};
    entry.pw_name = const_cast<char*>(account.name);
    entry.pw_passwd = const_cast<char*>(account.password);
    entry.pw_uid = account.uid;
    entry.pw_gid = account.gid;
    entry.pw_gecos = const_cast<char*>(account.gecos);
    entry.pw_dir = const_cast<char*>(account.dir);
    entry.pw_shell = const_cast<char*>(account.shell);
    return entry;
}

// Both arguments are captured by reference and must outlive the hooks, so the tests declare asked
// before the HookScope. The hook leaves the buffer it is given alone and points the entry at the
// account's own strings, so strings found in the caller's buffer were copied there by the shim.
testing_far2l::LibcHooks Serving(const Account& account, std::vector<uid_t>& asked) {
    testing_far2l::LibcHooks hooks;
    hooks.getpwuid_r = [&account, &asked](uid_t uid, passwd* entry, char*, size_t, passwd** found) {
        asked.push_back(uid);
        *entry = EntryOf(account);
        *found = entry;
        return 0;
    };
    return hooks;
}

// What Darwin's record needs of the caller's buffer: each string and its zero.
std::size_t StringsOf(const Account& account) {
    // For kMacUser: 1 here, then 9 for the name, 2 for the password, 9 for the gecos, 16 for the
    // folder and 9 for the shell, 46 in all.
    std::size_t size = 1;  // the empty login class
    for (const char* text :
         {account.name, account.password, account.gecos, account.dir, account.shell}) {
        size += std::strlen(text) + 1;
    }
    return size;
}

TEST_F(LibSystemTest, GetpwuidRCopiesEveryFieldIntoTheCallersBuffer) {
    std::vector<uid_t> asked;
    testing_far2l::HookScope hooks(Serving(kMacUser, asked));
    // Exactly 46 bytes, so the shim may spend none on padding, and filled with a nonzero byte so
    // that a forgotten terminator shows.
    std::vector<char> buffer(StringsOf(kMacUser), '\x7f');
    abi::Passwd record;
    std::memset(&record, 0xAB, sizeof record);
    abi::Passwd* found = nullptr;
    EXPECT_EQ(Find<PasswdRCall>("_getpwuid_r")(501, &record, buffer.data(), buffer.size(), &found),
              0);
    EXPECT_EQ(asked, std::vector<uid_t>{501});
    ASSERT_EQ(found, &record);
    ExpectDarwinPasswd(record, EntryOf(kMacUser));
    // Equal text is not enough: a pointer to the hook's strings would compare equal too, yet a
    // caller of the _r form owns just this buffer. The empty login class must lie inside it as
    // well, which is what its one byte is counted for.
    for (const char* text : {record.pw_name, record.pw_passwd, record.pw_class, record.pw_gecos,
                             record.pw_dir, record.pw_shell}) {
        EXPECT_GE(text, buffer.data());
        EXPECT_LT(text, buffer.data() + buffer.size());
    }
}

TEST_F(LibSystemTest, GetpwuidRAnswersErangeForABufferOneByteShort) {
    std::vector<uid_t> asked;
    testing_far2l::HookScope hooks(Serving(kMacUser, asked));
    std::vector<char> buffer(StringsOf(kMacUser) - 1, '\x7f');
    std::vector<char> untouched = buffer;
    abi::Passwd record{};
    // Starts non-null so that the null below must come from the shim. The error is the return
    // value itself, as getpwuid_r has it, and is not looked for in errno.
    abi::Passwd* found = &record;
    EXPECT_EQ(Find<PasswdRCall>("_getpwuid_r")(501, &record, buffer.data(), buffer.size(), &found),
              abi::kERANGE);
    EXPECT_EQ(found, nullptr);
    // Nothing is written past the end: the buffer's last byte stood there before.
    EXPECT_EQ(buffer.back(), untouched.back());
}

TEST_F(LibSystemTest, GetpwuidRFailsWithDarwinsNumberAndFindsNoOne) {
    testing_far2l::LibcHooks failing;
    failing.getpwuid_r = [](uid_t, passwd*, char*, size_t, passwd** found) {
        *found = nullptr;
        // ENOSYS is 38 on Linux and 78 on Darwin, so an untranslated answer would fail.
        return ENOSYS;
    };
    testing_far2l::HookScope hooks(std::move(failing));
    char buffer[256];
    abi::Passwd record{};
    abi::Passwd* found = &record;
    EXPECT_EQ(Find<PasswdRCall>("_getpwuid_r")(7, &record, buffer, sizeof buffer, &found),
              abi::kENOSYS);
    EXPECT_EQ(found, nullptr);

    // Replaces the hook while the scope is still alive. A return of 0 with a null result is how
    // getpwuid_r says that no such account exists, which is not an error.
    testing_far2l::Hooks().getpwuid_r = [](uid_t, passwd*, char*, size_t, passwd** found) {
        *found = nullptr;
        return 0;  // no such user
    };
    // Set again, or the null from the first call would pass for an answer.
    found = &record;
    EXPECT_EQ(Find<PasswdRCall>("_getpwuid_r")(7, &record, buffer, sizeof buffer, &found), 0);
    EXPECT_EQ(found, nullptr);
}

TEST_F(LibSystemTest, BothGetpwuidsAgreeWithGlibcForThisMachinesAccounts) {
    for (uid_t uid : AccountsToCompare()) {
        passwd want{};
        passwd* wanted = nullptr;
        std::vector<char> strings(16384);
        // The fields of want point into strings, so both live for the whole round. The running
        // user must have an entry in the database, or the check on wanted ends the test.
        ASSERT_EQ(::getpwuid_r(uid, &want, strings.data(), strings.size(), &wanted), 0) << uid;
        ASSERT_NE(wanted, nullptr) << uid;

        std::vector<char> buffer(4096);
        abi::Passwd record{};
        abi::Passwd* found = nullptr;
        EXPECT_EQ(
            Find<PasswdRCall>("_getpwuid_r")(uid, &record, buffer.data(), buffer.size(), &found),
            0);
        ASSERT_EQ(found, &record) << uid;
        ExpectDarwinPasswd(record, want);

        const abi::Passwd* entry = Find<PasswdCall>("_getpwuid")(uid);
        ASSERT_NE(entry, nullptr) << uid;
        ExpectDarwinPasswd(*entry, want);
    }
}

TEST_F(LibSystemTest, FcntlGetsAndSetsCloseOnExecAndFlushes) {
    int flushed = -1;
    testing_far2l::LibcHooks watch;
    watch.fsync = [&](int file) {
        flushed = file;
        return testing_far2l::RealFsync(file);
    };
    testing_far2l::HookScope hooks(std::move(watch));
    scratch.Write("file", "x");
    const int file = ::open(scratch.Path("file").c_str(), O_RDWR);
    ASSERT_GE(file, 0);
    EXPECT_EQ(DarwinFcntl(file, abi::kF_GETFD), 0);
    EXPECT_EQ(DarwinFcntl(file, abi::kF_SETFD, abi::kFD_CLOEXEC), 0);
    EXPECT_EQ(::fcntl(file, F_GETFD), FD_CLOEXEC);
    EXPECT_EQ(DarwinFcntl(file, abi::kF_GETFD), abi::kFD_CLOEXEC);
    EXPECT_EQ(DarwinFcntl(file, abi::kF_SETFD, 0), 0);
    EXPECT_EQ(::fcntl(file, F_GETFD), 0);
    for (int flush : {abi::kF_FULLFSYNC, abi::kF_BARRIERFSYNC}) {
        flushed = -1;
        EXPECT_EQ(DarwinFcntl(file, flush), 0) << flush;
        EXPECT_EQ(flushed, file) << flush;  // through fsync, which the hook sees
    }
    ::close(file);
    EXPECT_EQ(DarwinFcntl(file, abi::kF_FULLFSYNC), -1);
    EXPECT_EQ(DarwinError(), abi::kEBADF);
}

TEST_F(LibSystemTest, PlainCallsReachTheTestProgramsHooks) {
    std::vector<std::string> renamed;
    int flushed = -1;
    testing_far2l::LibcHooks watch;
    watch.fsync = [&](int file) {
        flushed = file;
        return testing_far2l::RealFsync(file);
    };
    // Fails without touching any file, so the names need not exist. It sets Linux's errno, which
    // the shim must carry over to Darwin's.
    watch.rename = [&](const char* from, const char* to) {
        renamed = {from, to};
        errno = EXDEV;
        return -1;
    };
    watch.geteuid = [] { return uid_t(4242); };
    testing_far2l::HookScope hooks(std::move(watch));
    EXPECT_EQ(Find<abi::uid_t (*)()>("_geteuid")(), 4242u);
    EXPECT_EQ(Find<TwoPathCall>("_rename")("config.ini.tmp", "config.ini"), -1);
    EXPECT_EQ(renamed, (std::vector<std::string>{"config.ini.tmp", "config.ini"}));
    EXPECT_EQ(DarwinError(), abi::kEXDEV);
    scratch.Write("file", "x");
    const int file = ::open(scratch.Path("file").c_str(), O_RDWR);
    EXPECT_EQ(Find<FileCall>("_fsync")(file), 0);
    EXPECT_EQ(flushed, file);
    ::close(file);
}

TEST_F(LibSystemTest, RealpathResolvesLinksIntoABufferOrAnAllocation) {
    std::filesystem::create_directories(scratch.Path("real/far2l"));
    scratch.Write("real/far2l/config.ini", "x");
    std::filesystem::create_directory_symlink(scratch.Path("real"), scratch.Path("link"));
    const std::string path = scratch.Path("link/far2l/config.ini");
    // Asked of Linux and not spelled out, since the scratch folder may itself lie behind a link.
    char* want = ::realpath(scratch.Path("real/far2l/config.ini").c_str(), nullptr);
    ASSERT_NE(want, nullptr);

    char buffer[abi::kPATH_MAX];
    const auto resolve = Find<RealpathCall>("_realpath$DARWIN_EXTSN");
    EXPECT_EQ(resolve(path.c_str(), buffer), buffer);
    EXPECT_STREQ(buffer, want);
    // A null buffer asks for an allocation that the caller frees, so the shim must hand out memory
    // that free accepts.
    char* allocated = resolve(path.c_str(), nullptr);
    ASSERT_NE(allocated, nullptr);
    EXPECT_STREQ(allocated, want);
    std::free(allocated);
    std::free(want);

    EXPECT_EQ(resolve(scratch.Path("link/missing").c_str(), buffer), nullptr);
    EXPECT_EQ(DarwinError(), abi::kENOENT);
}

TEST_F(LibSystemTest, RealpathLongerThanDarwinsPathMaxIsRefused) {
    // Within Linux's PATH_MAX, beyond Darwin's 1,024: it would overrun a Mac buffer.
    std::string path = scratch.Folder();
    while (path.size() < 1100) path += std::string(100, 'd') + "/";
    std::filesystem::create_directories(path);
    // The 1,024 bytes a Mac caller would own, and 64 beyond them as a tripwire. The last check
    // covers that tail alone, so what the shim does inside the first 1,024 is left open.
    std::vector<char> buffer(abi::kPATH_MAX + 64, '\x7f');
    EXPECT_EQ(Find<RealpathCall>("_realpath$DARWIN_EXTSN")(path.c_str(), buffer.data()), nullptr);
    EXPECT_EQ(DarwinError(), abi::kENAMETOOLONG);
    EXPECT_EQ(std::string(buffer.begin() + abi::kPATH_MAX, buffer.end()), std::string(64, '\x7f'));
}

TEST_F(LibSystemTest, AccessMkdirAndUnlink) {
    Umask umask(022);
    const std::string folder = scratch.Path("plugins");
    const auto makeFolder = Find<MkdirCall>("_mkdir");
    EXPECT_EQ(makeFolder(folder.c_str(), 0750), 0);
    EXPECT_EQ(ModeOf(folder), S_IFDIR | 0750u);
    // From here on, successive failures expect different numbers, EEXIST, ENOENT, EINVAL and
    // ENOENT again, so none can pass on what the one before left. Keep that order or clear the
    // error between them.
    EXPECT_EQ(makeFolder(folder.c_str(), 0750), -1);
    EXPECT_EQ(DarwinError(), abi::kEEXIST);

    const auto access = Find<AccessCall>("_access");
    EXPECT_EQ(access(folder.c_str(), abi::kR_OK | abi::kW_OK | abi::kX_OK), 0);
    EXPECT_EQ(access(folder.c_str(), abi::kF_OK), 0);
    EXPECT_EQ(access(scratch.Path("missing").c_str(), abi::kF_OK), -1);
    EXPECT_EQ(DarwinError(), abi::kENOENT);
    EXPECT_EQ(access(folder.c_str(), 1 << 9), -1);  // Darwin's _READ_OK
    EXPECT_EQ(DarwinError(), abi::kEINVAL);

    scratch.Write("config.ini", "x");
    const auto unlink = Find<PathCall>("_unlink");
    EXPECT_EQ(unlink(scratch.Path("config.ini").c_str()), 0);
    EXPECT_FALSE(scratch.Exists("config.ini"));
    EXPECT_EQ(unlink(scratch.Path("config.ini").c_str()), -1);
    EXPECT_EQ(DarwinError(), abi::kENOENT);
}

TEST_F(LibSystemTest, ReadAndWriteAFile) {
    const std::string path = scratch.Path("file");
    const int file = DarwinOpen(path.c_str(), abi::kO_RDWR | abi::kO_CREAT, 0600);
    ASSERT_GE(file, 0);
    EXPECT_EQ(Find<WriteCall>("_write")(file, "Color=12\n", 9), 9);
    ::lseek(file, 0, SEEK_SET);
    char text[16] = {};
    EXPECT_EQ(Find<ReadCall>("_read")(file, text, sizeof text), 9);
    EXPECT_STREQ(text, "Color=12\n");
    EXPECT_EQ(Find<FileCall>("_close")(file), 0);
    EXPECT_EQ(Find<WriteCall>("_write")(file, "x", 1), -1);
    EXPECT_EQ(DarwinError(), abi::kEBADF);
}

TEST_F(LibSystemTest, ProcessCallsAreTheSystemsOwn) {
    ::setenv("QUORVANTEL_DARWIN_PROBE", "ja", 1);
    EXPECT_STREQ(Find<char* (*)(const char*)>("_getenv")("QUORVANTEL_DARWIN_PROBE"), "ja");
    ::unsetenv("QUORVANTEL_DARWIN_PROBE");
    EXPECT_EQ(Find<int (*)()>("_getpid")(), ::getpid());
    EXPECT_EQ(Find<abi::uid_t (*)()>("_getuid")(), ::getuid());
    EXPECT_EQ(Find<abi::uid_t (*)()>("_geteuid")(), ::geteuid());
}

TEST_F(LibSystemTest, CompilersFillsAndCopies) {
    const char pattern[] = "0123456789abcdef";
    char target[40];
    std::memset(target, '.', sizeof target);
    // 37 is two whole patterns and 5 bytes of a third: the fill stops in mid-pattern, and the
    // three dots left show that it wrote no further.
    Find<PatternCall>("_memset_pattern16")(target, pattern, 37);
    EXPECT_EQ(std::string(target, sizeof target), "0123456789abcdef0123456789abcdef01234...");
    Find<BzeroCall>(kBzero)(target + 1, 3);
    // The literal is split because an octal escape takes up to three digits: \045 would be a
    // percent sign. The explicit length of 6 keeps the zeros, at which a plain C string would end.
    EXPECT_EQ(std::string(target, 6), std::string("0\0\0\0"
                                                  "45",
                                                  6));
    Find<void* (*)(void*, int, std::size_t)>("_memset")(target, 'm', 2);
    // Source and target overlap. After the memset the bytes are m, m, two zeros, 4 and 5, and
    // moving four of them up by one gives three m, two zeros and the 5; a copy running forward
    // byte by byte would smear m over the first five.
    Find<void* (*)(void*, const void*, std::size_t)>("_memmove")(target + 1, target, 4);
    EXPECT_EQ(std::string(target, 6), std::string("mmm\0\0"
                                                  "5",
                                                  6));
    Find<void* (*)(void*, const void*, std::size_t)>("_memcpy")(target, "abc", 3);
    EXPECT_EQ(std::string(target, 3), "abc");
}

TEST_F(LibSystemTest, StackGuardIsDataInAWord) {
    // The symbol is the address of a word and not of a function, so it is read and never called.
    // Protected functions copy that word into their frame and compare it before they return.
    const auto* guard = static_cast<const std::uintptr_t*>(LibSystemSymbol("___stack_chk_guard"));
    ASSERT_NE(guard, nullptr);
    EXPECT_NE(*guard, 0u);
}

// In the sanitized builds only: under valgrind the aborted child's memory
// counts as lost.
#if defined(__SANITIZE_ADDRESS__)
TEST(LibSystemDeathTest, AFailedStackGuardTraps) {
    EXPECT_DEATH(Find<void (*)()>("___stack_chk_fail")(), HasSubstr("stack guard"));
}

TEST(LibSystemDeathTest, LazyBindingThatReachesTheStubBinderTraps) {
    // The binder must be found by name yet not be reached; the matched text tells this stop from
    // another crash.
    EXPECT_DEATH(Find<void (*)()>("dyld_stub_binder")(), HasSubstr("lazy pointer"));
}
#endif

}  // namespace
