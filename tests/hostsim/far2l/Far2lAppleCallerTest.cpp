// The services as a Mach-O plugin calls them. Apple's arm64 convention packs
// stack arguments to their natural sizes, where AAPCS64 gives each a slot of
// 8 bytes: DialogInit's ninth to twelfth move, Menu's do not. x86_64 Darwin
// calls as System V does, so there the platform's services serve as they are.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ProbeHost.hpp"
#include "SharedLibrary.hpp"

namespace {

using probe2l_test::Far2lProbeFixture;

hostsim::Far2lHostOptions AppleCaller() {
    hostsim::Far2lHostOptions options;
    options.appleCaller = true;
    return options;
}

far2l::LONG_PTR DialogProc(far2l::HANDLE, int, int, far2l::LONG_PTR) { return 0; }

// Distinct and non-zero, each half of every word too: an argument read from
// another's place shows.
constexpr far2l::DWORD kReserved = 0x11223344, kFlags = 0x55667788;
constexpr far2l::LONG_PTR kParam = 0x0123456789ABCDEF;

template <typename Function>
Function Retyped(void (*entry)()) {
    return reinterpret_cast<Function>(entry);
}
template <typename Function>
void (*Untyped(Function entry))() {
    return reinterpret_cast<void (*)()>(entry);
}

// DialogInit called as Apple's compiler calls it for this machine.
far2l::HANDLE CallAsApple(far2l::FARAPIDIALOGINIT entry, far2l::INT_PTR module,
                          far2l::FarDialogItem* items, unsigned count) {
#if defined(__aarch64__)
    // Apple puts Reserved at [sp], Flags at [sp+4], the procedure at [sp+8]
    // and Param at [sp+16]. Declared AAPCS64's way, a 64-bit ninth argument
    // fills [sp] to [sp+8], and the next two take [sp+8] and [sp+16]: the same bytes.
    using Packed =
        far2l::HANDLE (*)(far2l::INT_PTR, int, int, int, int, const wchar_t*, far2l::FarDialogItem*,
                          unsigned, std::uint64_t, far2l::FARWINDOWPROC, far2l::LONG_PTR);
    const std::uint64_t packed = std::uint64_t(kFlags) << 32 | kReserved;
    return Retyped<Packed>(Untyped(entry))(module, 2, 3, 40, 8, L"Color", items, count, packed,
                                           &DialogProc, kParam);
#else
    return entry(module, 2, 3, 40, 8, L"Color", items, count, kReserved, kFlags, &DialogProc,
                 kParam);
#endif
}

far2l::HANDLE CallAsPlatform(far2l::FARAPIDIALOGINIT entry, far2l::INT_PTR module,
                             far2l::FarDialogItem* items, unsigned count) {
    return entry(module, 2, 3, 40, 8, L"Color", items, count, kReserved, kFlags, &DialogProc,
                 kParam);
}

class Far2lAppleCallerTest : public Far2lProbeFixture {};

TEST_F(Far2lAppleCallerTest, DialogInitGetsItsLastFourArgumentsWhereItsCallerLaysThem) {
    struct Case {
        const char* caller;
        bool apple;
        far2l::HANDLE (*call)(far2l::FARAPIDIALOGINIT, far2l::INT_PTR, far2l::FarDialogItem*,
                              unsigned);
    } cases[] = {{"Apple's", true, &CallAsApple}, {"the platform's", false, &CallAsPlatform}};
    for (const Case& c : cases) {
        hostsim::Far2lHostOptions options;
        options.appleCaller = c.apple;
        Start(options);
        far2l::FarDialogItem items[1] = {};
        items[0] = {far2l::DI_TEXT, 5, 2, 20, 2, 0, {}, 0, 0, L"Color (1-15):", 0};
        far2l::HANDLE dialog = c.call(Services().DialogInit, Services().ModuleNumber, items, 1);
        ASSERT_NE(dialog, FAR2L_INVALID_HANDLE_VALUE) << c.caller;
        Services().DialogFree(dialog);

        const auto calls = Host().Record().Of(hostsim::Service::DialogInit);
        ASSERT_EQ(calls.size(), 1u) << c.caller;
        const hostsim::Far2lDialogCall& call = calls[0].dialogCall;
        EXPECT_EQ(call.x1, 2) << c.caller;
        EXPECT_EQ(call.y2, 8) << c.caller;
        EXPECT_EQ(call.helpTopic, "Color") << c.caller;
        ASSERT_EQ(call.items.size(), 1u) << c.caller;
        EXPECT_EQ(call.items[0].data, "Color (1-15):") << c.caller;
        EXPECT_EQ(call.reserved, kReserved) << c.caller;
        EXPECT_EQ(call.flags, kFlags) << c.caller;
        EXPECT_EQ(call.proc, &DialogProc) << c.caller;
        EXPECT_EQ(call.param, kParam) << c.caller;
        EXPECT_TRUE(Host().Problems().empty()) << c.caller;
    }
}

TEST_F(Far2lAppleCallerTest, EveryOtherServiceIsThePlatformsOwn) {
    Start();
    const far2l::PluginStartupInfo platform = Services();
    Start(AppleCaller());
    const far2l::PluginStartupInfo& apple = Services();
    // Menu's ninth to twelfth (three pointers, then an int) sit at
    // [sp+0/8/16/24] either way; every other service takes at most eight
    // arguments, and so does the dialog procedure the host would call back.
    EXPECT_EQ(Untyped(apple.Menu), Untyped(platform.Menu));
    EXPECT_EQ(Untyped(apple.GetMsg), Untyped(platform.GetMsg));
    EXPECT_EQ(Untyped(apple.EditorControl), Untyped(platform.EditorControl));
    EXPECT_EQ(Untyped(apple.AdvControl), Untyped(platform.AdvControl));
    EXPECT_EQ(Untyped(apple.DialogRun), Untyped(platform.DialogRun));
    EXPECT_EQ(Untyped(apple.DialogFree), Untyped(platform.DialogFree));
    EXPECT_EQ(Untyped(apple.SendDlgMessage), Untyped(platform.SendDlgMessage));
#if defined(__aarch64__)
    EXPECT_NE(Untyped(apple.DialogInit), Untyped(platform.DialogInit));
#else
    EXPECT_EQ(Untyped(apple.DialogInit), Untyped(platform.DialogInit));
#endif
}

TEST_F(Far2lAppleCallerTest, MenuReadsItsCountFromTheLowHalfOfItsSlot) {
    Start(AppleCaller());
    std::size_t shown = 0;
    Host().OnMenu([&](const hostsim::Far2lMenuCall& menu) {
        shown = menu.items.size();
        return 1;
    });
    const far2l::FarMenuItem items[] = {{L"&Hide marks", 1, 0, 0}, {L"&Color…", 0, 0, 0}};
    int breakCode = 0;
    // Apple's caller stores the int's 4 bytes at [sp+24]; the slot's other 4
    // are whatever lay there before.
    using Slotted =
        int (*)(far2l::INT_PTR, int, int, int, far2l::DWORD, const wchar_t*, const wchar_t*,
                const wchar_t*, const int*, int*, const far2l::FarMenuItem*, std::uint64_t);
    const std::uint64_t count = 0xDEADBEEF00000000 | 2;
    EXPECT_EQ(Retyped<Slotted>(Untyped(Services().Menu))(Services().ModuleNumber, -1, -1, 0, 0,
                                                         L"Line end marks", nullptr, L"Contents",
                                                         nullptr, &breakCode, items, count),
              1);
    EXPECT_EQ(shown, 2u);
}

// A neighbour beside a Mach-O plugin is an ELF library, the platform's code.
TEST_F(Far2lAppleCallerTest, ANeighbourKeepsThePlatformsDialogInit) {
    Start();
    const auto platform = Untyped(Services().DialogInit);
    const std::string neighbourPath = probe2l_test::ProbeLibrary("Probe2lWithoutVersion");
    hostsim::SharedLibrary neighbour;
    ASSERT_TRUE(neighbour.Open(neighbourPath)) << neighbour.Error();
    auto controlsOf = reinterpret_cast<Far2lProbeControlsEntry>(neighbour.Find("ProbeControlsOf"));
    ASSERT_NE(controlsOf, nullptr);
    Far2lProbeControls* neighbourControls = controlsOf();

    ASSERT_TRUE(Load(AppleCaller())) << Host().Error();
    ASSERT_TRUE(Host().LoadNeighbour(neighbourPath)) << Host().Error();
    Host().Start();
    ASSERT_EQ(neighbourControls->starts, 1);
    EXPECT_EQ(Untyped(neighbourControls->startup.DialogInit), platform);
}

}  // namespace
