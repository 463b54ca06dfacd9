// The widgets without a display: menu layout and checks, choices read from
// a replayed macro and from scripted clicks, typed questions with their
// recording, warnings, the progress bar, text pages and the help texts.
#include "widget_fixture.hpp"

#include "support/dialogue_probe.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Nine item labels shared by the menu tests. Calls pass 9 as the array size and a smaller item
// count, so a 7-item menu uses ALPHA to ETA.
const std::string NAMES[9] = {"ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON", "ZETA", "ETA", "THETA", "IOTA"};
// A single blank title, passed with a maximum of 1 and a title count of 0 by the menus that have
// no title rows.
const std::string NO_TITLE[1] = {" "};
// One help line, used as help text and sometimes as error text. The typed-answer tests look for it
// on the terminal.
const std::string ONE[1] = {"One help line"};

// Keeps the quoted part of each "text " record, from its first single quote on, so the quotes stay
// in the result. Each text record must contain a quote, because substr from npos throws
// std::out_of_range.
std::vector<std::string> texts(const gstest::Lines& log)
{
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.rfind("text ", 0) == 0) out.push_back(l.substr(l.find('\'')));
    return out;
}

// Matches the whole quoted string. "INTEGRATING" therefore does not match a longer text that
// merely contains it.
bool has_text(const gstest::Lines& log, const std::string& text)
{
    for (const std::string& t : texts(log))
        if (t == "'" + text + "'") return true;
    return false;
}

} // namespace

TEST_F(WidgetTest, MenuButtonsFollowTheFillOrder)
{
    // fill is 0 for across the rows and 1 for down the columns. item is 1-based, and row and
    // column are where that item is expected. rows is the expected row count, items divided by
    // columns rounded up.
    struct Case {
        int items, columns, fill, titles, item, row, column, rows;
    };
    // In the second case, 7 items in 3 rows filled down the columns put item 4 at the top of
    // column 2. In the fourth, two title rows push item 5 (row 2, column 2) down by two rows.
    const Case cases[] = {
        {7, 3, 0, 0, 7, 3, 1, 3}, // 7/3 + 0.999 gives 3 rows
        {7, 3, 1, 0, 4, 1, 2, 3}, // down the columns
        {6, 3, 0, 0, 6, 2, 3, 2}, // 6/3 + 0.999 gives 2, not 3
        {7, 3, 0, 2, 5, 2, 2, 3},
        {1, 1, 0, 1, 1, 1, 1, 1},
    };
    // Both titles are passed with a maximum of 2, and c.titles picks how many are drawn.
    const std::string titles[2] = {"FIRST TITLE", "SECOND"};
    const float x1 = 0.1f, y1 = 0.2f, x2 = 0.7f, y2 = 0.5f;
    for (const Case& c : cases) {
        // The third and fourth layout values stay at 30 and 10 for every case.
        gs_set_menulayout(c.fill, c.columns, 30, 10, status);
        gs_menu(2, c.titles, titles, 9, c.items, NAMES, x1, y1, x2, y2, status);
        ASSERT_EQ(status, STATUS_GOOD);
        GsDrawnMenu m;
        gs_inq_drawn_menu(m, status);
        // The menu height is shared equally by the item rows and the title rows. In the first case
        // h = 0.3 / 3 = 0.1 and w = 0.6 / 3 = 0.2.
        const float h = (y2 - y1) / static_cast<float>(c.rows + c.titles), w = (x2 - x1) / static_cast<float>(c.columns);
        const std::size_t k = static_cast<std::size_t>(c.item - 1);
        // A button's left edge is inset 2% of the column width. For item 7 in column 1 that is 0.1
        // + 0.004 = 0.104.
        EXPECT_FLOAT_EQ(m.bx1[k], x1 + w * static_cast<float>(c.column - 1) + 0.02f * w) << c.items << " " << c.fill;
        // Rows count down from the top edge, title rows first, and the bottom edge is inset 5% of
        // the row height. The first case gives 0.5 - 0.1 * 3 + 0.005 = 0.205.
        EXPECT_NEAR(m.by1[k], y2 - h * static_cast<float>(c.row + c.titles) + 0.05f * h, 1e-6) << c.items;
        EXPECT_EQ(m.num_items, c.items);
        EXPECT_EQ(m.num_title, c.titles);
        // The bevel is a tenth of the smaller of the row height and the column width. The first
        // case gives min(0.01, 0.02) = 0.01.
        EXPECT_NEAR(m.bevel, std::min(0.1f * h, 0.1f * w), 1e-7);
    }
}

