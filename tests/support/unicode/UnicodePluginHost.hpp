// A test's Unicode personality with the real Unicode edition loaded through
// its entry points, and the settings store kept across restarts of the host.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "UnicodeHost.hpp"

namespace testing_unicode {

// The Unicode edition's library: unicode/ beside the test program, or the one
// the build names (the ARM64 DLL).
std::string UnicodePluginPath();

// The plugin's GUIDs, fixed once: macros and the settings store name the
// plugin's, the host its entries', its menu's and its dialog's.
const unicode::Uuid kPluginGuid = {
    0xB616A7D0, 0x3001, 0x41E9, {0x9E, 0x17, 0x0B, 0xB7, 0x38, 0x5C, 0x9E, 0xAC}};
const unicode::Uuid kMenuEntryGuid = {
    0x82B6C324, 0x9266, 0x4E04, {0xB9, 0x43, 0x3B, 0xA5, 0x04, 0x51, 0xA2, 0xA9}};
const unicode::Uuid kConfigEntryGuid = {
    0xFCFD76B3, 0xBD60, 0x4EF8, {0xAE, 0xFA, 0x5A, 0xB0, 0x3F, 0xF1, 0x5E, 0x9F}};
const unicode::Uuid kMenuGuid = {
    0x09965DF8, 0x697E, 0x4874, {0x88, 0x15, 0x2F, 0x85, 0x8C, 0x91, 0x63, 0x17}};
const unicode::Uuid kDialogGuid = {
    0x4AC2592F, 0x2C3C, 0x4140, {0xB1, 0x5C, 0x3B, 0x8E, 0x40, 0x49, 0x6B, 0x5E}};

class UnicodePluginFixture : public ::testing::Test {
  protected:
    // A new host loads the plugin; the store the old host held goes over.
    void Load(hostsim::UnicodeHostOptions options = {});
    void Start(hostsim::UnicodeHostOptions options = {});
    // Stores the two settings as 64-bit numbers, then starts.
    void StartWith(std::uint64_t enable, std::uint64_t color);

    hostsim::UnicodeHost& Host() {
        if (!host_) throw std::runtime_error("the Unicode plugin was not loaded");
        return *host_;
    }
    bool Loaded() const { return host_ != nullptr; }
    // The store as the running host has it, or as the next one will.
    hostsim::SettingsStore& Store() { return host_ ? host_->Settings() : store_; }
    void Put(const std::string& name, hostsim::StoredSetting value) {
        Store().Put(kPluginGuid, name, std::move(value));
    }
    // The stored number, or -1 when the value is missing or no number.
    long long StoredNumber(const std::string& name);

  private:
    hostsim::SettingsStore store_;
    std::unique_ptr<hostsim::UnicodeHost> host_;
};

}  // namespace testing_unicode
