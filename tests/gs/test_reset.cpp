// gs_reset_for_tests: one call returns the graphics system's blocks and
// its widgets' blocks to their start-of-run state.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "io/io.hpp"

#include <gtest/gtest.h>

// Checks that one gs_reset_for_tests call undoes changes to both the page setting (window format)
// and the widget settings (menu columns, two-click mode). It records each value, changes it,
// resets, and expects the recorded values back.
TEST(GsReset, OneCallRestoresThePageAndTheWidgets)
{
    // The first reset gives a known start, whatever earlier tests left behind.
    gs_reset_for_tests();
    std::int32_t status = STATUS_GOOD;
    int format = 0, order = 0, columns = 0, title = 0, item = 0;
    bool two_clicks = false;
    gs_inq_windowformat(format, status);
    gs_inq_menulayout(order, columns, title, item, status);
    gs_inq_twoclickmode(two_clicks, status);
    const int start_format = format, start_columns = columns;
    const bool start_clicks = two_clicks;
    // Maps 1 to 0 and any other format to 1, so the new value always differs from the start.
    gs_set_windowformat(start_format == 1 ? 0 : 1, status);
    gs_set_menulayout(order, start_columns + 1, title, item, status);
    gs_set_twoclickmode(!start_clicks, status);
    ASSERT_EQ(status, STATUS_GOOD);

    gs_reset_for_tests();
    gs_inq_windowformat(format, status);
    gs_inq_menulayout(order, columns, title, item, status);
    gs_inq_twoclickmode(two_clicks, status);
    EXPECT_EQ(format, start_format);
    EXPECT_EQ(columns, start_columns);
    EXPECT_EQ(two_clicks, start_clicks);
    EXPECT_EQ(status, STATUS_GOOD);
}
