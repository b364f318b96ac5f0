/*
 * Runs each edition of the plugin in its own simulated host and turns what that host recorded into
 * the shared MenuShown and DialogShown records. HostEdition owns the current host and forwards
 * what the hosts answer alike, while the derived classes load the plugin, keep its settings and
 * translate menus and dialogs. A start goes through Stop, StoreNumber, Launch and the host's
 * Start, in that order, so the plugin loads with its settings already in place. StartWith or
 * Restart must come before calls that reach the host, since there is none until then. MakeEdition
 * chooses the class by the names that EditionNames lists.
 */
#include "Edition.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "UnicodeHost.hpp"
#include "UnicodePluginHost.hpp"
#ifdef QUORVANTEL_ANSI_EDITION
#include "AnsiHost.hpp"
#include "AnsiPluginHost.hpp"
#include "TestRegistry.hpp"
#endif
#ifdef QUORVANTEL_FAR2L_EDITION
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "Far2lHost.hpp"
#include "Far2lPluginHost.hpp"
#include "ScratchFolder.hpp"
#endif

namespace editions {

namespace {

// A dialog item's place and flags, whichever interface's record holds them.
struct ItemFlags {
    // Callers fill these masks by position from their own host's constants. They are 64 bits wide
    // so that one struct serves records with different flag widths.
    std::uint64_t masked, separator, centerGroup;
};

// Works with any record that has Type, the four coordinates and Flags. The default button comes in
// separately because the ANSI and far2l records have a field for it, while the Unicode one uses a
// flag bit.
template <typename Record>
DialogItemShown ShownItem(const Record& record, const ItemFlags& flags, bool defaultButton,
                          std::string data, std::string mask) {
    DialogItemShown shown;
    shown.type = static_cast<int>(record.Type);
    shown.x1 = static_cast<int>(record.X1);
    shown.y1 = static_cast<int>(record.Y1);
    shown.x2 = static_cast<int>(record.X2);
    shown.y2 = static_cast<int>(record.Y2);
    shown.masked = (record.Flags & flags.masked) != 0;
    shown.separator = (record.Flags & flags.separator) != 0;
    shown.centerGroup = (record.Flags & flags.centerGroup) != 0;
    shown.defaultButton = defaultButton;
    shown.data = std::move(data);
    shown.mask = std::move(mask);
    return shown;
}

// What both hosts answer alike, by the same names.
template <typename HostType>
class HostEdition : public Edition {
  public:
    void StartWith(std::optional<long long> enable, std::optional<long long> color) override {
        // Has to come before the storing: the Unicode edition's Stop overwrites its store with the
        // old host's settings, which would undo a number stored earlier.
        Stop();
        // An empty optional leaves the setting as it was, so an earlier value survives; it doesn't
        // delete it.
        if (enable) StoreNumber("Enable", *enable);
        if (color) StoreNumber("Color", *color);
        // If Launch throws, host_ stays empty, because Stop has already dropped the old host.
        host_ = Launch();
        host_->Start();
    }
    // With neither number given, StartWith only stops and launches again, so the plugin reads back
    // what was stored before.
    void Restart() override { StartWith(std::nullopt, std::nullopt); }
    // The host object stays until the next Stop, so its record can still be read after the exit.
    void Exit() override { host_->Exit(); }
    hostsim::Editor& Open(std::vector<std::string> lines, int width, int height) override {
        return host_->OpenEditor(std::move(lines), width, height);
    }
    void Redraw() override { host_->Redraw(); }
    hostsim::Screen Render() override { return host_->Render(); }
    hostsim::AnswerScript& Script() override { return host_->Script(); }
    std::size_t Calls() override { return host_->Record().Size(); }
    void ClearCalls() override { host_->Record().Clear(); }

  protected:
    // The host exits the plugin and goes; what it stored stays.
    virtual void Stop() {
        // On the first start there is no host to exit yet.
        if (host_) host_->Exit();
        host_.reset();
    }
    // A new host with the plugin loaded.
    virtual std::unique_ptr<HostType> Launch() = 0;
    // Called between Stop and Launch, when no host is running, so it must write to storage that
    // outlives the host.
    virtual void StoreNumber(const std::string& name, long long value) = 0;