TEST_F(WidgetTest, MenuChecksAndGuards)
{
    // 101 items, so the 101-item case has an array big enough for its count.
    std::string many[101];
    for (std::string& s : many) s = "X";
    struct Case {
        int max_title, num_title, max_items, num_items;
        float x1, y1, x2, y2;
        std::int32_t code;
    };
    // A zero maximum gives ST_GS + 1. A count above its maximum, more than 10 titles or more than
    // 100 items gives ST_GS + 5. x1 > x2 gives ST_GS + 13 and y1 > y2 gives ST_GS + 14. 100 items,
    // an empty menu and equal limits are accepted.
    const Case cases[] = {
        {0, 0, 5, 5, 0, 0, 1, 1, ST_GS + 1},     {1, 0, 0, 0, 0, 0, 1, 1, ST_GS + 1},
        {1, 2, 5, 5, 0, 0, 1, 1, ST_GS + 5},     {1, 0, 5, 6, 0, 0, 1, 1, ST_GS + 5},
        {11, 11, 5, 5, 0, 0, 1, 1, ST_GS + 5},   {1, 0, 101, 101, 0, 0, 1, 1, ST_GS + 5},
        {1, 0, 5, 5, 0.5f, 0, 0.4f, 1, ST_GS + 13}, {1, 0, 5, 5, 0, 0.5f, 1, 0.4f, ST_GS + 14},
        {1, 0, 100, 100, 0, 0, 1, 1, STATUS_GOOD}, {1, 0, 5, 0, 0, 0, 1, 1, STATUS_GOOD}, // an empty menu
        {1, 0, 5, 5, 0.3f, 0.3f, 0.3f, 0.3f, STATUS_GOOD},                               // equal limits
    };
    // Eleven empty titles cover the largest title count in the cases.
    const std::string titles[11] = {};
    for (const Case& c : cases) {
        // The window log is cleared per case, so the NaN check below sees only this call's
        // records.
        clear_logs();
        std::int32_t s = STATUS_GOOD;
        gs_menu(c.max_title, c.num_title, titles, c.max_items, c.num_items, many, c.x1, c.y1, c.x2, c.y2, s);
        EXPECT_EQ(s, c.code) << c.num_title << " " << c.num_items;
        // The empty menu and the zero-size rectangle must not put a NaN coordinate in any drawn
        // record.
        for (const std::string& l : window()) EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    }
    // A fill other than 0 or 1, and a zero in any of the other three values, each give ST_GS + 17.
    const int layouts[][4] = {{2, 1, 1, 1}, {-1, 1, 1, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 1, 0}};
    for (const auto& l : layouts) {
        std::int32_t s = STATUS_GOOD;
        gs_set_menulayout(l[0], l[1], l[2], l[3], s);
        EXPECT_EQ(s, ST_GS + 17);
    }
    // After the refused calls the layout still reads the defaults 0, 1, 40, 20. None of the
    // refused values was stored.
    int fill = -1, columns = -1, title = -1, item = -1;
    gs_inq_menulayout(fill, columns, title, item, status);
    EXPECT_EQ(std::vector<int>({fill, columns, title, item}), std::vector<int>({0, 1, 40, 20}));
}

