// Loading a plugin of the Unicode interface as the host does: exports by exact
// name, GlobalInfo's checks, the host's version against the plugin's need, and
// the records each entry point gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>

#include "PluginLibrary.hpp"
#include "ProbeHost.hpp"
#include "Utf.hpp"

namespace {

using hostsim::UnicodeHostOptions;
using probe_test::ProbeFixture;
using probe_test::ProbeLibrary;
using testing::HasSubstr;

// Loads the probe library through the host and checks what each side receives, from the first
// identity check to exit. A test sets the probe's controls or the host's options first, since
// loading reads the identity and the needed version; Start then hands over the startup record, and
// Describe, OpenFromMenu, Configure, Redraw and Exit reach the other entry points. The counters in
// the controls show which entry points really ran, so a refused plugin must leave them at 0. Two
// parameterized fixtures run the identity and version checks over tables of cases, and the library
// tests use hosts or libraries of their own.
class UnicodeLoadTest : public ProbeFixture {};

TEST_F(UnicodeLoadTest, StartupRecordCarriesTheServicesAndTheModuleName) {
    Start();
    ASSERT_EQ(controls->starts, 1);
    EXPECT_EQ(controls->startupSize, sizeof(unicode::PluginStartupInfo));
    // The sizes are 35 pointer-sized fields: 35 x 4 = 140 and 35 x 8 = 280. They pin the record's
    // layout on both pointer widths.
    EXPECT_EQ(controls->startupSize, sizeof(void*) == 4 ? 140u : 280u);
    const unicode::PluginStartupInfo& got = controls->startup;
    EXPECT_EQ(hostsim::ToUtf8(got.ModuleName), path);
    EXPECT_NE(got.GetMsg, nullptr);
    EXPECT_NE(got.Menu, nullptr);
    EXPECT_NE(got.EditorControl, nullptr);
    EXPECT_NE(got.AdvControl, nullptr);
    EXPECT_NE(got.DialogInit, nullptr);
    EXPECT_NE(got.DialogRun, nullptr);
    EXPECT_NE(got.DialogFree, nullptr);
    EXPECT_NE(got.SendDlgMessage, nullptr);
    EXPECT_NE(got.SettingsControl, nullptr);
    EXPECT_TRUE(Host().Problems().empty());
}

TEST_F(UnicodeLoadTest, OldHostPassesTheShorterStartupRecord) {
    UnicodeHostOptions options;
    options.oldStartupRecord = true;
    Start(options);
    EXPECT_EQ(controls->startupSize, offsetof(unicode::PluginStartupInfo, Instance));
    // The record stops just before Instance, two pointer-sized fields short of the full one: 280 -
    // 16 = 264, or 140 - 8 = 132.
    EXPECT_EQ(controls->startupSize, sizeof(void*) == 4 ? 132u : 264u);
    // The probe copies only as much as StructSize covers, so a field past the cut stays null in
    // its copy.
    EXPECT_EQ(controls->startup.FreeScreen, nullptr);
}

TEST_F(UnicodeLoadTest, IdentityIsCopiedFromGlobalInfo) {
    // Only Load is called, so the identity has to be complete before the plugin is started.
    ASSERT_TRUE(Load()) << Host().Error();
    const hostsim::PluginIdentity& identity = Host().Identity();
    EXPECT_EQ(identity.title, "Probe");
    EXPECT_EQ(identity.description, "A probe of the host");
    EXPECT_EQ(identity.author, "Tests");
    EXPECT_TRUE(unicode::SameUuid(Host().PluginGuid(), kProbeGuid));
    EXPECT_EQ(identity.info.StructSize, sizeof(unicode::GlobalInfo));
    EXPECT_EQ(controls->starts, 0);  // loading alone starts nothing
}

// A GlobalInfo the host refuses, and the word its reason names.
struct RefusedCase {
    const char* what;
    // Spoils one field of the controls before Load. Being a plain function pointer, it takes only
    // lambdas that capture nothing.
    void (*spoil)(ProbeControls&);
    // Only a part of the error text is compared, so the host's wording around the field name may
    // change.
    const char* reason;
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class RefusedIdentityTest : public ProbeFixture, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedIdentityTest, PluginIsNotStarted) {
    GetParam().spoil(*controls);
    EXPECT_FALSE(Load());
    EXPECT_THAT(Host().Error(), HasSubstr(GetParam().reason));
    EXPECT_FALSE(Host().Loaded());
    // The whole life of a plugin is played through after the refused load. Each call must do
    // without a plugin, and none may reach the probe's entry points.
    Host().Start();
    Host().OpenEditor({"x"});
    Host().Redraw();
    Host().Exit();
    EXPECT_EQ(controls->starts, 0);
    EXPECT_EQ(controls->events, 0);
    EXPECT_EQ(controls->exits, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedIdentityTest,
    testing::Values(
        RefusedCase{"no title", [](ProbeControls& c) { c.title = nullptr; }, "Title"},
        RefusedCase{"empty title", [](ProbeControls& c) { c.title = u""; }, "Title"},
        RefusedCase{"no description", [](ProbeControls& c) { c.description = nullptr; },
                    "Description"},
        RefusedCase{"empty author", [](ProbeControls& c) { c.author = u""; }, "Author"},
        RefusedCase{"zero guid", [](ProbeControls& c) { c.guid = unicode::Uuid{}; }, "Guid"},
        RefusedCase{"zero size", [](ProbeControls& c) { c.zeroStructSize = true; }, "StructSize"}),
    [](const testing::TestParamInfo<RefusedCase>& info) {
        // Names of parameterized tests may not contain spaces, so "no title" becomes "no_title".
        // The names must also stay unique within the suite.
        std::string name = info.param.what;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

// The plugin's MinFarVersion against a host of 3.0.0.6727.
struct VersionCase {
    // Written as major, minor, revision, build, stage, so {3, 0, 0, 4134, 0} is 3.0.0.4134. The
    // comparison does not follow this order: the build is compared before the revision.
    unicode::VersionInfo need;
    bool loads;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << hostsim::VersionText(c.need) << " stage " << c.need.Stage
        << (c.loads ? " loads" : " is refused");
}

class MinimumVersionTest : public ProbeFixture, public testing::WithParamInterface<VersionCase> {};

TEST_P(MinimumVersionTest, IsComparedMajorMinorBuildThenRevision) {
    // The need must be set before Load, which makes the comparison.
    controls->minVersion = GetParam().need;
    EXPECT_EQ(Load(), GetParam().loads) << Host().Error();
    // A refusal must name both versions, the one needed and the host's own.
    if (!GetParam().loads) {
        EXPECT_THAT(Host().Error(), HasSubstr("requires a more recent version"));
        EXPECT_THAT(Host().Error(), HasSubstr("current version is 3.0.0.6727"));
        EXPECT_THAT(Host().Error(), HasSubstr(hostsim::VersionText(GetParam().need)));
    }
}

// {3, 0, 1, 6727} is refused because the builds are equal and revision 1 is above 0. {3, 1, 0, 0}
// is refused on the minor number alone, although its build is lower than the host's.
INSTANTIATE_TEST_SUITE_P(
    Versions, MinimumVersionTest,
    testing::Values(VersionCase{{3, 0, 0, 4134, 0}, true}, VersionCase{{3, 0, 0, 6727, 0}, true},
                    VersionCase{{0, 0, 0, 0, 0}, true},
                    // Build before Revision: a higher revision of an older build loads.
                    VersionCase{{3, 0, 9, 6000, 0}, true}, VersionCase{{3, 0, 1, 6727, 0}, false},
                    VersionCase{{3, 0, 0, 6728, 0}, false}, VersionCase{{3, 1, 0, 0, 0}, false},
                    VersionCase{{4, 0, 0, 0, 0}, false},
                    // The stage is never compared.
                    VersionCase{{3, 0, 0, 6727, unicode::VS_ALPHA}, true}));

TEST_F(UnicodeLoadTest, HostOlderThanThePluginNeedsRefusesItWithoutStartingIt) {
    UnicodeHostOptions options;
    // Build 2927 is below the 4134 the probe asks for by default, so this refusal comes from the
    // host's side of the comparison, with the controls untouched.
    options.version = {3, 0, 0, 2927, unicode::VS_RELEASE};
    EXPECT_FALSE(Load(options));
    EXPECT_THAT(Host().Error(), HasSubstr("Required version is 3.0.0.4134"));
    EXPECT_THAT(Host().Error(), HasSubstr("current version is 3.0.0.2927"));
    Host().Start();
    EXPECT_EQ(Host().Describe().pluginMenu.strings.size(), 0u);
    EXPECT_EQ(Host().OpenFromMenu(0), nullptr);
    // Neither counter goes below 0, so the sum is 0 only if both are.
    EXPECT_EQ(controls->starts + controls->opens, 0);
}

TEST_F(UnicodeLoadTest, WritingTheHostsInstanceIsReported) {
    controls->writeInstance = true;
    Start();
    // Describe is what calls GetPluginInfoW. The first problem comes from loading, the second from
    // this call, hence their order.
    Host().Describe();
    ASSERT_EQ(Host().Problems().size(), 2u);
    EXPECT_THAT(Host().Problems()[0], HasSubstr("GetGlobalInfoW"));
    EXPECT_THAT(Host().Problems()[1], HasSubstr("GetPluginInfoW"));
}

TEST(UnicodeLibraryTest, LibrariesWithoutTheInterfaceOrItsRequiredEntryAreRefusedByName) {
    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {ProbeLibrary("NoPluginInterface"), "neither GetGlobalInfoW nor SetStartupInfo"},
        {ProbeLibrary("ProbeWithoutStartupW"), "lacks SetStartupInfoW"},
        {ProbeLibrary("NoSuchLibrary"), "cannot load"},
    };
#ifdef QUORVANTEL_ANSI_STUB
    // The platform's library extension is taken from the probe's own path, from the last dot on,
    // so the test need not know it.
    const std::string extension = ProbeLibrary("").substr(ProbeLibrary("").rfind('.'));
    cases.push_back({hostsim::ExecutableFolder() + QUORVANTEL_ANSI_STUB + extension, "1.x plugin"});
#endif
    for (const Case& c : cases) {
        // A new host for each case keeps an earlier error from being mistaken for this one's.
        hostsim::UnicodeHost host;
        EXPECT_FALSE(host.Load(c.path)) << c.path;
        EXPECT_THAT(host.Error(), HasSubstr(c.reason)) << c.path;
    }
}

TEST(UnicodeLibraryTest, InterfaceIsToldByTheExports) {
    struct Case {
        std::string path;
        hostsim::PluginInterface kind;
    } cases[] = {
        {ProbeLibrary("ProbeW"), hostsim::PluginInterface::Unicode},
        {ProbeLibrary("NoPluginInterface"), hostsim::PluginInterface::None},
    };
    for (const Case& c : cases) {
        // The library is opened directly and only its kind is asked for; no host takes part.
        hostsim::SharedLibrary library;
        ASSERT_TRUE(library.Open(c.path)) << library.Error();
        EXPECT_EQ(hostsim::InterfaceOf(library), c.kind) << c.path;
    }
}

TEST_F(UnicodeLoadTest, EntryPointsGetTheirRecordsAsTheHostFillsThem) {
    Start();
    const hostsim::DescribedPlugin plugin = Host().Describe();
    EXPECT_EQ(plugin.info.StructSize, sizeof(unicode::PluginInfo));
    EXPECT_EQ(plugin.info.Flags, unicode::PF_EDITOR);
    ASSERT_EQ(plugin.pluginMenu.strings, std::vector<std::string>{"Probe entry"});
    ASSERT_EQ(plugin.pluginConfig.strings, std::vector<std::string>{"Probe settings"});

    unicode::OpenInfo opened{};
    unicode::Uuid openedGuid{};
    // The record is copied whole, but its Guid is only a pointer into the host's data. The value
    // is therefore copied during the call, and afterwards the pointer is only compared with null.
    probe_test::onOpen = [&](const unicode::OpenInfo& info) -> void* {
        opened = info;
        if (info.Guid != nullptr) openedGuid = *info.Guid;  // the host's, for the call alone
        return nullptr;
    };
    Host().OpenFromMenu(0);
    // Five pointer-sized slots, 5 x 4 = 20 or 5 x 8 = 40; the editor event's record has the same
    // size.
    EXPECT_EQ(opened.StructSize, sizeof(void*) == 4 ? 20u : 40u);
    EXPECT_EQ(opened.OpenFrom, unicode::OPEN_EDITOR);
    ASSERT_NE(opened.Guid, nullptr);
    EXPECT_TRUE(unicode::SameUuid(openedGuid, kProbeMenuGuid));
    EXPECT_EQ(opened.Data, 0);

    Host().Configure(0);
    EXPECT_EQ(controls->configures, 1);

    hostsim::Editor& first = Host().OpenEditor({"one"});
    Host().OpenEditor({"two"});
    std::vector<intptr_t> ids;
    probe_test::onEvent = [&](const unicode::ProcessEditorEventInfo& info) {
        EXPECT_EQ(info.StructSize, sizeof(void*) == 4 ? 20u : 40u);
        EXPECT_EQ(info.Event, unicode::EE_REDRAW);
        EXPECT_EQ(info.Param, nullptr);
        ids.push_back(info.EditorID);
    };
    Host().Redraw();
    // The window opened last is the current one, so the first redraw reports id 2. Activating the
    // first window makes the next one report 1, which gives the order 2, 1.
    Host().Editors().Activate(first.Id());
    Host().Redraw();
    EXPECT_EQ(ids, (std::vector<intptr_t>{2, 1}));

    Host().Exit();
    // The second call must not reach the plugin again; the counter stays at 1.
    Host().Exit();
    EXPECT_EQ(controls->exits, 1);
}

TEST_F(UnicodeLoadTest, AdvControlReportsTheHostsVersion) {
    UnicodeHostOptions options;
    // The build differs from the default host's 6727, so the answer must come from these options.
    options.version = {3, 0, 0, 5000, unicode::VS_RELEASE};
    Start(options);
    unicode::VersionInfo version{};
    EXPECT_EQ(Services().AdvControl(&kProbeGuid, unicode::ACTL_GETFARMANAGERVERSION, 0, &version),
              1);
    EXPECT_EQ(version.Major, 3u);
    EXPECT_EQ(version.Build, 5000u);
    // An unknown command answers 0 but is still recorded, which makes two calls in the record.
    EXPECT_EQ(Services().AdvControl(&kProbeGuid, 99, 0, &version), 0);
    ASSERT_EQ(Host().Record().Of(hostsim::Service::AdvControl).size(), 2u);
    EXPECT_EQ(Host().Record()[0].version.Build, 5000u);
}

TEST_F(UnicodeLoadTest, ClosingAWindowTellsThePluginWithItsIdThenForgetsIt) {
    Start();
    hostsim::Editor& first = Host().OpenEditor({"one"});
    // Only the number is kept for the later comparison, not a reference to the window.
    const int second = Host().OpenEditor({"two"}).Id();
    std::vector<std::pair<intptr_t, intptr_t>> events;
    probe_test::onEvent = [&](const unicode::ProcessEditorEventInfo& info) {
        events.emplace_back(info.Event, info.EditorID);
    };
    Host().CloseEditor(first.Id());
    // Exactly one event is expected: closing a window does not also send a redraw.
    EXPECT_EQ(events, (std::vector<std::pair<intptr_t, intptr_t>>{{unicode::EE_CLOSE, 1}}));
    EXPECT_EQ(Host().Current().Id(), second);
    // From here on the closed window is named only by its id, 1; the reference first is no longer
    // used.
    EXPECT_EQ(Host().Editors().Find(1), nullptr);
    unicode::EditorInfo info{};
    info.StructSize = sizeof info;
    // An id once valid is answered like an unknown one after its window is closed, even though the
    // record's size is right.
    EXPECT_EQ(Services().EditorControl(1, unicode::ECTL_GETINFO, 0, &info), 0);
}

}  // namespace
