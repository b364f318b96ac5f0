#include "Edition.hpp"

#include <stdexcept>

#include "UnicodeHost.hpp"
#include "UnicodePluginHost.hpp"
#ifdef QUORVANTEL_ANSI_EDITION
#include "AnsiHost.hpp"
#include "AnsiPluginHost.hpp"
#include "TestRegistry.hpp"
#endif

namespace editions {

namespace {

// What both hosts answer alike, by the same names.
template <typename HostType>
class HostEdition : public Edition {
  public:
    void StartWith(std::optional<long long> enable, std::optional<long long> color) override {
        Stop();
        if (enable) StoreNumber("Enable", *enable);
        if (color) StoreNumber("Color", *color);
        host_ = Launch();
        host_->Start();
    }
    void Restart() override { StartWith(std::nullopt, std::nullopt); }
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
        if (host_) host_->Exit();
        host_.reset();
    }
    // A new host with the plugin loaded.
    virtual std::unique_ptr<HostType> Launch() = 0;
    virtual void StoreNumber(const std::string& name, long long value) = 0;

    std::unique_ptr<HostType> host_;
};

#ifdef QUORVANTEL_ANSI_EDITION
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
            for (std::size_t i = 0; i < call.dialog.items.size(); ++i) {
                const FarDialogItem& item = call.dialog.items[i];
                DialogItemShown shown;
                shown.type = item.Type;
                shown.x1 = item.X1;
                shown.y1 = item.Y1;
                shown.x2 = item.X2;
                shown.y2 = item.Y2;
                shown.masked = (item.Flags & DIF_MASKEDIT) != 0;
                shown.separator = (item.Flags & DIF_SEPARATOR) != 0;
                shown.centerGroup = (item.Flags & DIF_CENTERGROUP) != 0;
                shown.defaultButton = item.DefaultButton != 0;
                shown.data = item.Data;
                shown.mask = call.dialog.masks[i];
                dialog.items.push_back(shown);
            }
            dialogs.push_back(dialog);
        }
        return dialogs;
    }
    long long Stored(const std::string& name) override {
        const testing_registry::StoredValue value =
            testing_registry::ReadValue(root_.PluginKey(), name);
        return value.exists && value.type == REG_DWORD ? value.AsDword() : -1;
    }

  private:
    std::unique_ptr<hostsim::Host> Launch() override {
        hostsim::HostOptions options;
        options.rootKey = root_.RootKey();
        auto host = std::make_unique<hostsim::Host>(options);
        if (!host->Load(testing_host::PluginPath())) throw std::runtime_error(host->Error());
        return host;
    }
    void StoreNumber(const std::string& name, long long value) override {
        testing_registry::WriteDword(root_.PluginKey(), name, int(value));
    }

    testing_registry::ScratchRoot root_;
};
#endif

class UnicodeEdition : public HostEdition<hostsim::UnicodeHost> {
  public:
    std::string Name() const override { return "Unicode"; }
    void OpenMenu() override { host_->OpenFromMenu(0); }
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
            DialogShown dialog{init.x1, init.y1, init.x2, init.y2, init.helpTopic, {}};
            for (const hostsim::UnicodeDialogItem& item : init.items) {
                const unicode::FarDialogItem& record = item.record;
                DialogItemShown shown;
                shown.type = record.Type;
                shown.x1 = int(record.X1);
                shown.y1 = int(record.Y1);
                shown.x2 = int(record.X2);
                shown.y2 = int(record.Y2);
                shown.masked = (record.Flags & unicode::DIF_MASKEDIT) != 0;
                shown.separator = (record.Flags & unicode::DIF_SEPARATOR) != 0;
                shown.centerGroup = (record.Flags & unicode::DIF_CENTERGROUP) != 0;
                shown.defaultButton = (record.Flags & unicode::DIF_DEFAULTBUTTON) != 0;
                shown.data = item.data;
                shown.mask = item.mask;
                dialog.items.push_back(shown);
            }
            dialogs.push_back(dialog);
        }
        return dialogs;
    }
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
            host_->Exit();
            store_ = host_->Settings();
        }
        host_.reset();
    }
    std::unique_ptr<hostsim::UnicodeHost> Launch() override {
        auto host = std::make_unique<hostsim::UnicodeHost>();
        host->Settings() = store_;
        if (!host->Load(testing_unicode::UnicodePluginPath())) {
            throw std::runtime_error(host->Error());
        }
        return host;
    }
    // A negative number is stored as the host keeps any 64-bit one.
    void StoreNumber(const std::string& name, long long value) override {
        store_.Put(testing_unicode::kPluginGuid, name,
                   hostsim::NumberSetting(static_cast<std::uint64_t>(value)));
    }

    hostsim::SettingsStore store_;
};

}  // namespace

std::vector<std::string> EditionNames() {
#ifdef QUORVANTEL_ANSI_EDITION
    return {"Ansi", "Unicode"};
#else
    return {"Unicode"};
#endif
}

std::unique_ptr<Edition> MakeEdition(const std::string& name) {
#ifdef QUORVANTEL_ANSI_EDITION
    if (name == "Ansi") return std::make_unique<AnsiEdition>();
#endif
    if (name == "Unicode") return std::make_unique<UnicodeEdition>();
    throw std::invalid_argument("no edition " + name);
}

}  // namespace editions
