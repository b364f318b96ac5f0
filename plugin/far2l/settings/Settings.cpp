#include "Settings.hpp"

#include "../../common/Decimal.hpp"
#include "../../common/SettingsRules.hpp"
#include "../../common/Text.hpp"
#include "CLibrary.hpp"
#include "FileMode.hpp"
#include "IniText.hpp"
#include "ProfileFolder.hpp"

namespace far2l {

int Enable = EnableDefault;
int Color = ColorDefault;

// A file larger than this is not one this plugin wrote: it is treated as
// unreadable and never rewritten. One byte more is read to tell.
const size_t SettingsFileCapacity = 16384;
static char FileText[SettingsFileCapacity + 1];
// Room for the values and a section of our own added to a full file.
static char NewText[SettingsFileCapacity + 256];

const size_t PathCapacity = 4096;
static char FolderPath[PathCapacity];
static char FilePath[PathCapacity];
// What a write replaces: the file, or the target of a config.ini that is a link.
static char TargetPath[PathCapacity];
static char TempPath[PathCapacity];

static const char Section[] = "Settings";
static const char EnableKey[] = "Enable";
static const char ColorKey[] = "Color";

enum FileState { FileRead, FileMissing, FileUnreadable };

static bool MakePaths() {
    return FindProfileFolder(FolderPath, PathCapacity) &&
           AppendText(FolderPath, PathCapacity, "/plugins/quorvantel") &&
           CopyText(FilePath, PathCapacity, FolderPath) &&
           AppendText(FilePath, PathCapacity, "/config.ini");
}

// As the host keeps its own files: a link (a dotfile manager's) is written
// through to its target and stays a link, the temporary file beside the
// target so that the rename stays on its file system. Where realpath fails
// (no file yet, a dangling link) the path itself is replaced.
static void FindTarget() {
    if (libc::Realpath(FilePath, TargetPath) == nullptr)
        CopyText(TargetPath, PathCapacity, FilePath);
}

// "<target>.tmp<pid>-<n>", as the host numbers its own: a crash may have left
// the file of an earlier process that had this pid (after a restart, say),
// which is passed over for the next number, never opened: O_EXCL, since it
// may be someone else's.
const int TempFileAttempts = 8;

static int OpenTempFile(int mode) {
    char pid[12];
    FormatDecimal(pid, sizeof pid, static_cast<int32_t>(libc::Getpid()));
    for (int attempt = 0; attempt < TempFileAttempts; ++attempt) {
        char number[12];
        FormatDecimal(number, sizeof number, attempt);
        if (!CopyText(TempPath, PathCapacity, TargetPath) ||
            !AppendText(TempPath, PathCapacity, ".tmp") ||
            !AppendText(TempPath, PathCapacity, pid) || !AppendText(TempPath, PathCapacity, "-") ||
            !AppendText(TempPath, PathCapacity, number)) {
            return -1;
        }
        int file =
            libc::Open(TempPath, libc::OWronly | libc::OCreat | libc::OExcl | libc::OCloexec, mode);
        if (file >= 0 || libc::LastError() != libc::Eexist) return file;
    }
    return -1;
}

// `mode` gets the file's st_mode when it is read and asked for, else stays.
static FileState ReadSettingsFile(size_t* length, int* mode = nullptr) {
    int file = libc::Open(FilePath, libc::ORdonly | libc::OCloexec);
    if (file < 0) return libc::LastError() == libc::Enoent ? FileMissing : FileUnreadable;
    int found = mode != nullptr ? FileMode(file) : -1;
    if (found >= 0) *mode = found;
    size_t used = 0;
    bool failed = false;
    while (used < sizeof FileText) {
        libc::Ssize got = libc::Read(file, FileText + used, sizeof FileText - used);
        if (got < 0 && libc::LastError() == libc::Eintr) continue;
        if (got < 0) failed = true;
        if (got <= 0) break;
        used += static_cast<size_t>(got);
    }
    libc::Close(file);
    if (failed || used > SettingsFileCapacity) return FileUnreadable;
    *length = used;
    return FileRead;
}

// Each folder of the path from the top, as needed; one that exists is fine.
static bool MakeFolders(char* path) {
    for (char* at = path + 1; *at != 0; ++at) {
        if (*at != '/') continue;
        *at = 0;
        libc::Mkdir(path, 0777);
        *at = '/';
    }
    return libc::Mkdir(path, 0777) == 0 || libc::LastError() == libc::Eexist;
}

static bool WriteAll(int file, const char* text, size_t length) {
    while (length > 0) {
        libc::Ssize put = libc::Write(file, text, length);
        if (put < 0 && libc::LastError() == libc::Eintr) continue;
        if (put <= 0) return false;
        text += put;
        length -= static_cast<size_t>(put);
    }
    return true;
}

// Read again just before: the other lines are kept as they are now. Written
// beside it and renamed over it, so a crash leaves the old file or the new.
static void WriteSettingsFile() {
    if (!MakePaths()) return;
    size_t length = 0;
    // A new file gets 0600 less the umask.
    int mode = 0;
    if (ReadSettingsFile(&length, &mode) == FileUnreadable) return;
    const IniSetting settings[2] = {{EnableKey, Enable}, {ColorKey, Color}};
    size_t newLength =
        WriteIniValues(FileText, length, Section, settings, 2, NewText, sizeof NewText);
    if (newLength == 0 || !MakeFolders(FolderPath)) return;
    FindTarget();
    // The host's own mode: the old one, at least readable and writable by
    // the user, no special bits; the umask applies.
    int file = OpenTempFile((mode | 0600) & 0777);
    if (file < 0) return;
    bool written = WriteAll(file, NewText, newLength) && libc::Fsync(file) == 0;
    if (libc::Close(file) != 0) written = false;
    if (!written || libc::Rename(TempPath, TargetPath) != 0) libc::Unlink(TempPath);
}

void LoadSettings() {
    Enable = EnableDefault;
    Color = ColorDefault;
    if (!MakePaths()) return;
    size_t length = 0;
    FileState state = ReadSettingsFile(&length);
    if (state == FileUnreadable) return;
    bool repaired = true;
    if (state == FileRead) {
        int enable = ReadIniNumber(FileText, length,
                                   FindIniValue(FileText, length, Section, EnableKey), 0, 1);
        int color =
            ReadIniNumber(FileText, length, FindIniValue(FileText, length, Section, ColorKey),
                          ColorLowest, ColorHighest);
        repaired = enable < 0 || color < 0;
        if (enable >= 0) Enable = enable;
        if (color >= 0) Color = color;
    }
    if (repaired) WriteSettingsFile();
}

void SaveSettings() { WriteSettingsFile(); }

}  // namespace far2l
