// The pixel read-outs with the points replayed from a macro (the count and
// each coordinate as typed answers), the terminal captured: PEEP's lines
// and averages, the NUMBERS table in both forms, DISTANCE, SATURATED; and
// the colour table and rotation menus on the scripted window.
#include "gs/widgets/widget_fixture.hpp"

#include "ops/display/qto_inspect_internal.hpp"
#include "ops/display/qto_readout.hpp"
#include "ops/display/qto_scaling.hpp"
#include "tg/tg_internal.hpp"

#include <algorithm>
#include <array>

namespace {

constexpr int N = 30;

class Readout : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        data.resize(N * N);
        // Each pixel (i, j), counted from 1, holds i + 100 * j, so values rise linearly along both
        // axes. For example, pixel (11, 21) holds 2111.
        for (int j = 1; j <= N; ++j)
            for (int i = 1; i <= N; ++i)
                data[static_cast<std::size_t>((i - 1) + (j - 1) * N)] = static_cast<float>(i + 100 * j);
        // Axis entry k is k + 0.5, the centre of pixel k + 1. A typed coordinate of 10.5 therefore
        // lands on pixel 11.
        for (int i = 0; i < N; ++i) axis.push_back(static_cast<float>(i) + 0.5f);
        qto_readout_reset_for_tests();
    }
    // The terminal lines from the first one starting with FIRST on.
    static std::vector<std::string> from(const std::vector<std::string>& lines, std::string_view first)
    {
        // rfind(first, 0) == 0 is a starts-with test. If no line matches, the iterator is end and
        // the result is empty.
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.rfind(first, 0) == 0; });
        return std::vector<std::string>(it, lines.end());
    }
    // The data as a data set titled "T", labelled "X", "Y", "Z", with the
    // region from (XS, YS) to (XE, YE).
    QtoDataSet set(int xs = 1, int ys = 1, int xe = N, int ye = N)
    {
        QtoDataSet d;
        d.xnumdat = d.ynumdat = N;
        d.set_roi({xs, ys, xe, ye});
        d.title = "T";
        d.xlabel = "X";
        d.ylabel = "Y";
        d.zlabel = "Z";
        d.data = data.data();
        // Both axes point at the same N-long array, which works only because the data is square.
        d.xaxis = d.yaxis = axis.data();
        return d;
    }
    std::vector<std::string> peep(const std::vector<std::string>& answers)
    {
        // The answers are queued before the capture starts, so the terminal holds only what the
        // read-out itself prints.
        replay(answers);
        qtest::TerminalCapture terminal;
        qto_peep({N, N}, set(), status);
        return terminal.lines();
    }
    std::vector<std::string> numbers(const std::vector<std::string>& answers, int xs = 1, int ys = 1)
    {
        replay(answers);
        qtest::TerminalCapture terminal;
        qto_numbers({N, N}, set(xs, ys), status);
        return terminal.lines();
    }
    std::vector<float> data, axis;
};

TEST_F(Readout, PeepLinesAndClippedAverages)
{
    // PEEP asks for a count and then that many coordinate pairs, round after round. Here it gets
    // one point at (10.5, 20.5), then one at (0.5, 0.5), and a count of 0 ends it.
    const std::vector<std::string> out = peep({"1", "10.5", "20.5", "1", "0.5", "0.5", "0"});
    EXPECT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> first = from(out, "Data coordinate");
    ASSERT_GE(first.size(), 5u);
    EXPECT_EQ(first[0], "Data coordinate = (  10.500    ,  20.500    )");
    EXPECT_EQ(first[1], "Pixel = (   11,   21)");
    EXPECT_EQ(first[2], "Pixel intensity =   2111.0");
    // The data is linear, so the full 3*3 and 5*5 windows around (11, 21) average to the centre
    // value, 2111.
    EXPECT_EQ(first[3], "Average 3*3 intensity =   2111.0");
    EXPECT_EQ(first[4], "Average 5*5 intensity =   2111.0");
    // The corner: 3*3 over the 4 pixels (1..2, 1..2), 5*5 over the 9 (1..3, 1..3).
    const std::vector<std::string> corner = from(std::vector<std::string>(first.begin() + 1, first.end()),
                                                 "Data coordinate");
    ASSERT_GE(corner.size(), 5u);
    EXPECT_EQ(corner[1], "Pixel = (    1,    1)");
    // 3*3 averages (101 + 102 + 201 + 202) / 4 = 151.5. 5*5 averages i over 1..3, which is 2, plus
    // 100 times j averaged over 1..3, which is 200, giving 202.
    EXPECT_EQ(corner[3], "Average 3*3 intensity =   151.50");
    EXPECT_EQ(corner[4], "Average 5*5 intensity =   202.00");
}

