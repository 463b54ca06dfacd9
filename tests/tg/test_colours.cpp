// The colour table, on the recording driver.
#include "tg_fixture.hpp"

#include <cstring>

namespace {

using Table = float[256][3];

TEST_F(TgKernel, DefaultTableHasNamedColoursAndTheGeographicalScale)
{
    const TgDbColours& c = tg_db_colours();
    EXPECT_EQ(c.first_drawing, 41);
    EXPECT_EQ(c.last_drawing, 250);
    EXPECT_EQ(c.first_image, 49);
    EXPECT_EQ(c.last_image, 250);
    const float named[8][3] = {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(c.table[41 + k][j], named[k][j]) << k;
    // The last image index is white; the first lies just above black,
    // 12/201 of the way to dark blue.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(c.table[250][j], 1.0f);
    EXPECT_EQ(c.table[49][0], 0.0f);
    EXPECT_NEAR(c.table[49][2], 0.6f * 12.0f / 201.0f, 1e-6);
    // Index 150 sits near the middle of the scale: p = 101/201*12 + 1.
    const float p = 101.0f / 201.0f * 12.0f + 1.0f; // between points 7 and 8
    EXPECT_NEAR(c.table[150][1], (8 - p) * 1.0f + (p - 7) * 0.77f, 1e-6);
}

TEST_F(TgKernel, BestColourIsTheNearestDrawingIndex)
{
    int index = 0;
    tg_bestcolour(1, 0, 0, index, status);
    EXPECT_EQ(index, 43);
    tg_bestcolour(0, 0, 0, index, status);
    EXPECT_EQ(index, 41); // black: the lower of equal distances wins
    tg_bestcolour(0.5f, 0.5f, 0.5f, index, status);
    EXPECT_GE(index, 49); // no named colour is grey: an image entry wins
    // With an empty drawing range the index is not set.
    tg_db_colours().first_drawing = 60;
    tg_db_colours().last_drawing = 59;
    index = -5;
    tg_bestcolour(1, 0, 0, index, status);
    EXPECT_EQ(index, -5);
}

TEST_F(TgKernel, RotatingTheImageRangeWrapsRound)
{
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    tg_activate_wk(1, status);
    clear_logs();
    Table before;
    std::memcpy(before, tg_db_colours().table, sizeof before);
    tg_rotatelut(1, status);
    const TgDbColours& c = tg_db_colours();
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(c.table[49][j], before[250][j]);
        EXPECT_EQ(c.table[100][j], before[99][j]);
        EXPECT_EQ(c.table[48][j], before[48][j]); // named colours stay
    }
    EXPECT_EQ(window(), (Lines{"colourmap 41 250 49 250"}));
    tg_rotatelut(-1, status);
    EXPECT_EQ(std::memcmp(before, c.table, sizeof before), 0);
    tg_rotatelut(-202, status);
    tg_rotatelut(404, status);
    EXPECT_EQ(std::memcmp(before, c.table, sizeof before), 0);
    EXPECT_EQ(status, STATUS_GOOD);
}

// Colour tables were read from the caller up to the last entry asked for,
// also beyond the entries the caller's table holds.
TEST_F(TgKernel, ColourTablesAreCopiedOnlyWithinBothTables)
{
    Table mine = {};
    mine[5][0] = 0.5f;
    Table before;
    std::memcpy(before, tg_db_colours().table, sizeof before);
    struct Case {
        int size, start, end;
        std::int32_t code;
    };
    const Case cases[] = {
        {0, 1, 2, ST_TG + 2}, {256, 5, 4, ST_TG + 17}, {256, -1, 4, ST_TG + 17},
        {256, 5, 256, ST_TG + 17}, {6, 5, 6, ST_TG + 17},
    };
    for (const Case& c : cases) {
        status = STATUS_GOOD;
        tg_colours(c.size, c.start, c.end, mine, status);
        EXPECT_EQ(status, c.code) << c.size << " " << c.start << " " << c.end;
    }
    EXPECT_EQ(std::memcmp(before, tg_db_colours().table, sizeof before), 0);

    status = STATUS_GOOD;
    tg_colours(6, 5, 5, mine, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(tg_db_colours().table[5][0], 0.5f);
}

// An image range of one index made every image scale divide by zero.
TEST_F(TgKernel, ImageRangesOfOneIndexAreRefused)
{
    for (auto [first, last] : {std::pair{100, 100}, std::pair{120, 100}, std::pair{-1, 100}, std::pair{50, 256}}) {
        status = STATUS_GOOD;
        tg_set_imagerange(first, last, status);
        EXPECT_EQ(status, ST_TG + 17) << first << " " << last;
    }
    int first = 0, last = 0;
    status = STATUS_GOOD;
    tg_inq_imagerange(first, last, status);
    EXPECT_EQ(first, 49);
    EXPECT_EQ(last, 250);
    tg_set_imagerange(60, 61, status);
    tg_inq_imagerange(first, last, status);
    EXPECT_EQ(first, 60);
    EXPECT_EQ(last, 61);
    // The default scale over two indices: black-ish to white.
    tg_def_colours(status);
    EXPECT_EQ(tg_db_colours().table[61][1], 1.0f);
}

TEST_F(TgKernel, LogFlagAndColourMappingInquiries)
{
    bool log_z = true;
    tg_inq_logzscaling(log_z, status);
    EXPECT_FALSE(log_z);
    tg_set_logzscaling(true, status);
    tg_inq_logzscaling(log_z, status);
    EXPECT_TRUE(log_z);

    int mapping = 0, depth = 0;
    tg_inq_colourmapping(mapping, depth, status);
    EXPECT_EQ(mapping, 0); // no active window: unchanged
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    tg_activate_wk(1, status);
    tg_inq_colourmapping(mapping, depth, status);
    EXPECT_EQ(mapping, 2);
    EXPECT_EQ(depth, 24);

    tg_set_colourindices(64, 210, status);
    EXPECT_EQ(tg_db_colours().cells_requested, 64);
    EXPECT_EQ(tg_db_colours().highest_index, 210);
    EXPECT_EQ(status, STATUS_GOOD);
}

} // namespace
