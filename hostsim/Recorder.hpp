// Every service call the plugin makes, with copies of the records it passed,
// as the host answered them.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "../plugin/ansi/host/HostInterface.hpp"

namespace hostsim {

enum class Service {
    GetMsg,
    Menu,
    Dialog,
    EditorControl,
    // The Unicode host's others.
    DialogInit,
    DialogRun,
    SendDlgMessage,
    DialogFree,
    AdvControl,
    SettingsControl,
};

struct MenuCall {
    int x = 0, y = 0, maxHeight = 0;
    unsigned flags = 0;
    bool hasTitle = false, hasBottom = false, hasHelpTopic = false;
    std::string title, bottom, helpTopic;
    bool hasBreakKeys = false, hasBreakCode = false;
    std::vector<FarMenuItem> items;
};

struct DialogCall {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool hasHelpTopic = false;
    std::string helpTopic;
    std::vector<FarDialogItem> items;  // as the plugin handed them over
    std::vector<std::string> masks;    // texts behind the Mask of masked fields
};

struct Call {
    Service service = Service::EditorControl;
    int module = 0;   // GetMsg, Menu, Dialog
    int command = 0;  // EditorControl command, GetMsg message number
    int result = 0;
    bool nullParam = false;
    EditorInfo info{};
    EditorSetPosition position{};
    EditorGetString string{};
    EditorColor color{};
    MenuCall menu;
    DialogCall dialog;
};

// The calls of one personality, in the order made.
template <typename CallType>
class CallLog {
  public:
    void Add(CallType call) { calls_.push_back(std::move(call)); }
    void Clear() { calls_.clear(); }
    const std::vector<CallType>& Calls() const { return calls_; }
    std::size_t Size() const { return calls_.size(); }
    const CallType& operator[](std::size_t index) const { return calls_.at(index); }

    std::vector<CallType> Of(Service service) const {
        std::vector<CallType> calls;
        std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(calls),
                     [&](const CallType& call) { return call.service == service; });
        return calls;
    }
    // Editor-control calls alone, and how many had a given command.
    std::vector<CallType> EditorCalls() const { return Of(Service::EditorControl); }
    int CountOf(int command) const {
        return static_cast<int>(
            std::count_if(calls_.begin(), calls_.end(), [&](const CallType& call) {
                return call.service == Service::EditorControl && call.command == command;
            }));
    }

  private:
    std::vector<CallType> calls_;
};

using Recorder = CallLog<Call>;

}  // namespace hostsim
