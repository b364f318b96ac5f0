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
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder, ignored);
}

// Made once per process, in the folder TMPDIR names (scripts/fuzz points it
// at a tmpfs): the settings file is written and read on every input.
void MakeScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvantel-fuzz-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) Broken("cannot make a scratch folder in " + pattern);
    scratchFolder = pattern;
    std::atexit(RemoveScratch);
    BeforeAbort(RemoveScratch);
    settingsPath = scratchFolder + kFileName;
    std::filesystem::create_directories(std::filesystem::path(settingsPath).parent_path());
    setenv("XDG_CONFIG_HOME", scratchFolder.c_str(), 1);
    unsetenv("FARSETTINGS");
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line without blanks at its start, blanks and CRs at its end.
void Trim(std::string_view line, std::size_t& start, std::size_t& end) {
    start = 0;
    end = line.size();
    while (start < end && IsBlank(line[start])) ++start;
    while (end > start && (IsBlank(line[end - 1]) || line[end - 1] == '\r')) --end;
}

// Whether the line is a section header; `name` is what it names.
bool IsHeader(std::string_view line, std::string_view& name) {
    std::size_t start, end;
    Trim(line, start, end);
    if (end - start < 2 || line[start] != '[' || line[end - 1] != ']') return false;
    name = line.substr(start + 1, end - start - 2);
    return true;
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
    const int file = open(settingsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Expect(file >= 0, "cannot write ", settingsPath);
    while (!bytes.empty()) {
        const ssize_t put = write(file, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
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

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

SettingLine FindSetting(const std::vector<std::string_view>& lines, std::string_view key) {
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (IsHeader(lines[i], name)) {
            inSection = name == "Settings";
            continue;
        }
        if (!inSection) continue;
        std::size_t start, end;
        Trim(lines[i], start, end);
        const std::size_t equals = lines[i].substr(0, end).find('=', start);
        if (equals == std::string_view::npos) continue;
        std::size_t keyEnd = equals;
        while (keyEnd > start && IsBlank(lines[i][keyEnd - 1])) --keyEnd;
        if (lines[i].substr(start, keyEnd - start) != key) continue;
        std::size_t valueStart = equals + 1;
        while (valueStart < end && IsBlank(lines[i][valueStart])) ++valueStart;
        return SettingLine{true, i, valueStart, end};
    }
    return SettingLine{};
}

std::size_t FirstSettingsHeader(const std::vector<std::string_view>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (IsHeader(lines[i], name) && name == "Settings") return i;
    }
    return lines.size();
}

int SettingNumber(const std::vector<std::string_view>& lines, const SettingLine& setting,
                  int lowest, int highest) {
    if (!setting.found) return -1;
    const std::string_view value =
        lines[setting.line].substr(setting.start, setting.end - setting.start);
    // Two digits at most: 1 to 15 has no longer spelling.
    if (value.empty() || value.size() > 2 || (value.size() == 2 && value[0] == '0')) return -1;
    int number = 0;
    for (char digit : value) {
        if (digit < '0' || digit > '9') return -1;
        number = number * 10 + (digit - '0');
    }
    return number >= lowest && number <= highest ? number : -1;
}

void ExpectStoredSettings(int enable, int color) {
    std::string text;
    Expect(ReadFar2lSettings(text), "the settings file is missing");
    const std::vector<std::string_view> lines = SplitLines(text);
    const int storedEnable = SettingNumber(lines, FindSetting(lines, "Enable"), 0, 1);
    const int storedColor = SettingNumber(lines, FindSetting(lines, "Color"), 1, 15);
    Expect(storedEnable == enable, "stored Enable is ", storedEnable, ", expected ", enable);
    Expect(storedColor == color, "stored Color is ", storedColor, ", expected ", color);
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
