// standin-editor with the Unicode edition: the 3.x host, its settings in the
// host's store (kept in a file of the program's own), and macro calls.
#include <cstdlib>

#include "DialogBox.hpp"
#include "MacroValues.hpp"
#include "Session.hpp"
#include "SettingsFile.hpp"
#include "UnicodeHost.hpp"

namespace standin {

namespace {

// The argument as a macro would pass it: Lua numbers are doubles.
std::vector<hostsim::MacroValue> MacroArguments(const std::string& text) {
    // No text means a call without arguments, not one with an empty string.
    if (text.empty()) return {};
    if (text == "true" || text == "false") return {hostsim::MacroBoolean(text == "true")};
    if (text == "nil") return {hostsim::MacroNil()};
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod must have used the whole text: 4 becomes a double, while 4x stays a string. Its other
    // forms count too, so 0x10 becomes 16 and inf an infinity.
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
        // Booleans and integers are printed bare. Other types go through Describe and carry its
        // type words, so a double 4 reads "double 4.000000".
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

}  // namespace

HostBinding BindingOf(hostsim::UnicodeHost& host) {
    HostBinding binding = CommonBinding(host);
    binding.files = hostsim::FileDialect::Unicode;
    ListInMenus(binding, host, unicode::PF_EDITOR);
    // The route keeps a reference to the host, so the binding must not be used once the host is
    // gone.
    binding.route = [&host](EditorApp* app) { RouteToBoxes(host, app); };
    return binding;
}

int RunUnicode(const std::string& pluginPath, std::vector<std::string> lines, Session& session) {
    const Options& options = session.options;
    hostsim::UnicodeHost host;
    if (!host.Load(pluginPath)) {
        session.err << kName << "the plugin cannot be used: " << host.Error() << "\n";
        return kExitUnusable;
    }
    // The store is filled from its file, then from the options, before Start, so that the values
    // are in place when the plugin starts.
    hostsim::SettingsStore& store = host.Settings();
    const std::string path =
        options.settings.empty() ? DefaultSettingsPath(options.registry) : options.settings;
    // This text is used when the path is empty, as KeepSettingsIn is then not called; otherwise a
    // failure there puts its own problem here.
    std::string problem = "no folder for it is known";
    if (path.empty() || !KeepSettingsIn(path, store, problem)) {
        session.notice = "settings store unusable: " + problem + "; running with an empty store";
        session.err << kName << session.notice << "\n";
    }
    if (options.enable)
        store.Put(host.PluginGuid(), "Enable", hostsim::NumberSetting(*options.enable));
    if (options.color)
        store.Put(host.PluginGuid(), "Color", hostsim::NumberSetting(*options.color));
    // Put does not commit, so that is done here, once for both values. With an unusable file there
    // is no hook, and the options hold for this run only.
    if ((options.enable || options.color) && store.committed) store.committed();

    host.Start();
    host.Describe();
    // The editor is opened before the macro call, so the plugin is called with one already there.
    hostsim::Editor& editor =
        host.Editors().Open(std::move(lines), options.width, options.height, options.file);
    if (options.macro) {
        const hostsim::MacroAnswer answer =
            host.CallFromMacro(MacroArguments(options.macroArgument));
        const std::string said = "Plugin.Call answered " + AnswerText(answer);
        if (options.render != RenderMode::None) session.err << kName << said << "\n";
        // A notice about the settings store is not overwritten; the macro's answer is then seen
        // only on err, and only when something is rendered.
        if (session.notice.empty()) session.notice = said;
    }
    session.language = "English";
    const int status = ShowEditor(BindingOf(host), editor, session);
    host.Exit();
    return status;
}

}  // namespace standin
