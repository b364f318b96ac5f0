// standin-editor with the far2l edition: far2l's 2.x host, its settings in the
// plugin's own config.ini in far2l's profile folder, which the plugin reads
// and writes itself; the program only puts the values asked for at start.
#include <cstdlib>

#include "DialogBox.hpp"
#include "Far2lHost.hpp"
#include "ProfileSettings.hpp"
#include "Session.hpp"

namespace standin {

namespace {

// The id the far2l edition gives, which users write into their macros.
constexpr std::uint32_t kSysId = 0x51564C4D;

// The argument as a macro's source would give it: an integer literal (a
// minus and digits only) as a number, anything else as a string; past 64
// bits the nearest 64-bit value.
hostsim::CallPluginParam CallPluginArgument(const Options& options) {
    const std::string& text = options.macroArgument;
    if (text.empty()) return {};
    const std::size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos) {
        return hostsim::CallPluginParam::Number(std::strtoll(text.c_str(), nullptr, 10));
    }
    return hostsim::CallPluginParam::Utf8(text);
}

// callplugin from an editor macro, and what it changed, as the settings file
// tells it: "callplugin(0x51564C4D, \"toggle\"): marks on".
std::string CallPluginAtStart(hostsim::Far2lHost& host, const Options& options,
                              const std::string& path) {
    const hostsim::CallPluginParam param = CallPluginArgument(options);
    int enable, color, newEnable, newColor;
    StoredFar2lValues(path, enable, color);
    const std::size_t menus = host.Record().Of(hostsim::Service::Menu).size();
    const bool called = host.CallPlugin(kSysId, param, far2l::MACROAREA_EDITOR);
    StoredFar2lValues(path, newEnable, newColor);
    std::string said = "callplugin(0x51564C4D";
    if (param.kind != hostsim::CallPluginParam::Kind::None) {
        said += ", " + hostsim::DescribeParam(param);
    }
    said += "): ";
    if (!called) return said + "no plugin has that id";
    if (host.Record().Of(hostsim::Service::Menu).size() != menus) said += "the menu opened; ";
    std::string changed;
    if (newEnable != enable) changed = newEnable == 1 ? "marks on" : "marks off";
    if (newColor != color) {
        changed += (changed.empty() ? "color " : ", color ") + std::to_string(newColor);
    }
    return said + (changed.empty() ? "nothing changed" : changed);
}

}  // namespace

HostBinding BindingOf(hostsim::Far2lHost& host) {
    HostBinding binding = CommonBinding(host);
    binding.files = hostsim::FileDialect::Far2l;
    ListInMenus(binding, host, far2l::PF_EDITOR);
    binding.route = [&host](EditorApp* app) { RouteToBoxes(host, app); };
    return binding;
}

int RunFar2l(const std::string& pluginPath, std::vector<std::string> lines, Session& session) {
    const Options& options = session.options;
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
    HostBinding binding = BindingOf(host);
    if (options.macro) {
        binding.atStart = [&host, &options, path] {
            return CallPluginAtStart(host, options, path);
        };
    }
    const int status = ShowEditor(std::move(binding), editor, session);
    host.CloseEditor(id);
    host.Exit();
    return status;
}

}  // namespace standin
