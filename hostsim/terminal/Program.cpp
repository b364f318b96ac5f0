#include "Program.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>

#include "Host.hpp"
#include "MacroValues.hpp"
#include "MessageFile.hpp"
#include "Options.hpp"
#include "Output.hpp"
#include "SettingsFile.hpp"
#include "StartRegistry.hpp"
#include "TextFile.hpp"
#include "UnicodeHost.hpp"

namespace standin {

namespace {

const char kName[] = "standin-editor: ";

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A bare file name would make the loader search its own folders. Without a
// path: the library beside the program, else the Unicode edition's folder
// beside it (a 64-bit build has no ANSI edition).
std::string PluginPath(const Options& options) {
    if (options.plugin.empty()) {
        const std::string beside = hostsim::ExecutableFolder() + hostsim::PluginFileName();
        const std::string unicode =
            hostsim::ExecutableFolder() + "unicode/" + hostsim::PluginFileName();
        return Exists(beside) || !Exists(unicode) ? beside : unicode;
    }
    const std::string path = hostsim::LocalPath(options.plugin);
    return path.find_first_of("\\/") == std::string::npos ? "./" + path : path;
}

// The argument as a macro would pass it: Lua numbers are doubles.
std::vector<hostsim::MacroValue> MacroArguments(const std::string& text) {
    if (text.empty()) return {};
    if (text == "true" || text == "false") return {hostsim::MacroBoolean(text == "true")};
    if (text == "nil") return {hostsim::MacroNil()};
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && *end == 0) return {hostsim::MacroDouble(number)};
    return {hostsim::MacroString(text)};
}

// The macro's result as a script would print it: false, true, or the values
// ("true, 4").
std::string AnswerText(const hostsim::MacroAnswer& answer) {
    if (answer.kind == hostsim::MacroAnswer::Kind::False) return "false";
    if (answer.kind == hostsim::MacroAnswer::Kind::True) return "true";
    std::string text;
    for (const hostsim::MacroValue& value : answer.values) {
        if (!text.empty()) text += ", ";
        if (value.type == unicode::FMVT_BOOLEAN) {
            text += value.integer != 0 ? "true" : "false";
        } else if (value.type == unicode::FMVT_INTEGER) {
            text += std::to_string(value.integer);
        } else {
            text += hostsim::Describe(value);
        }
    }
    return text;
}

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
int ShowEditor(HostBinding binding, hostsim::Editor& editor, const Session& session) {
    const Options& options = session.options;
    if (options.render != RenderMode::None) {
        const int top =
            static_cast<int>(std::min<long long>(options.top - 1, editor.LineCount() - 1));
        editor.Place(top, 0, top, 0);
        binding.redraw();
        const hostsim::Screen window = binding.render();
        if (options.render == RenderMode::Ansi) {
            session.out << RenderAnsi(window, editor.Units());
        } else {
            session.out << RenderPlain(window, editor.Units(),
                                       editor.LineCount() - editor.TopLine(), options.markGlyph);
        }
        return kExitDone;
    }
    std::shared_ptr<Console> console = session.terminal.open();
    if (!console) {
        session.err << kName << "the terminal cannot be opened\n";
        return kExitUnusable;
    }
    EditorApp app(std::move(binding), *console, session.helpFolder, session.language);
    app.SetNotice(session.notice);
    app.Run();
    return kExitDone;
}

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
    if (!UseRegistryFile(options.registry, problem)) {
        session.notice = "registry file unusable: " + problem + "; running with an empty registry";
        session.err << kName << session.notice << "\n";
    }
    if (!StoreStartSettings(options.rootKey, options.enable, options.color, problem)) {
        session.err << kName << problem << "\n";
    }
    host.Start();
    host.Describe();
    hostsim::Editor& editor =
        host.OpenEditor(std::move(lines), options.width, options.height, options.file);
    session.language = hostOptions.language;
    const int status = ShowEditor(BindingOf(host), editor, session);
    host.Exit();
    return status;
}

int RunUnicode(const std::string& pluginPath, std::vector<std::string> lines, Session& session) {
    const Options& options = session.options;
    hostsim::UnicodeHost host;
    if (!host.Load(pluginPath)) {
        session.err << kName << "the plugin cannot be used: " << host.Error() << "\n";
        return kExitUnusable;
    }
    hostsim::SettingsStore& store = host.Settings();
    const std::string path =
        options.settings.empty() ? DefaultSettingsPath(options.registry) : options.settings;
    std::string problem = "no folder for it is known";
    if (path.empty() || !KeepSettingsIn(path, store, problem)) {
        session.notice = "settings store unusable: " + problem + "; running with an empty store";
        session.err << kName << session.notice << "\n";
    }
    if (options.enable)
        store.Put(host.PluginGuid(), "Enable", hostsim::NumberSetting(*options.enable));
    if (options.color)
        store.Put(host.PluginGuid(), "Color", hostsim::NumberSetting(*options.color));
    if ((options.enable || options.color) && store.committed) store.committed();

    host.Start();
    host.Describe();
    hostsim::Editor& editor =
        host.Editors().Open(std::move(lines), options.width, options.height, options.file);
    if (options.macro) {
        const hostsim::MacroAnswer answer =
            host.CallFromMacro(MacroArguments(options.macroArgument));
        const std::string said = "Plugin.Call answered " + AnswerText(answer);
        if (options.render != RenderMode::None) session.err << kName << said << "\n";
        if (session.notice.empty()) session.notice = said;
    }
    session.language = "English";
    const int status = ShowEditor(BindingOf(host), editor, session);
    host.Exit();
    return status;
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
        // The terminal's first row is the status line.
        options.width = 80;
        options.height = 24;
    }

    // Everything that can make the run unusable is checked before the
    // settings are touched.
    std::vector<std::string> lines;
    if (!LoadTextFile(options.file, lines, problem)) {
        err << kName << problem << "\n";
        return kExitUnusable;
    }
    const std::string pluginPath = PluginPath(options);
    hostsim::PluginInterface kind = hostsim::PluginInterface::None;
    {
        hostsim::SharedLibrary probe;
        if (!probe.Open(pluginPath)) {
            err << kName << "the plugin cannot be used: " << probe.Error() << "\n";
            return kExitUnusable;
        }
        kind = hostsim::InterfaceOf(probe);
    }
    if (kind == hostsim::PluginInterface::Both) {
        err << kName << pluginPath << " has both plugin interfaces, GetGlobalInfoW (Unicode) and "
            << "SetStartupInfo (1.x): the host could not tell which edition it is\n";
        return kExitUnusable;
    }
    if (kind == hostsim::PluginInterface::None) {
        err << kName << pluginPath << " is no plugin of this host: it lacks GetGlobalInfoW (the "
            << "Unicode interface) and SetStartupInfo (the 1.x interface)\n";
        return kExitUnusable;
    }
    Session session{options, out, err, terminal, hostsim::FolderOf(pluginPath), "English", ""};
    return kind == hostsim::PluginInterface::Ansi
               ? RunAnsi(pluginPath, std::move(lines), session)
               : RunUnicode(pluginPath, std::move(lines), session);
}

}  // namespace standin
