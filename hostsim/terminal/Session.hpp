// standin-editor's common path and each edition's binding meet here: the
// binding (ansi/, unicode/) starts its host with the plugin and hands the
// editor window to ShowEditor.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "EditorApp.hpp"
#include "Options.hpp"
#include "Program.hpp"

namespace standin {

extern const char kName[];  // the program's name before each of its messages

// What the run needs once a host has the plugin started, whichever edition.
struct Session {
    const Options& options;
    std::ostream& out;
    std::ostream& err;
    const Terminal& terminal;
    std::string helpFolder;
    std::string language;
    std::string notice;
};

// Renders the window once, or runs the editor in the terminal.
int ShowEditor(HostBinding binding, hostsim::Editor& editor, const Session& session);

// Each edition's run, from the plugin's file to the exit status.
int RunAnsi(const std::string& pluginPath, std::vector<std::string> lines, Session& session);
int RunUnicode(const std::string& pluginPath, std::vector<std::string> lines, Session& session);

// What every binding does alike.
template <typename AnyHost>
HostBinding CommonBinding(AnyHost& host) {
    HostBinding binding;
    binding.current = [&host]() -> hostsim::Editor& { return host.Current(); };
    binding.redraw = [&host] { host.Redraw(); };
    binding.render = [&host] { return host.Render(); };
    return binding;
}

// The plugin's menus and dialogs no longer reach the boxes.
template <typename AnyHost>
void Unroute(AnyHost& host) {
    host.OnMenu(nullptr);
    host.OnDialog(nullptr);
}

}  // namespace standin
