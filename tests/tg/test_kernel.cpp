// The kernel's workstation table and transform, on the recording driver.
#include "tg_fixture.hpp"

namespace {

TEST_F(TgKernel, OpeningAWindowLoadsItsColourMapAndTransform)
{
    // Only the window receives the colour map and the full attribute set. In the transform line,
    // the data window and the viewport both span the portrait page, 0..0.7071 across and 0..1 up.
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    EXPECT_EQ(status, STATUS_GOOD);
    // The window then gets every attribute the kernel keeps, so that the
    // first setting equal to a kept value is not lost on it.
    EXPECT_EQ(window(), (Lines{"open 11 0", "colourmap 41 250 49 250", "transform 0 0 0.7071 1 0 0 0.7071 1",
                               "linecolour 1", "linestyle 1", "linewidth 1", "fillcolour 2", "markertype 2",
                               "markercolour 2", "markerscale 1", "markerwidth 1", "textfont 1", "textcolour 2",
                               "textangle 0", "textalignment 0 0"}));
    // The PostScript workstation on stream 17 is sent only its open and the transform. It gets no
    // colour map and no attribute lines.
    tg_open_wk(2, 17, TG_PS_GREY_PORTRAIT, status);
    EXPECT_EQ(file(), (Lines{"open 23 17", "transform 0 0 0.7071 1 0 0 0.7071 1"}));
}

TEST_F(TgKernel, TheWindowTakesTheColourRangesItsDriverSettledOn)
{
    // Recorder 0 is told which ranges to report when it opens. The colourmap line repeats them,
    // and the image range becomes 9..210 in place of the 41..250 and 49..250 of the first test.
    tg_record_ranges(0, 1, 210, 9, 210);
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(last, 210);
    EXPECT_EQ(window()[1], "colourmap 1 210 9 210");
    // The default table was rebuilt for the new range: index 1 black, 3 red.
    const TgDbColours& c = tg_db_colours();
    // With the table rebuilt from index 1, entry 3 holds red (1, 0, …). Entry 210, the last of the
    // range, has a third component of 1.
    EXPECT_EQ(c.table[3][0], 1.0f);
    EXPECT_EQ(c.table[3][1], 0.0f);
    EXPECT_EQ(c.table[210][2], 1.0f);
}

TEST_F(TgKernel, ClosingTheFirstSlotMovesTheSecondDownWithItsPageExtents)
{
    open_both();
    tg_close_wk(1, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(window(), (Lines{"close"}));
    // The entry of id 2 moves from slot 1 down to slot 0, and slot 1 is marked closed.
    EXPECT_EQ(tg_db_system().entry_count, 1);
    EXPECT_EQ(tg_db_system().wk_id[0], 2);
    EXPECT_EQ(tg_db_system().state[1], TG_STATE_CLOSED);
    float x = 0, y = 0;
    // The page extents of id 2, 1 by 0.7071068, moved with it.
    tg_inq_maxpc(2, x, y, status);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.7071068f);
    // The moved workstation still draws.
    const float px[] = {0, 1}, py[] = {0, 1};
    // The first argument is the point count, not a workstation id.
    tg_polyline(2, px, py, status);
    EXPECT_EQ(file(), (Lines{"polyline 2 0,0 1,1"}));
    // An unknown id gives the portrait page.
    tg_inq_maxpc(7, x, y, status);
    EXPECT_FLOAT_EQ(x, 0.7071f);
    EXPECT_FLOAT_EQ(y, 1.0f);
}

TEST_F(TgKernel, OnlyOneWorkstationOfEachKindOpens)
{
    open_both();
    qtest::TerminalCapture term;
    // Each of these four opens is refused with only a warning: a second window, a second file,
    // type 31, and an id already in use. The status stays good throughout.
    tg_open_wk(3, 0, TG_X11_LANDSCAPE, status);
    tg_open_wk(4, 18, TG_PS_COLOUR_PORTRAIT, status);
    tg_open_wk(5, 0, 31, status);
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(term.lines(), (Lines{
                                "WARNING: Maximum number of X-11 workstations are already open (TG_OPEN_WK)",
                                "WARNING: Maximum number of PostScript workstations are already open (TG_OPEN_WK)",
                                "WARNING: Unknown graphics device type (TG_OPEN_WK)",
                                "WARNING: Workstation already open (TG_OPEN_WK)",
                            }));
    EXPECT_EQ(tg_db_system().entry_count, 2);
    // Once the file is closed another one can be opened.
    tg_close_wk(2, status);
    tg_open_wk(4, 18, TG_PS_COLOUR_PORTRAIT, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(tg_db_system().entry_count, 2);
}

// A refused open used to leave a slot claimed for a workstation that never
// opened, so every later dispatch visited a phantom entry.
TEST_F(TgKernel, RefusedOpenLeavesNoPhantomSlot)
{
    // The window's recorder fails its open with code 1. This reaches the caller as ST_TG + 2001,
    // with the position naming the X11 open routine.
    tg_record_fail(0, "open", 1);
    qtest::TerminalCapture term;
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    EXPECT_EQ(status, ST_TG + 2001);
    EXPECT_EQ(st_position().substr(0, 28), "Subroutine TG_X11_OPEN V0.7 ");
    EXPECT_EQ(term.lines(), (Lines{"WARNING: X-11 workstation not opened successfully (TG_OPEN_WK)"}));
    // The failed open claims no slot.
    EXPECT_EQ(tg_db_system().entry_count, 0);

    // The window opens later in the first slot, as the only X11 workstation.
    qtest::reset_dialogue();
    status = STATUS_GOOD;
    // The recorded failure is cleared, so the same open can succeed.
    tg_record_reset(0);
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(tg_db_system().entry_count, 1);
    // tg_find_wk gives the slot index of an id, here the first slot.
    EXPECT_EQ(tg_find_wk(1), 0);
}

TEST_F(TgKernel, WorkstationMessagesLeaveTheStatusGood)
{
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    struct Case {
        void (*call)(int, std::int32_t&);
        int id;
        const char* line;
    };
    // The cases run in order on one status. The deactivate fails because id 1 was opened but never
    // activated. The first activate succeeds silently, and repeating it then warns. An empty line
    // means nothing is printed.
    const Case cases[] = {
        {tg_activate_wk, 9, "ERROR: Workstation ID is unknown (TG_ACTIVATE_WK)"},
        {tg_deactivate_wk, 9, "ERROR: Workstation ID is unknown (TG_DEACTIVATE_WK)"},
        {tg_update, 9, "ERROR: Workstation ID is unknown (TG_UPDATE)"},
        {tg_close_wk, 9, "ERROR: Workstation ID is unknown (TG_CLOSE_WK)"},
        {tg_deactivate_wk, 1, "WARNING: Workstation is not active (TG_DEACTIVATE_WK)"},
        {tg_activate_wk, 1, ""},
        {tg_activate_wk, 1, "WARNING: Workstation is already active (TG_ACTIVATE_WK)"},
    };
    for (const Case& c : cases) {
        qtest::TerminalCapture term;
        c.call(c.id, status);
        EXPECT_EQ(status, STATUS_GOOD) << c.line;
        // A printed message ends with one newline.
        EXPECT_EQ(term.text(), c.line[0] == 0 ? std::string() : std::string(c.line) + "\n");
    }
    // Identifiers must be positive.
    tg_activate_wk(0, status);
    // Id 0 is refused through the status rather than through a terminal line.
    EXPECT_EQ(status, ST_TG + 17);
}

TEST_F(TgKernel, OpeningTwiceWarnsAndKeepsEverything)
{
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    tg_datawindow(0, 0, 10, 20, status);
    qtest::TerminalCapture term;
    // A second tg_open only warns. The open workstation and the data window 0..10 by 0..20 survive
    // it.
    tg_open(0, status);
    EXPECT_EQ(term.lines(), (Lines{"WARNING: Tavro Graphics system is already open ! (TG_OPEN)"}));
    EXPECT_EQ(tg_db_system().entry_count, 1);
    EXPECT_EQ(tg_db_transform().dw[3], 20.0f);
    // Closed and opened again, everything starts afresh.
    tg_close(status);
    tg_open(0, status);
    EXPECT_EQ(tg_db_system().entry_count, 0);
    // After tg_close and tg_open, the data window is back to a top of 1 and no workstation is
    // held.
    EXPECT_EQ(tg_db_transform().dw[3], 1.0f);
    tg_open(1, status);
    // An argument of 1 to tg_open is refused with ST_TG + 17, while 0 is accepted.
    EXPECT_EQ(status, ST_TG + 17);
}

TEST_F(TgKernel, InvertedLimitsAreRefusedWithTheirLines)
{
    open_both();
    struct Case {
        void (*call)(float, float, float, float, std::int32_t&);
        float x1, y1, x2, y2;
        std::int32_t code;
        Lines lines;
    };
    // ST_TG + 13 marks bad x limits and ST_TG + 14 bad y limits. Equal limits count as bad, as in
    // the second and third cases. Only the first case prints lines.
    const Case cases[] = {
        {tg_datawindow, 2, 0, 1, 1, ST_TG + 13,
         {"ERROR: TG_DATAWINDOW:", "       x_min_wc, x_max_wc =  2.00000E+00 1.00000E+00"}},
        {tg_datawindow, 0, 1, 1, 1, ST_TG + 14, {}},
        {tg_viewport, 1, 0, 1, 1, ST_TG + 13, {}},
        {tg_viewport, 0, 0.5f, 1, 0.4f, ST_TG + 14, {}},
        {tg_clipwindow, 3, 0, 1, 1, ST_TG + 13, {}},
        {tg_clipwindow, 0, 3, 1, 1, ST_TG + 14, {}},
    };
    for (const Case& c : cases) {
        qtest::reset_dialogue();
        status = STATUS_GOOD;
        qtest::TerminalCapture term;
        c.call(c.x1, c.y1, c.x2, c.y2, status);
        EXPECT_EQ(status, c.code);
        EXPECT_EQ(term.lines(), c.lines);
    }
    // Nothing changed and nothing was sent.
    EXPECT_EQ(tg_db_transform().dw[2], 0.7071f);
    EXPECT_EQ(tg_db_transform().vp[3], 1.0f);
    EXPECT_TRUE(window().empty());
}

TEST_F(TgKernel, TheTransformReachesOpenWorkstationsAndConvertsCoordinates)
{
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status); // open, not active
    clear_logs();
    // The transform is sent to open workstations whether active or not.
    tg_datawindow(0, 0, 100, 50, status);
    tg_viewport(0.1f, 0.2f, 0.6f, 0.7f, status);
    EXPECT_EQ(window().back(), "transform 0 0 100 50 0.1 0.2 0.6 0.7");
    // Traced: x scale (0.6-0.1)/100 = 0.005, so 50 maps to 0.1 + 0.25 = 0.35. Y scale (0.7-0.2)/50
    // = 0.01, so 25 maps to 0.2 + 0.25 = 0.45. The inverses are (0.35-0.1)/0.005 = 50 and
    // (0.7-0.2)/0.01 = 50.
    EXPECT_FLOAT_EQ(tg_wc2pc(true, 50, status), 0.35f);
    EXPECT_FLOAT_EQ(tg_wc2pc(false, 25, status), 0.45f);
    EXPECT_FLOAT_EQ(tg_pc2wc(true, 0.35f, status), 50.0f);
    EXPECT_FLOAT_EQ(tg_pc2wc(false, 0.7f, status), 50.0f);
    float xs = 0, ys = 0;
    tg_inq_scaling(xs, ys, status);
    EXPECT_FLOAT_EQ(xs, 0.005f);
    EXPECT_FLOAT_EQ(ys, 0.01f);
    // The raster transform follows: raster size 707 times the page mapping.
    EXPECT_FLOAT_EQ(tg_db_rastermode().x_scale, 0.005f * 707);
    EXPECT_FLOAT_EQ(tg_db_rastermode().y_offset, 707 * 0.2f);
    EXPECT_EQ(status, STATUS_GOOD);

    // Clip and clear reach active workstations only.
    clear_logs();
    // Setting the clip window sends nothing at all. The later clip line carries the window 1,2,3,4
    // stored while id 1 was inactive.
    tg_clipwindow(1, 2, 3, 4, status);
    tg_clip(true, status);
    tg_clear(status);
    EXPECT_TRUE(window().empty());
    tg_activate_wk(1, status);
    tg_clip(true, status);
    tg_clear(status);
    EXPECT_EQ(window(), (Lines{"clip T 1 2 3 4", "clear"}));
}

TEST_F(TgKernel, UnityTransformHasOneSaveSlot)
{
    tg_unitytransform(false, status);
    // Restoring with nothing saved fails with ST_TG + 1007.
    EXPECT_EQ(status, ST_TG + 1007);

    status = STATUS_GOOD;
    tg_datawindow(0, 0, 10, 10, status);
    tg_unitytransform(true, status);
    // The second save overwrites the saved 0..10 window with the unit square that the first save
    // installed.
    tg_unitytransform(true, status); // stores the unit square over the first save
    EXPECT_EQ(tg_db_transform().dw[2], 1.0f);
    tg_unitytransform(false, status);
    EXPECT_EQ(status, STATUS_GOOD);
    // The restore gives back the unit square, not 0..10.
    EXPECT_EQ(tg_db_transform().dw[2], 1.0f);
    EXPECT_EQ(tg_db_transform().vp[2], 1.0f);
    tg_unitytransform(false, status);
    // A restore empties the one slot, so a second restore fails again.
    EXPECT_EQ(status, ST_TG + 1007);
}

TEST_F(TgKernel, ClosedSystemExplainsItself)
{
    // After tg_close, each call reports on the terminal. The status is still good at the end, so
    // no call is skipped by an earlier one.
    tg_close(status);
    qtest::TerminalCapture term;
    float x = 0, y = 0;
    tg_datawindow(0, 0, 1, 1, status);
    tg_inq_scaling(x, y, status);
    tg_pc2wc(true, 0.5f, status);
    tg_set_imagerange(50, 60, status);
    int font = 0;
    tg_inq_textfont(font, status);
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(term.lines(), (Lines{
                                "ERROR: Tavro Graphics system is not open (TG_OPEN_WK)",
                                "ERROR: Tavro Graphics system is not open (TG_INQ_SCALING)",
                                "ERROR: Tavro Graphics system is not open (TG_PC2WC)",
                                "ERROR: Tavro Graphics system is not open (TG_SET_IMAGERANGE)",
                                "ERROR: Tavro Graphics system is not open (TG_INQ_TEXTFONT)",
                                "WARNING: Tavro Graphics system is not open (TG_OPEN_WK)",
                            }));
}

TEST_F(TgKernel, ScalingOfAnInvertedDataWindowIsReportedNotReturned)
{
    // Only the stored x maximum is changed, so the x limits become 0..-1.
    tg_db_transform().dw[2] = -1.0f; // only a corrupted window can be inverted
    float x = 7, y = 7;
    qtest::TerminalCapture term;
    tg_inq_scaling(x, y, status);
    EXPECT_EQ(term.lines(), (Lines{"TG_INQ_SCALING: ERROR", "tg_wc_xmax = -1.0000000E+00",
                                   "tg_wc_xmin =  0.0000000E+00"}));
    // On that error the outputs keep whatever the caller passed in.
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 7.0f);
}

TEST_F(TgKernel, ResolutionAndTitle)
{
    int pixels = 0;
    tg_inq_resolution(pixels, status);
    EXPECT_EQ(pixels, 600);
    tg_set_resolution(300, status);
    tg_inq_resolution(pixels, status);
    EXPECT_EQ(pixels, 300);
    // A resolution of 0 is refused with ST_TG + 17.
    tg_set_resolution(0, status);
    EXPECT_EQ(status, ST_TG + 17);

    status = STATUS_GOOD;
    tg_open_wk(1, 0, TG_X11_PORTRAIT, status);
    clear_logs();
    // Trailing blanks are trimmed, an all-blank title sends nothing, and 200 characters are cut to
    // 135.
    tg_window_title("QALTO V12.081   ", status);
    tg_window_title("    ", status);
    tg_window_title(std::string(200, 'T'), status);
    ASSERT_EQ(window().size(), 2u);
    EXPECT_EQ(window()[0], "title 'QALTO V12.081'");
    EXPECT_EQ(window()[1], "title '" + std::string(135, 'T') + "'");
}

} // namespace
