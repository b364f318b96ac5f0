// The stand-in host's Mach-O loader, its mapping step only, over any bytes as
// the file: refused with a reason and nothing left, or mapped with every
// export inside the mapping and the resolver asked once for each import the
// image names; never a crash or a read outside the input. No code of the
// image is run: every import is bound to a word of data.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzCheck.hpp"
#include "MachImage.hpp"

namespace {

std::uint64_t boundHere = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, int> asked;
    // Any name is known but one, so that both ways of answering are taken.
    const hostsim::ImportResolver resolve = [&](const std::string& name) -> void* {
        ++asked[name];
        return name == "_unknown" ? nullptr : &boundHere;
    };
    hostsim::MachImage image;
    if (!image.Map(data, size, resolve)) {
        fuzzing::Expect(!image.Mapped(), "a refused image stays mapped");
        fuzzing::Expect(!image.Error().empty(), "an image was refused without a reason");
        fuzzing::Expect(image.Exports().empty() && image.Imports().empty(),
                        "a refused image keeps its exports or imports");
        fuzzing::Expect(image.Find("SetStartupInfoW") == nullptr,
                        "a refused image finds an export");
        return 0;
    }
    fuzzing::Expect(image.Error().empty(), "a mapped image has an error: ", image.Error());
    fuzzing::Expect(hostsim::LooksLikeMachO(data, size), "mapped a file of no Mach-O magic");
    fuzzing::Expect(image.CpuType() == hostsim::MachImage::kX86_64 ||
                        image.CpuType() == hostsim::MachImage::kArm64,
                    "mapped a slice of cputype ", image.CpuType());
    fuzzing::Expect(image.Callable() == (image.CpuType() == hostsim::MachImage::ThisMachine()),
                    "callable where the slice is not this machine's, or the other way round");
    fuzzing::Expect(asked.size() == image.Imports().size(), "asked the resolver for ", asked.size(),
                    " names, but the image imports ", image.Imports().size());
    for (const std::string& name : image.Imports()) {
        const auto found = asked.find(name);
        fuzzing::Expect(found != asked.end() && found->second == 1, "import ", name,
                        " was not asked exactly once");
    }
    for (const auto& entry : image.Exports()) {
        fuzzing::Expect(entry.second < image.Size(), "export ", entry.first,
                        " lies outside the mapping");
        if (entry.first.size() > 1 && entry.first[0] == '_') {
            fuzzing::Expect(image.Find(entry.first.c_str() + 1) == image.Base() + entry.second,
                            "export ", entry.first, " is not found by its plain name");
        }
    }
    return 0;
}
