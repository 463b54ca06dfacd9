// Status explanation, the first-position rule and silence under a bad status.
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// One row of the st_out table: the status to explain, an optional position recorded first, and
// every line the terminal must show, in order.
struct StOutCase {
    std::int32_t status;
    const char* position; // recorded before st_out (nullptr: none)
    Lines expected;
};

class StOut : public ::testing::TestWithParam<StOutCase> {};

// Each case resets the dialogue so that no position from an earlier test is still recorded,
// records its own position if it has one, and then captures only what st_out writes.
TEST_P(StOut, WritesTheExactLines)
{
    const StOutCase& c = GetParam();
    qtest::reset_dialogue();
    if (c.position != nullptr) st_save(c.position);
    qtest::TerminalCapture terminal;
    st_out(c.status);
    EXPECT_EQ(terminal.lines(), c.expected);
}

// The nine lines written for a status whose code is known: blank separators, the module name, the
// position and the classification. The expected position has no trailing blank, e.g. "P " is shown
// as "P".
const Lines module_lines(const char* module, const char* position, const char* classification)
{
    return {" ", "STATUS: The error was identified in module:", module, " ",
            "STATUS: Position where error condition was identified", position, " ",
            "STATUS: The error condition has been classified as:", classification};
}

// A good status with nothing recorded writes no line. A good status with a position writes a
// calling-argument warning. The escape value has a one-line message of its own. Known codes name
// their module and classification, e.g. 11001 gives the IO module and "End of file found", and a
// negative code gives module "UNKNOWN:". An unknown code, such as 11500 or STATUS_NO_ANSWER, adds
// a WARNING with the value right-aligned in 15 characters after the "=" and is classified
// "Undefined error value".
INSTANTIATE_TEST_SUITE_P(
    Table, StOut,
    ::testing::Values(
        StOutCase{STATUS_GOOD, nullptr, {}},
        StOutCase{STATUS_GOOD, "Subroutine IO_X V1.0 ",
                  {" ", "STATUS: The \"status\" value appears to be good, but an error position has",
                   "been reported in:", "Subroutine IO_X V1.0", "This is probably due to incorrect calling arguments"}},
        StOutCase{STATUS_ESCAPE, nullptr, {" ", "STATUS: The \"status\" value is set to the user escape value"}},
        StOutCase{11001, "Subroutine IO_READ_FILE V0.3 ",
                  module_lines("IO: Input/Output and Status", "Subroutine IO_READ_FILE V0.3",
                               "Bad input: End of file found")},
        StOutCase{111002, "Subroutine QTO_ARRAYS V0.1 ",
                  module_lines("QALTO (QTO): 2-D fitting module", "Subroutine QTO_ARRAYS V0.1",
                               "Bad memory allocation: Memory allocation failed")},
        StOutCase{-10001, "P ", module_lines("UNKNOWN:", "P", "First array dimension illegally defined")},
        StOutCase{132001, "P ",
                  module_lines("TG: \"Tavro Graphics\"", "P",
                               "Failed to open X-11 window (use \"xhost+\" on X-server ?)")},
        StOutCase{STATUS_NO_ANSWER, "P ",
                  {" ", "STATUS: The error was identified in module:", "UNKNOWN:", " ",
                   "STATUS: Position where error condition was identified", "P",
                   "WARNING: Unknown value for the status variable; value =    -2147483646", " ",
                   "STATUS: The error condition has been classified as:", "Undefined error value"}},
        StOutCase{11500, "P ",
                  {" ", "STATUS: The error was identified in module:", "IO: Input/Output and Status", " ",
                   "STATUS: Position where error condition was identified", "P",
                   "WARNING: Unknown value for the status variable; value =          11500", " ",
                   "STATUS: The error condition has been classified as:", "Undefined error value"}},
        // The most negative status must not overflow.
        StOutCase{INT32_MIN, "P ",
                  {" ", "STATUS: The error was identified in module:", "UNKNOWN:", " ",
                   "STATUS: Position where error condition was identified", "P",
                   "WARNING: Unknown value for the status variable; value =    -2147483648", " ",
                   "STATUS: The error condition has been classified as:", "Undefined error value"}}),
    [](const ::testing::TestParamInfo<StOutCase>& info) {
        // The status is widened to 64 bits so that negating INT32_MIN cannot overflow. Gtest names
        // take no "-", so -10001 with a position becomes "minus10001_at".
        const std::int64_t s = info.param.status;
        return (s < 0 ? "minus" + std::to_string(-s) : std::to_string(s)) + (info.param.position ? "_at" : "");
    });

// st_error records INNER's position. st_bad under the already-bad status reports true but keeps
// that first position, which is padded to 132 characters. Only st_def_system clears it: the status
// becomes good and the position becomes 132 blanks.
TEST(Status, FirstRecordedPositionWinsUntilReset)
{
    qtest::reset_dialogue();
    std::int32_t status = STATUS_GOOD;
    st_error(status, ST_IO + 1001, "Subroutine INNER V1.0 ");
    EXPECT_TRUE(st_bad(status, "Subroutine OUTER V1.0 "));
    EXPECT_EQ(st_position().substr(0, 22), "Subroutine INNER V1.0 ");
    EXPECT_EQ(st_position().size(), 132u);

    st_def_system(status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(st_position(), std::string(132, ' '));
}

// Ordinary codes reduce to their magnitude modulo 10000: 181000 gives 1000, -10001 gives 1, and
// INT32_MIN (magnitude 2147483648) gives 3648. The escape, good and no-answer values come back
// unchanged.
TEST(Status, ErrorCode)
{
    EXPECT_EQ(st_errorcode(181000), 1000);
    EXPECT_EQ(st_errorcode(STATUS_ESCAPE), STATUS_ESCAPE);
    EXPECT_EQ(st_errorcode(STATUS_GOOD), STATUS_GOOD);
    EXPECT_EQ(st_errorcode(STATUS_NO_ANSWER), STATUS_NO_ANSWER);
    EXPECT_EQ(st_errorcode(-10001), 1);
    EXPECT_EQ(st_errorcode(INT32_MIN), 3648);
    EXPECT_EQ(st_good(), STATUS_GOOD);
}

// Under a bad status neither writer prints anything. Neither alters the status or replaces the
// position saved before it.
TEST(Messages, NothingIsWrittenUnderABadStatus)
{
    qtest::reset_dialogue();
    st_save("Subroutine FIRST V1.0 ");
    qtest::TerminalCapture terminal;
    std::int32_t status = 11001;
    io_write("hello", status);
    io_writena("prompt", status);
    EXPECT_EQ(terminal.text(), "");
    EXPECT_EQ(status, 11001);
    EXPECT_EQ(st_position().substr(0, 22), "Subroutine FIRST V1.0 ");
}

} // namespace