TEST_F(Readout, PixelXYShowsThePageInTheMessageRegionAndRestoresIt)
{
    // The message region is saved before the call so the test can check it is put back exactly.
    float before[4] = {};
    gs_inq_message(before[0], before[1], before[2], before[3], status);
    // The O.K. answer follows the single point, before the final count of 0.
    replay({"1", "10.5", "20.5", "O.K.", "0"});
    {
        qtest::TerminalCapture terminal;
        qto_pixelxy({N, N}, set(), status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    std::vector<std::string> texts;
    // Only the text records of the window log are kept, each cut to what follows its first quote
    // mark.
    for (const std::string& l : gstest::only(window(), "text")) texts.push_back(l.substr(l.find('\'') + 1));
    const auto shown = [&](const std::string& t) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& l) { return l.rfind(t, 0) == 0; });
    };
    EXPECT_TRUE(shown("Pixel = (   11,   21)"));
    EXPECT_TRUE(shown("Average 3*3 intensity =   2111.0")) << ::testing::PrintToString(texts);
    EXPECT_FALSE(shown("d spacing")); // no geometry stored
    float after[4] = {};
    gs_inq_message(after[0], after[1], after[2], after[3], status);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(after[k], before[k]);
}

TEST_F(Readout, PixelLinesWithDSpacingsOfThreeOrders)
{
    const std::vector<std::string> lines = qto_pixel_lines(N, N, N, N, data.data(), 1.5f, 1.5f, 2, 2, true, 2.5f);
    ASSERT_EQ(lines.size(), 8u);
    // The d spacing scales with the order: order 1 gives 2.5 and order 3 gives 3 * 2.5 = 7.5.
    // Order 2 sits on the line between them.
    EXPECT_EQ(lines[5], "d spacing (order = 1) = 2.5000     Angstroms");
    EXPECT_EQ(lines[7], "d spacing (order = 3) = 7.5000     Angstroms");
}

TEST_F(Readout, NumbersExponentFormOverAFlatRegionWithCellsOutside)
{
    // A flat region of 100 makes every cell print as 1.000 with exponent E+02.
    std::fill(data.begin(), data.end(), 100.0f);
    // Coordinate 2.5 selects pixel 3. The table is 11 columns wide, running from -2 to 8, so
    // columns -2, -1 and 0 show as dots.
    const std::vector<std::string> out = numbers({"1", "2.5", "2.5", "0"});
    EXPECT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> t = from(out, "INFO: Data coordinate");
    // The table needs 2 heading lines, 8 in-range rows of two lines each, and 3 out-of-range rows
    // of one line each.
    ASSERT_GE(t.size(), 2u + 8u * 2u + 3u);
    EXPECT_EQ(t[1], "      Pixel = (    3,    3)");
    std::string values(3 * 7, ' '), exponents(3 * 7, ' ');
    // Each cell is 7 characters wide, so the three outside columns are three dotted cells.
    values = "      .      .      ." + std::string();
    exponents = values;
    for (int k = 0; k < 8; ++k) {
        values += "  1.000";
        exponents += "   E+02";
    }
    // Rows 8 down to 1 in two lines each, then rows 0, -1, -2 outside.
    EXPECT_EQ(t[2], values);
    EXPECT_EQ(t[3], exponents);
    EXPECT_EQ(t[16], values);
    EXPECT_EQ(t[17], exponents);
    std::string dots;
    for (int k = 0; k < 11; ++k) dots += "      .";
    // Rows 0, -1 and -2 lie wholly outside, so all 11 of their cells are dots.
    EXPECT_EQ(t[18], dots);
    EXPECT_EQ(t[20], dots);
}

TEST_F(Readout, NumbersIntegerFormWithEmptyLinesAndTheRegionStart)
{
    // The region starts at column 8: columns 5..7 show as outside.
    const std::vector<std::string> out = numbers({"1", "9.5", "19.5", "0"}, 8, 1);
    EXPECT_EQ(status, STATUS_GOOD);
    const std::vector<std::string> t = from(out, "INFO: Data coordinate");
    ASSERT_GE(t.size(), 2u + 21u);
    std::string row25 = "      .      .      .";
    // Row 25 holds 100 * 25 + i, so columns 8..15 print 2508..2515.
    for (int i = 8; i <= 15; ++i) row25 += "   " + std::to_string(2500 + i);
    EXPECT_EQ(t[2], row25);
    EXPECT_EQ(t[3], " "); // an empty line
    // Each row takes a value line and then an empty line, so t[22] is row 15's values. Characters
    // 21..27 are the fourth cell, column 8, which holds 1500 + 8 = 1508.
    EXPECT_EQ(t[22].substr(21, 7), "   1508");
}