    // Empty before the first start and after Stop.
    std::unique_ptr<HostType> host_;
};

#ifdef QUORVANTEL_ANSI_EDITION
// Keeps its settings in a scratch registry root, and leaves the two macro calls as the base
// class's empty ones.
class AnsiEdition : public HostEdition<hostsim::Host> {
  public:
    std::string Name() const override { return "Ansi"; }
    void OpenMenu() override { host_->Open(OPEN_EDITOR, 0); }
    int RedrawsAsked() override { return host_->Record().CountOf(ECTL_REDRAW); }
    std::vector<MenuShown> Menus() override {
        std::vector<MenuShown> menus;
        for (const hostsim::Call& call : host_->Record().Of(hostsim::Service::Menu)) {
            MenuShown menu;
            menu.title = call.menu.title;
            menu.helpTopic = call.menu.helpTopic;
            menu.wrapMode = (call.menu.flags & FMENU_WRAPMODE) != 0;
            menu.maxHeight = call.menu.maxHeight;
            for (const FarMenuItem& item : call.menu.items) {
                menu.items.push_back(item.Text);
                // Stays true once one item is selected, whatever the later items say.
                menu.anyPreselected = menu.anyPreselected || item.Selected != 0;
            }
            menus.push_back(menu);
        }
        return menus;
    }
    std::vector<DialogShown> Dialogs() override {
        std::vector<DialogShown> dialogs;
        for (const hostsim::Call& call : host_->Record().Of(hostsim::Service::Dialog)) {
            DialogShown dialog;
            dialog.x1 = call.dialog.x1;
            dialog.y1 = call.dialog.y1;
            dialog.x2 = call.dialog.x2;
            dialog.y2 = call.dialog.y2;
            dialog.helpTopic = call.dialog.helpTopic;
            // Goes by index because the masks are in a list parallel to the items; masks[i]
            // belongs to items[i].
            for (std::size_t i = 0; i < call.dialog.items.size(); ++i) {
                const FarDialogItem& item = call.dialog.items[i];
                dialog.items.push_back(
                    ShownItem(item, {DIF_MASKEDIT, DIF_SEPARATOR, DIF_CENTERGROUP},
                              item.DefaultButton != 0, item.Data, call.dialog.masks[i]));
            }
            dialogs.push_back(dialog);
        }
        return dialogs;
    }
    long long Stored(const std::string& name) override {
        // Reads the registry directly instead of asking the host, so this works without a running
        // plugin.
        const testing_registry::StoredValue value =
            testing_registry::ReadValue(root_.PluginKey(), name);
        return value.exists && value.type == REG_DWORD ? value.AsDword() : -1;
    }

  private:
    std::unique_ptr<hostsim::Host> Launch() override {
        hostsim::HostOptions options;
        // The host gets the same scratch root that StoreNumber and Stored use, so the plugin and
        // the test see one set of settings.
        options.rootKey = root_.RootKey();
        auto host = std::make_unique<hostsim::Host>(options);
        if (!host->Load(testing_host::PluginPath())) throw std::runtime_error(host->Error());
        return host;
    }
    void StoreNumber(const std::string& name, long long value) override {
        // Narrowed to int because a REG_DWORD holds 32 bits.
        testing_registry::WriteDword(root_.PluginKey(), name, int(value));
    }

