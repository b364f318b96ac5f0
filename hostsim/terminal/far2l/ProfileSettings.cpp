/*
 * Finds the far2l edition's config.ini through the environment, tells whether it is usable, puts
 * the start values into it and reads back what it holds. Checking, storing and reading back share
 * ReadSettings, so they agree on which files count as readable. UseConfigHome changes the
 * environment that Far2lSettingsPath searches, so it has to come first.
 */
#include "ProfileSettings.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "../../plugin/common/SettingsRules.hpp"
#include "../../plugin/far2l/settings/IniText.hpp"
#include "../../plugin/far2l/settings/ProfileFolder.hpp"
#include "FileReplace.hpp"

namespace standin {

namespace {

// The plugin's own bound: a larger file it treats as unreadable.
constexpr std::size_t kPluginReadLimit = 16384;

// A missing file succeeds with empty text, which lets the store below create it. A size of exactly
// 16384 bytes passes, 16385 is refused. Callers use the text only after true.
bool ReadSettings(const std::string& path, std::string& text, std::string& problem) {
    std::string why;
    switch (registry::ReadWholeFile(path, &text, &why)) {
        case registry::ReadResult::Missing:
            text.clear();
            return true;
        case registry::ReadResult::Failed:
            problem = path + ": " + why;
            return false;
        case registry::ReadResult::Read:
            break;
    }
    if (text.size() > kPluginReadLimit) {
        problem = path + ": larger than the " + std::to_string(kPluginReadLimit) +
                  " bytes the plugin reads";
        return false;
    }
    return true;
}

}  // namespace

std::string Far2lSettingsPath() {
    std::vector<char> folder(4096);
    if (!far2l::FindProfileFolder(folder.data(), folder.size())) return "";
    return std::string(folder.data()) + "/plugins/quorvantel/config.ini";
}

void UseConfigHome(const std::string& home) {
    std::error_code failed;
    // The error code overload does not throw; if the path cannot be made absolute, the home is
    // passed on as given. The final 1 makes setenv replace a value already set.
    const std::filesystem::path absolute = std::filesystem::absolute(home, failed);
    setenv("XDG_CONFIG_HOME", failed ? home.c_str() : absolute.c_str(), 1);
    unsetenv("FARSETTINGS");
}

std::string SettingsFileProblem(const std::string& path) {
    std::string text;
    std::string problem;
    // The result can be dropped, because the problem stays empty exactly when the read succeeds.
    ReadSettings(path, text, problem);
    return problem;
}

bool StoreFar2lStartSettings(const std::string& path, std::optional<int> enable,
                             std::optional<int> color, std::string& problem) {
    std::string text;
    if (!ReadSettings(path, text, problem)) return false;
    std::vector<far2l::IniSetting> settings;
    if (enable) settings.push_back({"Enable", *enable});
    if (color) settings.push_back({"Color", *color});
    // With neither value given the file is not rewritten, nor created if missing, yet a read
    // problem has already been reported above.
    if (settings.empty()) return true;
    // Room for both lines and a section header of their own.
    std::vector<char> written(text.size() + 64);
    const std::size_t length =
        far2l::WriteIniValues(text.data(), text.size(), "Settings", settings.data(),
                              static_cast<int>(settings.size()), written.data(), written.size());
    // Zero length means nothing usable was written to the buffer, so the function stops before the
    // file is replaced.
    if (length == 0) {
        problem = path + ": the values do not fit";
        return false;
    }
    // As far2l and the plugin write it: a config.ini that is a link (a dotfile
    // manager's) is replaced at its target and stays a link.
    std::error_code unresolved;
    // Resolving fails for a file that does not exist yet; the path is then used as given.
    const std::filesystem::path target = std::filesystem::canonical(path, unresolved);
    std::string why;
    if (!registry::ReplaceFile(unresolved ? path : target.string(),
                               std::string(written.data(), length), &why)) {
        problem = why;
        return false;
    }
    return true;
}

// Both values start at -1, so an early return reports neither as held. The start macro's report
// calls this before and after the call and compares the pairs.
void StoredFar2lValues(const std::string& path, int& enable, int& color) {
    enable = -1;
    color = -1;
    std::string text;
    std::string problem;
    if (path.empty() || !ReadSettings(path, text, problem)) return;
    const char* bytes = text.data();
    const std::size_t size = text.size();
    // An Enable of 2 is outside 0 to 1 and so counts as not validly held.
    enable = far2l::ReadIniNumber(bytes, size,
                                  far2l::FindIniValue(bytes, size, "Settings", "Enable"), 0, 1);
    color = far2l::ReadIniNumber(bytes, size, far2l::FindIniValue(bytes, size, "Settings", "Color"),
                                 ColorLowest, ColorHighest);
}

}  // namespace standin
