// A test's far2l personality with the real far2l edition loaded through its
// entry points, in a profile folder of the test's own: XDG_CONFIG_HOME points
// into a scratch folder and FARSETTINGS is unset while the test runs, so the
// plugin's settings file lands there and nowhere else.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Far2lHost.hpp"
#include "ScratchFolder.hpp"

namespace testing_far2l {

// The far2l edition: far2l/quorvantel.far-plug-wide beside the test program,
// or the file the build named for a test program of its own (the macOS
// bundle, QUORVANTEL_FAR2L_PLUGIN).
std::string Far2lPluginPath();
// standin-editor's options that load that file: --far2l for the one beside
// the program, else --plugin with its path.
std::vector<std::string> Far2lPluginOptions();

class Far2lPluginFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new host loads the plugin; the host before it is stopped first
    // (ExitFARW), as a restart of far2l does.
    void Load(hostsim::Far2lHostOptions options = {});
    void Start(hostsim::Far2lHostOptions options = {});
    // Writes the settings file, then starts.
    void StartWith(const std::string& settings, hostsim::Far2lHostOptions options = {});
    // Stops the running host, as far2l does at exit.
    void Stop();

    hostsim::Far2lHost& Host() {
        if (!host_) throw std::runtime_error("the far2l plugin was not loaded");
        return *host_;
    }
    bool Loaded() const { return host_ != nullptr; }

    // The profile far2l and the plugin find: $XDG_CONFIG_HOME/far2l/.
    std::string ProfileFolder() const;
    // <profile>/plugins/quorvantel/config.ini
    std::string SettingsPath() const;
    bool SettingsExist() const;
    std::string SettingsText() const;
    void WriteSettings(const std::string& bytes) const;

    testing_support::ScratchFolder scratch;

  private:
    std::optional<std::string> savedConfigHome_;
    std::optional<std::string> savedSettings_;
    std::unique_ptr<hostsim::Far2lHost> host_;
};

}  // namespace testing_far2l