    // Belongs to the edition and not to the host, which lets the stored values survive a restart.
    testing_registry::ScratchRoot root_;
};
#endif

// Serves any Unicode build of the plugin: the name is what tests see, and the path decides which
// DLL is loaded.
class UnicodeEdition : public HostEdition<hostsim::UnicodeHost> {
  public:
    UnicodeEdition(std::string name, std::string path)
        : name_(std::move(name)), path_(std::move(path)) {}
    std::string Name() const override { return name_; }
    void OpenMenu() override { host_->OpenFromMenu(0); }
    void MacroWithText(const std::string& text) override {
        host_->CallFromMacro({hostsim::MacroString(text)});
    }
    void MacroWithNumber(long long number) override {
        host_->CallFromMacro({hostsim::MacroInteger(number)});
    }
    int RedrawsAsked() override { return host_->Record().CountOf(unicode::ECTL_REDRAW); }
    std::vector<MenuShown> Menus() override {
        std::vector<MenuShown> menus;
        for (const hostsim::UnicodeCall& call : host_->Record().Of(hostsim::Service::Menu)) {
            MenuShown menu;
            menu.title = call.menu.title;
            menu.helpTopic = call.menu.helpTopic;
            menu.wrapMode = (call.menu.flags & unicode::FMENU_WRAPMODE) != 0;
            menu.maxHeight = static_cast<int>(call.menu.maxHeight);
            for (const hostsim::UnicodeMenuItem& item : call.menu.items) {
                menu.items.push_back(item.text);
                menu.anyPreselected =
                    menu.anyPreselected || (item.flags & unicode::MIF_SELECTED) != 0;
            }
            menus.push_back(menu);
        }
        return menus;
    }
    std::vector<DialogShown> Dialogs() override {
        std::vector<DialogShown> dialogs;
        for (const hostsim::UnicodeCall& call : host_->Record().Of(hostsim::Service::DialogInit)) {
            const hostsim::UnicodeDialogCall& init = call.dialogCall;
            // Filled by position in the order DialogShown declares its fields; the item list
            // starts empty and grows below.
            DialogShown dialog{init.x1, init.y1, init.x2, init.y2, init.helpTopic, {}};
            for (const hostsim::UnicodeDialogItem& item : init.items) {
                const auto& record = item.record;
                dialog.items.push_back(ShownItem(
                    record,
                    {unicode::DIF_MASKEDIT, unicode::DIF_SEPARATOR, unicode::DIF_CENTERGROUP},
                    (record.Flags & unicode::DIF_DEFAULTBUTTON) != 0, item.data, item.mask));
            }
            dialogs.push_back(dialog);
        }
        return dialogs;
    }
    // Looks in the running host's settings and not in store_, which is refreshed only in Stop.
    // Only a value of type FST_QWORD counts as a number.
    long long Stored(const std::string& name) override {
        const hostsim::StoredSetting* value =
            host_->Settings().Find(testing_unicode::kPluginGuid, name);
        return value != nullptr && value->type == unicode::FST_QWORD
                   ? static_cast<long long>(value->number)
                   : -1;
    }

  private:
    // The store is the host's: it goes over to the next one.
    void Stop() override {
        if (host_) {
            // The exit comes before the copy so that settings the plugin saves while exiting are
            // carried over too.
            host_->Exit();
            store_ = host_->Settings();
        }
        host_.reset();
    }
    std::unique_ptr<hostsim::UnicodeHost> Launch() override {
        auto host = std::make_unique<hostsim::UnicodeHost>();
        // Handed over before Load, so the plugin finds the settings from its first read on.
        host->Settings() = store_;
        if (!host->Load(path_)) throw std::runtime_error(host->Error());
        return host;
    }
    // A negative number is stored as the host keeps any 64-bit one.
    void StoreNumber(const std::string& name, long long value) override {
        // For example, -1 becomes 0xFFFFFFFFFFFFFFFF here, and the cast in Stored turns it back
        // into -1.
        store_.Put(testing_unicode::kPluginGuid, name,
                   hostsim::NumberSetting(static_cast<std::uint64_t>(value)));
    }

