// The interactive 3-D surface viewer and its STYLE menu replayed on the
// recording window: choices and answers come from a macro; the view the
// viewer last set is read back from the graphics system.
#include "gs/widgets/widget_fixture.hpp"

#include "ops/display/qto_3dsurface.hpp"
#include "ops/display/qto_display.hpp"

#include <algorithm>

namespace {

constexpr int N = 30;
constexpr float START_ROTATION = 0.5236f, START_ELEVATION = 1.047197f;

class Surface3d : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_3dsurface_reset_for_tests();
        data.resize(N * N);
        for (int j = 1; j <= N; ++j)
            for (int i = 1; i <= N; ++i)
                data[static_cast<std::size_t>((i - 1) + (j - 1) * N)] = static_cast<float>(i + 10 * j);
        for (int i = 0; i < N; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
    }
    void TearDown() override
    {
        qto_3dsurface_reset_for_tests();
        WidgetTest::TearDown();
    }
    // The viewer on the region XS..XE by YS..YE of the data in arrays of XMAX by YMAX.
    void surface(int xmax, int ymax, int xs, int ys, int xe, int ye)
    {
        QtoDataSet d;
        d.set_roi({xs, ys, xe, ye});
        d.title = "SURF";
        d.xlabel = "XL";
        d.ylabel = "YL";
        d.zlabel = "ZL";
        d.data = data.data();
        d.xaxis = d.yaxis = axis.data();
        qto_3dsurface(display_type, {xmax, ymax}, d, status);
    }
    // Runs the viewer on the whole data with the answers LINES.
    std::string viewer(const std::vector<std::string>& lines)
    {
        replay(lines);
        qtest::TerminalCapture terminal;
        surface(N, N, 1, 1, N, N);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        return terminal.text();
    }
    struct View {
        float rotation = 0, elevation = 0, scale = 0;
    };
    View view()
    {
        float o1 = 0, o2 = 0, o3 = 0, d = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        View v;
        gs_inq_3dview(o1, o2, o3, v.rotation, v.elevation, d, x1, y1, x2, y2, v.scale, status);
        return v;
    }
    // The scale after running the viewer on LINES (then EXIT).
    float scale_after(std::vector<std::string> lines)
    {
        lines.push_back("EXIT");
        viewer(lines);
        EXPECT_EQ(status, STATUS_GOOD);
        return view().scale;
    }
    static int count_text(const gstest::Lines& log, const std::string& text)
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find("'" + text + "'") != std::string::npos;
        }));
    }
    struct Colours {
        int first = 0, last = 0, choice = 0, levels = 0, image_limit = 0, limit_3d = 0;
        bool operator==(const Colours&) const = default;
    };
    Colours colours()
    {
        Colours c;
        tg_inq_imagerange(c.first, c.last, status);
        gs_inq_lutchoice(c.choice, c.levels, status);
        gs_inq_pixellimits(c.image_limit, c.limit_3d, status);
        return c;
    }

    std::vector<float> data, axis;
    std::string display_type = "image";
};

// Turning wraps round at 360 degrees; the elevation stops at +-90 degrees;
// the angles last from one call to the next.
TEST_F(Surface3d, TurnAndTiltTheView)
{
    struct Case {
        std::vector<std::string> lines;
        float rotation, elevation;
    };
    std::vector<std::string> full_turn(36, "+ROT.");
    const Case cases[] = {
        {full_turn, START_ROTATION, START_ELEVATION},
        {{"ANGLE", "0", "80", "-ROT.", "+ELEV.", "+ELEV."}, 6.283185f - 0.1745329f, 1.5707963f},
        {{"ANGLE", "0", "-85", "-ELEV.", "-ELEV."}, 0.0f, -1.5707963f},
        {{"+ROT.", "+ELEV."}, 0.1745329f, -1.5707963f + 0.1745329f}, // from the last case's angles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front() + " ... " + c.lines.back());
        std::vector<std::string> lines = c.lines;
        lines.push_back("EXIT");
        const std::string out = viewer(lines);
        ASSERT_EQ(status, STATUS_GOOD) << out;
        const View v = view();
        EXPECT_NEAR(v.rotation, c.rotation, 2e-5f);
        EXPECT_NEAR(v.elevation, c.elevation, 2e-5f);
        EXPECT_EQ(display_type, "3-d surface");
    }
}

// STEEPER and FLATTER, LOG and LINEAR undo each other; DEFAULT with
// logarithmic scaling on gives the height scale of linear scaling.
TEST_F(Surface3d, HeightScaleStretchesAndComesBack)
{
    const float base = scale_after({});
    EXPECT_NEAR(scale_after({"STEEPER"}), base * 1.414214f, 1e-5f * base);
    EXPECT_NEAR(scale_after({"STEEPER", "FLATTER"}), base, 1e-5f * base);
    EXPECT_NEAR(scale_after({"LOG", "LINEAR"}), base, 1e-5f * base);
    EXPECT_NE(scale_after({"LOG"}), base);

    tg_set_logzscaling(true, status);
    const float logarithmic = scale_after({});
    const float reset = scale_after({"DEFAULT"});
    tg_set_logzscaling(false, status);
    EXPECT_NE(logarithmic, base);
    EXPECT_NEAR(reset, base, 1e-5f * base);
}

