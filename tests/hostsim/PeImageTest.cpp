// The stand-in host's own loader of Windows DLLs: a small PE32+ image built
// here, mapped on any machine, and damaged one field at a time; calling it only
// where its machine is this process's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PagePermissions.hpp"
#include "PeImage.hpp"
#include "ScratchFolder.hpp"
#include "SharedLibrary.hpp"

namespace {

using testing::HasSubstr;
using testing_support::PagePermissions;
using testing_support::Readable;

constexpr std::uint64_t kImageBase = 0x180000000;
constexpr std::uint32_t kImageSize = 0x3000;
// File offsets of the fixture's parts.
constexpr std::size_t kPeAt = 0x40, kOptionalAt = kPeAt + 24, kSectionsAt = kOptionalAt + 240;
constexpr std::size_t kRdataAt = 0x200, kRelocAt = 0x400, kFileSize = 0x600;
// RVAs in .rdata (at 0x1000): the export table, a pointer and what it points to.
constexpr std::uint32_t kExports = 0x1000, kPointer = 0x1100, kPointee = 0x1108;
constexpr std::uint32_t kImports = 0x1180;
// AArch64 code at the end of .rdata: an entry point's two instructions, and a
// `ret` for the protection test to call.
constexpr std::uint32_t kEntry = 0x11E8, kRet = 0x11F0;

void Put16(std::vector<std::uint8_t>& image, std::size_t at, std::uint16_t value) {
    image[at] = std::uint8_t(value);
    image[at + 1] = std::uint8_t(value >> 8);
}
void Put32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + i] = std::uint8_t(value >> (8 * i));
}
void Put64(std::vector<std::uint8_t>& image, std::size_t at, std::uint64_t value) {
    Put32(image, at, std::uint32_t(value));
    Put32(image, at + 4, std::uint32_t(value >> 32));
}
void PutText(std::vector<std::uint8_t>& image, std::size_t at, const char* text) {
    std::memcpy(image.data() + at, text, std::strlen(text) + 1);
}
// .rdata's RVAs lie at file offset RVA - 0x1000 + 0x200.
std::size_t InRdata(std::uint32_t rva) { return rva - 0x1000 + kRdataAt; }

void PutDirectory(std::vector<std::uint8_t>& image, int index, std::uint32_t rva,
                  std::uint32_t size) {
    Put32(image, kOptionalAt + 112 + 8 * index, rva);
    Put32(image, kOptionalAt + 112 + 8 * index + 4, size);
}

// A DLL of two sections as lld lays one out: .rdata with the export table of
// Alpha and Beta and one 64-bit pointer to relocate, .reloc with its block
// padded by an ABSOLUTE entry; no entry point, nothing imported.
std::vector<std::uint8_t> SmallDll(std::uint16_t machine = 0xAA64) {
    std::vector<std::uint8_t> image(kFileSize, 0);
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, kPeAt);
    PutText(image, kPeAt, "PE");
    Put16(image, kPeAt + 4, machine);
    Put16(image, kPeAt + 6, 2);        // sections
    Put16(image, kPeAt + 20, 240);     // optional header: 112 + 16 directories
    Put16(image, kPeAt + 22, 0x2022);  // executable, large address aware, DLL
    Put16(image, kOptionalAt, 0x20B);
    Put64(image, kOptionalAt + 24, kImageBase);
    Put32(image, kOptionalAt + 32, 0x1000);  // section alignment
    Put32(image, kOptionalAt + 36, 0x200);   // file alignment
    Put32(image, kOptionalAt + 56, kImageSize);
    Put32(image, kOptionalAt + 60, 0x200);  // headers
    Put32(image, kOptionalAt + 108, 16);
    PutDirectory(image, 0, kExports, 0x60);
    PutDirectory(image, 5, 0x2000, 12);
    struct Section {
        const char* name;
        std::uint32_t rva, size, fileAt;
    } sections[] = {{".rdata", 0x1000, 0x200, kRdataAt}, {".reloc", 0x2000, 0x200, kRelocAt}};
    for (int i = 0; i < 2; ++i) {
        const std::size_t at = kSectionsAt + 40 * i;
        PutText(image, at, sections[i].name);
        Put32(image, at + 8, sections[i].size);
        Put32(image, at + 12, sections[i].rva);
        Put32(image, at + 16, sections[i].size);
        Put32(image, at + 20, sections[i].fileAt);
        Put32(image, at + 36, 0x40000040);  // initialised data, readable
    }
    const std::size_t table = InRdata(kExports);
    Put32(image, table + 20, 2);  // functions
    Put32(image, table + 24, 2);  // names
    Put32(image, table + 28, kExports + 0x28);
    Put32(image, table + 32, kExports + 0x30);
    Put32(image, table + 36, kExports + 0x38);
    Put32(image, table + 0x28, kPointer);
    Put32(image, table + 0x2C, kPointee);
    Put32(image, table + 0x30, kExports + 0x40);
    Put32(image, table + 0x34, kExports + 0x48);
    Put16(image, table + 0x38, 0);
    Put16(image, table + 0x3A, 1);
    PutText(image, table + 0x40, "Alpha");
    PutText(image, table + 0x48, "Beta");
    Put64(image, InRdata(kPointer), kImageBase + kPointee);
    Put64(image, InRdata(kPointee), 0x1122334455667788);
    Put32(image, InRdata(kRet), 0xD65F03C0);
    Put32(image, kRelocAt, 0x1000);
    Put32(image, kRelocAt + 4, 12);
    Put16(image, kRelocAt + 8, 0xA000 | (kPointer & 0xFFF));  // DIR64
    Put16(image, kRelocAt + 10, 0);                           // ABSOLUTE: padding
    return image;
}

