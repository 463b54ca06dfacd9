// The page model: defaults of both window formats, the checks of the
// rectangle setters, the landscape layout and the character-size bands.
#include "gs_fixture.hpp"

#include <array>
#include <functional>

namespace {

using Rect = std::array<float, 4>;
using Inquire = std::function<void(float&, float&, float&, float&, std::int32_t&)>;

// Calls the inquiry on a fresh rectangle and a good status, and checks that the status stays good.
// The four words come back in the order the inquiry writes them, so a caller can index them the
// same way the expected tables do.
Rect inquire(const Inquire& inq)
{
    std::int32_t status = STATUS_GOOD;
    Rect r{};
    inq(r[0], r[1], r[2], r[3], status);
    EXPECT_EQ(status, STATUS_GOOD);
    return r;
}

// Each word is compared with EXPECT_FLOAT_EQ, and any failure is tagged with the region name and
// the word's index, so a mismatch shows which corner moved.
void expect_rect(const Rect& got, const Rect& want, const char* what)
{
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << what << " word " << i;
}

// One page region, its inquiry, and the rectangle expected after gs_def_graphics (portrait) and
// after gs_mset_landscape (landscape).
struct Region {
    const char* name;
    Inquire inq;
    Rect portrait;
    Rect landscape;
};

const std::vector<Region>& regions()
{
    // The table is built once and shared by both layout checks. Portrait gpp is square: 0.6071067
    // - 0.1 and 0.9 - 0.3928933 are both 0.5071067. Landscape gpp is 0.7 wide by 0.5571 high.
    static const std::vector<Region> table = {
        {"gpp", gs_inq_gpp, {0.1f, 0.3928933f, 0.6071067f, 0.9f}, {0.1f, 0.1f, 0.8f, 0.6571f}},
        {"dgpp", gs_inq_dgpp, {0.1f, 0.3928933f, 0.6071067f, 0.9f}, {0.1f, 0.1f, 0.8f, 0.6571f}},
        {"gui", gs_inq_guiregion, {0.0f, 0.0f, 0.7071f, 0.15f}, {0.0f, 0.0f, 0.9f, 0.1f}},
        {"menu", gs_inq_menuregion, {0.0f, 0.0f, 0.7071f, 0.15f}, {0.9f, 0.0f, 1.0f, 0.7071f}},
        {"message", gs_inq_message, {0.0f, 0.0f, 0.7071f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.7071f}},
        {"ddr", gs_inq_ddr, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"dddr", gs_inq_dddr, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"idr", gs_inq_idr, {0, 0, 1, 1}, {0, 0, 1, 1}},
    };
    return table;
}

} // namespace

TEST_F(GsTest, DefaultsOfBothWindowFormats)
{
    // Disturb everything, then install the defaults: the portrait layout.
    gs_set_gpp(0.2f, 0.2f, 0.3f, 0.3f, status);
    gs_set_ddr(5, 5, 6, 6, status);
    gs_set_idr(5, 5, 6, 6, status);
    gs_set_iaspect(false, status);
    gs_set_autoddr(false, false, false, false, status);
    // Format 3 is a landscape format (see WindowFormats), so gs_def_graphics must bring the format
    // back to 0 as well as the rectangles.
    gs_set_windowformat(3, status);
    // Doc control is disturbed so the checks below show that dform and dmenu return to 0 while the
    // width set here survives the defaults.
    gs_set_doc_control(1, 1, 0.07f, status);
    gs_def_graphics(status);
    // If the defaults fail, the rectangle checks would only compare leftover state, so the test
    // stops here.
    ASSERT_EQ(status, STATUS_GOOD);
    for (const Region& r : regions()) expect_rect(inquire(r.inq), r.portrait, r.name);
    int format = -1;
    bool keep = false;
    // All four automatic-region switches were set false above, and the defaults must turn every
    // one back on.
    std::array<bool, 4> autoddr{};
    gs_inq_windowformat(format, status);
    gs_inq_iaspect(keep, status);
    gs_inq_autoddr(autoddr[0], autoddr[1], autoddr[2], autoddr[3], status);
    EXPECT_EQ(format, 0);
    EXPECT_TRUE(keep);
    EXPECT_EQ(autoddr, (std::array<bool, 4>{true, true, true, true}));
    int dform = -1, dmenu = -1;
    float width = 0;
    gs_inq_doc_control(dform, dmenu, width, status);
    EXPECT_EQ(dform, 0);
    EXPECT_EQ(dmenu, 0);
    EXPECT_FLOAT_EQ(width, 0.07f) << "the measured width outlives the defaults";

    // The landscape layout; the key keeps its switches and moves.
    gs_set_key(true, 0.1f, 0.05f, 0.6f, 0.29f, false, status);
    // Before the switch, the key lies at x 0.1..0.6 and y 0.05..0.29. Afterwards it must lie at x
    // 0.7071..0.9 and y 0.1..0.6071, with drawn still true and frame still false.
    gs_mset_landscape(status);
    ASSERT_EQ(status, STATUS_GOOD);
    for (const Region& r : regions()) expect_rect(inquire(r.inq), r.landscape, r.name);
    gs_inq_windowformat(format, status);
    EXPECT_EQ(format, 1);
    // Both switches start opposite to their expected values, so the checks fail if the inquiry
    // never writes them.
    bool drawn = false, frame = true;
    Rect key{};
    gs_inq_key(drawn, key[0], key[1], key[2], key[3], frame, status);
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(frame);
    expect_rect(key, {0.7071f, 0.1f, 0.9f, 0.6071f}, "key");
}

