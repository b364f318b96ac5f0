// Whole-file reads and crash-safe replacement of a file: declared in the public
// header, as programs keep files of their own the same way.
#pragma once

#include "FileReplace.hpp"
