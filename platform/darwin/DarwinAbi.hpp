// Darwin's numbers and records as a caller of libSystem sees them, on both Mac
// architectures (LP64 alike): what the plugin's macOS build and the Mach-O
// probe use, built against no Apple header, and what the stand-in host's own
// libSystem turns Linux's into. Needs nothing but the freestanding headers.
// The names carry a k before the system's own: glibc's macros of the same
// names would replace them where both are read.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace darwin {

typedef uint16_t mode_t;  // Linux's is 32 bits
typedef int32_t dev_t;    // major in the top 8 bits, minor in the low 24
typedef uint32_t uid_t;
typedef uint32_t gid_t;
typedef int32_t pid_t;
typedef int64_t off_t;
typedef long ssize_t;
typedef long time_t;

constexpr int kPATH_MAX = 1024;

// open's flags (Linux numbers every one but the access mode otherwise: a flag
// passed as it is means something else there).
constexpr int kO_RDONLY = 0x0, kO_WRONLY = 0x1, kO_RDWR = 0x2, kO_ACCMODE = 0x3;
constexpr int kO_NONBLOCK = 0x4, kO_APPEND = 0x8, kO_NOFOLLOW = 0x100, kO_CREAT = 0x200,
              kO_TRUNC = 0x400, kO_EXCL = 0x800, kO_DIRECTORY = 0x100000, kO_CLOEXEC = 0x01000000;

// fcntl's commands; the two flushes are Darwin's own.
constexpr int kF_GETFD = 1, kF_SETFD = 2, kFD_CLOEXEC = 1;
constexpr int kF_FULLFSYNC = 51, kF_BARRIERFSYNC = 85;

// access's modes, as Linux's.
constexpr int kF_OK = 0, kX_OK = 1, kW_OK = 2, kR_OK = 4;

// st_flags: the user and the system flags a Linux file's attributes match.
constexpr uint32_t kUF_NODUMP = 0x1, kUF_COMPRESSED = 0x20, kSF_IMMUTABLE = 0x20000,
                   kSF_APPEND = 0x40000;

// errno: 1-34 as Linux's but 11, then BSD's own numbering.
enum Errno {
    kEPERM = 1,
    kENOENT = 2,
    kESRCH = 3,
    kEINTR = 4,
    kEIO = 5,
    kENXIO = 6,
    kE2BIG = 7,
    kENOEXEC = 8,
    kEBADF = 9,
    kECHILD = 10,
    kEDEADLK = 11,
    kENOMEM = 12,
    kEACCES = 13,
    kEFAULT = 14,
    kENOTBLK = 15,
    kEBUSY = 16,
    kEEXIST = 17,
    kEXDEV = 18,
    kENODEV = 19,
    kENOTDIR = 20,
    kEISDIR = 21,
    kEINVAL = 22,
    kENFILE = 23,
    kEMFILE = 24,
    kENOTTY = 25,
    kETXTBSY = 26,
    kEFBIG = 27,
    kENOSPC = 28,
    kESPIPE = 29,
    kEROFS = 30,
    kEMLINK = 31,
    kEPIPE = 32,
    kEDOM = 33,
    kERANGE = 34,
    kEAGAIN = 35,
    kEINPROGRESS = 36,
    kEALREADY = 37,
    kENOTSOCK = 38,
    kEDESTADDRREQ = 39,
    kEMSGSIZE = 40,
    kEPROTOTYPE = 41,
    kENOPROTOOPT = 42,
    kEPROTONOSUPPORT = 43,
    kESOCKTNOSUPPORT = 44,
    kENOTSUP = 45,
    kEPFNOSUPPORT = 46,
    kEAFNOSUPPORT = 47,
    kEADDRINUSE = 48,
    kEADDRNOTAVAIL = 49,
    kENETDOWN = 50,
    kENETUNREACH = 51,
    kENETRESET = 52,
    kECONNABORTED = 53,
    kECONNRESET = 54,
    kENOBUFS = 55,
    kEISCONN = 56,
    kENOTCONN = 57,
    kESHUTDOWN = 58,
    kETOOMANYREFS = 59,
    kETIMEDOUT = 60,
    kECONNREFUSED = 61,
    kELOOP = 62,
    kENAMETOOLONG = 63,
    kEHOSTDOWN = 64,
    kEHOSTUNREACH = 65,
    kENOTEMPTY = 66,
    kEPROCLIM = 67,
    kEUSERS = 68,
    kEDQUOT = 69,
    kESTALE = 70,
    kEREMOTE = 71,
    kEBADRPC = 72,
    kERPCMISMATCH = 73,
    kEPROGUNAVAIL = 74,
    kEPROGMISMATCH = 75,
    kEPROCUNAVAIL = 76,
    kENOLCK = 77,
    kENOSYS = 78,
    kEFTYPE = 79,
    kEAUTH = 80,
    kENEEDAUTH = 81,
    kEPWROFF = 82,
    kEDEVERR = 83,
    kEOVERFLOW = 84,
    kEBADEXEC = 85,
    kEBADARCH = 86,
    kESHLIBVERS = 87,
    kEBADMACHO = 88,
    kECANCELED = 89,
    kEIDRM = 90,
    kENOMSG = 91,
    kEILSEQ = 92,
    kENOATTR = 93,
    kEBADMSG = 94,
    kEMULTIHOP = 95,
    kENODATA = 96,
    kENOLINK = 97,
    kENOSR = 98,
    kENOSTR = 99,
    kEPROTO = 100,
    kETIME = 101,
    kEOPNOTSUPP = 102,  // sockets only; Linux's is ENOTSUP's number
    kENOPOLICY = 103,
    kENOTRECOVERABLE = 104,
    kEOWNERDEAD = 105,
    kEQFULL = 106,
    kELAST = 106,
};

