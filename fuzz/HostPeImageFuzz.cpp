// The stand-in host's PE loader, its mapping step only, over any bytes as the
// image: refused with a reason, or mapped with every part inside the mapping;
// never a crash or a read outside the input. No code of the image is run.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.hpp"
#include "PeImage.hpp"

namespace {

std::uint32_t Read32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hostsim::PeImage image;
    if (!image.Map(data, size)) {
        fuzzing::Expect(!image.Mapped(), "a refused image stays mapped");
        fuzzing::Expect(!image.Error().empty(), "an image was refused without a reason");
        return 0;
    }
    fuzzing::Expect(image.Error().empty(), "a mapped image has an error: ", image.Error());
    // Only a whole header could have been mapped: the sizes it names hold.
    const std::uint8_t* optional = data + Read32(data + 0x3C) + 24;
    const std::uint32_t imageSize = Read32(optional + 56), headersSize = Read32(optional + 60);
    fuzzing::Expect(image.Size() >= imageSize, "mapped ", image.Size(), " bytes of an image of ",
                    imageSize);
    fuzzing::Expect(std::memcmp(image.Base(), data, headersSize) == 0,
                    "the headers were not copied as they are");
    const std::uint8_t* end = image.Base() + imageSize;
    for (const auto& entry : image.Exports()) {
        const auto* at = static_cast<const std::uint8_t*>(image.Find(entry.first.c_str()));
        fuzzing::Expect(at >= image.Base() && at < end, "export ", entry.first,
                        " lies outside the image");
    }
    return 0;
}
