/*
 * Opens a plugin library and answers symbol lookups through one opaque handle, whichever loader
 * produced it. On Windows the system does both jobs; elsewhere Open judges the format by the
 * file's first eight bytes, then keeps either a mapped image's base or dlopen's result in handle_.
 * Find and Close tell these cases apart by which of image_ and machImage_ is set, neither meaning
 * a dlopen handle. The free functions at the end classify a library by lookups alone, so it must
 * be open first: a closed one answers null to each.
 */
#include "SharedLibrary.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "MachFormat.hpp"
#include "MachImage.hpp"
#include "PeImage.hpp"
#ifdef QUORVANTEL_DARWIN_LIBSYSTEM
#include "darwin/LibSystem.hpp"
#endif
#endif

namespace hostsim {

#ifdef _WIN32
// Empty definitions complete the types the header only declares, which the unique_ptr members need
// in order to be destroyed.
class PeImage {};
class MachImage {};
#else
namespace {

enum class FileFormat { Elf, Pe, MachO, Unknown };

struct FileStart {
    FileFormat format = FileFormat::Unknown;
    std::uint32_t thinCpu = 0;  // a thin Mach-O image's cpu type; 0 for a universal file
};

// Told by the first bytes alone, as each system's loader tells its own; an
// empty answer, or why the file cannot be read.
std::string ReadStart(const std::string& path, FileStart& start) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::strerror(errno);
    std::uint8_t bytes[8] = {};
    file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    // A short file is no error here: the count limits each test, so three bytes cannot match the
    // four-byte ELF magic.
    const auto size = static_cast<std::size_t>(file.gcount());
    const std::uint8_t elf[] = {0x7F, 'E', 'L', 'F'};
    if (size >= sizeof elf && std::memcmp(bytes, elf, sizeof elf) == 0) {
        start.format = FileFormat::Elf;
    } else if (LooksLikePe(bytes, size)) {
        start.format = FileFormat::Pe;
    } else if (LooksLikeMachO(bytes, size)) {
        start.format = FileFormat::MachO;
        // The cpu type follows the magic, so it is read only when all eight bytes arrived;
        // otherwise thinCpu stays 0 and Open skips its machine check.
        if (size == sizeof bytes && image::Read32(bytes) == macho::kMagic64) {
            start.thinCpu = image::Read32(bytes + 4);
        }
    }
    return std::string();
}

// A bundle's imports are bound to the stand-in host's own libSystem.
void* LibSystemImport(const std::string& name) {
#ifdef QUORVANTEL_DARWIN_LIBSYSTEM
    return darwin::LibSystemSymbol(name);
#else
    (void)name;
    return nullptr;
#endif
}

}  // namespace
#endif

SharedLibrary::SharedLibrary() = default;
SharedLibrary::~SharedLibrary() { Close(); }

bool SharedLibrary::Open(const std::string& path, Binding binding) {
    // Dropping the old library first means a failed Open leaves the object closed, not holding the
    // previous one.
    Close();
    path_ = path;
#ifdef _WIN32
    (void)binding;
    handle_ = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (handle_ == nullptr) {
        error_ = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
#else
    FileStart start;
    const std::string unreadable = ReadStart(path, start);
    if (!unreadable.empty()) return Refuse(unreadable);
    switch (start.format) {
        case FileFormat::Pe: {
            auto image = std::make_unique<PeImage>();
            // The image stays local until both steps succeed, so a refusal destroys it and image_
            // remains null.
            if (!image->MapFile(path) || !image->Attach()) return Refuse(image->Error());
            image_ = std::move(image);
            handle_ = const_cast<std::uint8_t*>(image_->Base());
            break;
        }
        case FileFormat::MachO: {
            // Only this machine's slice can be called, and bound: the
            // libSystem here gives this machine's names.
            if (start.thinCpu != 0 && start.thinCpu != MachImage::ThisMachine()) {
                return Refuse("a Mach-O image of " + macho::CpuName(start.thinCpu) +
                              " code, which this machine (" +
                              macho::CpuName(MachImage::ThisMachine()) + ") cannot call");
            }
            auto image = std::make_unique<MachImage>();
            if (!image->MapFile(path, &LibSystemImport)) return Refuse(image->Error());
            machImage_ = std::move(image);
            handle_ = const_cast<std::uint8_t*>(machImage_->Base());
            break;
        }
        case FileFormat::Elf:
            // RTLD_LOCAL keeps the plugin's symbols from resolving those of libraries loaded
            // later. With RTLD_NOW a missing function fails here, with RTLD_LAZY only when first
            // called.
            handle_ = dlopen(path.c_str(),
                             (binding == Binding::Lazy ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
            if (handle_ == nullptr) {
                const char* reason = dlerror();
                return Refuse(reason ? reason : "dlopen failed");
            }
            break;
        case FileFormat::Unknown:
            return Refuse("neither an ELF, a PE nor a Mach-O file");
    }
#endif
    error_.clear();
    return true;
}

void SharedLibrary::Close() {
    // A null handle means neither image is held, so closing twice, or destroying after Close, does
    // nothing.
    if (handle_ == nullptr) return;
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    // A mapped image's handle_ points into the image and did not come from dlopen, so it must not
    // reach dlclose.
    if (image_) {
        image_.reset();  // DllMain for detach, then unmapped
    } else if (machImage_) {
        machImage_.reset();  // a bundle runs nothing at unload
    } else {
        dlclose(handle_);
    }
#endif
    handle_ = nullptr;
}

void* SharedLibrary::Find(const char* name) const {
    if (handle_ == nullptr) return nullptr;
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
    if (image_) return image_->Find(name);
    if (machImage_) return machImage_->Find(name);
    return dlsym(handle_, name);
#endif
}

bool SharedLibrary::IsAppleArm64() const {
#ifdef _WIN32
    return false;
#else
    return machImage_ && machImage_->CpuType() == MachImage::kArm64;
#endif
}

// Needs path_ set beforehand; the constant false lets Open report and return in one statement.
bool SharedLibrary::Refuse(const std::string& why) {
    error_ = "cannot load " + path_ + ": " + why;
    return false;
}

bool HasFar2lEntries(const SharedLibrary& library) {
    return library.Find("SetStartupInfoW") != nullptr && library.Find("OpenPluginW") != nullptr;
}

PluginInterface InterfaceOf(const SharedLibrary& library) {
    const bool unicode = library.Find("GetGlobalInfoW") != nullptr;
    const bool ansi = library.Find("SetStartupInfo") != nullptr;
    // A library exporting GetGlobalInfoW, SetStartupInfoW and OpenPluginW counts once, as Unicode;
    // adding SetStartupInfo makes the sum 2, hence Both.
    const bool far2l = !unicode && HasFar2lEntries(library);
    if (int(unicode) + int(ansi) + int(far2l) > 1) return PluginInterface::Both;
    if (unicode) return PluginInterface::Unicode;
    if (far2l) return PluginInterface::Far2l;
    return ansi ? PluginInterface::Ansi : PluginInterface::None;
}

}  // namespace hostsim
