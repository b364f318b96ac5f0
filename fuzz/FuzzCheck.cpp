#include "FuzzCheck.hpp"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void Broken(const std::string& what) {
    std::fprintf(stderr, "EXPECTATION BROKEN: %s\n", what.c_str());
    std::abort();
}

std::string DrawnMessage(FuzzedDataProvider& input) {
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 1100);
    std::string pattern = input.ConsumeRandomLengthString(24);
    if (pattern.empty()) pattern = "m";
    std::string text;
    text.reserve(length + pattern.size());
    while (text.size() < length) text += pattern;
    text.resize(length);
    return text;
}

}  // namespace fuzzing