TEST(PeImageTest, SectionsLandAtTheirRvasAndPointersFollowTheNewBase) {
    const std::vector<std::uint8_t> file = SmallDll();
    hostsim::PeImage image;
    ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
    EXPECT_EQ(image.Machine(), 0xAA64);
    EXPECT_GE(image.Size(), kImageSize);
    EXPECT_EQ(std::memcmp(image.Base(), file.data(), 0x200), 0);  // the headers too
    // .rdata as in the file, but for the one pointer the relocation moved.
    const std::size_t pointer = kPointer - 0x1000;
    EXPECT_EQ(std::memcmp(image.Base() + 0x1000, file.data() + kRdataAt, pointer), 0);
    EXPECT_EQ(std::memcmp(image.Base() + kPointer + 8, file.data() + kRdataAt + pointer + 8,
                          0x200 - pointer - 8),
              0);
}

// The file's raw data is padded to the file alignment: past the section's own
// size it is no part of the image, which is zero there as Windows maps it.
TEST(PeImageTest, RawDataPastASectionsSizeStaysOutOfTheImage) {
    std::vector<std::uint8_t> file = SmallDll();
    const std::uint32_t size = kEntry - 0x1000;  // the code at the end left out
    Put32(file, kSectionsAt + 8, size);
    hostsim::PeImage image;
    ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
    EXPECT_EQ(std::memcmp(image.Base() + 0x1000, file.data() + kRdataAt, kPointer - 0x1000), 0);
    const std::vector<std::uint8_t> tail(image.Base() + 0x1000 + size, image.Base() + 0x1200);
    EXPECT_EQ(tail, std::vector<std::uint8_t>(0x200 - size, 0));
}

TEST(PeImageTest, ExportsAreFoundByTheirExactNames) {
    const std::vector<std::uint8_t> file = SmallDll();
    hostsim::PeImage image;
    ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
    EXPECT_EQ(image.Find("Alpha"), image.Base() + kPointer);
    EXPECT_EQ(image.Find("Beta"), image.Base() + kPointee);
    EXPECT_EQ(image.Find("alpha"), nullptr);
    EXPECT_EQ(image.Find("Alph"), nullptr);
    EXPECT_EQ(image.Exports().size(), 2u);
}

// A name's address is the one its ordinal picks, not the one at the name's
// position: names sorted as the linker sorts them, ordinals the other way
// round, and an ordinal base that the ordinal table does not include.
TEST(PeImageTest, ExportsAreFoundThroughTheOrdinalsOfTheirNames) {
    std::vector<std::uint8_t> file = SmallDll();
    const std::size_t table = InRdata(kExports);
    Put32(file, table + 16, 5);  // the ordinal base
    Put16(file, table + 0x38, 1);
    Put16(file, table + 0x3A, 0);
    hostsim::PeImage image;
    ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
    EXPECT_EQ(image.Find("Alpha"), image.Base() + kPointee);
    EXPECT_EQ(image.Find("Beta"), image.Base() + kPointer);
    EXPECT_EQ(image.Exports().size(), 2u);
}

