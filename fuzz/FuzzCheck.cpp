#include "FuzzCheck.hpp"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void Broken(const std::string& what) {
    std::fprintf(stderr, "EXPECTATION BROKEN: %s\n", what.c_str());
    std::abort();
}

void ExpectText(const std::string& got, const std::string& expected, const std::string& where) {
    Expect(got == expected, where + " holds " + std::to_string(got.size()) +
                                " bytes that differ from the " + std::to_string(expected.size()) +
                                " expected");
}

std::string DrawnMessage(FuzzedDataProvider& input) {
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 1100);
    std::string pattern = input.ConsumeRandomLengthString(24);
    if (pattern.empty()) pattern = "m";
    std::string text;
    while (text.size() < length) text += pattern;
    text.resize(length);
    return text;
}

}  // namespace fuzzing
