/*
 * Loads a whole file into memory and cuts it into the editor's lines. LoadTextFile rules out
 * missing paths and folders, reads the bytes unchanged in binary mode and gives them to SplitText,
 * which makes one pass to count the lines and another to copy them.
 */
#include "TextFile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "MessageFile.hpp"

namespace standin {

namespace {
// The next LF from `at`, or the end; memchr, as a big file is mostly this search.
const char* NextLineEnd(const char* at, const char* end) {
    const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    return found != nullptr ? static_cast<const char*>(found) : end;
}
}  // namespace

std::vector<std::string> SplitText(const std::string& text) {
    const char* const end = text.data() + text.size();
    // Ends up one more than the number of LFs, which is what the second loop produces, so the
    // vector never has to grow. Empty text gives one empty line.
    std::size_t count = 1;
    for (const char* at = NextLineEnd(text.data(), end); at != end; at = NextLineEnd(at + 1, end)) {
        ++count;
    }
    std::vector<std::string> lines;
    lines.reserve(count);
    const char* start = text.data();
    for (;;) {
        const char* stop = NextLineEnd(start, end);
        // A CR goes only when an LF follows it: "a\r\nb\r" gives "a" and "b\r". `stop > start`
        // keeps stop[-1] inside this line.
        const char* cut = stop != end && stop > start && stop[-1] == '\r' ? stop - 1 : stop;
        lines.emplace_back(start, cut);
        if (stop == end) break;
        start = stop + 1;
    }
    return lines;
}

bool LoadTextFile(const std::string& path, std::vector<std::string>& lines, std::string& problem) {
    namespace fs = std::filesystem;
    const std::string local = hostsim::LocalPath(path);
    std::error_code failure;
    // With an error code nothing is thrown; a status that fails for another reason falls through
    // to fopen, whose errno explains it.
    const fs::file_status status = fs::status(local, failure);
    if (status.type() == fs::file_type::not_found) {
        problem = path + ": no such file";
        return false;
    }
    if (status.type() == fs::file_type::directory) {
        problem = path + ": is a folder, not a file";
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(local.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) {
        problem = path + ": cannot be opened: " + std::strerror(errno);
        return false;
    }
    std::string text;
    const std::uintmax_t size = fs::file_size(local, failure);
    // Without a known size the text stays empty and the loop below reads everything.
    if (!failure) text.resize(static_cast<std::size_t>(size));
    // One read of the whole size; a file that grew meanwhile gets the rest in pieces.
    std::size_t filled = std::fread(&text[0], 1, text.size(), file.get());
    text.resize(filled);
    char piece[65536];
    // A read of exactly the file's size does not set the end-of-file flag, so this loop then runs
    // once more and gets 0 bytes.
    while (!std::ferror(file.get()) && !std::feof(file.get())) {
        const std::size_t got = std::fread(piece, 1, sizeof piece, file.get());
        text.append(piece, got);
    }
    if (std::ferror(file.get())) {
        problem = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    // `lines` is replaced only here, so a failed load leaves the caller's vector as it was.
    lines = SplitText(text);
    return true;
}

}  // namespace standin