// Only an address inside the export table forwards to another DLL: one just
// past its end is an export of the image's own.
TEST(PeImageTest, AnExportJustPastTheExportTableIsTheImagesOwn) {
    std::vector<std::uint8_t> file = SmallDll();
    PutDirectory(file, 0, kExports, kPointer - kExports);
    hostsim::PeImage image;
    ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
    EXPECT_EQ(image.Find("Alpha"), image.Base() + kPointer);
}

TEST(PeImageTest, Dir64RelocationMovesThePointerAndPaddingIsSkipped) {
    const std::vector<std::uint8_t> file = SmallDll();
    hostsim::PeImage image;
    ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
    std::uint64_t pointer, pointee;
    std::memcpy(&pointer, image.Base() + kPointer, 8);
    std::memcpy(&pointee, image.Base() + kPointee, 8);
    EXPECT_EQ(pointer, reinterpret_cast<std::uintptr_t>(image.Base()) + kPointee);
    EXPECT_EQ(pointee, 0x1122334455667788u);  // not a relocation's target: untouched
}

// A block's last entry is applied too, where it is a pointer and no padding.
TEST(PeImageTest, TheLastEntryOfARelocationBlockIsAppliedToo) {
    std::vector<std::uint8_t> file = SmallDll();
    Put64(file, InRdata(kPointee), kImageBase + kPointer);
    Put16(file, kRelocAt + 10, 0xA000 | (kPointee & 0xFFF));
    hostsim::PeImage image;
    ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
    std::uint64_t pointee;
    std::memcpy(&pointee, image.Base() + kPointee, 8);
    EXPECT_EQ(pointee, reinterpret_cast<std::uintptr_t>(image.Base()) + kPointer);
}

// Each section's pages as its flags ask, the headers read-only: code must be
// executable once mapped, and what it writes writable.
TEST(PeImageTest, EachSectionIsProtectedAsItAsks) {
    struct Case {
        std::uint32_t rdata, reloc;  // the two sections' characteristics
        const char* rdataPages;
        const char* relocPages;
    } cases[] = {
        {0x40000040, 0x40000040, "r--", "r--"},  // readable data
        {0x60000020, 0xC0000040, "r-x", "rw-"},  // code, writable data
        {0x00000040, 0xE0000020, "---", "rwx"},  // no access, everything
    };
    // An alignment below the page, as a 4 KiB-aligned DLL has on a kernel of
    // 16 or 64 KiB pages: the pages still take their sections' protections.
    for (const std::uint32_t alignment : {0x1000u, 0x200u}) {
        for (const Case& c : cases) {
            std::vector<std::uint8_t> file = SmallDll();
            Put32(file, kOptionalAt + 32, alignment);
            Put32(file, kSectionsAt + 36, c.rdata);
            Put32(file, kSectionsAt + 40 + 36, c.reloc);
            hostsim::PeImage image;
            ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
            const std::string which = std::to_string(alignment) + " " + std::to_string(c.rdata);
            EXPECT_EQ(Readable(PagePermissions(image.Base())), Readable("r--")) << which;
            EXPECT_EQ(Readable(PagePermissions(image.Base() + 0x1000)), Readable(c.rdataPages))
                << which;
            EXPECT_EQ(Readable(PagePermissions(image.Base() + 0x2000)), Readable(c.relocPages))
                << which;
#if defined(__aarch64__)
            // Code in an executable section runs: a `ret` of .rdata's, called.
            if (c.rdataPages[2] == 'x') {
                reinterpret_cast<void (*)()>(const_cast<std::uint8_t*>(image.Base()) + kRet)();
            }
#endif
        }
    }
}