TEST_F(WidgetTest, MenuWithoutTitlesHasItsSeparatorOnTheTopEdge)
{
    // No title rows, and the menu's top edge is at y 0.4.
    gs_menu(1, 0, NO_TITLE, 9, 3, NAMES, 0.1f, 0.2f, 0.6f, 0.4f, status);
    ASSERT_EQ(status, STATUS_GOOD);
    bool found = false;
    // Looks for a horizontal two-point line exactly at y 0.4, the top edge of the menu.
    for (const std::string& l : gstest::only(window(), "polyline")) {
        const auto p = gstest::points(l);
        if (p.size() == 2 && p[0].second == 0.4f && p[1].second == 0.4f) found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(WidgetTest, MenuChoiceFromAReplayedMacro)
{
    open_log();
    // Starts recording accepted answers, read back later by recorded().
    record();
    // "eps" is an abbreviation of EPSILON. The line starting "%!*\" is read but gives no answer,
    // so the second call below finds the macro at its end.
    replay({"eps", "%!*\\ a comment"});
    gs_menu(1, 0, NO_TITLE, 9, 7, NAMES, 0.0f, 0.0f, 0.7f, 0.15f, status);
    std::string chosen = "unchanged";
    int return_type = -9;
    float x = 0, y = 0;
    {
        qtest::TerminalCapture terminal;
        // Input type 2 under replay takes the answer from the macro and never waits on the
        // pointer.
        gs_inp_menuchoice(9, 7, NAMES, 2, return_type, chosen, x, y, status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(return_type, 1);
    EXPECT_EQ(chosen, "EPSILON");
    EXPECT_EQ(wtest::waits(), 0); // no pointer event is read
    // The full item name is recorded, not the abbreviation typed in the macro.
    EXPECT_EQ(recorded(), std::vector<std::string>({"EPSILON"}));
    EXPECT_TRUE(qtest::has_line(log(), "GRAPHICAL MENU: EPSILON"));

    // The macro has ended: control goes back to the window.
    qtest::TerminalCapture terminal;
    // With the macro ended the call returns -1 and leaves chosen as it was. The message goes to
    // the terminal.
    gs_inp_menuchoice(9, 7, NAMES, 2, return_type, chosen, x, y, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(return_type, -1);
    EXPECT_EQ(chosen, "EPSILON");
    EXPECT_TRUE(qtest::has_line(terminal.lines(), "INFO: Control returned to graphics window"));
}

TEST_F(WidgetTest, MenuChoiceByClickPerInputType)
{
    gs_set_menulayout(0, 3, 30, 10, status);
    gs_menu(1, 0, NO_TITLE, 9, 7, NAMES, 0.0f, 0.0f, 0.7f, 0.15f, status);
    // With 3 columns filled across, item 5 is in row 2, column 2.
    const auto [x5, y5] = item_centre(5);
    const auto [x2, y2] = item_centre(2);
    GsDrawnMenu m;
    gs_inq_drawn_menu(m, status);
    // The midpoint between button 1's right edge and button 2's left edge is on the panel but on
    // no button.
    const float between_x = (m.bx2[0] + m.bx1[1]) / 2.0f, between_y = y2; // panel between items 1 and 2
    // Clicks come back in the data coordinates of the last drawing, which
    // the choice also leaves in force.
    gs_set_dddr(0, 0, 100, 100, status);
    // The 0.7071-wide viewport mapped to data 0 to 100 sets the scale used to check the returned
    // coordinates below.
    gs_set_dgpp(0, 0, 0.7071f, 1, status);
    tg_datawindow(0, 0, 100, 100, status);
    tg_viewport(0, 0, 0.7071f, 1, status);
    struct Case {
        int input_type;
        std::vector<wtest::Event> events;
        int return_type;
        std::string chosen;
    };
    // Type 1 skips a click between buttons and waits for the next click. Type 2 returns 0 with
    // coordinates for a click off the buttons or off the panel. An exposure is skipped. Type 1
    // with only an exposure returns 2. An event of type -2 returns -2. Every result that is not an
    // item leaves chosen as " ".
    const Case cases[] = {
        {1, {wtest::click(x5, y5)}, 1, "EPSILON"},
        {1, {wtest::click(between_x, between_y), wtest::click(x2, y2)}, 1, "BETA"}, // the first is ignored
        {2, {wtest::click(between_x, between_y)}, 0, " "},
        {0, {wtest::redraw(), wtest::click(x2, y2)}, 1, "BETA"}, // exposure ignored
        {1, {wtest::redraw()}, 2, " "},
        {2, {wtest::click(0.69f, 0.9f)}, 0, " "}, // off the panel
        {10, {wtest::Event{-2, 0, 0, ""}}, -2, " "},
    };
    open_log();
    for (const Case& c : cases) {
        // The script holds just this case's events. The empty-script check shows that each call
        // read exactly those events.
        wtest::script().assign(c.events.begin(), c.events.end());
        std::string chosen = "unchanged";
        int return_type = -9;
        float x = -1, y = -1;
        gs_inp_menuchoice(9, 7, NAMES, c.input_type, return_type, chosen, x, y, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(return_type, c.return_type) << c.input_type;
        EXPECT_EQ(chosen, c.chosen) << c.input_type;
        EXPECT_TRUE(wtest::script().empty()) << c.input_type;
        // Coordinates come back in data units. A click at x = 0.35 gives 0.35 / 0.7071 * 100,
        // about 49.5.
        if (return_type == 0) {
            EXPECT_NEAR(x, c.events[0].x / 0.7071f * 100.0f, 1e-3);
            EXPECT_NEAR(y, c.events[0].y * 100.0f, 1e-3);
        }
    }
    EXPECT_TRUE(qtest::has_line(log(), "GRAPHICAL MENU: EPSILON"));
    float d[4] = {};
    // The choices leave the data window of the last drawing in force, with X still ending at 100.
    tg_inq_datawindow(d[0], d[1], d[2], d[3], status);
    EXPECT_FLOAT_EQ(d[2], 100.0f);
}

TEST_F(WidgetTest, ButtonEdgesCountAsHits)
{
    gs_menu(1, 0, NO_TITLE, 9, 4, NAMES, 0.0f, 0.0f, 0.7f, 0.15f, status);
    GsDrawnMenu m;
    gs_inq_drawn_menu(m, status);
    // An identity data window and viewport make the drawn menu coordinates the click coordinates.
    tg_datawindow(0, 0, 1, 1, status);
    tg_viewport(0, 0, 1, 1, status);
    // Both corners of button 3 count as hits on item 3. The panel's own corner is inside but hits
    // no item (0). A point just right of the panel is outside.
    const struct {
        float x, y;
        bool inside;
        int item;
    } cases[] = {
        {m.bx1[2], m.by1[2], true, 3}, {m.bx2[2], m.by2[2], true, 3}, {m.x1, m.y1, true, 0}, {m.x2 + 0.01f, 0.1f, false, 0}};
    for (const auto& c : cases) {
        bool inside = false;
        int item = -1;
        gs_cal_menuchoice(c.x, c.y, inside, item, status);
        EXPECT_EQ(inside, c.inside);
        EXPECT_EQ(item, c.item);
    }
}

TEST_F(WidgetTest, TypedIntegerFromAMacroKeepsOnlyTheAcceptedAnswer)
{
    record();
    // 11 lies outside 1 to 10 and is refused, and 7 is taken.
    replay({"11", "7"});
    const std::string error[1] = {"Enter a number from 1 to 10"};
    int value = 3;
    qtest::TerminalCapture terminal;
    gs_inpi(true, 1, 10, true, "NUMBER OF CYCLES", 1, ONE, 1, error, value, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(value, 7);
    // Only the accepted answer is recorded, so replaying the recording gives 7 at once.
    EXPECT_EQ(recorded(), std::vector<std::string>({"7"}));
    // The rejection goes to the terminal: a text page would read its
    // command from the macro.
    EXPECT_TRUE(qtest::has_line(terminal.lines(), "Enter a number from 1 to 10"));
    EXPECT_TRUE(qtest::has_line(terminal.lines(), "One help line"));
}

TEST_F(WidgetTest, TypedIntegerByTheWindowKeepsOnlyTheAcceptedAnswer)
{
    record();
    open_log();
    const std::string error[1] = {"Enter a number from 1 to 10"};
    const PageButtons error_page = page_buttons(1, error);
    const PageButtons help_page = page_buttons(1, ONE);
    // 11 is refused (error page, then help page), "help" in lower case is
    // no help request and fails to convert, 7 is taken.
    wtest::script() = {wtest::line("11"),        click_in(error_page.ok), click_in(help_page.ok),
                       wtest::line("help"),      click_in(help_page.ok),  click_in(error_page.ok),
                       click_in(help_page.ok),   wtest::line("7")};
    int value = 3;
    gs_inpi(true, 1, 10, true, "NUMBER OF CYCLES", 1, ONE, 1, error, value, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(wtest::script().empty());
    EXPECT_EQ(recorded(), std::vector<std::string>({"7"}));
    // The log records the prompt with its range and then the accepted input.
    EXPECT_TRUE(qtest::has_line(log(), "GRAPHICAL PROMPT: NUMBER OF CYCLES (Range: 1 to 10)"));
    EXPECT_TRUE(qtest::has_line(log(), "GRAPHICAL INPUT: 7"));
    EXPECT_TRUE(qtest::has_line(log(), "WARNING: Input value: cannot convert to a integer number"));
}

TEST_F(WidgetTest, CancelRecordsTwoBackslashesAndEscapes)
{
    record();
    open_log();
    gs_set_menulayout(0, 3, 30, 12, status);
    gs_menu(1, 0, NO_TITLE, 9, 7, NAMES, 0.0f, 0.3f, 0.7f, 0.6f, status);
    GsDrawnMenu before;
    gs_inq_drawn_menu(before, status);
    // Event type 3 (Tab) is ignored and does not end the entry. line_button(1) is CANCEL.
    wtest::script() = {wtest::Event{3, 0, 0, ""}, line_button(1)}; // Tab is ignored, then CANCEL
    std::string text = "default";
    gs_inpc(true, "FILE NAME", 1, ONE, 1, ONE, 1, text, status);
    EXPECT_EQ(status, STATUS_ESCAPE);
    // An escape leaves the caller's text at its default.
    EXPECT_EQ(text, "default");
    // A cancel is recorded as two backslashes, the same answer the macros in the style tests use
    // to escape.
    EXPECT_EQ(recorded(), std::vector<std::string>({"\\\\"}));
    EXPECT_TRUE(qtest::has_line(log(), "GRAPHICAL INPUT: <CANCEL>"));
    // The caller's menu and layout are back.
    GsDrawnMenu after;
    std::int32_t s = STATUS_GOOD;
    gs_inq_drawn_menu(after, s);
    EXPECT_EQ(after.num_items, 7);
    EXPECT_EQ(after.bx1, before.bx1);
    int fill = 0, columns = 0, title = 0, item = 0;
    gs_inq_menulayout(fill, columns, title, item, s);
    EXPECT_EQ(columns, 3);
}

TEST_F(WidgetTest, TextEntryAcceptsByReturnOrOkAndTranslates)
{
    record();
    int retstat = 0;
    // Defines the string variable NAME with the 6-character value "sample".
    io_set_variable("NAME", 's', 0, false, 0.0f, 6, "sample", retstat, status);
    const struct {
        std::vector<wtest::Event> events;
        std::string text;
        std::string recorded;
    } cases[] = {
        {{wtest::line("first")}, "first", "first"},
        {{wtest::line("second"), line_button(3)}, "second", "second"}, // the line, then O.K.
        {{wtest::line("NAME")}, "sample", "NAME"},                     // a variable is replaced by its value
        {{wtest::line("")}, "", ""},
    };
    std::vector<std::string> all;
    for (const auto& c : cases) {
        wtest::script().assign(c.events.begin(), c.events.end());
        // In the two-event case the typed line is turned into a Tab event, so only the following
        // O.K. ends the entry.
        if (c.events.size() == 2) wtest::script().front().type = 3; // typed, then Tab: not ended yet
        std::string text = "x";
        int length = -1;
        gs_inps(false, "TITLE", 1, ONE, 1, ONE, 1, length, text, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(text, c.text);
        // The returned length follows the text, so an empty line gives 0.
        EXPECT_EQ(length, static_cast<int>(c.text.size()));
        // The typed word is recorded, not the value of the variable it named.
        all.push_back(c.recorded);
    }
    EXPECT_EQ(recorded(), all);
}

TEST_F(WidgetTest, RealRangeIsInclusive)
{
    // Both bounds are accepted. 1.01 is refused and HELP shows help, so the third call ends with
    // 1.
    replay({"-1.0", "1.0", "1.01", "HELP", "1"});
    float value = 0.5f;
    qtest::TerminalCapture terminal;
    for (const float want : {-1.0f, 1.0f, 1.0f}) {
        gs_inpr(true, -1.0f, 1.0f, false, "SCALE", 1, ONE, 1, ONE, value, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(value, want);
    }
}

TEST_F(WidgetTest, YesNoByClick)
{
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_guiregion(x1, y1, x2, y2, status);
    // The region is read as 3 rows by 2 columns. The bottom row holds YES on the left and NO on
    // the right, and the left of the middle row is CANCEL.
    const float h = (y2 - y1) / 3.0f, w = (x2 - x1) / 2.0f;
    const struct {
        wtest::Event click;
        std::int32_t status;
        bool value;
    } cases[] = {
        {wtest::click(x1 + 1.5f * w, y1 + 0.5f * h), STATUS_GOOD, false},   // NO
        {wtest::click(x1 + 0.5f * w, y1 + 0.5f * h), STATUS_GOOD, true},    // YES
        {wtest::click(x1 + 0.5f * w, y1 + 1.5f * h), STATUS_ESCAPE, false}, // CANCEL
    };
    for (const auto& c : cases) {
        wtest::script() = {c.click};
        // The value starts opposite to the expected answer, so a stored answer shows.
        bool value = !c.value;
        std::int32_t s = STATUS_GOOD;
        gs_inpl(false, false, true, true, "REPLACE THE FILE?", 1, ONE, 1, ONE, value, s);
        EXPECT_EQ(s, c.status);
        if (s == STATUS_GOOD) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(WidgetTest, WarningUnderReplayReturnsAtOnceAndIsLogged)
{
    open_log();
    // An active macro with an answer still unread makes the warning return without waiting.
    replay({"unread"});
    const std::string lines[2] = {"The file could not be read.", "Check its name.   "};
    gs_fwarning(2, 2, lines, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(wtest::waits(), 0);
    EXPECT_TRUE(has_text(window(), "!!! WARNING !!!"));
    const std::vector<std::string> all = log();
    // The block is framed by blank lines, and the second message line loses its trailing spaces.
    const std::vector<std::string> want = {" ", "WARNING: GUI WARNING MESSAGE", "The file could not be read.",
                                           "Check its name.", "WARNING: END OF GUI WARNING MESSAGE", " "};
    ASSERT_GE(all.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(all.end() - 6, all.end()), want);
}

TEST_F(WidgetTest, WarningWaitsForOkOnTheWindow)
{
    const std::string lines[1] = {"Careful"};
    for (const float width : {0.6f, 0.9f}) { // three times as high, and wider
        float ok[4] = {};
        gs_draw_warning(0, 0.0f, 0.0f, width, 0.2f, 1, 1, lines, ok, status);
        // The O.K. button's left edge depends on whether the box is more than three times as wide
        // as it is high. 0.6 / 0.2 = 3 is not, giving 0.6 - 0.012 - 0.1 = 0.488. 0.9 / 0.2 = 4.5
        // is, giving 0.9 - 0.1125 = 0.7875.
        const float want = width / 0.2f > 3.0f ? width - width / 8.0f : width - width / 50.0f - width / 6.0f;
        EXPECT_FLOAT_EQ(ok[0], want);
        // A click off the button and an exposure are both passed over before the O.K. click ends
        // the wait.
        wtest::script() = {wtest::click(0.01f, 0.19f), wtest::redraw(), click_in(ok)};
        gs_warning(0, 0.0f, 0.0f, width, 0.2f, 1, 1, lines, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(wtest::script().empty());
    }
}

TEST_F(WidgetTest, ProgressBar)
{
    // The percentage is cut to a whole number and padded to two characters. 1.0 and anything above
    // it show 99, and 0.004, negative fractions and NaN show 0.
    const struct {
        float fraction;
        std::string text;
    } cases[] = {{1.0f, "99 %  COMPLETE"}, {0.5f, "50 %  COMPLETE"}, {0.0f, " 0 %  COMPLETE"},
                 {0.004f, " 0 %  COMPLETE"}, {2.5f, "99 %  COMPLETE"}, {-1.0f, " 0 %  COMPLETE"},
                 {std::nanf(""), " 0 %  COMPLETE"}};
    for (const auto& c : cases) {
        clear_logs();
        gs_progress("INTEGRATING", c.fraction, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(has_text(window(), c.text)) << c.fraction;
        EXPECT_TRUE(has_text(window(), "INTEGRATING"));
        // A NaN fraction must not reach any drawn coordinate.
        for (const std::string& l : window()) EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    }
    // At 1.0 the red part fills the whole bar: its last area ends at the right edge.
    clear_logs();
    gs_progress("DONE", 1.0f, status);
    const gstest::Lines fills = gstest::only(window(), "fillarea");
    ASSERT_FALSE(fills.empty());
    const auto red = gstest::points(fills.back());
    // At 1.0 the red area runs from 0.05 to 0.95 of the 0.7071-wide default bar region.
    EXPECT_NEAR(red[0].first, 0.05f * 0.7071f, 1e-6);
    EXPECT_NEAR(red[1].first, 0.95f * 0.7071f, 1e-6);
    // Ticks across the bar's bottom edge: the two ends a third of the bar
    // height long each way, nine a quarter between them, a tenth apart.
    const float left = 0.05f * 0.7071f, right = 0.95f * 0.7071f, bottom = 0.4f * 0.29f, height = 0.3f * 0.29f;
    // Each tick is stored as its x and half its length, so the ends and the inner ticks can be
    // told apart.
    std::vector<std::pair<float, float>> ticks; // x, half length
    for (const std::string& l : gstest::only(window(), "polyline")) {
        const auto p = gstest::points(l);
        // Only vertical two-point lines whose midpoint lies on the bar's bottom edge count as
        // ticks.
        if (p.size() == 2 && std::abs(p[0].first - p[1].first) < 1e-6f &&
            std::abs((p[0].second + p[1].second) / 2.0f - bottom) < 1e-5f)
            ticks.emplace_back(p[0].first, std::abs(p[1].second - p[0].second) / 2.0f);
    }
    ASSERT_EQ(ticks.size(), 11u);
    std::sort(ticks.begin(), ticks.end());
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        // Eleven ticks a tenth of the bar apart. k = 5 sits at the bar's middle.
        EXPECT_NEAR(ticks[k].first, left + (right - left) * static_cast<float>(k) / 10.0f, 1e-5f) << k;
        const bool end = k == 0 || k == 10;
        EXPECT_NEAR(ticks[k].second, height / (end ? 3.0f : 4.0f), 1e-5f) << k;
    }

    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int style = -1;
    std::int32_t s = STATUS_GOOD;
    // Style 1 is refused with ST_GS + 17, and style 0 is accepted.
    gs_set_progress(0.1f, 0.1f, 0.5f, 0.3f, 1, s);
    EXPECT_EQ(s, ST_GS + 17);
    s = STATUS_GOOD;
    gs_set_progress(0.1f, 0.1f, 0.5f, 0.3f, 0, s);
    // Resetting the graphics defaults restores the rectangle 0, 0, 0.7071, 0.29 over the value
    // just set.
    gs_def_graphics(s); // the defaults include the bar's rectangle
    gs_inq_progress(x1, y1, x2, y2, style, s);
    EXPECT_EQ(std::vector<float>({x1, y1, x2, y2}), std::vector<float>({0.0f, 0.0f, 0.7071f, 0.29f}));
}

TEST_F(WidgetTest, PrintingFromTheInterfaceAsksTheFileNameInTheWindow)
{
    const std::string ps = dir.file("graphics.ps");
    const struct {
        std::string typed;
        bool open;
    } cases[] = {{"", false}, {ps, true}};
    // An empty name leaves the PostScript file closed, and a path opens it. The name is typed in
    // the window in both cases.
    for (const auto& c : cases) {
        clear_logs();
        wtest::script() = {wtest::line(c.typed)};
        bool open = !c.open;
        gs_on_print(true, open, status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(open, c.open);
        EXPECT_TRUE(wtest::script().empty());
        EXPECT_TRUE(has_text(window(), "Enter name of PostScript output file or <RETURN>"));
    }
    int psfile = 0;
    gs_inq_psfile(psfile, status);
    // After the second case the PostScript file reports as open (1).
    EXPECT_EQ(psfile, 1);
    gs_off_print(status);
    gs_close_ps(status);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(WidgetTest, LongPromptsSplit)
{
    const std::string text60 = std::string(44, 'a') + " " + std::string(15, 'b');
    const std::string words = "Enter \"YES\" to add extra partialfitting iterations for difficult probl";
    // Mode 0 cuts at the line length. Mode 2 breaks after a slash and cuts a part longer than the
    // line. Mode 1 breaks at spaces and cuts a longer word. When max_lines is reached, the last
    // line holds the rest, even past the length.
    const struct {
        int ll, mode;
        std::string text;
        std::vector<std::string> lines;
        int max_lines = 5;
    } cases[] = {
        {20, 0, std::string(45, 'x'), {std::string(20, 'x'), std::string(20, 'x'), "xxxxx"}},
        {80, 0, "short", {"short"}},
        {80, 2, "/data/run1/image_0001.tif", {"/data/run1/", "image_0001.tif"}},
        {80, 2, "noslash", {"noslash"}},
        {80, 2, "/data/dir/", {"/data/dir/"}},
        {5, 2, "/abcdefghij/klmnopqrstuvwxyz", {"/abcd", "efghi", "j/", "klmno", "pqrst"}},
        {20, 1, "the quick brown fox jumps over the lazy dog", {"the quick brown fox", "jumps over the lazy", "dog"}},
        {10, 1, std::string(25, 'z'), {std::string(10, 'z'), std::string(10, 'z'), "zzzzz"}},
        // Beyond the lines a box has room for, the last holds the rest: a
        // fourth line of a form's three-line description ran out of its box.
        {24, 1, words, {"Enter \"YES\" to add extra", "partialfitting", "iterations for difficult", "probl"}},
        {24, 1, words, {"Enter \"YES\" to add extra", "partialfitting", "iterations for difficult probl"}, 3},
        {20, 0, std::string(45, 'x'), {std::string(20, 'x'), std::string(25, 'x')}, 2},
        {5, 2, "/abcdefghij/klmnop", {"/abcd", "efghi", "j/", "klmnop"}, 4},
    };
    for (const auto& c : cases) {
        // Five lines, the largest max_lines in the cases.
        std::string lines[5];
        int n = 0;
        gs_split_prompt(c.ll, c.mode, c.text, n, lines, c.max_lines);
        EXPECT_EQ(std::vector<std::string>(lines, lines + n), c.lines) << c.text;
    }
    std::int32_t s = STATUS_GOOD;
    // 6 in the second argument and 81 in the third are each refused with ST_GS + 17.
    gs_sprompt(1, 6, 20, 0, "x", 0, 0, 1, 1, s);
    EXPECT_EQ(s, ST_GS + 17);
    s = STATUS_GOOD;
    gs_sprompt(1, 5, 81, 0, "x", 0, 0, 1, 1, s);
    EXPECT_EQ(s, ST_GS + 17);
}

TEST_F(WidgetTest, PromptOfBlankLinesAndNoLines)
{
    const std::string blank[2] = {" ", "  "};
    // Lines of blanks and a count of zero must draw without NaN. Three lines with room for two
    // give ST_GS + 5.
    gs_prompt(0, 2, 2, blank, 0.0f, 0.0f, 0.5f, 0.1f, status);
    gs_prompt(1, 2, 0, blank, 0.0f, 0.0f, 0.5f, 0.1f, status);
    EXPECT_EQ(status, STATUS_GOOD);
    for (const std::string& l : window()) EXPECT_EQ(l.find("nan"), std::string::npos) << l;
    std::int32_t s = STATUS_GOOD;
    gs_prompt(0, 2, 3, blank, 0.0f, 0.0f, 0.5f, 0.1f, s);
    EXPECT_EQ(s, ST_GS + 5);
}

TEST_F(WidgetTest, TextPageScrollsAndSaves)
{
    record();
    open_log();
    std::vector<std::string> text;
    for (int i = 1; i <= 100; ++i) text.push_back("LINE " + io_fmt_i(i, 3));
    // The fixture helper gives the lines per page and the button rectangles for this 100-line
    // text.
    const PageButtons b = page_buttons(100, text.data());
    // The page must be shorter than the text and hold more than 3 lines, so each scroll below
    // starts at a different line.
    ASSERT_GT(b.per_page, 3);
    ASSERT_LT(b.per_page, 100);
    GsDrawnScrollbar bar;
    gs_inq_drawn_scrollbar(bar, status);
    auto button = [&](int k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        return wtest::click((bar.bx1[i] + bar.bx2[i]) / 2.0f, (bar.by1[i] + bar.by2[i]) / 2.0f);
    };
    const std::string saved = dir.file("page.txt");
    // Buttons 2, 4, 1 and 6 move a page down, a line up, to the end and to the start. A page down
    // starts at line p - 1, so two lines of the old page are shown again.
    wtest::script() = {button(2), button(4), button(1), button(6), click_in(b.save), wtest::line(saved),
                       click_in(b.ok)};
    clear_logs();
    gs_message(100, 100, text.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(wtest::script().empty());

    // The first line of each page drawn: after a page down, a line up, the
    // end and the start.
    std::vector<std::string> firsts;
    bool page_start = false;
    for (const std::string& l : window()) {
        // Each page redraw begins with a "clip T" record, and the first text after it is that
        // page's first line.
        if (l.rfind("clip T", 0) == 0) page_start = true;
        if (page_start && l.rfind("text ", 0) == 0) {
            firsts.push_back(l.substr(l.find('\'')));
            page_start = false;
        }
    }
    const int p = b.per_page;
    const auto name = [](int i) { return "'LINE " + io_fmt_i(i, 3) + "'"; };
    ASSERT_GE(firsts.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(firsts.begin(), firsts.begin() + 5),
              std::vector<std::string>({name(1), name(p - 1), name(p - 2), name(100 - p + 1), name(1)}));

    EXPECT_EQ(wtest::file_lines(saved), text);
    // No temporary file is left beside the saved one.
    EXPECT_FALSE(std::filesystem::exists(saved + ".tmp~"));
    // Scroll clicks are not recorded. Only SAVE, the file name and O.K. are.
    EXPECT_EQ(recorded(), std::vector<std::string>({"SAVE", saved, "O.K."}));
    std::string offered;
    // The saved name is offered for the next save.
    gs_inq_message_file(offered, status);
    EXPECT_EQ(offered, saved);
    const std::vector<std::string> all = log();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "(NOTE: Graphical user interface controlled text output of the following text)");
}

TEST_F(WidgetTest, ScrollBarLiesBesideTheTextArea)
{
    GsDrawnScrollbar bar;
    std::vector<std::string> text(100, "x");
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_message(x1, y1, x2, y2, status);
    float area[4] = {}, ok[4] = {}, save[4] = {};
    int per_page = 0;
    gs_draw_message(100, 100, text.data(), 1, x1, y1, x2, y2, area, ok, save, per_page, status);
    EXPECT_LT(per_page, 100);
    gs_inq_drawn_scrollbar(bar, status);
    // Six buttons fill the bar's height: the first starts at the text area's bottom, and the last
    // and the bar end at its top.
    EXPECT_EQ(bar.num_buttons, 6);
    EXPECT_FLOAT_EQ(bar.by1[0], area[1]);
    EXPECT_FLOAT_EQ(bar.y2, area[3]);
    EXPECT_NEAR(bar.by2[5], area[3], 1e-6);
}

TEST_F(WidgetTest, TextPageFromAMacro)
{
    const std::string saved = dir.file("replayed.txt");
    // Lower-case "o.k." is no command; SAVE cancelled keeps the page; SAVE
    // to a file; O.K.
    replay({"o.k.", "SAVE", "\\\\", "SAVE", saved, "O.K."});
    const std::string text[3] = {"first", "  second  ", "third"};
    qtest::TerminalCapture terminal;
    gs_message(3, 3, text, status);
    EXPECT_EQ(status, STATUS_GOOD);
    // Saving drops trailing spaces and keeps leading ones.
    EXPECT_EQ(wtest::file_lines(saved), std::vector<std::string>({"first", "  second", "third"}));
    // Answers come from the macro, so the pointer is never read.
    EXPECT_EQ(wtest::waits(), 0);
}

TEST_F(WidgetTest, SaveToAFileThatCannotBeOpenedKeepsThePage)
{
    const std::string text[1] = {"only"};
    const PageButtons b = page_buttons(1, text);
    const std::string bad = dir.file("no/such/dir/x.txt");
    // The first save fails to open its file and keeps the page. The second save is cancelled with
    // line_button(1), and then O.K. closes the page.
    wtest::script() = {click_in(b.save), wtest::line(bad), click_in(b.save), line_button(1), click_in(b.ok)};
    qtest::TerminalCapture terminal;
    gs_message(1, 1, text, status);
    EXPECT_EQ(status, STATUS_GOOD); // the cancelled name too
    EXPECT_TRUE(wtest::script().empty());
    EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(WidgetTest, HelpTexts)
{
    const struct {
        void (*show)(bool, std::int32_t&);
        std::string heading;
        std::size_t lines, width;
    } cases[] = {{gs_helpform, "INTERACTIVE VARIABLE UPDATING FORM", 94, 57},
                 {gs_helpfileselect, "INTERACTIVE FILE SELECTION GRAPHICS MENU", 116, 60}};
    for (const auto& c : cases) {
        qtest::Answers answers("");
        qtest::TerminalCapture terminal;
        c.show(false, status);
        ASSERT_EQ(status, STATUS_GOOD);
        const std::vector<std::string> lines = terminal.lines();
        // Exact line counts, and no terminal line wider than the given width.
        ASSERT_EQ(lines.size(), c.lines) << c.heading;
        EXPECT_NE(lines[0].find(c.heading), std::string::npos);
        for (const std::string& l : lines) EXPECT_LE(l.size(), c.width) << l;
    }
    // With command and macro modes off, the help is shown as a text page in the window.
    io_dbdb().command_mode = 0;
    io_dbdb().macro_input = 0;
    // As a text page: in the fixed-width font, the page's own font after.
    clear_logs();
    wtest::script() = {wtest::Event{0, 0.68f, 0.01f, ""}};
    GsMessageStyle style;
    gs_inq_messagestyle(style, status);
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_message(x1, y1, x2, y2, status);
    gs_helpform(true, status);
    EXPECT_EQ(status, STATUS_GOOD);
    // The help is drawn in text font 2, and the page style's font reads 1 again afterwards.
    EXPECT_FALSE(gstest::only(window(), "textfont 2").empty());
    GsMessageStyle after;
    gs_inq_messagestyle(after, status);
    EXPECT_EQ(after.font, 1);
}

TEST_F(WidgetTest, GraphicsDefaultsIncludeTheWidgets)
{
    gs_set_menulayout(1, 4, 10, 10, status);
    gs_set_progress(0.1f, 0.1f, 0.2f, 0.2f, 0, status);
    gs_def_graphics(status);
    int fill = -1, columns = -1, title = -1, item = -1;
    gs_inq_menulayout(fill, columns, title, item, status);
    EXPECT_EQ(std::vector<int>({fill, columns, title, item}), std::vector<int>({0, 1, 40, 20}));
    GsMenuStyle menu;
    gs_inq_menustyle(menu, status);
    // The default menu colours and fonts, in the order listed.
    EXPECT_EQ(std::vector<int>({menu.panel_outline, menu.panel_fill, menu.button_outline, menu.button_fill,
                                menu.title_colour, menu.title_font, menu.item_colour, menu.item_font}),
              std::vector<int>({1, 5, 1, 6, 2, 1, 5, 1}));
    GsMessageStyle page;
    gs_inq_messagestyle(page, status);
    EXPECT_EQ(page.page_fill, 5);
    EXPECT_FLOAT_EQ(page.line_spacing, 1.8f);
    EXPECT_EQ(status, STATUS_GOOD);
}

TEST_F(WidgetTest, AShortPageWaitsOnTheLastScrollBarButStaysAtItsFirstLine)
{
    std::vector<std::string> long_text(100, "long");
    // Drawing a 100-line page leaves a scroll bar whose first button position is used below.
    page_buttons(100, long_text.data()); // leaves a scroll bar behind
    GsDrawnScrollbar bar;
    gs_inq_drawn_scrollbar(bar, status);
    const std::string text[3] = {"first", "second", "third"};
    const PageButtons b = page_buttons(3, text);
    // A click where that button was, then O.K. Both drawings of the short page start at "first",
    // so two page starts are counted.
    wtest::script() = {wtest::click((bar.bx1[0] + bar.bx2[0]) / 2.0f, (bar.by1[0] + bar.by2[0]) / 2.0f),
                       click_in(b.ok)};
    clear_logs();
    gs_message(3, 3, text, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(wtest::script().empty());
    int pages = 0;
    bool page_start = false;
    for (const std::string& l : window()) {
        if (l.rfind("clip T", 0) == 0) page_start = true;
        if (page_start && l.rfind("text ", 0) == 0) {
            EXPECT_EQ(l.substr(l.find('\'')), "'first'");
            page_start = false;
            ++pages;
        }
    }
    EXPECT_EQ(pages, 2);
}

TEST_F(WidgetTest, DocumentationFormFlagEndsAChoiceOffTheButtons)
{
    // The first value of 1 sets the documentation flag.
    gs_set_doc_control(1, 0, 0.0f, status);
    gs_menu(1, 0, NO_TITLE, 9, 3, NAMES, 0.0f, 0.0f, 0.7f, 0.15f, status);
    // For input type 2 a click off the panel returns 0 without the flag. With the flag set it
    // returns -1 and leaves chosen unchanged.
    wtest::script() = {wtest::click(0.69f, 0.9f)};
    std::string chosen = "unchanged";
    int return_type = -9;
    float x = 0, y = 0;
    gs_inp_menuchoice(9, 3, NAMES, 2, return_type, chosen, x, y, status);
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(return_type, -1);
    EXPECT_EQ(chosen, "unchanged");
}
