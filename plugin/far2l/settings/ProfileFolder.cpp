/*
 * Builds the folder path in the caller's buffer from a base taken from the environment or the
 * password database, then appends any relative profile name; a failed append fails the whole
 * lookup.
 */
#include "ProfileFolder.hpp"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include "../../common/Text.hpp"

namespace far2l {

static bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// getpwuid_r's strings land here: no heap, and nothing shared with the host.
static char PasswdStrings[4096];

static bool AppendHome(char* target, size_t size) {
    passwd entry;
    passwd* found = nullptr;
    // A zero return with a null result means the user has no entry, so both are tested. pw_dir
    // points into PasswdStrings and is copied at once.
    if (getpwuid_r(getuid(), &entry, PasswdStrings, sizeof PasswdStrings, &found) != 0 ||
        found == nullptr || !IsAbsolute(found->pw_dir)) {
        return false;
    }
    return AppendText(target, size, found->pw_dir) && AppendText(target, size, "/.config/far2l");
}

bool FindProfileFolder(char* target, size_t size) {
    if (size == 0) return false;
    target[0] = 0;
    const char* identity = getenv("FARSETTINGS");
    const char* xdg = getenv("XDG_CONFIG_HOME");
    bool found;
    if (IsAbsolute(identity)) {
        found = AppendText(target, size, identity) && AppendText(target, size, "/.config");
    } else if (IsAbsolute(xdg)) {
        found = AppendText(target, size, xdg) && AppendText(target, size, "/far2l");
    } else {
        found = AppendHome(target, size);
    }
    // With FARSETTINGS "work" and XDG_CONFIG_HOME "/cfg", the base "/cfg/far2l" becomes
    // "/cfg/far2l/custom/work".
    if (found && identity != nullptr && identity[0] != 0 && !IsAbsolute(identity)) {
        found = AppendText(target, size, "/custom/") && AppendText(target, size, identity);
    }
    // An append that did not fit leaves a cut path behind; emptied so it cannot pass for a folder.
    if (!found) target[0] = 0;
    return found;
}

}  // namespace far2l
