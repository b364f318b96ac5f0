// The dyld-info streams: rebases, binds and lazy binds decoded into the
// pointers they change, every opcode of dyld's set, each fixup's place
// checked; and the __stub_helper entries the lazy pointers lead to, which
// macOS 10.13 to 11 runs at an import's first call.
#include <cstring>
#include <limits>
#include <utility>

#include "ImageMemory.hpp"
#include "MachFormat.hpp"

namespace hostsim {

namespace macho {

namespace {

using image::Hex;
using image::Read32;
using image::Within;

// One stream's bytes, every read bounded by them; a problem names the stream
// and the offset of the opcode being read.
class OpcodeReader {
  public:
    OpcodeReader(const std::uint8_t* slice, const Stream& stream, const char* name)
        : data_(slice + stream.offset), size_(stream.size), name_(name) {}

    bool AtEnd() const { return at_ >= size_; }
    std::uint32_t Offset() const { return at_; }
    std::uint32_t Left() const { return size_ - at_; }
    std::uint8_t Opcode() {
        opcodeAt_ = at_;
        return data_[at_++];
    }
    bool Uleb(std::uint64_t& value) {
        value = 0;
        for (int shift = 0;; shift += 7) {
            if (AtEnd()) return Fail("truncated ULEB128");
            const std::uint8_t byte = data_[at_++];
            const std::uint64_t bits = byte & 0x7f;
            if (shift >= 64 || (shift > 0 && bits >> (64 - shift) != 0)) {
                return Fail("ULEB128 larger than 64 bits");
            }
            value |= bits << shift;
            if ((byte & 0x80) == 0) return true;
        }
    }
    bool Sleb(std::int64_t& value) {
        std::uint64_t bits = 0;
        int shift = 0;
        std::uint8_t byte;
        do {
            if (AtEnd()) return Fail("truncated SLEB128");
            if (shift >= 64) return Fail("SLEB128 larger than 64 bits");
            byte = data_[at_++];
            bits |= std::uint64_t(byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        if (shift < 64 && (byte & 0x40)) bits |= ~std::uint64_t(0) << shift;
        value = std::int64_t(bits);
        return true;
    }
    bool Text(std::string& text) {
        const char* start = reinterpret_cast<const char*>(data_ + at_);
        const std::size_t length = strnlen(start, Left());
        if (length == Left()) return Fail("truncated symbol name");
        text.assign(start, length);
        at_ += std::uint32_t(length + 1);
        return true;
    }
    // No image needs more fixups in one stream than it has pointers: more is
    // a repeat over one place (a skip that wraps), refused before it runs long.
    bool CountFixup(std::uint64_t most) {
        return ++fixups_ <= most || Fail("more fixups than the image has pointers");
    }
    // False, keeping the first problem.
    bool Fail(const std::string& what) {
        if (problem_.empty()) {
            problem_ =
                std::string("the ") + name_ + " stream, at offset " + Hex(opcodeAt_) + ": " + what;
        }
        return false;
    }
    const std::string& Problem() const { return problem_; }

  private:
    const std::uint8_t* data_;
    std::uint32_t size_, at_ = 0, opcodeAt_ = 0;
    std::uint64_t fixups_ = 0;
    const char* name_;
    std::string problem_;
};

// Where the next fixup lands, as the opcodes move it.
struct Place {
    int segment = -1;
    std::uint64_t offset = 0;
    std::uint8_t type = 0;

    // SET_SEGMENT_AND_OFFSET_ULEB and ADD_ADDR_ULEB, alike in both streams.
    bool SetSegmentAndOffset(OpcodeReader& in, std::uint8_t index) {
        segment = index;
        return in.Uleb(offset);
    }
    bool AddAddress(OpcodeReader& in) {
        std::uint64_t add;
        if (!in.Uleb(add)) return false;
        offset += add;  // wraps as dyld's does
        return true;
    }
};

// The fixup's address in the image's own terms, or a problem as dyld finds one.
bool CheckPlace(OpcodeReader& in, const Layout& layout, const Place& place,
                std::uint64_t& address) {
    if (place.type != kTypePointer) {
        return in.Fail("a fixup of type " + std::to_string(place.type) +
                       ": only pointers are fixed");
    }
    if (place.segment < 0) return in.Fail("a fixup before its segment is set");
    if (std::size_t(place.segment) >= layout.segments.size()) {
        return in.Fail("segment " + std::to_string(place.segment) + " names no segment");
    }
    const Segment& segment = layout.segments[place.segment];
    if (segment.name == "__LINKEDIT") return in.Fail("a fixup in __LINKEDIT");
    if ((segment.initprot & kProtWrite) == 0) {
        return in.Fail("a fixup in " + segment.name + ", which is not writable");
    }
    if (!Within(place.offset, 8, segment.vmsize)) {
        return in.Fail("a fixup at " + segment.name + "+" + Hex(place.offset) +
                       ", past the segment's end");
    }
    if (!in.CountFixup(ImageSpan(layout) / 8)) return false;
    address = segment.vmaddr + place.offset;
    return true;
}

// The count and the step in bytes of a DO_* opcode that fixes several pointers.
bool ReadRepeat(OpcodeReader& in, std::uint64_t& count, bool countFollows, bool skipFollows,
                std::uint64_t& step) {
    std::uint64_t skip = 0;
    if (countFollows && !in.Uleb(count)) return false;
    if (skipFollows && !in.Uleb(skip)) return false;
    step = skip + 8;  // wraps as dyld's does: a negative skip
    return true;
}

std::string ReadRebases(const std::uint8_t* slice, const Layout& layout, Fixups& fixups) {
    OpcodeReader in(slice, layout.rebase, "rebase");
    Place place;
    while (!in.AtEnd()) {
        const std::uint8_t opcode = in.Opcode();
        const std::uint8_t immediate = opcode & kImmediateMask;
        std::uint64_t count = 1, step = 8;
        switch (opcode & kOpcodeMask) {
            case kRebaseDone:
                // Past the end only the padding to 8 bytes may follow.
                if (in.Left() > 15)
                    in.Fail("DONE with " + std::to_string(in.Left()) + " bytes left");
                return in.Problem();
            case kRebaseSetTypeImm:
                place.type = immediate;
                continue;
            case kRebaseSetSegmentAndOffsetUleb:
                if (!place.SetSegmentAndOffset(in, immediate)) return in.Problem();
                continue;
            case kRebaseAddAddrUleb:
                if (!place.AddAddress(in)) return in.Problem();
                continue;
            case kRebaseAddAddrImmScaled:
                place.offset += immediate * 8u;
                continue;
            case kRebaseDoRebaseImmTimes:
                count = immediate;
                break;
            case kRebaseDoRebaseUlebTimes:
                if (!ReadRepeat(in, count, true, false, step)) return in.Problem();
                break;
            case kRebaseDoRebaseAddAddrUleb:
                if (!ReadRepeat(in, count, false, true, step)) return in.Problem();
                break;
            case kRebaseDoRebaseUlebTimesSkippingUleb:
                if (!ReadRepeat(in, count, true, true, step)) return in.Problem();
                break;
            default:
                in.Fail("unknown rebase opcode " + Hex(opcode & kOpcodeMask));
                return in.Problem();
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint64_t address;
            if (!CheckPlace(in, layout, place, address)) return in.Problem();
            fixups.rebases.push_back(address);
            place.offset += step;
        }
    }
    return std::string();
}

// What a bind opcode names beside its place.
struct BindState {
    std::int64_t ordinal = 0;
    std::string symbol;
    std::uint8_t flags = 0;
    std::int64_t addend = 0;
};

bool CheckBind(OpcodeReader& in, const Layout& layout, const BindState& state) {
    if (state.symbol.empty()) return in.Fail("a bind without a symbol");
    const std::string& name = state.symbol;
    if (state.flags & kBindSymbolWeakImport) return in.Fail("a weak import of " + name);
    switch (state.ordinal) {
        case kOrdinalSelf:
            return in.Fail(name + " bound to the image itself (ordinal 0)");
        case kOrdinalMainExecutable:
            return in.Fail(name + " bound to the main executable (ordinal -1)");
        case kOrdinalFlatLookup:
            return in.Fail(name + " looked up in the flat namespace (ordinal -2)");
        case kOrdinalWeakLookup:
            return in.Fail(name + " bound by a weak lookup (ordinal -3)");
        default:
            break;
    }
    if (state.ordinal < 0 || std::uint64_t(state.ordinal) > layout.dylibs.size()) {
        return in.Fail(name + " bound to ordinal " + std::to_string(state.ordinal) +
                       ", which names no dylib: only libSystem's (1) is served");
    }
    return true;
}

std::size_t ImportIndex(Fixups& fixups, const std::string& name) {
    for (std::size_t i = 0; i < fixups.imports.size(); ++i) {
        if (fixups.imports[i] == name) return i;
    }
    fixups.imports.push_back(name);
    return fixups.imports.size() - 1;
}

// The bind or the lazy-bind stream. The lazy one is records, each ended by
// DONE and read from its start with a fresh state, as the lazy binder reads
// the record a __stub_helper entry names; it is read to its end.
std::string ReadBinds(const std::uint8_t* slice, const Layout& layout, bool lazy, Fixups& fixups) {
    OpcodeReader in(slice, lazy ? layout.lazyBind : layout.bind, lazy ? "lazy bind" : "bind");
    std::vector<Fixup>& binds = lazy ? fixups.lazyBinds : fixups.binds;
    Place place;
    BindState state;
    std::uint32_t record = 0;
    const auto fresh = [&] {
        place = Place();
        place.type = lazy ? kTypePointer : 0;  // lazy records name no type
        state = BindState();
    };
    fresh();
    while (!in.AtEnd()) {
        const std::uint8_t opcode = in.Opcode();
        const std::uint8_t immediate = opcode & kImmediateMask;
        std::uint64_t count = 1, step = 8, value = 0;
        switch (opcode & kOpcodeMask) {
            case kBindDone:
                if (!lazy) return std::string();
                fresh();
                record = in.Offset();
                continue;
            case kBindSetDylibOrdinalImm:
                state.ordinal = immediate;
                continue;
            case kBindSetDylibOrdinalUleb:
                if (!in.Uleb(value)) return in.Problem();
                state.ordinal = value > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                                    ? std::numeric_limits<std::int64_t>::max()
                                    : std::int64_t(value);
                continue;
            case kBindSetDylibSpecialImm:
                // 0 is the image itself; the others sign-extend from the nibble.
                state.ordinal = immediate == 0 ? 0 : std::int8_t(kOpcodeMask | immediate);
                continue;
            case kBindSetSymbolTrailingFlagsImm:
                state.flags = immediate;
                if (!in.Text(state.symbol)) return in.Problem();
                continue;
            case kBindSetTypeImm:
                place.type = immediate;
                continue;
            case kBindSetAddendSleb:
                if (!in.Sleb(state.addend)) return in.Problem();
                continue;
            case kBindSetSegmentAndOffsetUleb:
                if (!place.SetSegmentAndOffset(in, immediate)) return in.Problem();
                continue;
            case kBindAddAddrUleb:
                if (!place.AddAddress(in)) return in.Problem();
                continue;
            case kBindDoBind:
                break;
            case kBindDoBindAddAddrUleb:
                if (!ReadRepeat(in, count, false, true, step)) return in.Problem();
                break;
            case kBindDoBindAddAddrImmScaled:
                step = immediate * 8u + 8;
                break;
            case kBindDoBindUlebTimesSkippingUleb:
                if (!ReadRepeat(in, count, true, true, step)) return in.Problem();
                break;
            case kBindThreaded:
                in.Fail("threaded binds: chained fixups are not read here");
                return in.Problem();
            default:
                in.Fail("unknown bind opcode " + Hex(opcode & kOpcodeMask));
                return in.Problem();
        }
        if (!CheckBind(in, layout, state)) return in.Problem();
        const std::size_t import = ImportIndex(fixups, state.symbol);
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint64_t address;
            if (!CheckPlace(in, layout, place, address)) return in.Problem();
            if (lazy) fixups.lazyRecords[record].push_back(binds.size());
            binds.push_back(Fixup{address, import, state.addend});
            place.offset += step;
        }
    }
    return std::string();
}

const Section* FindSection(const Layout& layout, const char* segment, const char* name) {
    for (const Section& section : layout.sections) {
        if (section.segment == segment && section.name == name) return &section;
    }
    return nullptr;
}

// A __stub_helper entry's lazy-bind offset, if the entry at `at` (in the
// image's terms) is one that jumps to the helper's start: x86_64
// `pushq $offset; jmp helper`, arm64 `ldr w16, L; b helper; L: .long offset`.
std::string ReadHelperEntry(const std::uint8_t* base, const Layout& layout, const Section& helper,
                            std::uint64_t k, std::uint64_t at, std::uint32_t& offset) {
    const bool arm64 = layout.cpuType == MachImage::kArm64;
    // The helper's head (which calls dyld_stub_binder), then one entry a pointer.
    const std::uint64_t head = arm64 ? 24 : 16, size = arm64 ? 12 : 10;
    if (!Within(head + k * size, size, helper.size)) {
        return "has no entry of its own in __stub_helper";
    }
    const std::uint64_t own = helper.addr + head + k * size;
    if (at != own) return "leads to " + Hex(at) + ", not to its __stub_helper entry at " + Hex(own);
    const std::uint8_t* entry = base + (at - layout.segments[0].vmaddr);
    std::uint64_t target;
    if (arm64) {
        const std::uint32_t load = Read32(entry), branch = Read32(entry + 4);
        const std::int64_t words = std::int64_t(std::uint64_t(branch & 0x03ffffff) << 38) >> 38;
        target = at + 4 + std::uint64_t(words * 4);
        offset = Read32(entry + 8);
        if (load != 0x18000050 || (branch & 0xfc000000) != 0x14000000 || target != helper.addr) {
            return "leads to " + Hex(at) + ", which is no `ldr w16, L; b helper; L: .long` entry";
        }
    } else {
        target = at + 10 + std::uint64_t(std::int64_t(std::int32_t(Read32(entry + 6))));
        offset = Read32(entry + 1);
        if (entry[0] != 0x68 || entry[5] != 0xe9 || target != helper.addr) {
            return "leads to " + Hex(at) + ", which is no `pushq $offset; jmp helper` entry";
        }
    }
    return std::string();
}

}  // namespace

std::string ReadFixups(const std::uint8_t* slice, const Layout& layout, Fixups& fixups) {
    for (std::uint32_t i = 0; i < layout.weakBind.size; ++i) {
        if (slice[layout.weakBind.offset + i] != kBindDone) return "the image has weak binds";
    }
    std::string problem = ReadRebases(slice, layout, fixups);
    if (problem.empty()) problem = ReadBinds(slice, layout, false, fixups);
    if (problem.empty()) problem = ReadBinds(slice, layout, true, fixups);
    return problem;
}

std::string CheckStubHelpers(const std::uint8_t* base, const Layout& layout, const Fixups& fixups) {
    const Section* helper = FindSection(layout, "__TEXT", "__stub_helper");
    const std::uint64_t slide = reinterpret_cast<std::uintptr_t>(base) - layout.segments[0].vmaddr;
    std::uint64_t entries = 0;  // helper entries, one a lazy pointer, in section order
    for (const Section& section : layout.sections) {
        if (section.type != kLazySymbolPointers) continue;
        const std::string where = section.segment + "," + section.name;
        if (section.size % 8 != 0) return "the lazy pointers of " + where + " are not whole";
        for (std::uint64_t k = 0; k < section.size / 8; ++k) {
            const std::uint64_t slot = section.addr + 8 * k;
            const std::string pointer =
                "lazy pointer " + std::to_string(k) + " of " + where + " (" + Hex(slot) + ")";
            if (helper == nullptr) return pointer + " has no __stub_helper to lead to";
            std::uint64_t value;
            std::memcpy(&value, base + (slot - layout.segments[0].vmaddr), 8);
            std::uint32_t offset = 0;
            const std::string problem =
                ReadHelperEntry(base, layout, *helper, entries++, value - slide, offset);
            if (!problem.empty()) return pointer + " " + problem;
            const auto record = fixups.lazyRecords.find(offset);
            if (record == fixups.lazyRecords.end()) {
                return pointer + " leads to a __stub_helper entry naming lazy-bind offset " +
                       Hex(offset) + ", where no record starts";
            }
            bool binds = false;
            for (const std::size_t i : record->second) binds |= fixups.lazyBinds[i].address == slot;
            if (!binds) {
                const Fixup& other = fixups.lazyBinds[record->second.front()];
                return pointer + " leads to a __stub_helper entry naming the lazy-bind record at " +
                       Hex(offset) + ", which binds " + Hex(other.address) + " (" +
                       fixups.imports[other.import] + ")";
            }
        }
    }
    return std::string();
}

}  // namespace macho

}  // namespace hostsim
