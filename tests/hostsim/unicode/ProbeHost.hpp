// The Unicode personality with the probe plugin loaded: the test holds the
// probe's controls and calls the host's services as a plugin would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ProbePlugin.hpp"
#include "SharedLibrary.hpp"
#include "UnicodeHost.hpp"

namespace probe_test {

// A library of the probe folder beside the test program: "ProbeW" gives
// ProbeW.dll or ProbeW.so there.
std::string ProbeLibrary(const std::string& name);

// What the probe does inside its entry points, for the test that sets it.
extern std::function<void(const unicode::ProcessEditorEventInfo&)> onEvent;
extern std::function<void*(const unicode::OpenInfo&)> onOpen;

class ProbeFixture : public ::testing::Test {
  protected:
    void SetUp() override { Hold(ProbeLibrary("ProbeW")); }
    void TearDown() override;

    // Opens the library for the test, so its controls can be set before the
    // host loads it (the same module: the same controls).
    void Hold(const std::string& path);
    // A new host loads the held library; false if it refuses.
    bool Load(hostsim::UnicodeHostOptions options = {});
    // Loads and starts, asserting that the host takes the probe.
    void Start(hostsim::UnicodeHostOptions options = {});

    hostsim::UnicodeHost& Host() { return *host_; }
    const unicode::PluginStartupInfo& Services() { return host_->StartupRecord(); }
    // EditorControl on the current window.
    intptr_t Control(int command, void* param) {
        return Services().EditorControl(unicode::CURRENT_EDITOR, command, 0, param);
    }

    ProbeControls* controls = nullptr;
    std::string path;

  private:
    hostsim::SharedLibrary held_;
    std::unique_ptr<hostsim::UnicodeHost> host_;
};

// A solid block of palette color `color`, as the plugin paints a mark.
unicode::FarColor Solid(int color);
unicode::EditorColor ColorRecord(intptr_t line, intptr_t start, intptr_t end,
                                 const unicode::Uuid& owner, uintptr_t priority = 0,
                                 uint64_t flags = 0, unicode::FarColor color = Solid(4));

const unicode::Uuid kOtherOwner = {0xA1B2C3D4, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

}  // namespace probe_test
