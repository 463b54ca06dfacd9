// Test helper: reading a variable of the table in one call.
#pragma once

#include "io/io.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qtest {

// The fields start at values no call would return, so a field the inquiry leaves unwritten shows
// as such. For example, the string stays "unset" after an integer variable is inquired.
struct VariableValue {
    int retstat = -9;
    char type = '?';
    int integer = -99;
    bool logical = false;
    float real = -99.0f;
    int length = -1;
    std::string string = "unset";
};

// One inquiry fills every field. The status must stay good even for an unknown name, which is
// reported only by retstat 1.
inline VariableValue inquire_variable(std::string_view name)
{
    VariableValue v;
    std::int32_t status = STATUS_GOOD;
    io_inq_variable(name, v.retstat, v.type, v.integer, v.logical, v.real, v.length, v.string, status);
    EXPECT_EQ(status, STATUS_GOOD);
    return v;
}

inline int variable_count()
{
    VariableValue v;
    std::int32_t status = STATUS_GOOD;
    int count = -1;
    std::string name;
    // Index 0 is asked only so the call returns the number of defined variables.
    io_inq_varnum(0, count, v.retstat, name, v.type, v.integer, v.logical, v.real, v.length, v.string, status);
    return count;
}

} // namespace qtest
