// The far2l personality with the probe plugin loaded: the test holds the
// probe's controls and calls the host's services as a plugin would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Far2lHost.hpp"
#include "ProbePlugin.hpp"
#include "SharedLibrary.hpp"

namespace probe2l_test {

// A library of the probe folder beside the test program: "Probe2l" gives
// Probe2l.so there.
std::string ProbeLibrary(const std::string& name);

// What the probe does inside its entry points, for the test that sets it.
extern std::function<void(int event, void* param)> onEvent;
extern std::function<far2l::HANDLE(int openFrom, far2l::INT_PTR item)> onOpen;
extern std::function<int(int item)> onConfigure;

class Far2lProbeFixture : public ::testing::Test {
  protected:
    void SetUp() override { Hold(ProbeLibrary("Probe2l")); }
    void TearDown() override;

    // Opens the library for the test, so its controls can be set before the
    // host loads it (the same module: the same controls).
    void Hold(const std::string& path);
    // A new host loads the held library; false if it refuses.
    bool Load(hostsim::Far2lHostOptions options = {});
    // Loads and starts, asserting that the host takes the probe.
    void Start(hostsim::Far2lHostOptions options = {});

    hostsim::Far2lHost& Host() { return *host_; }
    const far2l::PluginStartupInfo& Services() { return host_->StartupRecord(); }
    int Control(int command, void* param) { return Services().EditorControl(command, param); }

    Far2lProbeControls* controls = nullptr;
    std::string path;

  private:
    hostsim::SharedLibrary held_;
    std::unique_ptr<hostsim::Far2lHost> host_;
};

far2l::EditorColor ColorRecord(int line, int start, int end, int color);
far2l::EditorTrueColor TrueColorRecord(int line, int start, int end, int color,
                                       far2l::EditorTrueColorPart fore,
                                       far2l::EditorTrueColorPart back);

}  // namespace probe2l_test
