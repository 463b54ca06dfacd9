// The image movement menu replayed on the recording window: its choices
// and answers come from a macro. Data of 1000 by 800 pixels (a ramp) with
// pixel-centre axes; the PostScript file is the second recorder.
#include "gs/widgets/widget_fixture.hpp"

#include "ops/display/qto_image.hpp"

#include <algorithm>

namespace {

constexpr int NX = 1000, NY = 800;

class Movement : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        data.resize(static_cast<std::size_t>(NX) * NY);
        for (int j = 0; j < NY; ++j)
            for (int i = 0; i < NX; ++i) data[static_cast<std::size_t>(i + j * NX)] = static_cast<float>(i + j);
        for (int i = 0; i < NX; ++i) x.push_back(static_cast<float>(i) + 0.5f);
        for (int j = 0; j < NY; ++j) y.push_back(static_cast<float>(j) + 0.5f);
        cur.xnumdat = NX;
        cur.ynumdat = NY;
        cur.data = data.data();
        cur.xaxis = x.data();
        cur.yaxis = y.data();
        cur.title = "RAMP";
        cur.defined = true;
        region(101, 301, 200, 400);
        gs_set_lut(false, false, status); // one cell array per image
    }
    void region(int xs, int ys, int xe, int ye)
    {
        cur.xstrelm = xs;
        cur.ystrelm = ys;
        cur.xendelm = xe;
        cur.yendelm = ye;
    }
    // Runs the menu on the answers LINES; the terminal's text back.
    std::string movement(const std::vector<std::string>& lines, bool gui = true)
    {
        replay(lines);
        qtest::TerminalCapture terminal;
        qto_image(gui, NX, NY, cur, false, mem, display_type, status);
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        return terminal.text();
    }
    std::array<int, 4> roi() const { return {cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}; }
    static bool drew_text(const gstest::Lines& log, const std::string& text)
    {
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find("'" + text + "'") != std::string::npos;
        });
    }

    std::vector<float> data, x, y;
    QtoDataSet cur, mem;
    std::string display_type = "banner";
};

// The moves of the compass: towards smaller pixel numbers and to the
// centre the region grows by one pixel, towards larger numbers it keeps its
// size; the data's edges clamp both ends; corners move X and Y at once.
TEST_F(Movement, MovesShiftTheRegionWithinTheData)
{
    struct Case {
        std::array<int, 4> from;
        std::vector<std::string> moves;
        std::array<int, 4> to; // XSTRELM, YSTRELM, XENDELM, YENDELM
    };
    const Case cases[] = {
        {{101, 301, 200, 400}, {"LEFT"}, {51, 301, 151, 400}},
        {{101, 301, 200, 400}, {"RIGHT"}, {151, 301, 250, 400}},
        {{101, 301, 200, 400}, {"FAR-LEFT"}, {1, 301, 101, 400}},
        {{101, 301, 200, 400}, {"FAR-RIGHT"}, {901, 301, 1000, 400}},
        {{101, 101, 200, 200}, {"CENTRE"}, {450, 350, 550, 450}},
        {{1, 301, 100, 400}, {"LEFT"}, {1, 301, 101, 400}},
        {{101, 301, 200, 400}, {"UP"}, {101, 351, 200, 450}},
        {{101, 301, 200, 400}, {"DOWN"}, {101, 251, 200, 351}},
        {{101, 301, 200, 400}, {"L-TOP"}, {1, 701, 101, 800}},
        {{101, 301, 200, 400}, {"R-BOTTOM"}, {901, 1, 1000, 101}},
        {{101, 301, 200, 400}, {"L-UP"}, {51, 351, 151, 450}},
        {{931, 1, 1000, 50}, {"R-DOWN"}, {931, 1, 1000, 51}},
        {{921, 751, 1000, 800}, {"R-UP"}, {921, 751, 1000, 800}},
        {{101, 301, 200, 400}, {"TOP", "BOTTOM"}, {101, 1, 200, 101}},
        // The region moved stays moved for the next choice.
        {{101, 301, 200, 400}, {"LEFT", "LEFT"}, {1, 301, 102, 400}},
        {{101, 301, 200, 400}, {"LEFT", "FULL"}, {1, 1, 1000, 800}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& m : c.moves) trace += m + " ";
        SCOPED_TRACE(trace);
        status = STATUS_GOOD;
        region(c.from[0], c.from[1], c.from[2], c.from[3]);
        std::vector<std::string> lines = c.moves;
        lines.push_back("EXIT");
        const std::string out = movement(lines);
        ASSERT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(roi(), c.to);
        EXPECT_EQ(display_type, "image");
    }
}

// Each cycle draws the region as an image; PRINT draws it again into the
// PostScript file, which is closed at once.
TEST_F(Movement, PrintWritesTheImageAndEachMoveRedraws)
{
    const std::string out = movement({"RIGHT", "PRINT", dir.file("image.ps"), "EXIT"});
    ASSERT_EQ(status, STATUS_GOOD) << out;
    const auto images = [](const gstest::Lines& log) {
        return std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.rfind("cellarray ", 0) == 0 || l.rfind("rmcellarray ", 0) == 0 ||
                   l.rfind("bytecellarray ", 0) == 0;
        });
    };
    EXPECT_EQ(images(window()), 3) << "on entry, after RIGHT and after PRINT";
    EXPECT_EQ(images(file()), 1);
    EXPECT_TRUE(drew_text(file(), "RAMP"));
    EXPECT_NE(out.find("INFO: Finished writing graphics file"), std::string::npos) << out;
    int open = -1;
    gs_inq_psfile(open, status);
    EXPECT_EQ(open, 0) << "the file is closed";
}

// A user escape ends the menu with the region as last set; the status is
// explained and kept. From the keyboard the window then says that control
// is back in the terminal.
TEST_F(Movement, EscapeEndsTheMenuAndKeyboardEntryHandsBack)
{
    const std::string out = movement({"LEFT", "\\\\"}, false);
    EXPECT_EQ(status, STATUS_ESCAPE) << out;
    EXPECT_EQ(roi(), (std::array<int, 4>{51, 301, 151, 400}));
    EXPECT_TRUE(drew_text(window(), "CONTROL RETURNED TO TERMINAL WINDOW"));

    status = STATUS_GOOD;
    clear_logs();
    movement({"EXIT"}, true);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(drew_text(window(), "CONTROL RETURNED TO TERMINAL WINDOW"));
}

// The first failing check wins and nothing is asked or drawn.
TEST_F(Movement, EntryChecks)
{
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    };
    const Case cases[] = {{0, 0, 1, 1, 0, 0, ST_QTO + 1},      {NX, 0, 1, 1, NX, 0, ST_QTO + 2},
                          {NX, NY, 5, 1, 4, NY, ST_QTO + 5},   {NX, NY, 1, 1, NX + 1, NY, ST_QTO + 5},
                          {NX, NY, 1, 5, NX, 4, ST_QTO + 6},   {NX, NY, 1, 1, NX, NY + 1, ST_QTO + 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clear_logs();
        status = STATUS_GOOD;
        region(c.xs, c.ys, c.xe, c.ye);
        qto_image(true, c.xmax, c.ymax, cur, false, mem, display_type, status);
        EXPECT_EQ(status, c.code);
        EXPECT_TRUE(window().empty());
        EXPECT_EQ(wtest::waits(), 0);
        EXPECT_EQ(display_type, "banner");
    }
}

} // namespace
