// Primitives and attribute dispatch, on the recording driver.
#include "tg_fixture.hpp"

#include <sstream>

namespace {

TEST_F(TgKernel, PolylineNeedsTwoPointsAndReachesActiveWorkstationsOnly)
{
    open_both();
    const float x[] = {0.25f, 0.5f}, y[] = {0.75f, 1.0f};
    // One point is too few for a polyline. The call is refused with ST_TG + 17 and reaches neither
    // driver.
    tg_polyline(1, x, y, status);
    EXPECT_EQ(status, ST_TG + 17);
    EXPECT_TRUE(window().empty());
    EXPECT_TRUE(file().empty());

    status = STATUS_GOOD;
    // With id 2 deactivated, only the window takes the following primitives.
    tg_deactivate_wk(2, status);
    tg_polyline(2, x, y, status);
    tg_fillarea(2, x, y, status);
    // A single point is enough for a polymarker, while zero points is refused.
    tg_polymarker(1, x, y, status);
    tg_text(0.5f, 0.5f, "abc", status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(window(), (Lines{"polyline 2 0.25,0.75 0.5,1", "fillarea 2 0.25,0.75 0.5,1", "polymarker 1 0.25,0.75",
                               "text 0.5 0.5 'abc'"}));
    EXPECT_TRUE(file().empty());

    tg_polymarker(0, x, y, status);
    EXPECT_EQ(status, ST_TG + 17);
}

TEST_F(TgKernel, ADriverFailureSetsTheStatusAndTheOthersStillDraw)
{
    open_both();
    // Recorder 0, the window's one as in the refused-open test, fails polyline with code 2 and
    // text with code 1.
    tg_record_fail(0, "polyline", 2);
    tg_record_fail(0, "text", 1);
    const float x[] = {0, 1}, y[] = {0, 1};
    tg_text(0, 0, "t", status);
    EXPECT_EQ(status, STATUS_GOOD); // the window's text code is not checked
    tg_polyline(2, x, y, status);
    // The window's polyline failure sets ST_TG + 1, with the position naming the kernel routine.
    // The file still records the line.
    EXPECT_EQ(status, ST_TG + 1);
    EXPECT_EQ(st_position().substr(0, 28), "Subroutine TG_POLYLINE V0.4 ");
    EXPECT_EQ(file().back(), "polyline 2 0,0 1,1");
}

TEST_F(TgKernel, UnchangedAttributesSendNothing)
{
    open_both();
    tg_linecolour(5, status);
    tg_linecolour(5, status);
    tg_linestyle(2, status);
    tg_linestyle(2, status);
    // Line width 1 and marker type 2 equal the values sent at open, so they send nothing. A
    // repeated colour, style, alignment or font is also dropped. An alignment that changes only
    // its second value is sent.
    tg_linewidth(1.0f, status); // the value tg_open set
    tg_textalignment(2, 0, status);
    tg_textalignment(2, 0, status);
    tg_textalignment(2, 3, status);
    tg_textfont(2, status);
    tg_textfont(2, status);
    tg_markertype(2, status); // the value tg_open set
    EXPECT_EQ(status, STATUS_GOOD);
    const Lines expected = {"linecolour 5", "linestyle 2", "textalignment 2 0", "textalignment 2 3", "textfont 2"};
    EXPECT_EQ(window(), expected);
    EXPECT_EQ(file(), expected);
}

TEST_F(TgKernel, InverseVideoIsForTheWindowOnly)
{
    open_both();
    tg_linecolour(7, status);
    qtest::TerminalCapture term;
    // Colour -1 reaches the window only. The file warns, keeps colour 7, and the status stays
    // good.
    tg_linecolour(-1, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(term.lines(), (Lines{"WARNING: The PostScript driver does not support inverse video"}));
    EXPECT_EQ(window(), (Lines{"linecolour 7", "linecolour -1"}));
    EXPECT_EQ(file(), (Lines{"linecolour 7"}));
}

TEST_F(TgKernel, OutOfRangeAttributesAreRefusedAndKeepTheirValue)
{
    open_both();
    struct Case {
        void (*call)(int, std::int32_t&);
        int value;
        std::string line; // straight to standard output
    };
    // Every case fails with ST_TG + 17. Fill colour, font and text colour print their value to
    // standard output, while the line and marker cases are silent.
    const Case cases[] = {
        {tg_fillcolour, 256, "Error: colour_index =        256"},
        {tg_fillcolour, -1, "Error: colour_index =         -1"},
        {tg_textfont, 3, "font_index =      3"},
        {tg_textcolour, 300, "colour_index =    300"},
        {tg_linecolour, -2, ""},
        {tg_linecolour, 256, ""}, // beyond the colour table
        {tg_linestyle, 5, ""},
        {tg_markertype, 0, ""},
        {tg_markercolour, 0, ""},
        {tg_markercolour, 256, ""},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        status = STATUS_GOOD;
        qtest::TerminalCapture term;
        c.call(c.value, status);
        EXPECT_EQ(status, ST_TG + 17) << c.value;
        EXPECT_EQ(term.text(), c.line.empty() ? "" : c.line + "\n");
    }
    EXPECT_TRUE(window().empty());
    // The refused values leave the fill colour at 2 and the line colour at 1.
    EXPECT_EQ(tg_db_rastermode().fill_colour, 2);
    EXPECT_EQ(tg_db_rastermode().line_colour, 1);

    status = STATUS_GOOD;
    tg_textheight(0.0f, status);
    // A zero text height fails with its own code, ST_TG + 21.
    EXPECT_EQ(status, ST_TG + 21);
}

TEST_F(TgKernel, TextHeightIsKeptInPageUnitsWithAFloor)
{
    open_both();
    tg_datawindow(0, 0, 100, 100, status);
    tg_viewport(0, 0, 0.5f, 0.5f, status);
    clear_logs();
    // Traced: the scale is 0.5/100 = 0.005, so a height of 4 is 0.02 page units. A height of 0.2
    // gives 0.001, which is raised to the floor 0.005. A height of 0.0001 also ends at 0.005,
    // unchanged, so nothing is sent.
    tg_textheight(4.0f, status);   // 0.02 page units
    tg_textheight(4.0f, status);   // unchanged
    tg_textheight(0.2f, status);   // 0.001 becomes 0.005
    tg_textheight(0.0001f, status); // also 0.005: unchanged
    tg_textangle(90.0f, status);
    EXPECT_EQ(window(), (Lines{"textheight 0.02", "textheight 0.005", "textangle 90"}));
    EXPECT_EQ(tg_db_textatts().height, 0.005f);
}

TEST_F(TgKernel, RasterModeKeepsLineAndFillColoursFromTheDevices)
{
    open_both();
    // Raster mode is switched on directly in the kept state.
    tg_db_rastermode().raster_on = true;
    tg_fillcolour(7, status);
    tg_linecolour(9, status);
    const float x[] = {0, 1, 1}, y[] = {0, 0, 1};
    tg_polyline(2, x, y, status);
    tg_fillarea(3, x, y, status);
    tg_markercolour(4, status); // markers still go to the devices
    EXPECT_EQ(status, STATUS_GOOD);
    // With raster mode on, the fill and line colours are stored in the raster state, and the
    // polyline and fill area reach neither driver.
    EXPECT_EQ(tg_db_brastermode(), 7);
    EXPECT_EQ(tg_db_rastermode().fill_colour, 7);
    EXPECT_EQ(tg_db_rastermode().line_colour, 9);
    EXPECT_EQ(window(), (Lines{"markercolour 4"}));
}

TEST_F(TgKernel, ImageRangesAreWidenedBeforeDrawing)
{
    open_both();
    struct Case {
        bool log_z;
        float min, max;
        float drawn_min, drawn_max;
    };
    // Linear equal limits widen by a tenth: 5 gives 4.5..5.5, and 0 gives -0.1..0.1. Logarithmic
    // equal limits halve and double: 2 gives 1..4. Non-positive logarithmic limits are replaced as
    // the table shows. A valid range passes through unchanged.
    const Case cases[] = {
        {false, 0, 0, -0.1f, 0.1f},
        {false, 5, 5, 4.5f, 5.5f},
        {false, 1, 3, 1, 3},
        {true, 0, 500, 0.001f, 500},
        {true, 0, 20000, 0.1f, 20000},
        {true, 0, 5, 1.0e-5f, 5},
        {true, 0, 0.005f, 0.005f / 1000, 0.005f},
        {true, -7, -3, 1.0e-10f, 1.0e-9f},
        {true, 2, 2, 1, 4},
        {true, 1, 100, 1, 100},
    };
    const float data[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        clear_logs();
        tg_set_logzscaling(c.log_z, status);
        tg_realcellarray(0, 0, 1, 1, 2, 2, 1, 1, 2, 2, data, c.min, c.max, status);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(window().size(), 1u);
        // The recorded cell-array line has 16 words. Words 12 and 13 are the drawn minimum and
        // maximum, and word 15 is the log flag.
        const auto w = words(window()[0]);
        ASSERT_EQ(w.size(), 16u);
        EXPECT_EQ(std::stof(w[12]), c.drawn_min) << c.min << " " << c.max << " log " << c.log_z;
        EXPECT_EQ(std::stof(w[13]), c.drawn_max);
        EXPECT_EQ(w[15], c.log_z ? "T" : "F");
        EXPECT_EQ(file().size(), 1u);
    }
}

TEST_F(TgKernel, ImageFailuresOfTheWindowExplainThemselves)
{
    open_both();
    const float data[4] = {1, 2, 3, 4};
    const char* lines[] = {"ERROR: Function TG_X11_RMCA failed to allocate memory for image display",
                           "ERROR: Function TG_X11_RMCA failed because of bad data scaling range"};
    for (int code : {1, 2}) {
        qtest::reset_dialogue();
        status = STATUS_GOOD;
        tg_record_fail(0, "rmcellarray", code);
        qtest::TerminalCapture term;
        tg_realcellarray(0, 0, 1, 1, 2, 2, 1, 1, 2, 2, data, 0, 4, status);
        // Window image codes 1 and 2 both end as ST_TG + 9999, each with its own message.
        EXPECT_EQ(status, ST_TG + 9999);
        EXPECT_EQ(st_position().substr(0, 20), "Function TG_X11_RMCA");
        EXPECT_EQ(term.lines(), (Lines{lines[code - 1]}));
    }
}

// Image regions were read wherever the caller's first element and counts
// pointed, also past the end of the declared array.
TEST_F(TgKernel, ImageRegionsOutsideTheArrayAreRefused)
{
    open_both();
    const float data[6] = {1, 2, 3, 4, 5, 6};
    const int indices[6] = {50, 60, 70, 80, 90, 300};
    const MaskByte mask[6] = {};
    struct Case {
        int xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm;
        std::int32_t code;
    };
    // Traced: a zero x size gives +1, and a zero y size gives +2. Zero x and y counts give +17 and
    // +18. An x start of 2 with a count of 3 reaches column 4 of 3, giving +5, as does a start of
    // 0. The y start cases give +6 the same way. Both routines give the same codes.
    const Case cases[] = {
        {0, 2, 1, 1, 1, 1, ST_TG + 1},  {3, 2, 1, 1, 0, 1, ST_TG + 17}, {3, 2, 1, 1, 1, 0, ST_TG + 18},
        {3, 0, 1, 1, 1, 1, ST_TG + 2},  {3, 2, 2, 1, 3, 1, ST_TG + 5},  {3, 2, 0, 1, 1, 1, ST_TG + 5},
        {3, 2, 1, 2, 1, 2, ST_TG + 6},  {3, 2, 1, 0, 1, 1, ST_TG + 6},
    };
    for (const Case& c : cases) {
        status = STATUS_GOOD;
        tg_rmaskcellarray(true, 0, 0, 1, 1, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xnumelm, c.ynumelm,
                          data, mask, 0, 1, 3, status);
        EXPECT_EQ(status, c.code);
        status = STATUS_GOOD;
        tg_cellarray(0, 0, 1, 1, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xnumelm, c.ynumelm, indices,
                     status);
        EXPECT_EQ(status, c.code);
    }
    // Colour indices must address the table: the last index is 300.
    status = STATUS_GOOD;
    // With 3 columns, a 2 by 2 region reads 50, 60, 80 and 90. Widening it to 3 columns includes
    // 300, which is refused.
    tg_cellarray(0, 0, 1, 1, 3, 2, 1, 1, 2, 2, indices, status);
    EXPECT_EQ(status, STATUS_GOOD);
    tg_cellarray(0, 0, 1, 1, 3, 2, 1, 1, 3, 2, indices, status);
    EXPECT_EQ(status, ST_TG + 17);
    status = STATUS_GOOD;
    // The colour index given for masked cells, 256 here, is checked against the table too.
    tg_rmaskcellarray(true, 0, 0, 1, 1, 3, 2, 1, 1, 3, 2, data, mask, 0, 1, 256, status);
    EXPECT_EQ(status, ST_TG + 17);
    // Only the one accepted cell array reached the window.
    EXPECT_EQ(window(), (Lines{"cellarray 0 0 1 1 3 2 1 1 2 2"}));
}

TEST_F(TgKernel, ThreeDImagesNeedRasterMode)
{
    open_both();
    const float view[10] = {};
    const float data[4] = {};
    qtest::TerminalCapture term;
    // Without raster mode, a 3-d image only warns and sends nothing.
    tg_3dmimage(false, view, 2, 2, 1, 1, 2, 2, data, nullptr, 1, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(term.lines(), (Lines{"WARNING: Only raster mode output is presently available for 3-d images"}));
    EXPECT_TRUE(window().empty());
    tg_3dmimage(false, view, 2, 2, 2, 1, 1, 2, data, nullptr, 1, status);
    EXPECT_EQ(status, ST_TG + 5);
}

TEST_F(TgKernel, TextWidthAndFontComeFromTheWindow)
{
    int font = 0;
    tg_inq_textfont(font, status);
    // With no workstation open, the font inquiry gives 1.
    EXPECT_EQ(font, 1);
    float width = -1;
    tg_inq_textwidth(3, "abc", width, status);
    EXPECT_EQ(width, -1.0f); // no window: unchanged
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    tg_inq_textwidth(3, "abc", width, status);
    // With the window open, three characters measure 0.03.
    EXPECT_FLOAT_EQ(width, 0.03f);
}

} // namespace