// Sections that share a page, as an alignment below the page size lays them
// out: the page takes what each of them asks, whichever comes last. A
// section that ends on a page's end gives the next page nothing.
TEST(PeImageTest, APageTakesTheProtectionsOfEverySectionOnIt) {
    const std::uint32_t code = 0x60000020, data = 0xC0000040, readable = 0x40000040;
    struct Case {
        const char* what;
        bool sharePage;  // else .rdata spans 0x1000 to 0x2000, .reloc the next page
        std::uint32_t rdata, reloc;
        const char* firstPage;   // at 0x1000
        const char* secondPage;  // at 0x2000, where .reloc does not share
    } cases[] = {
        {"code, then writable data", true, code, data, "rwx", nullptr},
        {"writable data, then code", true, data, code, "rwx", nullptr},
        {"no access, then readable", true, 0x00000040, readable, "r--", nullptr},
        {"code up to the page's end, data after", false, code, data, "r-x", "rw-"},
        {"data up to the page's end, code after", false, data, code, "rw-", "r-x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> file = SmallDll();
        Put32(file, kOptionalAt + 32, 0x200);  // section alignment
        Put32(file, kSectionsAt + 36, c.rdata);
        Put32(file, kSectionsAt + 40 + 36, c.reloc);
        if (c.sharePage) {
            Put32(file, kSectionsAt + 40 + 12, 0x1200);  // .reloc right after .rdata
            PutDirectory(file, 5, 0x1200, 12);
        } else {
            Put32(file, kSectionsAt + 8, 0x1000);  // .rdata's span: one whole page
        }
        hostsim::PeImage image;
        ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
        EXPECT_EQ(Readable(PagePermissions(image.Base() + 0x1000)), Readable(c.firstPage));
        if (c.secondPage != nullptr) {
            EXPECT_EQ(Readable(PagePermissions(image.Base() + 0x2000)), Readable(c.secondPage));
        }
#if defined(__aarch64__)
        if (c.firstPage[2] == 'x') {
            reinterpret_cast<void (*)()>(const_cast<std::uint8_t*>(image.Base()) + kRet)();
        }
#endif
    }
}

#if defined(__aarch64__)
// DllMain's answer to the attach decides: an entry point that returns FALSE
// leaves nothing mapped, one that returns TRUE is called again at detach.
TEST(PeImageTest, DllMainIsCalledAndItsRefusalIsHeeded) {
    struct Case {
        std::uint32_t firstInstruction;  // mov w0, #answer
        bool attached;
    } cases[] = {{0x52800020, true}, {0x52800000, false}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = SmallDll();
        Put32(file, kOptionalAt + 16, kEntry);
        Put32(file, InRdata(kEntry), c.firstInstruction);
        Put32(file, InRdata(kEntry) + 4, 0xD65F03C0);  // ret
        Put32(file, kSectionsAt + 36, 0x60000020);     // .rdata as code
        hostsim::PeImage image;
        ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
        EXPECT_EQ(image.Attach(), c.attached);
        EXPECT_EQ(image.Mapped(), c.attached);
        if (!c.attached) {
            EXPECT_THAT(image.Error(), HasSubstr("DllMain refused the attach"));
        }
        image.Close();  // detach, where attached
        EXPECT_FALSE(image.Mapped());
    }
}
#endif

struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* error;
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.what; }

class PeImageRefusalTest : public testing::TestWithParam<Damage> {};

