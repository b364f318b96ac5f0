#include "FileAccess.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace registry {

namespace {

std::string Reason(const std::string& what, const std::string& path, int error) {
    return "cannot " + what + " " + path + ": " + std::strerror(error);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Test hook: a crash test names a file here, and kills the process once that file appears.
// The process then dies between a complete temporary file and the rename that publishes it.
void PauseBeforeRenameIfAsked() {
    const char* mark = std::getenv("QUORVANTEL_REGISTRY_PAUSE_BEFORE_RENAME");
    if (mark == nullptr || mark[0] == 0) return;
    int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) close(fd);
    for (int tenths = 0; tenths < 300; ++tenths) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The rename itself lives in the folder's entry; without this it may be lost on power failure.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        *error = std::string("cannot open: ") + std::strerror(errno);
        return ReadResult::Failed;
    }
    text->clear();
    char buffer[8192];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *error = std::string("cannot read: ") + std::strerror(errno);
            close(fd);
            return ReadResult::Failed;
        }
        if (got == 0) break;
        text->append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return ReadResult::Read;
}

bool ReplaceFile(const std::string& path, const std::string& text, std::string* error) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code made;
    if (!folder.empty()) std::filesystem::create_directories(folder, made);
    if (made) {
        *error = Reason("create the folder", folder.string(), made.value());
        return false;
    }
    // Unique per process, so that two processes saving at once never share a half-written file.
    const std::string temporary = path + ".tmp." + std::to_string(getpid());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = Reason("create", temporary, errno);
        return false;
    }
    bool written = WriteAll(fd, text) && fsync(fd) == 0;
    int failure = errno;
    if (close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (!written) {
        *error = Reason("write", temporary, failure);
        unlink(temporary.c_str());
        return false;
    }
    PauseBeforeRenameIfAsked();
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = Reason("replace", path, errno);
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace registry
