#include "SharedLibrary.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>

#include <fstream>

#include "PeImage.hpp"
#endif

namespace hostsim {

#ifdef _WIN32
class PeImage {};
#else
namespace {

bool IsPeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::uint8_t start[2] = {};
    return file.read(reinterpret_cast<char*>(start), 2) && LooksLikePe(start, 2);
}

}  // namespace
#endif

SharedLibrary::SharedLibrary() = default;
SharedLibrary::~SharedLibrary() { Close(); }

bool SharedLibrary::Open(const std::string& path, Binding binding) {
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
    if (IsPeFile(path)) {
        auto image = std::make_unique<PeImage>();
        if (!image->MapFile(path) || !image->Attach()) {
            error_ = "cannot load " + path + ": " + image->Error();
            return false;
        }
        image_ = std::move(image);
        handle_ = const_cast<std::uint8_t*>(image_->Base());
        error_.clear();
        return true;
    }
    handle_ = dlopen(path.c_str(), (binding == Binding::Lazy ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error_ = "cannot load " + path + (reason ? std::string(": ") + reason : std::string());
        return false;
    }
#endif
    error_.clear();
    return true;
}

void SharedLibrary::Close() {
    if (handle_ == nullptr) return;
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    if (image_) {
        image_.reset();  // DllMain for detach, then unmapped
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
    return dlsym(handle_, name);
#endif
}

bool HasFar2lEntries(const SharedLibrary& library) {
    return library.Find("SetStartupInfoW") != nullptr && library.Find("OpenPluginW") != nullptr;
}

PluginInterface InterfaceOf(const SharedLibrary& library) {
    const bool unicode = library.Find("GetGlobalInfoW") != nullptr;
    const bool ansi = library.Find("SetStartupInfo") != nullptr;
    const bool far2l = !unicode && HasFar2lEntries(library);
    if (int(unicode) + int(ansi) + int(far2l) > 1) return PluginInterface::Both;
    if (unicode) return PluginInterface::Unicode;
    if (far2l) return PluginInterface::Far2l;
    return ansi ? PluginInterface::Ansi : PluginInterface::None;
}

}  // namespace hostsim
