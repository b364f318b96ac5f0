// Every call the plugin makes to the Unicode host, with copies of the records
// it passed as the host answered them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../../plugin/unicode/host/HostInterface.hpp"
#include "Recorder.hpp"

namespace hostsim {

struct UnicodeMenuItem {
    std::uint64_t flags = 0;
    bool hasText = false;
    std::string text;  // UTF-8
};

struct UnicodeMenuCall {
    bool hasId = false;
    unicode::Uuid id{};
    long long x = 0, y = 0, maxHeight = 0;
    std::uint64_t flags = 0;
    bool hasTitle = false, hasBottom = false, hasHelpTopic = false;
    std::string title, bottom, helpTopic;
    bool hasBreakKeys = false, hasBreakCode = false;
    std::vector<UnicodeMenuItem> items;
};

struct UnicodeDialogItem {
    unicode::FarDialogItem record{};  // as handed over; its pointers are the plugin's
    bool hasData = false;
    std::string data;  // UTF-8
    bool hasMask = false;
    std::string mask;
};

struct UnicodeDialogCall {
    bool hasId = false;
    unicode::Uuid id{};
    long long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool hasHelpTopic = false;
    std::string helpTopic;
    std::uint64_t flags = 0;
    bool hasProc = false;
    long long reserved = 0;
    std::vector<UnicodeDialogItem> items;
};

struct SettingsCall {
    void* handle = nullptr;
    long long location = 0;  // SCTL_CREATE's Param1
    std::size_t structSize = 0;
    unicode::Uuid guid{};  // SCTL_CREATE
    std::size_t root = 0;
    bool hasName = false;
    std::string name;
    int type = 0;
    std::uint64_t number = 0;
    std::string text;
    std::vector<std::uint8_t> data;
};

struct UnicodeCall {
    Service service = Service::EditorControl;
    bool hasPluginId = false;
    unicode::Uuid pluginId{};  // GetMsg, Menu, DialogInit, AdvControl
    int command = 0;  // EditorControl, AdvControl, SettingsControl, SendDlgMessage; GetMsg's number
    long long param1 = 0;
    long long editorId = 0;
    long long result = 0;
    bool nullParam = false;
    bool tooSmall = false;  // StructSize below what the host takes
    std::string text;       // GetMsg's answer, a dialog text read, a line read
    void* dialog = nullptr;
    unicode::EditorInfo info{};
    unicode::EditorSetPosition position{};
    unicode::EditorGetString string{};
    unicode::EditorColor color{};
    unicode::EditorDeleteColor deleteColor{};
    unicode::VersionInfo version{};
    UnicodeMenuCall menu;
    UnicodeDialogCall dialogCall;
    SettingsCall settings;
};

using UnicodeRecorder = CallLog<UnicodeCall>;

}  // namespace hostsim
