// Input through the kernel, on the recording driver.
#include "tg_fixture.hpp"

namespace {

TEST_F(TgKernel, InputGoesToTheWindowOnly)
{
    open_both();
    int type = 9, wk = 0;
    float x = 0, y = 0;
    std::string text = "default   ";
    qtest::TerminalCapture term;
    // Workstation 2 answers each input call with a PostScript warning, and the unknown workstation
    // 7 gives an error. Neither sets the status bad or touches TYPE, which stays 9.
    tg_inp_event(2, 1, true, "P", false, 0, 0, 1, 1, type, wk, text, x, y, status);
    tg_inp_coordinate(2, 1, type, x, y, status);
    tg_set_rubberband(2, 1, 0, 0, status);
    tg_set_update(2, status);
    tg_inp_event(7, 1, true, "P", false, 0, 0, 1, 1, type, wk, text, x, y, status);
    tg_inp_coordinate(7, 1, type, x, y, status);
    tg_set_rubberband(7, 1, 0, 0, status);
    tg_set_update(7, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(term.lines(), (Lines{
                                "WARNING: String input is not possible from a Postscript device",
                                "WARNING: Coordinate input is not possible from a Postscript device",
                                "WARNING: Rubber-banding is not possible from a Postscript device",
                                "WARNING: SET UPDATE is not possible on a Postscript device",
                                "ERROR: Workstation ID is unknown (TG_INP_EVENT)",
                                "ERROR: Workstation ID is unknown (TG_INP_COORDINATE)",
                                "ERROR: Workstation ID is unknown (TG_SET_RUBBERBAND)",
                                "ERROR: Workstation ID is unknown (TG_SET_UPDATE)",
                            }));
    // None of the refused calls writes anything to the file.
    EXPECT_TRUE(file().empty());
}

// The prompt is 140 characters plus three blanks, and the recorded event line carries only its
// first 131. The 3 after the second T matches the length of "abc" without the blanks the text ends
// with. The text itself comes back as the recorder's answer.
TEST_F(TgKernel, TheEventWaitOffersTheTextWithoutTrailingBlanks)
{
    open_both();
    int type = 0, wk = 0;
    float x = 0, y = 0;
    std::string text = "abc   ";
    const std::string prompt = std::string(140, 'p') + "   ";
    tg_inp_event(1, 1, true, prompt, true, 0.1f, 0.2f, 0.3f, 0.4f, type, wk, text, x, y, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(window(), (Lines{"event 1 T '" + std::string(131, 'p') + "' T 3 0.1 0.2 0.3 0.4 'abc   '"}));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(wk, 1);
    EXPECT_EQ(text, "recorded");
}

TEST_F(TgKernel, ClicksComeBackInWorldCoordinates)
{
    open_both();
    tg_datawindow(0, 0, 200, 100, status);
    tg_viewport(0.2f, 0.3f, 0.7f, 0.8f, status);
    int type = -5;
    float x = 0, y = 0;
    // Worked through: x = (0.25 - 0.2) / 0.5 * 200 = 20 and y = (0.5 - 0.3) / 0.5 * 100 = 40, from
    // page units through the viewport into the data window.
    tg_inp_coordinate(1, 1, type, x, y, status); // the recorder clicks at page (0.25, 0.5)
    EXPECT_EQ(type, 0);
    EXPECT_FLOAT_EQ(x, 20.0f);
    EXPECT_FLOAT_EQ(y, 40.0f);
    EXPECT_EQ(window().back(), "coordinate 1");
}

TEST_F(TgKernel, ResizePollsOnceAndIsSilentWithoutAWindow)
{
    // No workstation is open yet, so the poll reports no resize and prints nothing. After tg_close
    // it stays silent as well.
    bool resized = true;
    qtest::TerminalCapture term;
    tg_inp_resize(1, resized, status);
    EXPECT_FALSE(resized);
    EXPECT_EQ(term.text(), "");
    tg_close(status);
    tg_inp_resize(1, resized, status);
    EXPECT_EQ(term.text(), "");
    EXPECT_EQ(status, STATUS_GOOD);

    tg_open(0, status);
    open_both();
    tg_inp_resize(1, resized, status);
    // With the window open, a single poll gives exactly one recorded line.
    EXPECT_EQ(window(), (Lines{"coordinate 10"}));
}

// A failed string input used to leave the status good, so a widget that
// waits again at once spun for ever when no font could show the prompt.
TEST_F(TgKernel, FailedStringInputGivesABadStatus)
{
    open_both();
    // Sets the recording driver to fail its event call, so the kernel must turn that failure into
    // ST_TG + 1 and a warning.
    tg_record_fail(0, "event", 1);
    int type = 0, wk = 0;
    float x = 0, y = 0;
    std::string text;
    qtest::TerminalCapture term;
    tg_inp_event(1, 1, true, "P", false, 0, 0, 1, 1, type, wk, text, x, y, status);
    EXPECT_EQ(status, ST_TG + 1);
    EXPECT_EQ(term.lines(), (Lines{"WARNING: String not successfully input from X-11 workstation"}));
}

TEST_F(TgKernel, SpyglassAndRubberBandSwitchOffUnderAnyStatus)
{
    open_both();
    const float data[4] = {};
    tg_spyglass(1, 2, 2, 1, 1, 2, 2, data, 0, 0, 1, 1, 0.5f, 0.5f, 0.6f, 0.6f, 10, 10, status);
    tg_set_rubberband(1, 2, 3, 4, status);
    EXPECT_EQ(status, STATUS_GOOD);
    // With a bad status already set, switching the spyglass and the rubber band off must still
    // reach the window, while switching the band on must not. The status itself is left as it was.
    status = ST_TG + 17; // an operation failed meanwhile
    tg_spyglass(0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, status);
    tg_set_rubberband(1, 0, 0, 0, status);
    tg_set_rubberband(1, 1, 0, 0, status); // switching on is not cleaning up
    EXPECT_EQ(status, ST_TG + 17);
    EXPECT_EQ(window(), (Lines{"spyglass 1 2 2 1 1 2 2 0 0 1 1 0.5 0.5 0.6 0.6 10 10", "rubberband 2 3 4",
                               "spyglass 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "rubberband 0 0 0"}));
}

// The spy-glass read the displayed array wherever its region said, also
// past the end of the array.
TEST_F(TgKernel, SpyglassRegionsOutsideTheArrayAreRefused)
{
    open_both();
    const float data[6] = {};
    struct Case {
        int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
        float ix2, bx2;
        int width;
        std::int32_t code;
    };
    // Each row breaks one bound and expects its own code: no columns, no rows, end column past 3,
    // end row past 2, a zero image width (IX2 0 against IX1 0), and a zero pixel width.
    const Case cases[] = {
        {0, 2, 1, 1, 1, 1, 1, 1, 5, ST_TG + 1},  {3, 0, 1, 1, 1, 1, 1, 1, 5, ST_TG + 2},
        {3, 2, 1, 1, 4, 2, 1, 1, 5, ST_TG + 5},  {3, 2, 1, 1, 3, 3, 1, 1, 5, ST_TG + 6},
        {3, 2, 1, 1, 3, 2, 0, 1, 5, ST_TG + 13}, {3, 2, 1, 1, 3, 2, 1, 1, 0, ST_TG + 17},
    };
    for (const Case& c : cases) {
        status = STATUS_GOOD;
        tg_spyglass(1, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, data, 0, 0, c.ix2, 1, 0, 0,
                    c.bx2, 1, c.width, 5, status);
        EXPECT_EQ(status, c.code);
    }
    // A refused region draws nothing at all.
    EXPECT_TRUE(window().empty());
}

} // namespace
