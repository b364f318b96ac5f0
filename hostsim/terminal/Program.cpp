/*
 * Takes a run from its arguments to its exit status. RunProgram parses the options, checks the
 * terminal, loads the text, probes the plugin's exports for its interface and hands over to the
 * matching edition's Run function. That function starts its host and comes back through
 * ShowEditor, which either draws the window once or runs the editor on the console. The Session
 * built here carries the options, streams and terminal between the two by reference, so it must
 * not outlive RunProgram's call.
 */
#include "Program.hpp"

#include <algorithm>
#include <fstream>
#include <ostream>

#include "Options.hpp"
#include "Output.hpp"
#include "Session.hpp"
#include "TextFile.hpp"

namespace standin {

namespace {

// Tests by opening for reading, so a file that is there but may not be read counts as absent.
bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A bare file name would make the loader search its own folders. Without a
// path: the library beside the program, else the Unicode edition's folder
// beside it (a 64-bit build has no ANSI edition); the far2l edition only when
// asked for, in the folder far2l's layout wants for its files.
std::string PluginPath(const Options& options) {
    if (options.far2l) return hostsim::ExecutableFolder() + "far2l/quorvantel.far-plug-wide";
    if (options.plugin.empty()) {
        const std::string beside = hostsim::ExecutableFolder() + hostsim::PluginFileName();
        const std::string unicode =
            hostsim::ExecutableFolder() + "unicode/" + hostsim::PluginFileName();
        // The Unicode folder is chosen only when its file is there and the one beside the program
        // is not. With neither, the path beside the program is returned, and the load error is
        // about that one.
        return Exists(beside) || !Exists(unicode) ? beside : unicode;
    }
    const std::string path = hostsim::LocalPath(options.plugin);
    // "plug.so" becomes "./plug.so", while "dir/plug.so" stays as it is.
    return path.find_first_of("\\/") == std::string::npos ? "./" + path : path;
}

}  // namespace

// A const at namespace scope is local to its file by default; the extern declaration in
// Session.hpp is what lets the editions' bindings link to it.
const char kName[] = "standin-editor: ";

int ShowEditor(HostBinding binding, hostsim::Editor& editor, const Session& session) {
    const Options& options = session.options;
    if (options.render != RenderMode::None) {
        // Options count lines from 1, the editor from 0. A top of 50 in a 10-line file gives
        // min(49, 9) = 9, the last line.
        const int top =
            static_cast<int>(std::min<long long>(options.top - 1, editor.LineCount() - 1));
        editor.Place(top, 0, top, 0);
        // Runs before the redraw, so that what it changes shows in the window drawn. Its message
        // goes to the error stream, leaving only the window on the output.
        if (binding.atStart) session.err << kName << binding.atStart() << "\n";
        binding.redraw();
        const hostsim::Screen window = binding.render();
        if (options.render == RenderMode::Ansi) {
            session.out << RenderAnsi(window, editor.Units());
        } else {
            // Asks only for the rows from the top line to the end of the text: 30 lines with the
            // top at 9 give 21.
            session.out << RenderPlain(window, editor.Units(),
                                       editor.LineCount() - editor.TopLine(), options.markGlyph);
        }
        return kExitDone;
    }
    // Declared before the app that is given it, so it is destroyed after the app.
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
        // A Terminal without a problem function, as main passes on Windows, means that only
        // rendering works.
        problem = terminal.problem ? terminal.problem() : "this build has no interactive mode";
        if (!problem.empty()) {
            err << kName << problem << "; --render draws the window without a terminal\n";
            return kExitUnusable;
        }
        // The terminal's first row is the status line.
        options.width = 80;
        // Replaces any size given in the options, which thus counts only for rendering.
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
    bool far2l = false;  // far2l's entry points among the exports, whatever else
    {
        // The block ends the probe's life before the edition's Run function loads the same path
        // for its host.
        hostsim::SharedLibrary probe;
        if (!probe.Open(pluginPath)) {
            err << kName << "the plugin cannot be used: " << probe.Error() << "\n";
            return kExitUnusable;
        }
        kind = hostsim::InterfaceOf(probe);
        far2l = hostsim::HasFar2lEntries(probe);
    }
    if (kind == hostsim::PluginInterface::Both) {
        err << kName << pluginPath << " has both plugin interfaces, "
            << (far2l ? "SetStartupInfoW with OpenPluginW (far2l)" : "GetGlobalInfoW (Unicode)")
            << " and SetStartupInfo (1.x): the host could not tell which edition it is\n";
        return kExitUnusable;
    }
    if (kind == hostsim::PluginInterface::None) {
        err << kName << pluginPath << " is no plugin of this host: it lacks GetGlobalInfoW (the "
            << "Unicode interface) and SetStartupInfo (the 1.x interface), and SetStartupInfoW "
            << "with OpenPluginW (far2l's)\n";
        return kExitUnusable;
    }
    // The language and the empty notice are starting values; the edition's Run function may
    // replace them before it calls ShowEditor.
    Session session{options, out, err, terminal, hostsim::FolderOf(pluginPath), "English", ""};
    if (kind == hostsim::PluginInterface::Far2l) {
#ifdef QUORVANTEL_FAR2L_HOST
        return RunFar2l(pluginPath, std::move(lines), session);
#else
        err << kName << pluginPath << " is a plugin of far2l's interface, which this build of the "
            << "host does not play (64-bit Linux only)\n";
        return kExitUnusable;
#endif
    }
    // None, Both and Far2l have returned by now, so whatever is not Ansi runs as Unicode. A new
    // interface kind would land there too unless handled above.
    return kind == hostsim::PluginInterface::Ansi
               ? RunAnsi(pluginPath, std::move(lines), session)
               : RunUnicode(pluginPath, std::move(lines), session);
}

}  // namespace standin
