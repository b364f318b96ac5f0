// How a fuzz target reports an outcome that breaks what the plugin promises.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <sstream>
#include <string>
#include <string_view>

namespace fuzzing {

// Reports a broken expectation and aborts, so libFuzzer keeps the input.
[[noreturn]] void Broken(const std::string& what);

// The parts of the report (texts and numbers) are joined only when the
// expectation breaks: built on every call, the strings cost more than the checks.
template <typename... Parts>
void Expect(bool holds, const Parts&... what) {
    if (holds) return;
    std::ostringstream report;
    (report << ... << what);
    Broken(report.str());
}

template <typename... Parts>
void ExpectText(std::string_view got, std::string_view expected, const Parts&... where) {
    Expect(got == expected, where..., " holds ", got.size(), " bytes that differ from the ",
           expected.size(), " expected");
}

// A message text of a drawn length up to 1100 bytes, a drawn pattern
// repeated: a short input still reaches the long texts.
std::string DrawnMessage(FuzzedDataProvider& input);

}  // namespace fuzzing
