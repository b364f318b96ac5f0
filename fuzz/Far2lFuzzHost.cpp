#include "Far2lFuzzHost.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "PluginLibrary.hpp"

namespace fuzzing {

namespace {

const char kFileName[] = "/far2l/plugins/quorvantel/config.ini";
std::string scratchFolder;
std::string settingsPath;

void RemoveScratch() {
    // With an error_code a failed removal is reported there and ignored; a filesystem exception
    // leaving an exit handler would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder, ignored);
}

// Made once per process, in the folder TMPDIR names (scripts/fuzz points it
// at a tmpfs): the settings file is written and read on every input.
void MakeScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvantel-fuzz-XXXXXX");
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) Broken("cannot make a scratch folder in " + pattern);
    scratchFolder = pattern;
    // Both registrations are needed, since abort does not run atexit handlers.
    std::atexit(RemoveScratch);
    BeforeAbort(RemoveScratch);
    settingsPath = scratchFolder + kFileName;
    std::filesystem::create_directories(std::filesystem::path(settingsPath).parent_path());
    // Set before SharedFar2lHost loads the plugin; the final 1 replaces a value inherited from the
    // caller.
    setenv("XDG_CONFIG_HOME", scratchFolder.c_str(), 1);
    unsetenv("FARSETTINGS");
}

}  // namespace

hostsim::Far2lHost& SharedFar2lHost() {
    static std::unique_ptr<hostsim::Far2lHost> host;
    if (!host) {
        MakeScratch();
        host = std::make_unique<hostsim::Far2lHost>();
        const std::string path = hostsim::ExecutableFolder() + "far2l/quorvantel.far-plug-wide";
        if (!host->Load(path)) Broken("cannot load the far2l edition: " + host->Error());
        // The calls are not kept: a whole run's would fill the memory.
        host->SetRecording(false);
    }
    return *host;
}

void WriteFar2lSettings(std::string_view bytes) {
    // O_TRUNC matters when the new text is shorter: the tail of the previous input's file would
    // otherwise remain.
    const int file = open(settingsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Expect(file >= 0, "cannot write ", settingsPath);
    while (!bytes.empty()) {
        const ssize_t put = write(file, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure too, because `bytes` would never shrink and the
        // loop would not end.
        Expect(put > 0, "cannot write ", settingsPath);
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    close(file);
}

void StartFar2lFrom(std::string_view settings) {
    WriteFar2lSettings(settings);
    SharedFar2lHost().Start();
}

bool ReadFar2lSettings(std::string& bytes) {
    bytes.clear();
    const int file = open(settingsPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    char buffer[8192];
    for (;;) {
        const ssize_t got = read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        Expect(got >= 0, "cannot read ", settingsPath);
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(file);
    return true;
}

void ExpectStoredSettings(int enable, int color) {
    std::string text;
    Expect(ReadFar2lSettings(text), "the settings file is missing");
    const RuledSettings stored = ReadByRules(text);
    Expect(stored.read[0] == enable, "stored Enable is ", stored.read[0], ", expected ", enable);
    Expect(stored.read[1] == color, "stored Color is ", stored.read[1], ", expected ", color);
}

void ExpectFar2lMarksIn(const hostsim::Editor& editor, bool enable, int color) {
    // Palette color on itself, as the 16-color attribute.
    ExpectMarkAtEachEnd(editor, enable, color, [&](const hostsim::ColorRange& mark) {
        return (mark.color & 0xFFFF) == color * 0x11;
    });
}

void ExpectFar2lMarks(bool enable, int color) {
    hostsim::Far2lHost& host = SharedFar2lHost();
    // A window of its own: far2l keeps ranges until removed, and this one has none.
    hostsim::Editor& editor = host.OpenEditor({"first line", "", "third   "}, 40, 3);
    const int id = editor.Id();
    host.Redraw();
    ExpectFar2lMarksIn(editor, enable, color);
    host.CloseEditor(id);
}

}  // namespace fuzzing

// The plugin is loaded before the first input, so libFuzzer counts its
// coverage from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::SharedFar2lHost();
    return 0;
}
