// Every call the plugin makes to far2l, with copies of the records it passed
// as the host answered them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../../plugin/far2l/host/HostInterface.hpp"
#include "Recorder.hpp"

namespace hostsim {

struct Far2lMenuItem {
    bool hasText = false;
    std::string text;  // UTF-8
    int selected = 0, checked = 0, separator = 0;
};

struct Far2lMenuCall {
    int x = 0, y = 0, maxHeight = 0;
    unsigned flags = 0;
    bool hasTitle = false, hasBottom = false, hasHelpTopic = false;
    std::string title, bottom, helpTopic;
    bool hasBreakKeys = false, hasBreakCode = false;
    std::vector<Far2lMenuItem> items;
};

struct Far2lDialogItem {
    far2l::FarDialogItem record{};  // as handed over; its pointers are the plugin's
    bool hasData = false;
    std::string data;  // UTF-8
    bool hasMask = false;
    std::string mask;
};

struct Far2lDialogCall {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool hasHelpTopic = false;
    std::string helpTopic;
    unsigned reserved = 0, flags = 0;
    bool hasProc = false;
    far2l::FARWINDOWPROC proc = nullptr;  // the plugin's, as handed over
    long long param = 0;
    std::vector<Far2lDialogItem> items;
};

struct Far2lCall {
    Service service = Service::EditorControl;
    intptr_t module = 0;  // GetMsg, Menu, DialogInit, AdvControl
    int command = 0;      // EditorControl, AdvControl, SendDlgMessage; GetMsg's number
    long long param1 = 0;
    long long result = 0;
    bool nullParam = false;
    int editorId = 0;   // the editor an EditorControl call acted on, 0 for none
    bool memo = false;  // that editor was a dialog's memo editor
    std::string text;   // GetMsg's answer, a dialog text read, a line read
    void* dialog = nullptr;
    far2l::EditorInfo info{};
    far2l::EditorGetString string{};
    far2l::EditorSetPosition position{};
    far2l::EditorTrueColor color{};  // ECTL_ADDCOLOR and ECTL_GETCOLOR fill its Base alone
    Far2lMenuCall menu;
    Far2lDialogCall dialogCall;
};

using Far2lRecorder = CallLog<Far2lCall>;

}  // namespace hostsim
