// The registry's export text (REGEDIT4) to and from the tree of keys; no file access.
#pragma once

#include <string>
#include <string_view>

#include "Store.hpp"

namespace registry {

// The whole tree below `root`. False, with the reason, for a name that the format cannot
// hold (one with a line break in it).
bool ExportText(const Key& root, std::string* text, std::string* error);

struct ImportProblem {
    int line = 0;  // 1-based
    std::string what;
};

// Adds what `text` holds below `root`; a value met twice takes the later data. On a malformed
// line it stops there and answers false: what was added before stays.
bool ImportText(std::string_view text, const KeyPtr& root, ImportProblem* problem);

}  // namespace registry
