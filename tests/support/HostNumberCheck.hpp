// The numbers a plugin hands its host or reads from it, held to the values
// the host's interface gives them. The stand-in host takes them from the
// plugin's own header, so a wrong one passes every other test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

namespace testing_support {

struct HostNumber {
    const char* name;
    long long declared;  // as the plugin's header has it
    long long host;      // as the host has it
};

inline void ExpectHostNumbers(std::initializer_list<HostNumber> numbers) {
    for (const HostNumber& number : numbers) EXPECT_EQ(number.declared, number.host) << number.name;
}

}  // namespace testing_support

#define QUORVANTEL_HOST_NUMBER(name, value) \
    testing_support::HostNumber { #name, static_cast < long long>(name), value }
