// A far2l plugin of our own for the Mach-O loader's tests, built for both Mac
// architectures as the plugin is: freestanding, against Darwin's names. The
// plugin passes zeros as DialogInit's last arguments and meets only the
// errors and fields both systems share, so through these exports a test
// makes the calls whose arguments and answers differ between them: DialogInit
// with distinct ninth to twelfth arguments, the variadic open and fcntl, the
// errors Darwin numbers otherwise, and Darwin's stat and passwd records.
// Each export returns a plain value or fills the caller's buffer; a failing
// call answers -1 and ProbeError() gives Darwin's errno.
#include "../../../../platform/darwin/LibSystem.hpp"
#include "../../../../plugin/far2l/host/HostInterface.hpp"

#define EXPORTED __attribute__((visibility("default")))

namespace {

far2l::PluginStartupInfo startup;
bool started = false;
const far2l::WideChar* const kMenuStrings[] = {L"Darwin probe"};

long CopyText(const char* text, char* out, size_t size) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    if (length >= size) return -1;
    __builtin_memcpy(out, text, length + 1);
    return long(length);
}

// The record as Darwin code holds it, copied out whole.
template <typename Call, typename Target>
int CopiedStatus(Call call, Target target, darwin::Stat* out) {
    darwin::Stat status;
    const int result = call(target, &status);
    if (result == 0) *out = status;
    return result;
}

}  // namespace

extern "C" {

EXPORTED int GetMinFarVersionW() { return far2l::MAKEFARVERSION(2, 6); }

EXPORTED void SetStartupInfoW(const far2l::PluginStartupInfo* info) {
    startup = *info;
    started = true;
}

EXPORTED void GetPluginInfoW(far2l::PluginInfo* info) {
    info->StructSize = sizeof *info;
    info->Flags = far2l::PF_EDITOR;
    info->PluginMenuStrings = kMenuStrings;
    info->PluginMenuStringsNumber = 1;
}

EXPORTED far2l::HANDLE OpenPluginW(int, far2l::INT_PTR) { return FAR2L_INVALID_HANDLE_VALUE; }

// The procedure handed to DialogInit; its address is the export's.
EXPORTED far2l::LONG_PTR ProbeDialogProc(far2l::HANDLE, int, int, far2l::LONG_PTR) { return 0; }

// DialogInit of a one-line dialog with these last arguments, then
// DialogFree: 1 if the host gave a handle, 0 if not, -1 before the start.
EXPORTED int ProbeDialogInit(far2l::DWORD reserved, far2l::DWORD flags, far2l::LONG_PTR param) {
    if (!started) return -1;
    far2l::FarDialogItem items[1] = {};
    items[0].Type = far2l::DI_TEXT;
    items[0].X1 = 5;
    items[0].Y1 = 2;
    items[0].PtrData = L"Darwin probe";
    far2l::HANDLE dialog = startup.DialogInit(startup.ModuleNumber, 3, 1, 36, 6, L"Contents", items,
                                              1, reserved, flags, &ProbeDialogProc, param);
    if (dialog == FAR2L_INVALID_HANDLE_VALUE) return 0;
    startup.DialogFree(dialog);
    return 1;
}

EXPORTED int ProbeError() { return *darwin::ErrorLocation(); }

// open's mode and fcntl's argument passed as variadic arguments, as Darwin
// code passes them. Each comes first here, so the register where AAPCS64
// would pass it (x2) holds another argument at the call: a libSystem that
// reads it there gets that one.
EXPORTED int ProbeOpen(int mode, const char* path, int flags) {
    return darwin::Open(path, flags, mode);
}
EXPORTED int ProbeFcntl(int argument, int file, int command) {
    return darwin::Fcntl(file, command, argument);
}
EXPORTED int ProbeClose(int file) { return darwin::Close(file); }
EXPORTED long ProbeRead(int file, void* buffer, size_t size) {
    return darwin::Read(file, buffer, size);
}
EXPORTED long ProbeWrite(int file, const void* buffer, size_t size) {
    return darwin::Write(file, buffer, size);
}

EXPORTED int ProbeStat(const char* path, darwin::Stat* out) {
    return CopiedStatus(&darwin::StatPath, path, out);
}
EXPORTED int ProbeLstat(const char* path, darwin::Stat* out) {
    return CopiedStatus(&darwin::Lstat, path, out);
}
EXPORTED int ProbeFstat(int file, darwin::Stat* out) {
    return CopiedStatus(&darwin::Fstat, file, out);
}

// getpwuid_r's answer (0 or Darwin's error number); *found 1 if it found the
// user, its record in *out and its strings in [buffer, buffer + size).
EXPORTED int ProbeGetpwuidR(darwin::uid_t uid, darwin::Passwd* out, char* buffer, size_t size,
                            int* found) {
    darwin::Passwd* entry = nullptr;
    const int result = darwin::GetpwuidR(uid, out, buffer, size, &entry);
    *found = entry == out ? 1 : 0;
    return result;
}

// 1 and getpwuid's record in *out (its strings the library's), or 0.
EXPORTED int ProbeGetpwuid(darwin::uid_t uid, darwin::Passwd* out) {
    const darwin::Passwd* entry = darwin::Getpwuid(uid);
    if (entry == nullptr) return 0;
    *out = *entry;
    return 1;
}

// The resolved path's length, copied to [out, out + size), or -1: resolved
// into a buffer of Darwin's PATH_MAX, as Darwin code sizes one.
EXPORTED long ProbeRealpath(const char* path, char* out, size_t size) {
    char resolved[darwin::kPATH_MAX];
    if (darwin::Realpath(path, resolved) == nullptr) return -1;
    return CopyText(resolved, out, size);
}

// A clear of any size, which the compiler turns into a call of libSystem's
// (x86_64's ___bzero, arm64's _bzero), and a fill with a 16-byte pattern.
EXPORTED void ProbeClear(void* target, size_t size) { __builtin_memset(target, 0, size); }
EXPORTED void ProbeFillPattern(void* target, const void* pattern, size_t size) {
    darwin::MemsetPattern16(target, pattern, size);
}
}
