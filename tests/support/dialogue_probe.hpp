// Test helpers of the user dialogue: answers given on standard input in
// command mode, and reading a variable of the table in one call.
#pragma once

#include "io/io.hpp"
#include "io/io_internal.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace qtest {

// While alive, the dialogue reads its answers as lines of TEXT, in command
// mode, as from standard input. TYPED: as typed at the keyboard, with no
// macro or script taken to answer (io_inq_inmacro false), so that what is
// asked again only at the keyboard is asked again.
class Answers {
public:
    explicit Answers(const std::string& text, bool typed = false) : file_(std::tmpfile())
    {
        std::fputs(text.c_str(), file_);
        std::rewind(file_);
        io_stream_attach(IO_UNIT_STDIN, file_, false);
        io_dbdb().command_mode = 1;
        io_dbdb().macro_input = typed ? 0 : 1;
    }
    ~Answers()
    {
        io_stream_attach(IO_UNIT_STDIN, stdin, false);
        std::fclose(file_);
    }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

private:
    std::FILE* file_;
};

struct VariableValue {
    int retstat = -9;
    char type = '?';
    int integer = -99;
    bool logical = false;
    float real = -99.0f;
    int length = -1;
    std::string string = "unset";
};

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
    io_inq_varnum(0, count, v.retstat, name, v.type, v.integer, v.logical, v.real, v.length, v.string, status);
    return count;
}

} // namespace qtest
