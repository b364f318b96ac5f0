// Plugin.Call with any arguments: any count, every FMVT type and any value
// (texts of any bytes or none, NaN and infinities, arrays, unknown types). The answer
// is the state afterwards, or false with nothing changed, exactly as the
// rules say; the settings stay in range and are saved at once.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "MacroValues.hpp"
#include "UnicodeFuzzHost.hpp"

namespace {

hostsim::MacroValue Value(FuzzedDataProvider& input, int depth) {
    hostsim::MacroValue value;
    value.type = input.ConsumeIntegralInRange<int>(0, 11);
    switch (value.type) {
        case unicode::FMVT_INTEGER:
        case unicode::FMVT_BOOLEAN:
            value.integer = input.ConsumeBool() ? input.ConsumeIntegralInRange<std::int64_t>(-2, 17)
                                                : input.ConsumeIntegral<std::int64_t>();
            break;
        case unicode::FMVT_DOUBLE: {
            const double special[] = {NAN, INFINITY, -INFINITY, 0.5, 4.0, 15.0, 15.0000001, -0.0};
            value.number = input.ConsumeBool() ? special[input.ConsumeIntegralInRange<int>(0, 7)]
                           : input.ConsumeBool()
                               ? static_cast<double>(input.ConsumeIntegralInRange<int>(-2, 17))
                               : input.ConsumeFloatingPoint<double>();
            break;
        }
        case unicode::FMVT_STRING: {
            const char* words[] = {"on", "OFF", "Toggle", "tOgGlE", "o", "onn", "toggle "};
            // Any bytes, which the host passes as U+FFFD where they are no UTF-8;
            // or no text at all.
            value.hasText = input.ConsumeIntegralInRange<int>(0, 15) != 0;
            value.text = input.ConsumeBool() ? words[input.ConsumeIntegralInRange<int>(0, 6)]
                                             : input.ConsumeRandomLengthString(32);
            break;
        }
        case unicode::FMVT_BINARY: {
            const std::string bytes = input.ConsumeRandomLengthString(16);
            value.binary.assign(bytes.begin(), bytes.end());
            break;
        }
        case unicode::FMVT_ARRAY:
            for (int n = input.ConsumeIntegralInRange<int>(0, 3); n > 0 && depth < 3; --n) {
                value.array.push_back(Value(input, depth + 1));
            }
            break;
        default:
            break;
    }
    return value;
}

// The rules, read here without the plugin: a word of any letter case, up to
// the text's first zero; an integer or a whole double from 1 to 15.
bool Apply(const hostsim::MacroValue& value, int& enable, int& color) {
    if (value.type == unicode::FMVT_STRING) {
        return value.hasText && fuzzing::ApplyMacroWordRule(value.text, enable);
    }
    if (value.type == unicode::FMVT_INTEGER && value.integer >= 1 && value.integer <= 15) {
        color = static_cast<int>(value.integer);
        return true;
    }
    if (value.type == unicode::FMVT_DOUBLE && value.number >= 1 && value.number <= 15 &&
        value.number == std::floor(value.number)) {
        color = static_cast<int>(value.number);
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    hostsim::UnicodeHost& host = fuzzing::SharedUnicodeHost();
    int enable = input.ConsumeIntegralInRange<int>(0, 1);
    int color = input.ConsumeIntegralInRange<int>(1, 15);
    fuzzing::StoreUnicodeSettings(enable, color);
    host.Start();

    std::vector<hostsim::MacroValue> arguments;
    for (int n = input.ConsumeIntegralInRange<int>(0, 4); n > 0; --n) {
        arguments.push_back(Value(input, 0));
    }
    int expectedEnable = enable;
    int expectedColor = color;
    bool refused = arguments.size() > 1;
    if (arguments.size() == 1) refused = !Apply(arguments[0], expectedEnable, expectedColor);
    if (refused) {
        expectedEnable = enable;
        expectedColor = color;
    }

    const hostsim::MacroAnswer answer = host.CallFromMacro(arguments);
    std::string said = "answered";
    for (const hostsim::MacroValue& value : answer.values) said += " " + hostsim::Describe(value);
    if (refused) {
        fuzzing::Expect(answer.kind == hostsim::MacroAnswer::Kind::False,
                        said + ", expected false");
    } else {
        fuzzing::Expect(
            answer.kind == hostsim::MacroAnswer::Kind::Values && answer.values.size() == 2,
            said + ", expected two values");
        fuzzing::Expect(answer.values[0].type == unicode::FMVT_BOOLEAN &&
                            answer.values[0].integer == expectedEnable,
                        said + ": Enable should be " + std::to_string(expectedEnable));
        fuzzing::Expect(answer.values[1].type == unicode::FMVT_INTEGER &&
                            answer.values[1].integer == expectedColor,
                        said + ": Color should be " + std::to_string(expectedColor));
    }
    // Saved at once: the store holds the state before the plugin exits.
    fuzzing::Expect(fuzzing::StoredNumber("Enable", 0, 1) == std::uint64_t(expectedEnable),
                    said + ": Enable stored differs");
    fuzzing::Expect(fuzzing::StoredNumber("Color", 1, 15) == std::uint64_t(expectedColor),
                    said + ": Color stored differs");
    fuzzing::Expect(host.Settings().OpenHandles() == 0, "a settings handle is still open");
    fuzzing::ExpectUnicodeMarks(expectedEnable == 1, expectedColor);
    host.Exit();
    return 0;
}
