// standin-editor with the ANSI edition: the 1.x host, its settings in the
// registry (a registry file of the program's own on Linux).
#include "AnsiHost.hpp"
#include "DialogBox.hpp"
#include "Glyphs.hpp"
#include "Session.hpp"
#include "StartRegistry.hpp"

namespace standin {

// Connects the editor window to a 1.x host through functions that capture the host by reference,
// so the binding must not be used after the host is gone. Dialogs of this host hand over an item
// array instead of one text per item, so the routing is written out here and does not use
// RouteToBoxes.
HostBinding BindingOf(hostsim::Host& host) {
    HostBinding binding = CommonBinding(host);
    binding.menuEntries = [&host] {
        const PluginInfo info = host.Describe();
        std::vector<std::string> entries;
        // Only plugins that ask for the editor are listed in its plugins menu.
        if ((info.Flags & PF_EDITOR) == 0 || info.PluginMenuStrings == nullptr) return entries;
        for (int i = 0; i < info.PluginMenuStringsNumber; ++i) {
            const char* text = info.PluginMenuStrings[i];
            // Skipping a null text would shift the entries after it against the plugin's own
            // numbering, so it becomes an empty entry.
            entries.push_back(BytesAsUtf8(text != nullptr ? text : ""));
        }
        return entries;
    };
    binding.openMenuEntry = [&host](int item) { host.Open(OPEN_EDITOR, item); };
    binding.route = [&host](EditorApp* app) {
        // Null takes the boxes away again, so the host keeps no handler that points to an app.
        if (app == nullptr) return Unroute(host);
        host.OnMenu([app](const hostsim::MenuCall& call) {
            return app->ShowMenu(MenuBox::FromCall(call), call.helpTopic);
        });
        host.OnDialog([app](const hostsim::DialogCall& call, FarDialogItem* items, int count) {
            DialogBox box(call, items, count);
            const int result = app->ShowDialog(box, call.helpTopic);
            // A negative result leaves the plugin's items as they were; any other writes the box's
            // state into them.
            if (result >= 0) box.WriteBack(items, count);
            return result;
        });
    };
    return binding;
}

// Runs the plugin in a 1.x host from load to exit. The registry has to be backed by its file
// before the start settings are written, and both come before Start, so that the values are in
// place when the plugin starts.
int RunAnsi(const std::string& pluginPath, std::vector<std::string> lines, Session& session) {
    const Options& options = session.options;
    if (options.macro) {
        session.err << kName << "--macro needs the Unicode edition: the 1.x interface has no "
                    << "macro calls\n";
        return kExitUnusable;
    }
    hostsim::HostOptions hostOptions;
    hostOptions.rootKey = options.rootKey;
    hostsim::Host host(hostOptions);
    if (!host.Load(pluginPath)) {
        session.err << kName << "the plugin cannot be used: " << host.Error() << "\n";
        return kExitUnusable;
    }
    const std::string missing = host.Library().MissingEntries();
    if (!missing.empty()) {
        session.err << kName << pluginPath << " is no plugin of this host: it lacks " << missing
                    << "\n";
        return kExitUnusable;
    }
    std::string problem;
    // Not fatal: the run goes on with an empty registry, and the notice goes to the editor app as
    // well as to the error stream.
    if (!UseRegistryFile(options.registry, problem)) {
        session.notice = "registry file unusable: " + problem + "; running with an empty registry";
        session.err << kName << session.notice << "\n";
    }
    // A failure here is only reported; the editor still opens.
    if (!StoreStartSettings(options.rootKey, options.enable, options.color, problem)) {
        session.err << kName << problem << "\n";
    }
    host.Start();
    host.Describe();
    hostsim::Editor& editor =
        host.OpenEditor(std::move(lines), options.width, options.height, options.file);
    // ShowEditor passes this to the app, so it has to be set before that call.
    session.language = hostOptions.language;
    const int status = ShowEditor(BindingOf(host), editor, session);
    host.Exit();
    return status;
}

}  // namespace standin