// 360 draws 36 views and ends in the starting direction.
TEST_F(Surface3d, FullCircleDrawsThirtySixViews)
{
    const std::string out = viewer({"360", "EXIT"});
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(count_text(window(), "SURF"), 1 + 36);
    EXPECT_NEAR(view().rotation, START_ROTATION, 1e-4f);
}

// FAST keeps a 3-D pixel limit of 50 after the viewer; LIMITS of the
// STYLE menu changes nothing in fast drawing but sets the limit in normal
// drawing; the colour table comes back as it was in every case.
TEST_F(Surface3d, FastDrawingAndLimits)
{
    const Colours before = colours();
    struct Case {
        std::vector<std::string> lines;
        int limit_3d;
        bool normal;
    };
    const Case cases[] = {
        {{"FAST", "STYLE", "LIMITS", "100", "5", "EXIT", "EXIT"}, 50, false},
        {{"NORMAL", "EXIT"}, 50, true}, // the limit read on entry
        {{"STYLE", "LIMITS", "100", "5", "EXIT", "EXIT"}, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        const std::string out = viewer(c.lines);
        ASSERT_EQ(status, STATUS_GOOD) << out;
        Colours want = before;
        want.limit_3d = c.limit_3d;
        EXPECT_EQ(colours(), want);
        EXPECT_EQ(qto_3dsurface_state().normal_updating, c.normal);
    }
}

// The STYLE toggles change the surface's style for good.
TEST_F(Surface3d, StyleTogglesStay)
{
    bool lines = false, fill = false, a1 = false, a2 = false, a3 = false, base = false, top = false;
    int lc = 0, f1 = 0, f2 = 0;
    float lw = 0;
    gs_inq_3dstyle(lines, lc, lw, fill, f1, f2, status);
    gs_inq_3daxes(a1, a2, a3, status);
    gs_inq_3dsimage(base, top, status);
    const std::string out = viewer({"STYLE", lines ? "NO LINES" : "LINES", a2 ? "NO AXES" : "AXES",
                                    base ? "NO LOWER" : "LOW IMAGE", "EXIT", "EXIT"});
    ASSERT_EQ(status, STATUS_GOOD) << out;
    bool lines2 = lines, fill2 = fill, b1 = a1, b2 = a2, b3 = a3, base2 = base, top2 = top;
    gs_inq_3dstyle(lines2, lc, lw, fill2, f1, f2, status);
    gs_inq_3daxes(b1, b2, b3, status);
    gs_inq_3dsimage(base2, top2, status);
    EXPECT_EQ(lines2, !lines);
    EXPECT_EQ(fill2, fill);
    EXPECT_TRUE(b1 == !a2 && b2 == !a2 && b3 == !a2);
    EXPECT_EQ(base2, !base);
    EXPECT_EQ(top2, top);
}

// PRINT draws the surface into the PostScript file; a user escape ends the
// viewer with the status kept and the colours given back.
TEST_F(Surface3d, PrintAndEscape)
{
    const Colours before = colours();
    std::string out = viewer({"PRINT", dir.file("surface.ps"), "EXIT"});
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(count_text(file(), "SURF"), 1);
    EXPECT_EQ(count_text(window(), "SURF"), 1) << "the surface is not drawn again after PRINT";

    out = viewer({"+ROT.", "\\\\"});
    EXPECT_EQ(status, STATUS_ESCAPE) << out;
    status = STATUS_GOOD;
    EXPECT_EQ(colours(), before);
    EXPECT_NEAR(view().rotation, START_ROTATION + 0.1745329f, 1e-5f);
}

// The first failing check wins and nothing is asked or drawn.
TEST_F(Surface3d, EntryChecks)
{
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    };
    const Case cases[] = {{0, 0, 1, 1, 0, 0, ST_QTO + 1},  {N, 0, 1, 1, N, 0, ST_QTO + 2},
                          {N, N, 5, 1, 4, N, ST_QTO + 5},  {N, N, 1, 1, N + 1, N, ST_QTO + 5},
                          {N, N, 1, 5, N, 4, ST_QTO + 6},  {N, N, 1, 1, N, N + 1, ST_QTO + 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clear_logs();
        status = STATUS_GOOD;
        surface(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye);
        EXPECT_EQ(status, c.code);
        EXPECT_TRUE(window().empty());
        EXPECT_EQ(wtest::waits(), 0);
        EXPECT_EQ(display_type, "image");
    }
}

// 3-D SURFACE of the display menu opens the viewer on three rows or more.
TEST_F(Surface3d, DisplayMenuOpensTheViewer)
{
    QtoDataSet cur, mem;
    cur.xnumdat = cur.ynumdat = N;
    cur.xstrelm = cur.ystrelm = 1;
    cur.xendelm = cur.yendelm = N;
    cur.data = data.data();
    cur.xaxis = cur.yaxis = axis.data();
    cur.title = "SURF";
    replay({"3-D SURFACE", "+ROT.", "EXIT", "EXIT"});
    qtest::TerminalCapture terminal;
    qto_display(N, N, cur, false, mem, display_type, status);
    ASSERT_EQ(status, STATUS_GOOD) << terminal.text();
    EXPECT_EQ(terminal.text().find("Not yet implemented"), std::string::npos);
    EXPECT_GE(count_text(window(), "+ROT."), 1);
    EXPECT_NEAR(view().rotation, START_ROTATION + 0.1745329f, 1e-5f);
    EXPECT_EQ(display_type, "image") << "the display menu shows the image again";
}

} // namespace
