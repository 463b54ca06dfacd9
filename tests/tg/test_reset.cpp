// tg_reset_for_tests: one call returns every block of the library to its
// start-of-run state.
#include "io/io.hpp"
#include "tg/ps/tg_ps_internal.hpp"
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"

#include <gtest/gtest.h>

TEST(TgReset, OneCallRestoresTheKernelAndThePostScriptPage)
{
    // Resetting first makes the recorded start values the library's start-of-run state, whatever
    // earlier tests in the run changed.
    tg_reset_for_tests();
    std::int32_t status = STATUS_GOOD;
    int pixels = 0;
    tg_inq_resolution(pixels, status);
    const int start = pixels;
    // The format is copied by value, so it keeps the start flags while the page is changed below.
    const TgPsFormat format = tg_ps_format();
    // Moving the resolution away from its start makes a reset that skips the kernel fail the check
    // below.
    tg_set_resolution(start + 100, status);
    tg_ps_format().landscape = !format.landscape;
    tg_ps_format().colour = !format.colour;

    // One call must restore both the kernel's resolution and the PostScript page flags.
    tg_reset_for_tests();
    tg_inq_resolution(pixels, status);
    EXPECT_EQ(pixels, start);
    EXPECT_EQ(tg_ps_format().landscape, format.landscape);
    EXPECT_EQ(tg_ps_format().colour, format.colour);
    EXPECT_EQ(status, STATUS_GOOD);
}