    std::string name_, path_;
    // Holds the settings between hosts. While a host runs, its own copy is the current one.
    hostsim::SettingsStore store_;
};

#ifdef QUORVANTEL_FAR2L_EDITION
// The far2l edition keeps its settings in <profile>/plugins/quorvantel/config.ini;
// the profile is $XDG_CONFIG_HOME/far2l, here a scratch folder of the edition's.
class Far2lEdition : public HostEdition<hostsim::Far2lHost> {
  public:
    Far2lEdition(std::string name, std::string path)
        : name_(std::move(name)), path_(std::move(path)) {}
    // What the plugin writes at exit lands before the scratch profile goes.
    ~Far2lEdition() override { Stop(); }
    std::string Name() const override { return name_; }
    void OpenMenu() override { host_->OpenFromMenu(0); }
    void MacroWithText(const std::string& text) override {
        CallPlugin(hostsim::CallPluginParam::Utf8(text));
    }
    void MacroWithNumber(long long number) override {
        CallPlugin(hostsim::CallPluginParam::Number(number));
    }
    int RedrawsAsked() override { return host_->Record().CountOf(far2l::ECTL_REDRAW); }
    std::vector<MenuShown> Menus() override {
        std::vector<MenuShown> menus;
        for (const hostsim::Far2lCall& call : host_->Record().Of(hostsim::Service::Menu)) {
            MenuShown menu;
            menu.title = call.menu.title;
            menu.helpTopic = call.menu.helpTopic;
            menu.wrapMode = (call.menu.flags & far2l::FMENU_WRAPMODE) != 0;
            menu.maxHeight = call.menu.maxHeight;
            for (const hostsim::Far2lMenuItem& item : call.menu.items) {
                menu.items.push_back(item.text);
                menu.anyPreselected = menu.anyPreselected || item.selected != 0;
            }
            menus.push_back(menu);
        }
        return menus;
    }
    std::vector<DialogShown> Dialogs() override {
        std::vector<DialogShown> dialogs;
        for (const hostsim::Far2lCall& call : host_->Record().Of(hostsim::Service::DialogInit)) {
            const hostsim::Far2lDialogCall& init = call.dialogCall;
            DialogShown dialog{init.x1, init.y1, init.x2, init.y2, init.helpTopic, {}};
            for (const hostsim::Far2lDialogItem& item : init.items) {
                const auto& record = item.record;
                dialog.items.push_back(ShownItem(
                    record, {far2l::DIF_MASKEDIT, far2l::DIF_SEPARATOR, far2l::DIF_CENTERGROUP},
                    record.DefaultButton != 0, item.data, item.mask));
            }
            dialogs.push_back(dialog);
        }
        return dialogs;
    }
    // The first `name=` line of [Settings], read as the host's own plugins
    // write it; only plain decimal digits make a number.
    long long Stored(const std::string& name) override {
        // Reads the file on disk, so a value shows up here only after it has been written there.
        std::istringstream lines(ReadFile());
        std::string line;
        bool inSettings = false;
        while (std::getline(lines, line)) {
            line = Trimmed(line);
            if (!line.empty() && line.front() == '[') {
                // The header must match exactly, including case. Any other header ends the
                // section, and a second [Settings] opens it again.
                inSettings = line == "[Settings]";
                continue;
            }
            const std::size_t equals = line.find('=');
            // Skips lines outside the section and lines without an equals sign, such as blank
            // ones.
            if (!inSettings || equals == std::string::npos) continue;
            if (Trimmed(line.substr(0, equals)) != name) continue;
            const std::string value = Trimmed(line.substr(equals + 1));
            // At most 18 digits keeps std::stoll in range, since 999999999999999999 is below the
            // 64-bit limit. "0" passes, while "07" and "-5" don't.
            const bool digits = !value.empty() && value.size() <= 18 &&
                                value.find_first_not_of("0123456789") == std::string::npos &&
                                (value == "0" || value[0] != '0');
            // The first line with the key decides, even if its value is no number; later ones
            // aren't tried.
            return digits ? std::stoll(value) : -1;
        }
        return -1;
    }

  private:
    // From the editor, the plugin found by the id its description gave.
    void CallPlugin(const hostsim::CallPluginParam& param) {
        // The id is asked from the loaded plugin on each call, so no id has to be fixed in the
        // test.
        const std::uint32_t id = host_->Describe().info.SysID;
        if (!host_->CallPlugin(id, param, far2l::MACROAREA_EDITOR)) {
            throw std::runtime_error("callplugin found no plugin by its id");
        }
    }
    std::string ReadFile() const { return profile_.Read(kSettingsFile); }
    static std::string Trimmed(const std::string& text) {
        const std::size_t first = text.find_first_not_of(" \t\r");
        // A text of blanks only must return here, because the subtraction below needs a real first
        // position.
        if (first == std::string::npos) return std::string();
        // For two spaces, "a b" and a tab, first is 2 and the last kept position is 4, so 3
        // characters are taken.
        return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
    }
    std::unique_ptr<hostsim::Far2lHost> Launch() override {
        // The plugin finds its profile as the host does: from the environment.
        unsetenv("FARSETTINGS");
        // Must be set before Load. It holds for the whole process and replaces any earlier value,
        // so each launch points it at its own edition's folder again.
        setenv("XDG_CONFIG_HOME", profile_.Folder().c_str(), 1);
        auto host = std::make_unique<hostsim::Far2lHost>();
        if (!host->Load(path_)) {
            throw std::runtime_error(host->Error());
        }
        return host;
    }
    // Replaces the key's line in [Settings], or adds the section and the line.
    void StoreNumber(const std::string& name, long long value) override {
        // Rewrites the file line by line, leaving other sections and keys in their order. Storing
        // Enable as 1 in a file of [Settings], Color=3 and [Other] gives [Settings], Color=3,
        // Enable=1 and [Other].
        std::istringstream lines(ReadFile());
        std::string text, line;
        bool inSettings = false, sectionSeen = false, stored = false;
        const std::string entry = name + "=" + std::to_string(value) + "\n";
        while (std::getline(lines, line)) {
            const std::string trimmed = Trimmed(line);
            if (!trimmed.empty() && trimmed.front() == '[') {
                // The section ends without the key, so the entry goes in just before the next
                // header.
                if (inSettings && !stored) text += entry;
                // Once the first [Settings] section is over, the entry is in the text, and a later
                // section of that name gets no second one.
                stored = stored || inSettings;
                inSettings = trimmed == "[Settings]";
                sectionSeen = sectionSeen || inSettings;
            } else if (inSettings && !stored &&
                       Trimmed(trimmed.substr(0, trimmed.find('='))) == name) {
                // The old line is dropped by the continue below, so the new entry takes its exact
                // place.
                text += entry;
                stored = true;
                continue;
            }
            text += line + "\n";
        }
        // Reached without a stored entry when [Settings] is the last section and lacks the key, or
        // when there is no such section and its header must be added first.
        if (!stored) text += (sectionSeen ? "" : "[Settings]\n") + entry;
        // A new scratch profile lacks these folders; where they already exist, the call changes
        // nothing.
        std::filesystem::create_directories(
            std::filesystem::path(profile_.Path(kSettingsFile)).parent_path());
        profile_.Write(kSettingsFile, text);
    }