TEST_F(Readout, DistanceInPixelsAndMillimetresAndOnePointMeasuresNothing)
{
    struct Case {
        std::vector<std::string> answers;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"2", "0.5", "0.5", "3.5", "4.5"},
         {"INFO: Distance between coordinates =      5.00 pixels",
          "INFO: Distance between coordinates =  0.5000000     millimetres", " "}},
        {{"1", "0.5", "0.5"}, {"WARNING: Two points are needed: no distance measured"}},
    };
    for (const Case& c : cases) {
        replay(c.answers);
        qtest::TerminalCapture terminal;
        qto_distance({N, N}, set(), status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(from(terminal.lines(), c.lines[0]), c.lines);
        // A separate status is used so closing the macro cannot hide a failure of the call.
        std::int32_t ok = STATUS_GOOD;
        // The macro is closed so that each case replays its own answers from a fresh start.
        io_close_inmacro(ok);
    }
}

TEST_F(Readout, SaturatedCountsAtAndAboveAndKeepsTheThreshold)
{
    // The empty second answer takes the offered default, which is the 3001 kept from the first
    // run.
    replay({"3001", ""});
    for (int k = 0; k < 2; ++k) {
        qtest::TerminalCapture terminal;
        qto_saturated(N, N, 1, 1, N, N, data.data(), status);
        EXPECT_EQ(status, STATUS_GOOD);
        // Row 30 holds 3001..3030; the second run takes the same default.
        EXPECT_EQ(from(terminal.lines(), "INFO:"),
                  std::vector<std::string>{"INFO: Number of pixels equal and above threshold value =           30"});
    }
}

TEST_F(Readout, EntryChecksFirstFailingWins)
{
    struct Case {
        int xmax, ymax, xs, ys, xe, ye;
        std::int32_t code;
    };
    // The cases fail in this order: xmax 0 gives +1, ymax 0 gives +2, an end beyond the maximum or
    // a start past the end or below 1 in X gives +5, and ys past ye gives +6. The first case fails
    // both sizes and gets +1, so X is checked before Y.
    const Case cases[] = {{0, 0, 1, 1, 1, 1, ST_QTO + 1}, {5, 0, 1, 1, 9, 1, ST_QTO + 2},
                          {5, 5, 1, 1, 6, 6, ST_QTO + 5}, {5, 5, 3, 1, 2, 9, ST_QTO + 5},
                          {5, 5, 1, 3, 5, 2, ST_QTO + 6}, {5, 5, 0, 1, 5, 5, ST_QTO + 5}};
    for (const Case& c : cases) {
        std::int32_t s = STATUS_GOOD;
        qto_saturated(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, data.data(), s);
        EXPECT_EQ(s, c.code);
        s = STATUS_GOOD;
        // These flags only receive the call's outputs and are never read.
        bool a = true, b = true;
        qto_click(QtoView{.xmaxdat = c.xmax,
                          .ymaxdat = c.ymax,
                          .xnumdat = N,
                          .ynumdat = N,
                          .xstrelm = c.xs,
                          .ystrelm = c.ys,
                          .xendelm = c.xe,
                          .yendelm = c.ye,
                          .xaxis = axis.data(),
                          .yaxis = axis.data(),
                          .data = data.data(),
                          .title = "",
                          .xlabel = "",
                          .ylabel = "",
                          .zlabel = ""},
                  1, 1, a, b, s);
        // qto_click applies the same checks in the same order as qto_saturated.
        EXPECT_EQ(s, c.code);
    }
    // DISTANCE checks only the sizes.
    std::int32_t s = STATUS_GOOD;
    QtoDataSet small = set(1, 1, 5, 5);
    small.xnumdat = small.ynumdat = 5;
    small.x_pixel_size = small.y_pixel_size = 1.0f;
    // The Y size of 0 is caught even though the region and pixel sizes are valid.
    qto_distance({5, 0}, small, s);
    EXPECT_EQ(s, ST_QTO + 2);
    // Nothing was asked.
    EXPECT_EQ(wtest::waits(), 0);
}

// ---- Colour tables and their rotation ------------------------------------------------------

