// standin-editor with the far2l edition: far2l's 2.x host, its settings in the
// plugin's own config.ini in far2l's profile folder, which the plugin reads
// and writes itself; the program only puts the values asked for at start.
#include "DialogBox.hpp"
#include "Far2lHost.hpp"
#include "ProfileSettings.hpp"
#include "Session.hpp"

namespace standin {

HostBinding BindingOf(hostsim::Far2lHost& host) {
    HostBinding binding = CommonBinding(host);
    binding.files = hostsim::FileDialect::Far2l;
    ListInMenus(binding, host, far2l::PF_EDITOR);
    binding.route = [&host](EditorApp* app) { RouteToBoxes(host, app); };
    return binding;
}

int RunFar2l(const std::string& pluginPath, std::vector<std::string> lines, Session& session) {
    const Options& options = session.options;
    if (options.macro) {
        session.err << kName << "--macro needs the Unicode edition: far2l's interface has no "
                    << "macro calls\n";
        return kExitUnusable;
    }
    if (!options.configHome.empty()) UseConfigHome(options.configHome);
    hostsim::Far2lHost host;
    if (!host.Load(pluginPath)) {
        session.err << kName << "the plugin cannot be used: " << host.Error() << "\n";
        return kExitUnusable;
    }
    const std::string path = Far2lSettingsPath();
    std::string problem = path.empty() ? "no profile folder is known" : SettingsFileProblem(path);
    if (problem.empty() && !StoreFar2lStartSettings(path, options.enable, options.color, problem)) {
        problem = "cannot store the settings asked for: " + problem;
    }
    if (!problem.empty()) {
        session.notice = "settings file unusable: " + problem +
                         "; the plugin keeps its settings "
                         "in memory";
        session.err << kName << session.notice << "\n";
    }

    // As far2l opens a file: read, drawn (by ShowEditor), focused.
    host.Start();
    host.Describe();
    hostsim::Editor& editor =
        host.Editors().Open(std::move(lines), options.width, options.height, options.file);
    int id = editor.Id();
    host.SendEditorEvent(far2l::EE_READ, nullptr);
    host.SendEditorEvent(far2l::EE_GOTFOCUS, &id);
    session.language = "English";
    const int status = ShowEditor(BindingOf(host), editor, session);
    host.CloseEditor(id);
    host.Exit();
    return status;
}

}  // namespace standin