    // Relative to the scratch folder that XDG_CONFIG_HOME names, so the plugin and the test use
    // the same file.
    static constexpr const char* kSettingsFile = "far2l/plugins/quorvantel/config.ini";
    std::string name_, path_;
    // Lives as long as the edition, so the settings file is still there after a restart.
    testing_support::ScratchFolder profile_;
};
#endif

#ifdef QUORVANTEL_MAC_BUNDLE
// The bundle's slice this machine calls, the one far2l on such a Mac loads.
#if defined(__aarch64__)
const char kMacRow[] = "Far2lMacArm64";
#else
const char kMacRow[] = "Far2lMacX86_64";
#endif
#endif

}  // namespace

// Each name added here needs a branch in MakeEdition under the same build condition, or making
// that edition throws.
std::vector<std::string> EditionNames() {
    std::vector<std::string> names;
#ifdef QUORVANTEL_ANSI_EDITION
    names.push_back("Ansi");
#endif
    names.push_back("Unicode");
#ifdef QUORVANTEL_ARM64_DLL
    names.push_back("UnicodeArm64Dll");
#endif
#ifdef QUORVANTEL_FAR2L_EDITION
    names.push_back("Far2l");
#endif
#ifdef QUORVANTEL_MAC_BUNDLE
    names.push_back(kMacRow);
#endif
    return names;
}

std::vector<std::string> MacroEditionNames() {
    std::vector<std::string> names = EditionNames();
    // Changes nothing in a build without the ANSI edition.
    names.erase(std::remove(names.begin(), names.end(), "Ansi"), names.end());
    return names;
}

// The edition comes back without a host; the plugin is loaded only by StartWith or Restart.
std::unique_ptr<Edition> MakeEdition(const std::string& name) {
#ifdef QUORVANTEL_ANSI_EDITION
    if (name == "Ansi") return std::make_unique<AnsiEdition>();
#endif
    if (name == "Unicode") {
        return std::make_unique<UnicodeEdition>(name, testing_unicode::UnicodePluginPath());
    }
#ifdef QUORVANTEL_ARM64_DLL
    if (name == "UnicodeArm64Dll")
        return std::make_unique<UnicodeEdition>(name, QUORVANTEL_ARM64_DLL);
#endif
#ifdef QUORVANTEL_FAR2L_EDITION
    if (name == "Far2l") {
        return std::make_unique<Far2lEdition>(name, testing_far2l::Far2lPluginPath());
    }
#endif
#ifdef QUORVANTEL_MAC_BUNDLE
    if (name == kMacRow) return std::make_unique<Far2lEdition>(name, QUORVANTEL_MAC_BUNDLE);
#endif
    // Also reached for a known name whose edition isn't compiled into this build.
    throw std::invalid_argument("no edition " + name);
}

}  // namespace editions
