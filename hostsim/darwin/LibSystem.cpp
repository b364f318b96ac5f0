#include "LibSystem.hpp"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../../platform/darwin/DarwinAbi.hpp"

namespace hostsim::darwin {

namespace {

namespace abi = ::darwin;

static_assert(abi::kO_RDONLY == O_RDONLY && abi::kO_WRONLY == O_WRONLY && abi::kO_RDWR == O_RDWR,
              "open's access modes are numbered alike");
static_assert(abi::kF_GETFD == F_GETFD && abi::kF_SETFD == F_SETFD &&
                  abi::kFD_CLOEXEC == FD_CLOEXEC,
              "F_GETFD and F_SETFD are numbered alike");
static_assert(abi::kF_OK == F_OK && abi::kX_OK == X_OK && abi::kW_OK == W_OK && abi::kR_OK == R_OK,
              "access's modes are numbered alike");
// None of these calls takes a directory descriptor: Darwin's AT_FDCWD (-2)
// never reaches Linux (-100).

thread_local int darwinErrno = 0;

int* ErrorLocation() { return &darwinErrno; }

template <typename Result>
Result Failing(Result result, int darwinError) {
    darwinErrno = darwinError;
    return result;
}

// The result of a call that fails with -1, Linux's errno kept for Darwin code.
template <typename Result>
Result Checked(Result result) {
    if (result == -1) darwinErrno = DarwinErrno(errno);
    return result;
}

struct FlagPair {
    int onDarwin, onLinux;
};
const FlagPair kOpenFlags[] = {
    {abi::kO_NONBLOCK, O_NONBLOCK},   {abi::kO_APPEND, O_APPEND},   {abi::kO_NOFOLLOW, O_NOFOLLOW},
    {abi::kO_CREAT, O_CREAT},         {abi::kO_TRUNC, O_TRUNC},     {abi::kO_EXCL, O_EXCL},
    {abi::kO_DIRECTORY, O_DIRECTORY}, {abi::kO_CLOEXEC, O_CLOEXEC},
};

// Darwin's open flags as Linux's; false for a bit this table does not know,
// which might mean anything there.
bool LinuxOpenFlags(int darwinFlags, int& linuxFlags) {
    const int access = darwinFlags & abi::kO_ACCMODE;
    if (access == abi::kO_ACCMODE) return false;
    linuxFlags = access;
    int rest = darwinFlags & ~abi::kO_ACCMODE;
    for (const FlagPair& flag : kOpenFlags) {
        if ((rest & flag.onDarwin) == 0) continue;
        linuxFlags |= flag.onLinux;
        rest &= ~flag.onDarwin;
    }
    return rest == 0;
}

constexpr unsigned kAllPermissions = 07777;

int OpenFile(const char* path, int darwinFlags, unsigned mode) {
    int flags = 0;
    if (!LinuxOpenFlags(darwinFlags, flags)) return Failing(-1, abi::kEINVAL);
    return Checked(::open(path, flags, mode & kAllPermissions));
}

int ControlFile(int file, int command, long argument) {
    switch (command) {
        case abi::kF_GETFD:
            return Checked(::fcntl(file, F_GETFD));
        case abi::kF_SETFD:
            // Darwin looks at FD_CLOEXEC alone, as Linux does.
            return Checked(::fcntl(file, F_SETFD, int(argument & abi::kFD_CLOEXEC)));
        case abi::kF_FULLFSYNC:
        case abi::kF_BARRIERFSYNC:
            // Linux's fsync asks the drive to flush as well.
            return Checked(::fsync(file));
        default:
            return Failing(-1, abi::kEINVAL);
    }
}

bool TakesArgument(int command) { return command == abi::kF_SETFD; }

// Variadic arguments: x86_64 Darwin passes them as System V does, Apple's
// arm64 on the stack from [sp], none in registers. So on arm64 the shims take
// eight register parameters, and AAPCS64 reads the ninth from [sp].
#if defined(__aarch64__)
int Open(const char* path, int flags, long, long, long, long, long, long, std::uint64_t mode) {
    // mode_t is 16 bits, promoted to int in its 8-byte slot.
    return OpenFile(path, flags, (flags & abi::kO_CREAT) != 0 ? unsigned(mode) : 0);
}

int Fcntl(int file, int command, long, long, long, long, long, long, std::uint64_t argument) {
    return ControlFile(file, command, TakesArgument(command) ? long(argument) : 0);
}
#else
int Open(const char* path, int flags, ...) {
    unsigned mode = 0;
    if ((flags & abi::kO_CREAT) != 0) {
        std::va_list arguments;
        va_start(arguments, flags);
        mode = unsigned(va_arg(arguments, int));
        va_end(arguments);
    }
    return OpenFile(path, flags, mode);
}

int Fcntl(int file, int command, ...) {
    long argument = 0;
    if (TakesArgument(command)) {
        std::va_list arguments;
        va_start(arguments, command);
        argument = va_arg(arguments, long);
        va_end(arguments);
    }
    return ControlFile(file, command, argument);
}
#endif

int Close(int file) { return Checked(::close(file)); }
ssize_t Read(int file, void* buffer, size_t size) { return Checked(::read(file, buffer, size)); }
ssize_t Write(int file, const void* buffer, size_t size) {
    return Checked(::write(file, buffer, size));
}
int Fsync(int file) { return Checked(::fsync(file)); }
int Mkdir(const char* path, abi::mode_t mode) {
    return Checked(::mkdir(path, mode & kAllPermissions));
}
int Rename(const char* from, const char* to) { return Checked(::rename(from, to)); }
int Unlink(const char* path) { return Checked(::unlink(path)); }

int Access(const char* path, int mode) {
    // Darwin's extended bits (_READ_OK and the rest) have no Linux meaning.
    if ((mode & ~(abi::kR_OK | abi::kW_OK | abi::kX_OK)) != 0) return Failing(-1, abi::kEINVAL);
    return Checked(::access(path, mode));
}

// Darwin's makedev: the major number in the top 8 bits, the minor in the low
// 24; Linux's larger numbers are cut as Darwin cannot hold them.
abi::dev_t DarwinDevice(std::uint32_t major, std::uint32_t minor) {
    return abi::dev_t((major & 0xFF) << 24 | (minor & 0xFFFFFF));
}

abi::Timespec DarwinTime(const struct statx_timestamp& time) {
    return abi::Timespec{long(time.tv_sec), long(time.tv_nsec)};
}

std::uint32_t DarwinFileFlags(std::uint64_t attributes) {
    struct Pair {
        std::uint64_t onLinux;
        std::uint32_t onDarwin;
    };
    // Linux's immutable and append-only attributes take privilege to set, as
    // Darwin's system flags do.
    const Pair pairs[] = {{STATX_ATTR_NODUMP, abi::kUF_NODUMP},
                          {STATX_ATTR_COMPRESSED, abi::kUF_COMPRESSED},
                          {STATX_ATTR_IMMUTABLE, abi::kSF_IMMUTABLE},
                          {STATX_ATTR_APPEND, abi::kSF_APPEND}};
    std::uint32_t flags = 0;
    for (const Pair& pair : pairs) {
        if ((attributes & pair.onLinux) != 0) flags |= pair.onDarwin;
    }
    return flags;
}

abi::Stat DarwinStat(const struct statx& status) {
    abi::Stat darwin{};
    darwin.st_dev = DarwinDevice(status.stx_dev_major, status.stx_dev_minor);
    darwin.st_mode = abi::mode_t(status.stx_mode);
    darwin.st_nlink = std::uint16_t(status.stx_nlink > 0xFFFF ? 0xFFFF : status.stx_nlink);
    darwin.st_ino = status.stx_ino;
    darwin.st_uid = status.stx_uid;
    darwin.st_gid = status.stx_gid;
    darwin.st_rdev = DarwinDevice(status.stx_rdev_major, status.stx_rdev_minor);
    darwin.st_atimespec = DarwinTime(status.stx_atime);
    darwin.st_mtimespec = DarwinTime(status.stx_mtime);
    darwin.st_ctimespec = DarwinTime(status.stx_ctime);
    // A file system that keeps no birth time: Darwin's own answer there is ctime.
    darwin.st_birthtimespec =
        DarwinTime((status.stx_mask & STATX_BTIME) != 0 ? status.stx_btime : status.stx_ctime);
    darwin.st_size = abi::off_t(status.stx_size);
    darwin.st_blocks = std::int64_t(status.stx_blocks);
    darwin.st_blksize = std::int32_t(status.stx_blksize);
    darwin.st_flags = DarwinFileFlags(status.stx_attributes & status.stx_attributes_mask);
    darwin.st_gen = 0;  // Darwin tells it to root alone; Linux's statx has none
    return darwin;
}

int StatInto(int directory, const char* path, int flags, abi::Stat* status) {
    if (status == nullptr) return Failing(-1, abi::kEFAULT);
    struct statx found {};
    if (::statx(directory, path, flags, STATX_BASIC_STATS | STATX_BTIME, &found) != 0) {
        return Failing(-1, DarwinErrno(errno));
    }
    *status = DarwinStat(found);
    return 0;
}

int Fstat(int file, abi::Stat* status) { return StatInto(file, "", AT_EMPTY_PATH, status); }
int Stat(const char* path, abi::Stat* status) { return StatInto(AT_FDCWD, path, 0, status); }
int Lstat(const char* path, abi::Stat* status) {
    return StatInto(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, status);
}

// Linux has no login class; Darwin's local users have an empty one.
const char kNoClass[] = "";

// Darwin's record of `entry`, its strings copied into [buffer, buffer +
// size); false when they do not fit.
bool DarwinPasswd(const passwd& entry, abi::Passwd& darwin, char* buffer, std::size_t size) {
    std::size_t used = 0;
    auto copy = [&](const char* text, char*& field) {
        if (text == nullptr) return true;
        const std::size_t length = std::strlen(text) + 1;
        if (length > size - used) return false;
        field = static_cast<char*>(std::memcpy(buffer + used, text, length));
        used += length;
        return true;
    };
    darwin = abi::Passwd{};
    darwin.pw_uid = entry.pw_uid;
    darwin.pw_gid = entry.pw_gid;
    return copy(entry.pw_name, darwin.pw_name) && copy(entry.pw_passwd, darwin.pw_passwd) &&
           copy(kNoClass, darwin.pw_class) && copy(entry.pw_gecos, darwin.pw_gecos) &&
           copy(entry.pw_dir, darwin.pw_dir) && copy(entry.pw_shell, darwin.pw_shell);
}

// glibc's strings go to the host's own buffer first: the caller's is sized
// for Darwin's record, whose strings alone it must hold.
constexpr std::size_t kFirstScratch = 1024, kLargestScratch = 1 << 20;

int GetpwuidR(abi::uid_t uid, abi::Passwd* darwin, char* buffer, std::size_t size,
              abi::Passwd** found) {
    *found = nullptr;
    std::vector<char> scratch(kFirstScratch);
    passwd entry{};
    passwd* result = nullptr;
    int error;
    while ((error = ::getpwuid_r(uid, &entry, scratch.data(), scratch.size(), &result)) == ERANGE &&
           scratch.size() < kLargestScratch) {
        scratch.resize(scratch.size() * 2);
    }
    if (error != 0) return DarwinErrno(error);
    if (result == nullptr) return 0;  // no such user
    if (!DarwinPasswd(entry, *darwin, buffer, size)) return abi::kERANGE;
    *found = darwin;
    return 0;
}

abi::Passwd* Getpwuid(abi::uid_t uid) {
    // Darwin keeps getpwuid's answer per thread, until that thread's next call.
    thread_local abi::Passwd darwin;
    thread_local std::vector<char> strings;
    errno = 0;
    const passwd* entry = ::getpwuid(uid);
    if (entry == nullptr) {
        if (errno != 0) darwinErrno = DarwinErrno(errno);
        return nullptr;
    }
    std::size_t size = sizeof kNoClass;
    for (const char* text :
         {entry->pw_name, entry->pw_passwd, entry->pw_gecos, entry->pw_dir, entry->pw_shell}) {
        if (text != nullptr) size += std::strlen(text) + 1;
    }
    strings.resize(size);
    DarwinPasswd(*entry, darwin, strings.data(), strings.size());
    return &darwin;
}

char* Realpath(const char* path, char* resolved) {
    char* full = ::realpath(path, nullptr);
    if (full == nullptr) return Failing<char*>(nullptr, DarwinErrno(errno));
    // A caller's buffer holds Darwin's PATH_MAX, a quarter of Linux's.
    if (std::strlen(full) >= std::size_t(abi::kPATH_MAX)) {
        std::free(full);
        return Failing<char*>(nullptr, abi::kENAMETOOLONG);
    }
    if (resolved == nullptr) return full;  // the caller frees it, as Darwin's
    std::strcpy(resolved, full);
    std::free(full);
    return resolved;
}

void Bzero(void* target, std::size_t size) { std::memset(target, 0, size); }

void MemsetPattern16(void* target, const void* pattern, std::size_t size) {
    auto* to = static_cast<unsigned char*>(target);
    for (; size >= 16; to += 16, size -= 16) std::memcpy(to, pattern, 16);
    std::memcpy(to, pattern, size);
}

[[noreturn]] void Trap(const char* why) {
    std::fprintf(stderr, "stand-in libSystem: %s\n", why);
    std::abort();
}
[[noreturn]] void StackCheckFailed() {
    Trap("___stack_chk_fail: the plugin overwrote a stack guard");
}
[[noreturn]] void StubBinder() {
    Trap("dyld_stub_binder reached: the loader left a lazy pointer unbound");
}

// The word Darwin code compares its stack guards with; the zero byte stops a
// runaway string copy from writing it back.
std::uintptr_t stackGuard = 0x5eed'c0de'2a6e'7d00;

struct Export {
    const char* name;
    void* address;
};

template <typename Function>
void* Code(Function* function) {
    return reinterpret_cast<void*>(function);
}

const Export kExports[] = {
#if defined(__x86_64__)
    // x86_64's plain _fstat fills the old record of 32-bit inodes.
    {"_fstat$INODE64", Code(&Fstat)},
    {"_stat$INODE64", Code(&Stat)},
    {"_lstat$INODE64", Code(&Lstat)},
    {"___bzero", Code(&Bzero)},
#elif defined(__aarch64__)
    {"_fstat", Code(&Fstat)},
    {"_stat", Code(&Stat)},
    {"_lstat", Code(&Lstat)},
    {"_bzero", Code(&Bzero)},
#endif
    {"___error", Code(&ErrorLocation)},
    {"___stack_chk_fail", Code(&StackCheckFailed)},
    {"___stack_chk_guard", &stackGuard},
    {"_access", Code(&Access)},
    {"_close", Code(&Close)},
    {"_fcntl", Code(&Fcntl)},
    {"_fsync", Code(&Fsync)},
    {"_getenv", Code(&::getenv)},
    {"_geteuid", Code(&::geteuid)},
    {"_getpid", Code(&::getpid)},
    {"_getpwuid", Code(&Getpwuid)},
    {"_getpwuid_r", Code(&GetpwuidR)},
    {"_getuid", Code(&::getuid)},
    {"_memcpy", Code(&::memcpy)},
    {"_memmove", Code(&::memmove)},
    {"_memset", Code(&::memset)},
    {"_memset_pattern16", Code(&MemsetPattern16)},
    {"_mkdir", Code(&Mkdir)},
    {"_open", Code(&Open)},
    {"_read", Code(&Read)},
    {"_realpath$DARWIN_EXTSN", Code(&Realpath)},
    {"_rename", Code(&Rename)},
    {"_unlink", Code(&Unlink)},
    {"_write", Code(&Write)},
    {"dyld_stub_binder", Code(&StubBinder)},
};

struct ErrnoPair {
    int onLinux, onDarwin;
};
// Every error both systems name whose number differs.
const ErrnoPair kErrnoPairs[] = {
    {EAGAIN, abi::kEAGAIN},
    {EDEADLK, abi::kEDEADLK},
    {ENAMETOOLONG, abi::kENAMETOOLONG},
    {ENOLCK, abi::kENOLCK},
    {ENOSYS, abi::kENOSYS},
    {ENOTEMPTY, abi::kENOTEMPTY},
    {ELOOP, abi::kELOOP},
    {ENOMSG, abi::kENOMSG},
    {EIDRM, abi::kEIDRM},
    {ENOSTR, abi::kENOSTR},
    {ENODATA, abi::kENODATA},
    {ETIME, abi::kETIME},
    {ENOSR, abi::kENOSR},
    {EREMOTE, abi::kEREMOTE},
    {ENOLINK, abi::kENOLINK},
    {EPROTO, abi::kEPROTO},
    {EMULTIHOP, abi::kEMULTIHOP},
    {EBADMSG, abi::kEBADMSG},
    {EOVERFLOW, abi::kEOVERFLOW},
    {EILSEQ, abi::kEILSEQ},
    {EUSERS, abi::kEUSERS},
    {ENOTSOCK, abi::kENOTSOCK},
    {EDESTADDRREQ, abi::kEDESTADDRREQ},
    {EMSGSIZE, abi::kEMSGSIZE},
    {EPROTOTYPE, abi::kEPROTOTYPE},
    {ENOPROTOOPT, abi::kENOPROTOOPT},
    {EPROTONOSUPPORT, abi::kEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, abi::kESOCKTNOSUPPORT},
    // Linux's EOPNOTSUPP is the same number; Darwin's files answer ENOTSUP.
    {ENOTSUP, abi::kENOTSUP},
    {EPFNOSUPPORT, abi::kEPFNOSUPPORT},
    {EAFNOSUPPORT, abi::kEAFNOSUPPORT},
    {EADDRINUSE, abi::kEADDRINUSE},
    {EADDRNOTAVAIL, abi::kEADDRNOTAVAIL},
    {ENETDOWN, abi::kENETDOWN},
    {ENETUNREACH, abi::kENETUNREACH},
    {ENETRESET, abi::kENETRESET},
    {ECONNABORTED, abi::kECONNABORTED},
    {ECONNRESET, abi::kECONNRESET},
    {ENOBUFS, abi::kENOBUFS},
    {EISCONN, abi::kEISCONN},
    {ENOTCONN, abi::kENOTCONN},
    {ESHUTDOWN, abi::kESHUTDOWN},
    {ETOOMANYREFS, abi::kETOOMANYREFS},
    {ETIMEDOUT, abi::kETIMEDOUT},
    {ECONNREFUSED, abi::kECONNREFUSED},
    {EHOSTDOWN, abi::kEHOSTDOWN},
    {EHOSTUNREACH, abi::kEHOSTUNREACH},
    {EALREADY, abi::kEALREADY},
    {EINPROGRESS, abi::kEINPROGRESS},
    {ESTALE, abi::kESTALE},
    {EDQUOT, abi::kEDQUOT},
    {ECANCELED, abi::kECANCELED},
    {EOWNERDEAD, abi::kEOWNERDEAD},
    {ENOTRECOVERABLE, abi::kENOTRECOVERABLE},
};

}  // namespace

int DarwinErrno(int linuxErrno) {
    // 1-34 are numbered alike, but 11: Linux's EAGAIN, Darwin's EDEADLK.
    if (linuxErrno >= EPERM && linuxErrno <= ERANGE && linuxErrno != EAGAIN) return linuxErrno;
    for (const ErrnoPair& pair : kErrnoPairs) {
        if (pair.onLinux == linuxErrno) return pair.onDarwin;
    }
    return abi::kEIO;
}

void* LibSystemSymbol(const std::string& name) {
    for (const Export& symbol : kExports) {
        if (name == symbol.name) return symbol.address;
    }
    return nullptr;
}

}  // namespace hostsim::darwin
