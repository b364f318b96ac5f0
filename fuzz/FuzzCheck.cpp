/*
 * A failed check ends in Broken, which prints the reason, runs the registered cleanup and aborts.
 * ExpectMarkAtEachEnd reads the ranges already drawn, so its caller redraws first and passes the
 * edition's own color test. DrawnMessage builds test texts from the fuzzer's input.
 */
#include "FuzzCheck.hpp"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

namespace {
// One slot: a later registration replaces the earlier one.
void (*cleanupBeforeAbort)() = nullptr;
}  // namespace

void BeforeAbort(void (*cleanup)()) { cleanupBeforeAbort = cleanup; }

void Broken(const std::string& what) {
    std::fprintf(stderr, "EXPECTATION BROKEN: %s\n", what.c_str());
    if (cleanupBeforeAbort != nullptr) cleanupBeforeAbort();
    std::abort();
}

void ExpectMarkAtEachEnd(const hostsim::Editor& editor, bool enable, int color,
                         const std::function<bool(const hostsim::ColorRange&)>& inColor) {
    for (int line = 0; line < editor.LineCount(); ++line) {
        const std::vector<hostsim::ColorRange>& ranges = editor.Ranges(line);
        if (!enable) {
            Expect(ranges.empty(), "line ", line, " holds ranges while the marks are off");
            continue;
        }
        Expect(ranges.size() == 1, "line ", line, " holds ", ranges.size(), " ranges");
        const hostsim::ColorRange& mark = ranges[0];
        // A mark has no width: on a line of length 8 it runs from 8 to 8, on an empty line from 0
        // to 0.
        Expect(mark.start == editor.Length(line) && mark.end == mark.start, "line ", line,
               ": the mark is not at the line's end");
        Expect(inColor(mark), "line ", line, ": the mark's color is not ", color);
    }
}

std::string DrawnMessage(FuzzedDataProvider& input) {
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(0, 1100);
    std::string pattern = input.ConsumeRandomLengthString(24);
    // An empty pattern would never lengthen the text, and the loop below would not end.
    if (pattern.empty()) pattern = "m";
    std::string text;
    text.reserve(length + pattern.size());
    while (text.size() < length) text += pattern;
    // Whole repeats can overshoot: length 10 with "abc" grows to 12, then is cut to 10.
    text.resize(length);
    return text;
}

}  // namespace fuzzing
