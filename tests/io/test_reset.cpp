// io_reset_for_tests: one call returns every block of the library to its
// start-of-run state.
#include "io/io.hpp"
#include "io/io_internal.hpp"
#include "io/io_reset.hpp"

#include <gtest/gtest.h>

// Sets a key value and a variable, checks that the key reads back as 7, then resets again: the key
// lookup must now report a nonzero retstat, and the variable inquiry must give retstat 1 with the
// status still good.
TEST(IoReset, OneCallRestoresTheDatabaseAndTheVariables)
{
    // The first reset clears whatever earlier tests stored, so the probe key and variable start
    // absent.
    io_reset_for_tests();
    std::int32_t status = STATUS_GOOD;
    st_def_system(status);
    int retstat = 0, value = 0;
    io_set_ikeyvalue("RESET_PROBE", 7, retstat, status);
    io_set_variable("PROBE", 'i', 3, false, 0.0f, 0, "", retstat, status);
    ASSERT_EQ(status, STATUS_GOOD);
    io_inq_ikeyvalue("RESET_PROBE", value, retstat, status);
    ASSERT_EQ(retstat, 0);
    ASSERT_EQ(value, 7);

    io_reset_for_tests();
    // The reset cannot touch this local status, so st_def_system sets it back to STATUS_GOOD
    // before the inquiries.
    st_def_system(status);
    io_inq_ikeyvalue("RESET_PROBE", value, retstat, status);
    EXPECT_NE(retstat, 0);
    char type = ' ';
    int integer = 0, length = 0;
    bool logical = false;
    float real = 0.0f;
    std::string text;
    io_inq_variable("PROBE", retstat, type, integer, logical, real, length, text, status);
    EXPECT_EQ(retstat, 1);
    EXPECT_EQ(status, STATUS_GOOD);
}
