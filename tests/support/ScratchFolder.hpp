// Scratch places of a test: named after the test and the process, so two runs
// of a suite at once keep apart.
#pragma once

#include <string>

namespace testing_support {

unsigned long ProcessId();

// An empty folder, removed with what it holds when the object goes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Ends in a separator.
    std::string Folder() const;
    std::string Path(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

  private:
    std::string folder_;
};

}  // namespace testing_support
