// Any edition of the plugin, loaded into its own personality of the stand-in
// host, seen the same way: what the user sees, what the menu and the dialog
// were handed, what is stored. Behaviour that the editions share is tested
// once, over each of them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dialogs.hpp"
#include "Screen.hpp"

namespace editions {

struct MenuShown {
    std::string title, helpTopic;
    bool wrapMode = false;
    bool anyPreselected = false;
    int maxHeight = 0;
    std::vector<std::string> items;
};

struct DialogItemShown {
    int type = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool masked = false, separator = false, centerGroup = false, defaultButton = false;
    std::string data, mask;
};

struct DialogShown {
    long long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string helpTopic;
    std::vector<DialogItemShown> items;
};

class Edition {
  public:
    virtual ~Edition() = default;
    virtual std::string Name() const = 0;
    // Stores the two settings as numbers the way the edition keeps them
    // (nothing for nullopt), then starts the plugin in a new host.
    virtual void StartWith(std::optional<long long> enable, std::optional<long long> color) = 0;
    // Exits and starts the plugin again, keeping what is stored.
    virtual void Restart() = 0;
    virtual void Exit() = 0;
    virtual hostsim::Editor& Open(std::vector<std::string> lines, int width, int height) = 0;
    virtual void Redraw() = 0;
    virtual hostsim::Screen Render() = 0;
    // The plugin's entry in the editor's plugin menu.
    virtual void OpenMenu() = 0;
    virtual hostsim::AnswerScript& Script() = 0;
    virtual std::size_t Calls() = 0;
    virtual void ClearCalls() = 0;
    virtual int RedrawsAsked() = 0;
    virtual std::vector<MenuShown> Menus() = 0;
    virtual std::vector<DialogShown> Dialogs() = 0;
    // The stored number, or -1 when missing or of another type.
    virtual long long Stored(const std::string& name) = 0;
    // A macro's call with one string (UTF-8) or one integer, as the edition's
    // host makes it: Plugin.Call in the Unicode edition, callplugin in the
    // far2l one. No macro reaches the ANSI edition.
    virtual void MacroWithText(const std::string&) {}
    virtual void MacroWithNumber(long long) {}
};

// The editions this build has: the ANSI one where there is one, the Unicode
// one (and its ARM64 DLL, where the build was given it), and the far2l one on
// 64-bit Linux (and this machine's slice of its macOS bundle, where the build
// was given it).
std::vector<std::string> EditionNames();
// Those of them that macros reach: all but the ANSI edition.
std::vector<std::string> MacroEditionNames();
std::unique_ptr<Edition> MakeEdition(const std::string& name);

}  // namespace editions