TEST_F(GsTest, RectangleSettersCheckTheirLimits)
{
    using Set = std::function<void(float, float, float, float, std::int32_t&)>;
    struct Case {
        const char* name;
        Set set;
        Inquire inq;
        bool strict; // equal limits refused
    };
    // The five page regions are strict. The three data regions (ddr, dddr, idr) accept a rectangle
    // of zero width or height.
    const std::vector<Case> cases = {
        {"gpp", gs_set_gpp, gs_inq_gpp, true},         {"dgpp", gs_set_dgpp, gs_inq_dgpp, true},
        {"gui", gs_set_guiregion, gs_inq_guiregion, true}, {"menu", gs_set_menuregion, gs_inq_menuregion, true},
        {"message", gs_set_message, gs_inq_message, true}, {"ddr", gs_set_ddr, gs_inq_ddr, false},
        {"dddr", gs_set_dddr, gs_inq_dddr, false},     {"idr", gs_set_idr, gs_inq_idr, false},
    };
    struct Try {
        Rect r;
        std::int32_t strict_code; // 0: accepted
        std::int32_t loose_code;
    };
    // Traced: x limits equal (0.3, 0.3) give 140013 for strict setters and are accepted by loose
    // ones; y limits equal give 140014 or acceptance. Reversed limits give the same code to every
    // setter, and when x and y are both reversed, x's code 140013 wins, so x is checked first.
    const std::vector<Try> tries = {
        {{0.1f, 0.2f, 0.3f, 0.4f}, 0, 0},
        {{0.3f, 0.2f, 0.3f, 0.4f}, 140013, 0},
        {{0.1f, 0.4f, 0.3f, 0.4f}, 140014, 0},
        {{0.4f, 0.2f, 0.3f, 0.4f}, 140013, 140013},
        {{0.4f, 0.5f, 0.3f, 0.4f}, 140013, 140013},
        {{0.1f, 0.5f, 0.3f, 0.4f}, 140014, 140014},
    };
    // Refusals print to the terminal (see BadImageRegionIsReported), and this capture takes that
    // output for the whole loop.
    qtest::TerminalCapture terminal;
    for (const Case& c : cases)
        for (const Try& t : tries) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(t.r[0]) + " " + std::to_string(t.r[1]));
            // Resetting before each try makes 'before' the default rectangle, not the result of
            // the previous try.
            gs_reset_for_tests();
            const Rect before = inquire(c.inq);
            std::int32_t s = STATUS_GOOD;
            c.set(t.r[0], t.r[1], t.r[2], t.r[3], s);
            const std::int32_t want = c.strict ? t.strict_code : t.loose_code;
            if (want == 0) {
                EXPECT_EQ(s, STATUS_GOOD);
                expect_rect(inquire(c.inq), t.r, c.name);
            } else {
                EXPECT_EQ(s, want);
                expect_rect(inquire(c.inq), before, c.name);
            }
            qtest::reset_dialogue();
        }
    // Setting the GPP sets the DGPP; a refused one changes neither.
    gs_reset_for_tests();
    gs_set_dgpp(0.0f, 0.0f, 0.5f, 0.5f, status);
    // x limits 0.2 and 0.2 are equal, which the strict gpp refuses with 140013. dgpp keeps the
    // 0..0.5 square set just before.
    gs_set_gpp(0.2f, 0.2f, 0.2f, 0.6f, status);
    EXPECT_EQ(status, 140013);
    expect_rect(inquire(gs_inq_dgpp), {0.0f, 0.0f, 0.5f, 0.5f}, "dgpp kept");
    // The status must be cleared, because a setter entered with a bad status does nothing (see
    // BadStatusDoesNothing).
    status = STATUS_GOOD;
    gs_set_gpp(0.2f, 0.3f, 0.4f, 0.6f, status);
    expect_rect(inquire(gs_inq_dgpp), {0.2f, 0.3f, 0.4f, 0.6f}, "dgpp follows");
}

