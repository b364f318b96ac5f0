// The services as a Mach-O plugin calls them. x86_64 Darwin passes arguments
// as System V does, so there every service is the platform's own. Apple's
// arm64 convention packs stack arguments to their natural sizes where AAPCS64
// gives each an 8-byte slot, which matters for the services of more than
// eight arguments: DialogInit's ninth to twelfth (DWORD, DWORD, pointer,
// LONG_PTR) lie at [sp+0/4/8/16], not [sp+0/8/16/24]. Menu's (three pointers
// and an int) lie where AAPCS64 puts them, and so does every other service's
// and the dialog procedure's: all in registers.
#include "Far2lHost.hpp"

namespace hostsim {

#if defined(__aarch64__)
// Declared the AAPCS64 way, `packed` is the 8 bytes at [sp]: Reserved in its
// low half, Flags in its high half; then the procedure at [sp+8] and the
// parameter at [sp+16].
far2l::HANDLE Far2lHost::ServeAppleDialogInit(far2l::INT_PTR module, int x1, int y1, int x2, int y2,
                                              const wchar_t* helpTopic, far2l::FarDialogItem* items,
                                              unsigned count, std::uint64_t packed,
                                              far2l::FARWINDOWPROC proc, far2l::LONG_PTR param) {
    return ServeDialogInit(module, x1, y1, x2, y2, helpTopic, items, count,
                           far2l::DWORD(packed & 0xFFFFFFFF), far2l::DWORD(packed >> 32), proc,
                           param);
}
#endif

far2l::FARAPIDIALOGINIT Far2lHost::DialogInitFor(bool appleCaller) {
#if defined(__aarch64__)
    // Through void (*)(): the types differ on purpose, beyond -Wcast-function-type's leave.
    if (appleCaller) {
        return reinterpret_cast<far2l::FARAPIDIALOGINIT>(
            reinterpret_cast<void (*)()>(&ServeAppleDialogInit));
    }
#else
    (void)appleCaller;
#endif
    return &ServeDialogInit;
}

}  // namespace hostsim
