// How a fuzz target reports an outcome that breaks what the plugin promises.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace fuzzing {

// Reports a broken expectation and aborts, so libFuzzer keeps the input.
[[noreturn]] void Broken(const std::string& what);
inline void Expect(bool holds, const std::string& what) {
    if (!holds) Broken(what);
}

void ExpectText(const std::string& got, const std::string& expected, const std::string& where);

// A message text of a drawn length up to 1100 bytes, a drawn pattern
// repeated: a short input still reaches the long texts.
std::string DrawnMessage(FuzzedDataProvider& input);

}  // namespace fuzzing
