// The export trie: a node's terminal part (the symbol ending there) and its
// edges, each a piece of the name and the offset of the node it leads to.
// Walked at any depth without recursion; every node reached once.
#include <cstring>
#include <utility>
#include <vector>

#include "ImageMemory.hpp"
#include "MachFormat.hpp"

namespace hostsim {

namespace macho {

namespace {

using image::Hex;

// Longer than any name a plugin exports: the walk's memory stays small.
constexpr std::size_t kLongestName = 4096;

bool Uleb(const std::uint8_t* data, std::size_t end, std::size_t& at, std::uint64_t& value) {
    value = 0;
    for (int shift = 0; at < end; shift += 7) {
        const std::uint8_t byte = data[at++];
        const std::uint64_t bits = byte & 0x7f;
        if (shift >= 64 || (shift > 0 && bits >> (64 - shift) != 0)) return false;
        value |= bits << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

std::string Terminal(const std::uint8_t* trie, std::size_t end, std::size_t at,
                     const std::string& name, std::uint64_t imageSpan,
                     std::map<std::string, std::uint64_t>& exports) {
    std::uint64_t flags, address;
    if (!Uleb(trie, end, at, flags)) return "export " + name + " has a bad ULEB128 of flags";
    if (flags & kExportReexport) return "export " + name + " is a re-export";
    if (flags & kExportStubAndResolver) return "export " + name + " has a resolver";
    switch (flags & kExportKindMask) {
        case kExportKindRegular:
            break;
        case kExportKindThreadLocal:
            return "export " + name + " is thread-local";
        case kExportKindAbsolute:
            return "export " + name + " is absolute, not in the image";
        default:
            return "export " + name + " is of an unknown kind";
    }
    if (!Uleb(trie, end, at, address)) return "export " + name + " has a bad ULEB128 of address";
    if (address >= imageSpan) return "export " + name + " lies outside the image";
    if (!exports.emplace(name, address).second) return "export " + name + " appears twice";
    return std::string();
}

}  // namespace

std::string ReadExportTrie(const std::uint8_t* trie, std::size_t size, std::uint64_t imageSpan,
                           std::map<std::string, std::uint64_t>& exports) {
    if (size == 0) return std::string();
    // Each node still to read, with the name that leads to it.
    std::vector<std::pair<std::uint64_t, std::string>> pending{{0, ""}};
    std::vector<bool> reached(size, false);
    while (!pending.empty()) {
        const std::uint64_t node = pending.back().first;
        const std::string name = std::move(pending.back().second);
        pending.pop_back();
        const std::string where = "the export trie's node at " + Hex(node);
        if (node >= size) return where + " lies outside the trie";
        if (reached[node]) return where + " is reached twice";
        reached[node] = true;
        std::size_t at = node;
        std::uint64_t terminalSize;
        if (!Uleb(trie, size, at, terminalSize) || !image::Within(at, terminalSize, size)) {
            return where + " has a bad terminal size";
        }
        if (terminalSize != 0) {
            const std::string problem =
                Terminal(trie, at + terminalSize, at, name, imageSpan, exports);
            if (!problem.empty()) return problem;
        }
        at += terminalSize;
        if (at >= size) return where + " has no child count";
        const std::uint8_t children = trie[at++];
        for (std::uint8_t i = 0; i < children; ++i) {
            const char* edge = reinterpret_cast<const char*>(trie + at);
            const std::size_t length = strnlen(edge, size - at);
            if (length == size - at) return where + " has an edge cut short";
            if (name.size() + length > kLongestName) {
                return where + " names an export longer than " + std::to_string(kLongestName) +
                       " bytes";
            }
            std::string childName = name + std::string(edge, length);
            at += length + 1;
            std::uint64_t child;
            if (!Uleb(trie, size, at, child)) return where + " has an edge cut short";
            pending.emplace_back(child, std::move(childName));
        }
    }
    return std::string();
}

}  // namespace macho

}  // namespace hostsim
