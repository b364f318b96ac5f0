#include "ProfileFolder.hpp"

#include "../../common/Text.hpp"
#include "CLibrary.hpp"

namespace far2l {

static bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// getpwuid_r's strings land here: no heap, and nothing shared with the host.
static char PasswdStrings[4096];

static const char* PasswdHome() {
    libc::Passwd entry;
    libc::Passwd* found = nullptr;
    int failed =
        libc::GetpwuidR(libc::Geteuid(), &entry, PasswdStrings, sizeof PasswdStrings, &found);
    // The strings are in PasswdStrings, which outlives the entry.
    return failed == 0 && found != nullptr ? found->pw_dir : nullptr;
}

// As the host: the password database's home while that folder is there
// (access, which the oldest glibc has; not stat), else $HOME.
static bool AppendHome(char* target, size_t size) {
    const char* home = PasswdHome();
    if (!IsAbsolute(home) || libc::Access(home, libc::FOk) != 0) home = libc::Getenv("HOME");
    return IsAbsolute(home) && AppendText(target, size, home) &&
           AppendText(target, size, "/.config/far2l");
}

bool FindProfileFolder(char* target, size_t size) {
    if (size == 0) return false;
    target[0] = 0;
    const char* identity = libc::Getenv("FARSETTINGS");
    const char* xdg = libc::Getenv("XDG_CONFIG_HOME");
    bool found;
    if (IsAbsolute(identity)) {
        found = AppendText(target, size, identity) && AppendText(target, size, "/.config");
    } else if (IsAbsolute(xdg)) {
        found = AppendText(target, size, xdg) && AppendText(target, size, "/far2l");
    } else {
        found = AppendHome(target, size);
    }
    if (found && identity != nullptr && identity[0] != 0 && !IsAbsolute(identity)) {
        found = AppendText(target, size, "/custom/") && AppendText(target, size, identity);
    }
    if (!found) target[0] = 0;
    return found;
}

}  // namespace far2l