TEST_P(PeImageRefusalTest, RefusesWithAClearError) {
    std::vector<std::uint8_t> file = SmallDll();
    GetParam().apply(file);
    hostsim::PeImage image;
    EXPECT_FALSE(image.Map(file.data(), file.size()));
    EXPECT_THAT(image.Error(), HasSubstr(GetParam().error));
    EXPECT_FALSE(image.Mapped());
    EXPECT_EQ(image.Find("Alpha"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, PeImageRefusalTest,
    testing::Values(
        Damage{"an ELF file",
               [](auto& f) {
                   PutText(f, 0,
                           "\x7F"
                           "ELF");
               },
               "not a PE file"},
        Damage{"empty", [](auto& f) { f.clear(); }, "not a PE file"},
        Damage{"only the DOS stub's start", [](auto& f) { f.resize(0x30); }, "truncated"},
        Damage{"PE header past the end", [](auto& f) { Put32(f, 0x3C, 0x5F0); }, "truncated"},
        Damage{"no PE signature", [](auto& f) { f[kPeAt] = 'X'; }, "no PE signature"},
        Damage{"section table cut off", [](auto& f) { f.resize(kSectionsAt + 20); }, "truncated"},
        Damage{"a 32-bit image", [](auto& f) { Put16(f, kOptionalAt, 0x10B); }, "not a PE32+"},
        Damage{"not a DLL", [](auto& f) { Put16(f, kPeAt + 22, 0x0022); }, "not a DLL"},
        Damage{"section past the image", [](auto& f) { Put32(f, kSectionsAt + 12, 0x2F00); },
               "(.rdata) lies outside the image"},
        Damage{"section over the headers", [](auto& f) { Put32(f, kSectionsAt + 40 + 12, 0x100); },
               "(.reloc) overlaps the headers"},
        Damage{"section past the file", [](auto& f) { f.resize(0x500); },
               "(.reloc) lies outside the file"},
        Damage{"relocation past the image",
               [](auto& f) {
                   Put32(f, kRelocAt, 0x2000);
                   Put16(f, kRelocAt + 8, 0xA000 | 0xFFC);  // 8 bytes from 0x2FFC
               },
               "lies outside the image"},
        Damage{"relocation in the headers", [](auto& f) { Put32(f, kRelocAt, 0); },
               "lies in the headers"},
        Damage{"relocation of a 32-bit kind",
               [](auto& f) { Put16(f, kRelocAt + 8, 0x3000 | 0x100); }, "only DIR64"},
        Damage{"relocation block larger than its table",
               [](auto& f) { Put32(f, kRelocAt + 4, 64); }, "bad size"},
        Damage{"relocation table past the image", [](auto& f) { PutDirectory(f, 5, 0x2FF8, 16); },
               "relocations lie outside the image"},
        Damage{"an import of KERNEL32",
               [](auto& f) {
                   PutDirectory(f, 1, kImports, 40);
                   Put32(f, InRdata(kImports) + 12, kImports + 0x40);
                   PutText(f, InRdata(kImports) + 0x40, "KERNEL32.dll");
               },
               "imports from KERNEL32.dll"},
        Damage{"export name past the image",
               [](auto& f) { Put32(f, InRdata(kExports) + 0x34, kImageSize + 4); },
               "name lies outside the image"},
        Damage{"export ordinal without an address",
               [](auto& f) { Put16(f, InRdata(kExports) + 0x3A, 7); }, "Beta has no address"},
        Damage{"export forwarded to another DLL",
               [](auto& f) { Put32(f, InRdata(kExports) + 0x28, kExports + 0x50); },
               "Alpha forwards to another DLL"},
        Damage{"export table past the image", [](auto& f) { PutDirectory(f, 0, 0x2FF0, 0x60); },
               "export table lies outside the image"},
        Damage{"entry point past the image", [](auto& f) { Put32(f, kOptionalAt + 16, 0x7000); },
               "entry point lies outside"},
        Damage{"an image of 1 GiB", [](auto& f) { Put32(f, kOptionalAt + 56, 0x40000000); },
               "no plugin's"}));

TEST(PeImageTest, AnImageOfAnotherMachineIsMappedButNotCalled) {
    const std::vector<std::uint8_t> file = SmallDll(0x8664);
    hostsim::PeImage image;
    ASSERT_TRUE(image.Map(file.data(), file.size())) << image.Error();
    EXPECT_FALSE(image.Attach());
    EXPECT_THAT(image.Error(), HasSubstr("machine 0x8664 cannot be called here"));
    EXPECT_FALSE(image.Mapped());
}

// Through the stand-in host's library loading, as every personality opens a
// plugin: a DLL opens only where this process can call its machine.
TEST(PeImageTest, SharedLibraryOpensADllOnlyWhereItsMachineIsCallable) {
    testing_support::ScratchFolder folder;
    const std::vector<std::uint8_t> file = SmallDll();
    folder.Write("Small.dll", std::string(file.begin(), file.end()));
    hostsim::SharedLibrary library;
    const bool opened = library.Open(folder.Path("Small.dll"));
    if (hostsim::CallableMachine() == 0xAA64) {
        ASSERT_TRUE(opened) << library.Error();
        std::uint64_t pointer;
        std::memcpy(&pointer, library.Find("Alpha"), 8);
        EXPECT_EQ(reinterpret_cast<void*>(pointer), library.Find("Beta"));
        EXPECT_EQ(library.Find("Gamma"), nullptr);
    } else {
        EXPECT_FALSE(opened);
        EXPECT_THAT(library.Error(), HasSubstr("cannot be called here"));
        EXPECT_THAT(library.Error(), HasSubstr("Small.dll"));
        EXPECT_FALSE(library.IsOpen());
    }
}

#ifdef QUORVANTEL_ARM64_DLL
// The Unicode edition's ARM64 DLL as the build made it.
TEST(PeImageTest, TheArm64DllMapsWithTheSevenEntryPoints) {
    hostsim::PeImage image;
    ASSERT_TRUE(image.MapFile(QUORVANTEL_ARM64_DLL)) << image.Error();
    EXPECT_EQ(image.Machine(), 0xAA64);
    std::vector<std::string> names;
    for (const auto& entry : image.Exports()) names.push_back(entry.first);
    EXPECT_THAT(names,
                testing::ElementsAre("ConfigureW", "ExitFARW", "GetGlobalInfoW", "GetPluginInfoW",
                                     "OpenW", "ProcessEditorEventW", "SetStartupInfoW"));
}
#endif

}  // namespace
