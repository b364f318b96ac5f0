/*
 * Runs the far2l plugin in one host at a time, against a settings file below a scratch folder. The
 * environment is redirected before the first host is made and put back after the last has stopped.
 * Starting goes through loading, and loading first stops the host before it.
 */
#include "Far2lPluginHost.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PluginLibrary.hpp"

namespace testing_far2l {

namespace {

// An unset variable gives nullopt and an empty one an empty string, so Restore can tell them
// apart. The copy is needed because a later setenv may invalidate getenv's pointer.
std::optional<std::string> Variable(const char* name) {
    const char* value = getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

}  // namespace

std::string Far2lPluginPath() {
#ifdef QUORVANTEL_FAR2L_PLUGIN
    return QUORVANTEL_FAR2L_PLUGIN;
#else
    return hostsim::ExecutableFolder() + "far2l/quorvantel.far-plug-wide";
#endif
}

std::vector<std::string> Far2lPluginOptions() {
#ifdef QUORVANTEL_FAR2L_PLUGIN
    return {"--plugin", QUORVANTEL_FAR2L_PLUGIN};
#else
    return {"--far2l"};
#endif
}

void Far2lPluginFixture::SetUp() {
    savedConfigHome_ = Variable("XDG_CONFIG_HOME");
    savedSettings_ = Variable("FARSETTINGS");
    // The scratch folder's path is absolute, as far2l wants it to be.
    setenv("XDG_CONFIG_HOME", scratch.Path("config").c_str(), 1);
    unsetenv("FARSETTINGS");
}

void Far2lPluginFixture::TearDown() {
    // The host must exit while the variables still point into the scratch folder, or its last
    // writes could land in the user's own profile.
    Stop();
    Restore("XDG_CONFIG_HOME", savedConfigHome_);
    Restore("FARSETTINGS", savedSettings_);
}

void Far2lPluginFixture::Stop() {
    // Without a host both steps do nothing, so a test may stop the host itself before TearDown
    // does.
    if (host_) host_->Exit();
    host_.reset();
}

void Far2lPluginFixture::Load(hostsim::Far2lHostOptions options) {
    Stop();
    host_ = std::make_unique<hostsim::Far2lHost>(std::move(options));
    ASSERT_TRUE(host_->Load(Far2lPluginPath())) << host_->Error();
}

void Far2lPluginFixture::Start(hostsim::Far2lHostOptions options) {
    Load(std::move(options));
    host_->Start();
}

void Far2lPluginFixture::StartWith(const std::string& settings, hostsim::Far2lHostOptions options) {
    // The host before stops first: its plugin writes its values at exit.
    Stop();
    WriteSettings(settings);
    Start(std::move(options));
}

// Keeps its trailing slash, because SettingsPath appends to it directly.
std::string Far2lPluginFixture::ProfileFolder() const { return scratch.Path("config/far2l/"); }

std::string Far2lPluginFixture::SettingsPath() const {
    return ProfileFolder() + "plugins/quorvantel/config.ini";
}

bool Far2lPluginFixture::SettingsExist() const { return std::filesystem::exists(SettingsPath()); }

std::string Far2lPluginFixture::SettingsText() const {
    std::ifstream file(SettingsPath(), std::ios::binary);
    // A missing file also reads as an empty string; SettingsExist tells the two apart.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Far2lPluginFixture::WriteSettings(const std::string& bytes) const {
    // Opening the stream creates no folders, and a new scratch profile lacks them.
    std::filesystem::create_directories(std::filesystem::path(SettingsPath()).parent_path());
    std::ofstream file(SettingsPath(), std::ios::binary | std::ios::trunc);
    file << bytes;
}

}  // namespace testing_far2l