TEST_F(GsTest, BadImageRegionIsReported)
{
    qtest::TerminalCapture terminal;
    // x minimum 2 lies above x maximum 1, which gives the same code as a reversed gpp. The message
    // is a header line followed by one line per limit.
    gs_set_idr(2.0f, 0.0f, 1.0f, 1.0f, status);
    EXPECT_EQ(status, 140013);
    EXPECT_EQ(terminal.lines(), (gstest::Lines{"GS_SET_IDR: Bad image data region", "xminidr =   2.00",
                                               "yminidr =   0.00", "xmaxidr =   1.00", "ymaxidr =   1.00"}));
}

TEST_F(GsTest, WindowFormats)
{
    // Format value, accepted, landscape.
    const struct {
        int format;
        bool accepted;
        bool landscape;
    } cases[] = {{0, true, false}, {1, true, true}, {2, true, false}, {3, true, true}, {4, false, false},
                 {-1, false, false}};
    // Formats 0 to 3 are accepted and the odd ones are landscape. Formats 4 and -1 are refused
    // with 140017, which leaves the reset format 0. gs_landscape_format answers for any value,
    // refused ones included.
    for (const auto& c : cases) {
        gs_reset_for_tests();
        std::int32_t s = STATUS_GOOD;
        gs_set_windowformat(c.format, s);
        // The start value -7 is not a valid format, so a missing write by the inquiry shows up.
        int got = -7;
        std::int32_t ok = STATUS_GOOD;
        gs_inq_windowformat(got, ok);
        EXPECT_EQ(s, c.accepted ? STATUS_GOOD : 140017) << c.format;
        EXPECT_EQ(got, c.accepted ? c.format : 0) << c.format;
        EXPECT_EQ(gs_landscape_format(c.format), c.landscape) << c.format;
        qtest::reset_dialogue();
    }
}

TEST_F(GsTest, TextBands)
{
    // Each band's upper bound is inclusive: 0.063 is still band 1 and 0.0631 is band 2, and the
    // same holds at 0.083 and 0.1. Anything above 0.1 is band 4.
    const std::pair<float, int> cases[] = {{0.0f, 1},   {0.063f, 1}, {0.0631f, 2}, {0.083f, 2},
                                           {0.0831f, 3}, {0.1f, 3},   {0.1001f, 4}, {0.5f, 4}};
    for (const auto& [width, band] : cases) EXPECT_EQ(gs_text_band(width), band) << width;
}

TEST_F(GsTest, BadStatusDoesNothing)
{
    // A bad status is set before any call. gs_set_gpp and gs_def_graphics must then leave gpp at
    // its x1 of 0.1 and the status unchanged. The recorded position must name gs_set_gpp, the
    // first routine entered with the bad status.
    status = 140013;
    gs_set_gpp(0.2f, 0.2f, 0.4f, 0.4f, status);
    gs_def_graphics(status);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A separate good status lets the inquiry itself run.
    std::int32_t ok = STATUS_GOOD;
    gs_inq_gpp(x1, y1, x2, y2, ok);
    EXPECT_EQ(status, 140013);
    EXPECT_FLOAT_EQ(x1, 0.1f);
    EXPECT_EQ(st_position().substr(0, 26), "Subroutine GS_SET_GPP V0.3");
}