class Colours : public Readout {
protected:
    // Button centres of a menu laid out as the sub-menu does.
    static std::vector<std::pair<float, float>> buttons(const std::vector<std::string>& items, int columns,
                                                        int title_width, int item_width)
    {
        std::int32_t s = STATUS_GOOD;
        int format = 0;
        // The layout follows the window format: landscape uses one column, portrait uses COLUMNS.
        // This matches what the sub-menu under test is expected to use.
        gs_inq_windowformat(format, s);
        if (gs_landscape_format(format))
            gs_set_menulayout(1, 1, title_width, item_width, s);
        else
            gs_set_menulayout(0, columns, title_width, item_width, s);
        const std::string title[] = {"T"};
        const int n = static_cast<int>(items.size());
        // A dummy menu with the same items is drawn only to learn where each button centre falls.
        gs_fmenu(1, 1, title, n, n, items.data(), s);
        std::vector<std::pair<float, float>> centres;
        for (int k = 1; k <= n; ++k) centres.push_back(item_centre(k));
        // The logs are cleared so the measuring menu does not appear in what the test later
        // inspects.
        clear_logs();
        return centres;
    }
    static wtest::Event press(const std::vector<std::pair<float, float>>& b, int k)
    {
        // K counts from 1, as the menu items do.
        return wtest::click(b[static_cast<std::size_t>(k - 1)].first, b[static_cast<std::size_t>(k - 1)].second);
    }
    static std::string stored_table()
    {
        std::int32_t s = STATUS_GOOD;
        int len = 0, retstat = 0;
        std::string name;
        io_inq_keyvalue("COLOUR_TABLE", len, name, retstat, s);
        return name;
    }
    void colours() { qto_colours({N, N}, set(), status); }
    void rotate() { qto_rotatelut({N, N}, set(), status); }
    using Table = std::array<std::array<float, 3>, 256>;
    static Table table()
    {
        Table t{};
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 3; ++j) t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = tg_db_colours().table[i][j];
        return t;
    }
};

TEST_F(Colours, TableChoiceIsStoredByItsName)
{
    const auto b = buttons({"EXIT", "?", "HELP", "COLOUR WHEEL", "GEOGRAPHICAL", "GREY-SCALE", "INVERSE GREY-SCALE",
                            "ORIGINAL", "PSYCHOLOGIAL", "REPEATING", "TEMPERATURE", "TRIAL", "UPSIDE DOWN",
                            "BLACK-PURPLE-WHITE"},
                           3, 15, 20);
    // Item 7 is INVERSE GREY-SCALE and item 1 is EXIT.
    wtest::script() = {press(b, 7), press(b, 1)};
    colours();
    EXPECT_EQ(status, STATUS_GOOD);
    // An empty script shows that both scripted clicks were taken.
    EXPECT_TRUE(wtest::script().empty());
    int choice = 0, levels = 0;
    gs_inq_lutchoice(choice, levels, status);
    EXPECT_EQ(choice, 4);
    EXPECT_EQ(stored_table(), "INVERSE GREY-SCALE");
    // The brightest level of the image range is now black.
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    // Inverted grey puts black at the top of the image range and near-white at the bottom.
    EXPECT_FLOAT_EQ(tg_db_colours().table[last][0], 0.0f);
    EXPECT_GT(tg_db_colours().table[first][0], 0.99f);
    // EXIT without a choice stores the table in use.
    wtest::script() = {press(b, 1)};
    colours();
    EXPECT_EQ(stored_table(), "INVERSE GREY-SCALE");
}

TEST_F(Colours, RotationAddsUpAndDefaultUndoesIt)
{
    const auto b = buttons({"EXIT", "-100", "- 50", "- 10", "-  1", "DEFAULT", "+  1", "+ 10", "+ 50", "+100"}, 10,
                           19, 7);
    const Table before = table();
    int first = 0, last = 0;
    tg_inq_imagerange(first, last, status);
    // DEFAULT first rotates by nothing.
    wtest::script() = {press(b, 6), press(b, 8), press(b, 1)};
    rotate();
    EXPECT_EQ(status, STATUS_GOOD);
    const Table once = table();
    // Each entry moved 10 places on (cyclically within the image range).
    const int m = last - first + 1;
    for (int i = first; i <= last; ++i) {
        const int to = first + (i - first + 10) % m;
        EXPECT_EQ(once[static_cast<std::size_t>(to)], before[static_cast<std::size_t>(i)]);
    }
    // This run presses + 10 three times, then DEFAULT, then EXIT. The table ends equal to once,
    // the state this call started from.
    wtest::script() = {press(b, 8), press(b, 8), press(b, 8), press(b, 6), press(b, 1)};
    rotate();
    EXPECT_EQ(table(), once);
}

} // namespace
