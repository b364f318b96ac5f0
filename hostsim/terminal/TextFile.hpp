// Reading the file to edit: all of it in one read, then split into lines.
#pragma once

#include <string>
#include <vector>

namespace standin {

// Lines as the editor holds them: split at LF, a CR before the LF dropped.
// Text after the last line end is one more line, empty when the file ends
// with a line end, as the host shows it.
std::vector<std::string> SplitText(const std::string& text);

// False, with a sentence naming the file, when it is missing, a folder, or
// cannot be read.
bool LoadTextFile(const std::string& path, std::vector<std::string>& lines, std::string& problem);

}  // namespace standin
