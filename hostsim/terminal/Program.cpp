#include "Program.hpp"

#include <algorithm>
#include <ostream>

#include "Host.hpp"
#include "MessageFile.hpp"
#include "Options.hpp"
#include "Output.hpp"
#include "StartRegistry.hpp"
#include "TextFile.hpp"

namespace standin {

namespace {

const char kName[] = "standin-editor: ";

// A bare file name would make the loader search its own folders.
std::string PluginPath(const Options& options) {
    if (options.plugin.empty()) return hostsim::ExecutableFolder() + hostsim::PluginFileName();
    const std::string path = hostsim::LocalPath(options.plugin);
    return path.find_first_of("\\/") == std::string::npos ? "./" + path : path;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Terminal& terminal) {
    Options options;
    std::string problem;
    if (!ParseOptions(args, options, problem)) {
        err << kName << problem << "\n(standin-editor --help tells how to use it)\n";
        return kExitUnusable;
    }
    if (options.help) {
        out << UsageText();
        return kExitDone;
    }
    const bool interactive = options.render == RenderMode::None;
    if (interactive) {
        problem = terminal.problem ? terminal.problem() : "this build has no interactive mode";
        if (!problem.empty()) {
            err << kName << problem << "; --render draws the window without a terminal\n";
            return kExitUnusable;
        }
    }

    // Everything that can make the run unusable is checked before the
    // registry is touched.
    std::vector<std::string> lines;
    if (!LoadTextFile(options.file, lines, problem)) {
        err << kName << problem << "\n";
        return kExitUnusable;
    }
    hostsim::HostOptions hostOptions;
    hostOptions.rootKey = options.rootKey;
    hostsim::Host host(hostOptions);
    const std::string pluginPath = PluginPath(options);
    if (!host.Load(pluginPath)) {
        err << kName << "the plugin cannot be used: " << host.Error() << "\n";
        return kExitUnusable;
    }
    const std::string missing = host.Library().MissingEntries();
    if (!missing.empty()) {
        err << kName << pluginPath << " is no plugin of this host: it lacks " << missing << "\n";
        return kExitUnusable;
    }

    std::string notice;
    if (!UseRegistryFile(options.registry, problem)) {
        notice = "registry file unusable: " + problem + "; running with an empty registry";
        err << kName << notice << "\n";
    }
    if (!StoreStartSettings(options.rootKey, options.enable, options.color, problem)) {
        err << kName << problem << "\n";
    }

    host.Start();
    host.Describe();
    const int width = interactive ? 80 : options.width;
    const int height = interactive ? 24 : options.height;
    hostsim::Editor& editor = host.OpenEditor(std::move(lines), width, height, options.file);

    if (!interactive) {
        const int top =
            static_cast<int>(std::min<long long>(options.top - 1, editor.LineCount() - 1));
        editor.Place(top, 0, top, 0);
        host.Redraw();
        const hostsim::Screen window = host.Render();
        if (options.render == RenderMode::Ansi) {
            out << RenderAnsi(window);
        } else {
            out << RenderPlain(window, editor.LineCount() - editor.TopLine(), options.markGlyph);
        }
        host.Exit();
        return kExitDone;
    }

    {
        std::shared_ptr<Console> console = terminal.open();
        if (!console) {
            err << kName << "the terminal cannot be opened\n";
            host.Exit();
            return kExitUnusable;
        }
        EditorApp app(host, *console, hostsim::FolderOf(pluginPath), hostOptions.language);
        app.SetNotice(notice);
        app.Run();
    }
    host.Exit();
    return kExitDone;
}

}  // namespace standin
