// Loading a far2l plugin as far2l does: told by its exports, the version
// check with the minor number compared first, the startup record at the size
// the host gives, and the entry points with their plain arguments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "PluginLibrary.hpp"
#include "ProbeHost.hpp"
#include "ScratchFolder.hpp"
#include "Utf.hpp"

namespace {

using hostsim::Far2lHostOptions;
using probe2l_test::Far2lProbeFixture;
using probe2l_test::ProbeLibrary;
using testing::HasSubstr;

// Checks how the host recognizes, loads, starts and stops plugin libraries, and what it hands them
// on the way. The fixture holds the probe library open, so the controls a test sets are the ones
// the host's later load finds. Loading looks at the exports and asks the version; the startup
// record is handed over only by the start. The last test works without the fixture and copies one
// library three times to get separate controls. Wide strings from the host are turned into UTF-8
// for comparison, one code point for each unit, with null giving an empty string.
std::string Narrow(const wchar_t* text) {
    std::u32string points;
    for (; text != nullptr && *text != 0; ++text) points += static_cast<char32_t>(*text);
    return hostsim::ToUtf8(points);
}

// Unlike the editor tests' fixture, this one does not start the host, because the tests set the
// version or the options first.
class Far2lLoadTest : public Far2lProbeFixture {};

TEST_F(Far2lLoadTest, LibrariesAreToldByTheirExports) {
    // The probe without a version function is still recognized, so that export is not what tells a
    // far2l plugin.
    struct Case {
        std::string path;
        hostsim::PluginInterface kind;
    } cases[] = {
        {ProbeLibrary("Probe2l"), hostsim::PluginInterface::Far2l},
        {ProbeLibrary("Probe2lWithoutVersion"), hostsim::PluginInterface::Far2l},
        // SetStartupInfoW and OpenW beside GetGlobalInfoW: the 3.x interface.
        {ProbeLibrary("ProbeW"), hostsim::PluginInterface::Unicode},
        {ProbeLibrary("NoPluginInterface"), hostsim::PluginInterface::None},
    };
    for (const Case& c : cases) {
        hostsim::SharedLibrary library;
        ASSERT_TRUE(library.Open(c.path)) << library.Error();
        EXPECT_EQ(hostsim::InterfaceOf(library), c.kind) << c.path;
    }
}

TEST_F(Far2lLoadTest, OnlyAFar2lPluginIsTaken) {
    // Each refusal must name its own reason, so that a plugin of another interface is not mistaken
    // for a library that is no plugin at all.
    struct Case {
        const char* library;
        const char* why;
    } cases[] = {
        {"ProbeW", "3.x interface"},
        {"NoPluginInterface", "no far2l plugin"},
    };
    for (const Case& c : cases) {
        hostsim::Far2lHost host;
        EXPECT_FALSE(host.Load(ProbeLibrary(c.library))) << c.library;
        EXPECT_THAT(host.Error(), HasSubstr(c.why));
        EXPECT_FALSE(host.Loaded());
    }
    hostsim::Far2lHost host;
    // A missing file fails at opening, before there are any exports to judge, and so has a
    // different message.
    EXPECT_FALSE(host.Load(ProbeLibrary("NoSuchLibrary")));
    EXPECT_THAT(host.Error(), HasSubstr("cannot load"));
}

TEST_F(Far2lLoadTest, VersionCheckComparesTheMinorNumberFirst) {
    // The host is 2.8. Minor 9 is refused whatever the major, even for 0.9. With an equal minor
    // the major decides, so 1.8 loads and 3.8 does not. For 3.0 the minor 0 is below 8 and the
    // major is never compared.
    struct Case {
        int major, minor;
        bool loads;
    } cases[] = {
        {2, 6, true},
        {2, 8, true},
        {1, 8, true},
        {2, 0, true},
        {2, 9, false},
        {3, 8, false},
        {0, 9, false},
        // 3.0 passes: only a minor above the host's, or equal with a higher major, is refused.
        {3, 0, true},
    };
    for (const Case& c : cases) {
        // Set before Load, since the question is asked during loading. Each Load makes a new host,
        // while the held library keeps the controls alive between the rows.
        controls->minVersion = far2l::MAKEFARVERSION(c.major, c.minor);
        EXPECT_EQ(Load(), c.loads) << c.major << "." << c.minor;
        // The host keeps the answer even when it refuses the plugin.
        EXPECT_EQ(Host().MinVersion(), controls->minVersion);
        if (!c.loads) {
            EXPECT_THAT(Host().Error(), HasSubstr("Required version is " + std::to_string(c.major) +
                                                  "." + std::to_string(c.minor)));
        }
    }
}

TEST_F(Far2lLoadTest, VersionIsAskedBeforeTheStartAndMayBeMissing) {
    ASSERT_TRUE(Load()) << Host().Error();
    EXPECT_EQ(controls->versionAsks, 1);
    EXPECT_EQ(controls->starts, 0);  // loading alone starts nothing
    // The test's own opening of the library does not count: PluginModuleOpen is called by the
    // host, not by the system loader.
    EXPECT_EQ(controls->moduleOpens, 1);
    EXPECT_EQ(std::string(controls->openedPath), path);

    // From here the controls are those of the second library, which has its own counters, so the
    // single start below belongs to it.
    Hold(ProbeLibrary("Probe2lWithoutVersion"));
    Start();
    // -1 means that no version was given, and the plugin is taken all the same.
    EXPECT_EQ(Host().MinVersion(), -1);
    EXPECT_EQ(controls->starts, 1);
}

// The records are packed: their pointers are compared as values, never bound
// to references, which would be misaligned.
TEST_F(Far2lLoadTest, StartupRecordCarriesTheServicesAndTheModule) {
    Start();
    ASSERT_EQ(controls->starts, 1);
    EXPECT_EQ(controls->startupSize, 276);
    const far2l::PluginStartupInfo& got = controls->startup;
    EXPECT_EQ(Narrow(got.ModuleName), path);
    EXPECT_EQ(got.ModuleNumber, Host().ModuleNumber());
    EXPECT_EQ(Narrow(got.RootKey), "Software/Far2/Plugins");
    EXPECT_TRUE(got.GetMsg != nullptr);
    EXPECT_TRUE(got.Menu != nullptr);
    EXPECT_TRUE(got.EditorControl != nullptr);
    EXPECT_TRUE(got.AdvControl != nullptr);
    EXPECT_TRUE(got.DialogInit != nullptr);
    EXPECT_TRUE(got.DialogRun != nullptr);
    EXPECT_TRUE(got.DialogFree != nullptr);
    EXPECT_TRUE(got.SendDlgMessage != nullptr);
    ASSERT_TRUE(got.FSF != nullptr);
    // FSF has no type here, so only the int at its start is read and compared.
    EXPECT_EQ(*static_cast<const int*>(got.FSF), 628);
    // The major number is in the upper 16 bits and the minor in the lower, so this is 2.8, the
    // version against which the minimum is checked.
    EXPECT_EQ(got.AdvControl(got.ModuleNumber, far2l::ACTL_GETFARVERSION, nullptr, nullptr),
              0x00020008);
    // The call above passed the module number it was given, so the host has nothing to report.
    EXPECT_TRUE(Host().Problems().empty());
}

TEST_F(Far2lLoadTest, ShortStartupRecordEndsWhereItsSizeSays) {
    Far2lHostOptions options;
    // The record is cut right before EditorControl: GetMsg lies ahead of the cut and arrives,
    // EditorControl and DialogInit lie behind it. The probe clears its copy before filling it, so
    // those two read as null.
    options.startupSize = offsetof(far2l::PluginStartupInfo, EditorControl);
    Start(options);
    EXPECT_EQ(controls->startupSize, 140);
    // The probe copies StructSize bytes: what lies past them never reached it.
    EXPECT_TRUE(controls->startup.GetMsg != nullptr);
    EXPECT_TRUE(controls->startup.EditorControl == nullptr);
    EXPECT_TRUE(controls->startup.DialogInit == nullptr);
}

TEST_F(Far2lLoadTest, EntryPointsGetTheirPlainArguments) {
    Start();
    const hostsim::Far2lDescribed described = Host().Describe();
    EXPECT_EQ(described.info.Flags, unsigned(far2l::PF_EDITOR));
    EXPECT_EQ(described.pluginMenu, (std::vector<std::string>{"Probe entry", "Second entry"}));
    EXPECT_EQ(described.pluginConfig, std::vector<std::string>{"Probe settings"});
    // The probe fills in menu and settings strings only.
    EXPECT_TRUE(described.diskMenu.empty());

    // No onOpen is set, so this is the probe's default answer, passed on by the host.
    EXPECT_EQ(Host().OpenFromMenu(1), FAR2L_INVALID_HANDLE_VALUE);
    EXPECT_EQ(controls->lastOpenFrom, far2l::OPEN_EDITOR);
    EXPECT_EQ(controls->lastItem, 1);

    // Starts at -1 so that item 0 can be told from a hook that never ran.
    int configured = -1;
    probe2l_test::onConfigure = [&](int item) {
        configured = item;
        return 1;
    };
    EXPECT_EQ(Host().Configure(0), 1);
    EXPECT_EQ(configured, 0);

    Host().Exit();
    EXPECT_EQ(controls->exits, 1);
    Host().Exit();  // once only
    EXPECT_EQ(controls->exits, 1);
    // Stopped, the host calls no entry point.
    EXPECT_EQ(Host().OpenFromMenu(0), nullptr);
    EXPECT_EQ(controls->opens, 1);
}

TEST_F(Far2lLoadTest, AnotherModuleNumberIsReported) {
    Start();
    // One more than the right number. The call is still made, and the host notes exactly one
    // problem.
    Services().AdvControl(Services().ModuleNumber + 1, far2l::ACTL_GETFARVERSION, nullptr, nullptr);
    ASSERT_EQ(Host().Problems().size(), 1u);
    EXPECT_THAT(Host().Problems()[0], HasSubstr("another module number"));
}

// Which copy of the probe was told of an event, in the order told.
std::string told;

// The names are loaded as Middle, Zulu, alpha, which is also their byte order, so either of those
// orders would give mza. Only sorting without regard to case gives amz.
TEST(Far2lNeighboursTest, EveryPluginIsCalledInTheOrderOfItsFileNameWithoutLetterCase) {
    testing_support::ScratchFolder scratch;
    // In byte order "Middle" and "Zulu" would come before "alpha".
    struct Copy {
        const char* name;
        void (*onEvent)(int, void*);
        // Keeps the copy loaded, and with it the controls the next field points to.
        hostsim::SharedLibrary held;
        Far2lProbeControls* controls;
    } copies[] = {
        {"Middle.far-plug-wide", [](int, void*) { told += 'm'; }, {}, nullptr},
        {"Zulu.far-plug-wide", [](int, void*) { told += 'z'; }, {}, nullptr},
        {"alpha.far-plug-wide", [](int, void*) { told += 'a'; }, {}, nullptr},
    };
    for (Copy& copy : copies) {
        // A file of its own: a module, and controls, of its own.
        std::filesystem::copy_file(ProbeLibrary("Probe2l"), scratch.Path(copy.name));
        ASSERT_TRUE(copy.held.Open(scratch.Path(copy.name))) << copy.held.Error();
        auto entry = reinterpret_cast<Far2lProbeControlsEntry>(copy.held.Find("ProbeControlsOf"));
        ASSERT_NE(entry, nullptr);
        // This call also resets the controls, so the hook has to be set after it and before the
        // host starts.
        copy.controls = entry();
        copy.controls->onEvent = copy.onEvent;
    }
    // Declared after the copies and so destroyed before them, while their libraries are still
    // held.
    hostsim::Far2lHost host;
    ASSERT_TRUE(host.Load(scratch.Path("Middle.far-plug-wide"))) << host.Error();
    ASSERT_TRUE(host.LoadNeighbour(scratch.Path("Zulu.far-plug-wide"))) << host.Error();
    ASSERT_TRUE(host.LoadNeighbour(scratch.Path("alpha.far-plug-wide"))) << host.Error();
    // A refused neighbour must not disturb those already taken: the start below still reaches all
    // three.
    EXPECT_FALSE(host.LoadNeighbour(ProbeLibrary("ProbeW")));
    EXPECT_THAT(host.Error(), HasSubstr("no far2l plugin"));
    host.Start();

    std::vector<far2l::INT_PTR> modules;
    for (const Copy& copy : copies) {
        EXPECT_EQ(copy.controls->starts, 1) << copy.name;
        EXPECT_EQ(Narrow(copy.controls->startup.ModuleName), scratch.Path(copy.name));
        EXPECT_TRUE(copy.controls->startup.EditorControl != nullptr);
        modules.push_back(copy.controls->startup.ModuleNumber);
    }
    // The first library loaded has the number the host reports as its own; each neighbour gets a
    // different one.
    EXPECT_EQ(modules[0], host.ModuleNumber());
    EXPECT_NE(modules[1], modules[0]);
    EXPECT_NE(modules[2], modules[0]);
    EXPECT_NE(modules[2], modules[1]);

    host.OpenEditor({"text"});
    // Cleared after opening, so that only the redraw is counted.
    told.clear();
    host.Redraw();
    EXPECT_EQ(told, "amz");
    host.Exit();
    for (const Copy& copy : copies) EXPECT_EQ(copy.controls->exits, 1) << copy.name;
}

}  // namespace