struct Timespec {
    time_t tv_sec;
    long tv_nsec;
};

// The 64-bit-inode record (x86_64's _fstat$INODE64, arm64's _fstat).
// glibc's x86-64 record is 144 bytes too: only the offsets tell them apart.
struct Stat {
    dev_t st_dev;
    mode_t st_mode;
    uint16_t st_nlink;
    uint64_t st_ino;
    uid_t st_uid;
    gid_t st_gid;
    dev_t st_rdev;
    Timespec st_atimespec;
    Timespec st_mtimespec;
    Timespec st_ctimespec;
    Timespec st_birthtimespec;
    off_t st_size;
    int64_t st_blocks;  // of 512 bytes
    int32_t st_blksize;
    uint32_t st_flags;
    uint32_t st_gen;
    int32_t st_lspare;
    int64_t st_qspare[2];
};

struct Passwd {
    char* pw_name;
    char* pw_passwd;
    uid_t pw_uid;
    gid_t pw_gid;
    time_t pw_change;
    char* pw_class;
    char* pw_gecos;
    char* pw_dir;
    char* pw_shell;
    time_t pw_expire;
};

}  // namespace darwin

#define DARWIN_OFFSET(type, field, offset) \
    static_assert(offsetof(darwin::type, field) == (offset), #type "::" #field)

static_assert(sizeof(long) == 8 && sizeof(void*) == 8, "Darwin's records are declared for LP64");
static_assert(sizeof(darwin::Timespec) == 16, "Timespec");

static_assert(sizeof(darwin::Stat) == 144, "Stat");
DARWIN_OFFSET(Stat, st_dev, 0);
DARWIN_OFFSET(Stat, st_mode, 4);
DARWIN_OFFSET(Stat, st_nlink, 6);
DARWIN_OFFSET(Stat, st_ino, 8);
DARWIN_OFFSET(Stat, st_uid, 16);
DARWIN_OFFSET(Stat, st_gid, 20);
DARWIN_OFFSET(Stat, st_rdev, 24);
DARWIN_OFFSET(Stat, st_atimespec, 32);
DARWIN_OFFSET(Stat, st_mtimespec, 48);
DARWIN_OFFSET(Stat, st_ctimespec, 64);
DARWIN_OFFSET(Stat, st_birthtimespec, 80);
DARWIN_OFFSET(Stat, st_size, 96);
DARWIN_OFFSET(Stat, st_blocks, 104);
DARWIN_OFFSET(Stat, st_blksize, 112);
DARWIN_OFFSET(Stat, st_flags, 116);
DARWIN_OFFSET(Stat, st_gen, 120);
DARWIN_OFFSET(Stat, st_lspare, 124);
DARWIN_OFFSET(Stat, st_qspare, 128);

static_assert(sizeof(darwin::Passwd) == 72, "Passwd");
DARWIN_OFFSET(Passwd, pw_name, 0);
DARWIN_OFFSET(Passwd, pw_passwd, 8);
DARWIN_OFFSET(Passwd, pw_uid, 16);
DARWIN_OFFSET(Passwd, pw_gid, 20);
DARWIN_OFFSET(Passwd, pw_change, 24);
DARWIN_OFFSET(Passwd, pw_class, 32);
DARWIN_OFFSET(Passwd, pw_gecos, 40);
DARWIN_OFFSET(Passwd, pw_dir, 48);
DARWIN_OFFSET(Passwd, pw_shell, 56);
DARWIN_OFFSET(Passwd, pw_expire, 64);
