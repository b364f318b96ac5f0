/*
 * Ties the in-memory tree to a file on disk. UseFile loads the file under the state's lock and
 * remembers its path only once loading has worked; SaveToFile then rewrites the whole file from
 * the tree, and does nothing while no path is set. SaveToFile takes no lock itself, so it must run
 * inside Locked, while the other functions that touch the state lock for themselves and must not
 * be called from there.
 */
#include "RegistryFile.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "ExportFormat.hpp"
#include "FileAccess.hpp"
#include "State.hpp"

namespace registry {

void SaveToFile(State& state) {
    FileBacking& file = state.file;
    if (file.path.empty()) return;
    try {
        std::string text;
        std::string error;
        // The export is complete in memory before the disk is touched, so a name the format cannot
        // hold leaves the previous file as it was.
        if (!ExportText(*state.store.Root(), &text, &error) ||
            !ReplaceFile(file.path, text, &error)) {
            file.lastError = error;
            return;
        }
        file.lastError.clear();
    } catch (const std::bad_alloc&) {
        // The change itself is made; only its copy on disk is missing.
        file.lastError = "out of memory while writing " + file.path;
    }
}

bool UseFile(const std::string& path, std::string* problem) {
    std::string report;
    bool loaded = Locked([&](State& state) {
        // The old backing goes first. If loading fails, the path stays empty and later saves
        // cannot overwrite a file that could not be read.
        state.file = FileBacking{};
        state.store.Clear();
        if (path.empty()) {
            report = "no file name given";
            return false;
        }
        std::string text;
        std::string error;
        switch (ReadWholeFile(path, &text, &error)) {
            // A missing file is no error: the tree starts empty and the first save creates the
            // file.
            case ReadResult::Missing:
                break;
            case ReadResult::Failed:
                report = path + ": " + error;
                return false;
            case ReadResult::Read: {
                ImportProblem issue;
                if (!ImportText(text, state.store.Root(), &issue)) {
                    // ImportText keeps what it added before the malformed line, so the partial
                    // tree is dropped here.
                    state.store.Clear();
                    report = path + ":" + std::to_string(issue.line) + ": " + issue.what;
                    return false;
                }
                break;
            }
        }
        state.file.path = path;
        return true;
    });
    if (problem != nullptr) *problem = report;
    return loaded;
}

void StopUsingFile() {
    Locked([](State& state) { state.file = FileBacking{}; });
}

std::string DefaultFilePath() {
    // Relative values are invalid by the XDG rules and are ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path folder;
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == 0) {
            const passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] == 0) return std::string();
        folder = std::filesystem::path(home) / ".config";
    }
    // With HOME=/home/me and no usable XDG_CONFIG_HOME this gives
    // /home/me/.config/quorvantel/registry.reg.
    return (folder / "quorvantel" / "registry.reg").string();
}

std::string LastFileError() {
    return Locked([](State& state) { return state.file.lastError; });
}

}  // namespace registry
