// A test's stand-in host with the real plugin library loaded through its entry
// points, below a registry root of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnsiHost.hpp"
#include "TestRegistry.hpp"

namespace testing_host {

// Texts for GetMsg, numbered as the plugin's message file.
std::vector<std::string> TestMessages();

// The plugin library beside the test program.
std::string PluginPath();

class PluginFixture : public ::testing::Test {
  protected:
    // Loads the plugin into a new host (the old one, if any, goes first).
    void Load(const std::string& rootKey);
    void Load() { Load(root.RootKey()); }
    // Loads and starts: the settings are read at once.
    void Start(const std::string& rootKey);
    void Start() { Start(root.RootKey()); }

    // Stores the two settings, then starts.
    void StartWith(int enable, int color);

    hostsim::Host& Host() {
        if (!host_) throw std::runtime_error("the plugin was not loaded");
        return *host_;
    }
    std::string SettingsKey() const { return root.PluginKey(); }
    testing_registry::StoredValue Stored(const std::string& name) const {
        return testing_registry::ReadValue(root.PluginKey(), name);
    }

    testing_registry::ScratchRoot root;

  private:
    std::unique_ptr<hostsim::Host> host_;
};

}  // namespace testing_host
