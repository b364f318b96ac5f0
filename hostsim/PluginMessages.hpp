// The texts a wide host's GetMsg serves, in the host's own text type: a
// test's own, or the plugin's message file for the host's language.
#pragma once

#include <string>
#include <vector>

#include "MessageFile.hpp"
#include "PluginLibrary.hpp"

namespace hostsim {

template <typename Text>
class PluginMessages {
  public:
    using Convert = Text (*)(const std::string& utf8);
    explicit PluginMessages(Convert convert) : convert_(convert) {}

    // Served from now on, whatever plugin is loaded.
    void Use(const std::vector<std::string>& messages) {
        texts_.clear();
        for (const std::string& message : messages) texts_.push_back(convert_(message));
        own_ = true;
        loaded_ = true;
    }
    // The file beside the plugin, unless a test's texts are in use. Gives
    // what is wrong with a damaged file, which leaves no texts; "" else.
    std::string Load(const std::string& pluginPath, const std::string& language,
                     FileDialect dialect) {
        file_.clear();
        if (own_) return "";
        texts_.clear();
        loaded_ = false;
        if (!FindMessageFile(FolderOf(pluginPath), language, file_, dialect)) {
            file_.clear();
            return "";
        }
        MessageFile read;
        MessageFileError problem;
        if (!ParseMessageFile(file_, read, problem, dialect)) return Describe(problem);
        for (const std::string& message : read.messages) texts_.push_back(convert_(message));
        loaded_ = true;
        return "";
    }

    const std::vector<Text>& Texts() const { return texts_; }
    // The message file read; "" for none.
    const std::string& File() const { return file_; }
    // A file read whole, or a test's texts in use.
    bool Loaded() const { return loaded_; }

  private:
    Convert convert_;
    std::vector<Text> texts_;
    std::string file_;
    bool own_ = false;
    bool loaded_ = false;
};

}  // namespace hostsim
