// Plot style records: one table of setters (accepted values stored,
// refused ones leaving the record as it was with their code), the
// defaults of the 40 entries, the 3-D view words and the operations that
// change many records at once.
#include "gs_fixture.hpp"

#include <cmath>
#include <functional>

namespace {

// The values of a record as one text, for comparing before and after.
template <class... T>
std::string text_of(const T&... v)
{
    // Each value is streamed with one space after it through a fold expression, so text_of(false,
    // 2, 1.5f) builds "0 2 1.5 " before trimming. Bools print as 0 or 1, and floats print with the
    // stream's default six significant digits, which is why an expected text reads 0.607107.
    std::ostringstream out;
    ((out << v << ' '), ...);
    std::string s = out.str();
    // Drops the trailing space; the empty check keeps an empty pack from calling pop_back on an
    // empty string.
    if (!s.empty()) s.pop_back();
    return s;
}

using Read = std::function<std::string()>;

// Each reader inquires one record into zero-initialised locals and returns them as text in the
// inquiry's argument order. Its status is ignored, because the cases check the setter's status
// instead.
std::string title()
{
    bool o = false;
    int f = 0, c = 0;
    float h = 0, w = 0, s = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_titlestyle(o, f, c, h, w, s, st);
    return text_of(o, f, c, h, w, s);
}
std::string xnumbers()
{
    bool o = false, sh = false, co = false;
    int f = 0, c = 0, fl = 0, fr = 0;
    float h = 0, w = 0, s = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_xaxisenum(o, f, c, h, w, s, fl, fr, sh, co, st);
    return text_of(o, f, c, h, w, s, fl, fr, sh, co);
}
std::string haxes()
{
    int t = 0, c = 0, n = 0;
    float w = 0, l = 0, sm = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_haxesstyle(t, w, c, l, sm, n, st);
    return text_of(t, w, c, l, sm, n);
}
std::string axes()
{
    int x = 0, y = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_axesstyle(x, y, st);
    return text_of(x, y);
}
std::string key()
{
    bool d = false, f = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_key(d, x1, y1, x2, y2, f, st);
    return text_of(d, x1, y1, x2, y2, f);
}
std::string keystyle()
{
    int f = 0, c = 0, ft = 0, fc = 0;
    float h = 0, w = 0, s = 0, fw = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_keystyle(f, c, h, w, s, ft, fw, fc, st);
    return text_of(f, c, h, w, s, ft, fw, fc);
}
std::string atextstyle()
{
    bool o = false;
    float x = 0, y = 0, h = 0, w = 0, s = 0, ls = 0;
    int f = 0, c = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_atextstyle(o, x, y, f, c, h, w, s, ls, st);
    return text_of(o, x, y, f, c, h, w, s, ls);
}
std::string lutchoice()
{
    int c = 0, l = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_lutchoice(c, l, st);
    return text_of(c, l);
}
std::string imagescale()
{
    int m = 0;
    float lo = 0, hi = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_imagescale(m, lo, hi, st);
    return text_of(m, lo, hi);
}
std::string pixellimits()
{
    int x = 0, y = 0, r = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_pixellimits(x, y, st);
    // Also reads the tg resolution into the same text, so an accepted limit change is checked
    // there too; the accepted case expects 4000 after limits of 4000 by 2000.
    tg_inq_resolution(r, st);
    return text_of(x, y, r);
}
std::string dlutpc()
{
    bool d = false;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t st = STATUS_GOOD;
    gs_inq_dlutpc(d, x1, y1, x2, y2, st);
    return text_of(d, x1, y1, x2, y2);
}
// Readers of numbered entries return a lambda holding the entry number. A case can then store the
// reader, and the inquiry runs afresh at each call, both before and after the setter.
Read curvestyle(int n)
{
    return [n] {
        bool l = false, m = false, e = false;
        std::int32_t st = STATUS_GOOD;
        gs_inq_curvestyle(n, l, m, e, st);
        return text_of(l, m, e);
    };
}
Read curveline(int n)
{
    return [n] {
        int t = 0, c = 0, i = 0;
        float w = 0;
        bool cl = false;
        std::int32_t st = STATUS_GOOD;
        gs_inq_curveline(n, t, c, w, cl, i, st);
        return text_of(t, c, w, cl, i);
    };
}
Read curvemarkers(int n)
{
    return [n] {
        int t = 0, c = 0;
        float s = 0;
        std::int32_t st = STATUS_GOOD;
        gs_inq_curvemarkers(n, t, c, s, st);
        return text_of(t, c, s);
    };
}
Read softmarkers(int n)
{
    return [n] {
        float w = 0;
        bool f = false;
        int c = 0;
        std::int32_t st = STATUS_GOOD;
        gs_inq_curvesoftmarkers(n, w, f, c, st);
        return text_of(w, f, c);
    };
}
Read curveerrors(int n)
{
    return [n] {
        int b = 0, t = 0, c = 0;
        float w = 0;
        std::int32_t st = STATUS_GOOD;
        gs_inq_curveerrors(n, b, t, c, w, st);
        return text_of(b, t, c, w);
    };
}
Read alabel(int n)
{
    return [n] {
        bool d = false;
        float x = 0, y = 0;
        std::string t;
        int count = 0;
        std::int32_t st = STATUS_GOOD;
        gs_inq_alabel(n, d, x, y, t, count, st);
        // The label text is quoted so that an empty text still shows as its own field, as '' in
        // the defaults test.
        return text_of(d, x, y, "'" + t + "'", count);
    };
}
Read alabelstyle(int n)
{
    return [n] {
        int f = 0, c = 0;
        float h = 0, w = 0, s = 0, a = 0;
        std::int32_t st = STATUS_GOOD;
        gs_inq_alabelstyle(n, f, c, h, w, s, a, st);
        return text_of(f, c, h, w, s, a);
    };
}
Read arrow(int n)
{
    return [n] {
        bool d = false;
        float hx = 0, hy = 0, tx = 0, ty = 0;
        int count = 0;
        std::int32_t st = STATUS_GOOD;
        gs_inq_arrow(n, d, hx, hy, tx, ty, count, st);
        return text_of(d, hx, hy, tx, ty, count);
    };
}
Read arrowstyle(int n)
{
    return [n] {
        int t = 0, c = 0, hs = 0, hf = 0;
        float w = 0, hl = 0, hw = 0;
        std::int32_t st = STATUS_GOOD;
        gs_inq_arrowstyle(n, t, w, c, hs, hl, hw, hf, st);
        return text_of(t, w, c, hs, hl, hw, hf);
    };
}

// One row of the setter table: a name printed on failure, the setter call writing into a status,
// the reader of the record it touches, and the code and text expected.
struct Case {
    const char* what;
    std::function<void(std::int32_t&)> set;
    Read read;
    std::int32_t code;    // STATUS_GOOD: accepted
    const char* stored;   // the record read back after an accepted call
};

} // namespace

// Each case runs on a freshly reset system and checks two things: the exact status the setter
// leaves, and the record afterwards. That record must equal stored for an accepted call and must
// equal the text read before the call for a refused one.
TEST_F(GsTest, StyleSettersStoreOrRefuse)
{
    const std::int32_t GOOD = STATUS_GOOD;
    // Refusals for an entry number out of range read a valid neighbour instead (entry 40 for 41,
    // entry 1 for 0), since inquiring a bad number fails with its own code, as the next test
    // shows. Some checks depend on the mode: min > max is refused under scaling 1 but stored under
    // scaling 2. An accepted soft-marker width of 1.7 reads back as 1.
    const std::vector<Case> cases = {
        {"title", [](auto& s) { gs_set_titlestyle(false, 2, 3, 1.5f, 0.5f, 0.25f, s); }, title, GOOD, "0 2 3 1.5 0.5 0.25"},
        {"title height 0", [](auto& s) { gs_set_titlestyle(false, 2, 3, 0.0f, 0.5f, 0.0f, s); }, title, 140021, ""},
        {"title width < 0", [](auto& s) { gs_set_titlestyle(false, 2, 3, 1.0f, -1.0f, 0.0f, s); }, title, 140021, ""},
        {"numbers", [](auto& s) { gs_set_xaxisenum(false, 2, 4, 1, 1, 0, 6, 5, false, false, s); }, xnumbers, GOOD, "0 2 4 1 1 0 6 5 0 0"},
        {"numbers field 0", [](auto& s) { gs_set_xaxisenum(true, 1, 1, 1, 1, 0, 0, -1, true, true, s); }, xnumbers, 140017, ""},
        {"numbers fraction = field", [](auto& s) { gs_set_xaxisenum(true, 1, 1, 1, 1, 0, 5, 5, true, true, s); }, xnumbers, 140013, ""},
        {"axes line type 0", [](auto& s) { gs_set_haxesstyle(0, 2, 3, 0.02f, 0.01f, 4, s); }, haxes, GOOD, "0 2 3 0.02 0.01 4"},
        {"axes line type 5", [](auto& s) { gs_set_haxesstyle(5, 2, 3, 0.02f, 0.01f, 4, s); }, haxes, 140017, ""},
        {"axes line type -1", [](auto& s) { gs_set_haxesstyle(-1, 2, 3, 0.02f, 0.01f, 4, s); }, haxes, 140017, ""},
        {"axes width 0", [](auto& s) { gs_set_haxesstyle(1, 0, 3, 0.02f, 0.01f, 4, s); }, haxes, 140021, ""},
        {"axes codes", [](auto& s) { gs_set_axesstyle(2, 1, s); }, axes, GOOD, "2 1"},
        {"axes x code 3", [](auto& s) { gs_set_axesstyle(3, 0, s); }, axes, 140017, ""},
        {"axes y code 3", [](auto& s) { gs_set_axesstyle(0, 3, s); }, axes, 140018, ""},
        {"key", [](auto& s) { gs_set_key(true, 0.2f, 0.1f, 0.3f, 0.2f, false, s); }, key, GOOD, "1 0.2 0.1 0.3 0.2 0"},
        {"key x1 = x2", [](auto& s) { gs_set_key(true, 0.3f, 0.1f, 0.3f, 0.2f, false, s); }, key, 140013, ""},
        {"key y1 > y2", [](auto& s) { gs_set_key(true, 0.2f, 0.3f, 0.3f, 0.2f, false, s); }, key, 140014, ""},
        {"key style height 0", [](auto& s) { gs_set_keystyle(1, 1, 0, 1, 0, 1, 1, 1, s); }, keystyle, 140021, ""},
        {"annotation width 0", [](auto& s) { gs_set_atextstyle(true, 0, 0, 1, 1, 1, 0, 0, 1, s); }, atextstyle, 140021, ""},
        {"colour table 11", [](auto& s) { gs_set_lutchoice(11, 64, s); }, lutchoice, GOOD, "11 64"},
        {"colour table 12", [](auto& s) { gs_set_lutchoice(12, 64, s); }, lutchoice, 140017, ""},
        {"colour table -1", [](auto& s) { gs_set_lutchoice(-1, 64, s); }, lutchoice, 140017, ""},
        {"scaling 1, equal limits", [](auto& s) { gs_set_imagescale(1, 5, 5, s); }, imagescale, GOOD, "1 5 5"},
        {"scaling 1, min > max", [](auto& s) { gs_set_imagescale(1, 6, 5, s); }, imagescale, 140013, ""},
        {"scaling 2, min > max", [](auto& s) { gs_set_imagescale(2, 6, 5, s); }, imagescale, GOOD, "2 6 5"},
        {"scaling mode 5", [](auto& s) { gs_set_imagescale(5, 0, 1, s); }, imagescale, 140017, ""},
        {"pixel limits", [](auto& s) { gs_set_pixellimits(4000, 2000, s); }, pixellimits, GOOD, "4000 2000 4000"},
        {"pixel limits x 0", [](auto& s) { gs_set_pixellimits(0, 200, s); }, pixellimits, 140017, ""},
        {"pixel limits y 2001", [](auto& s) { gs_set_pixellimits(600, 2001, s); }, pixellimits, 140017, ""},
        {"colour bar not drawn", [](auto& s) { gs_set_dlutpc(false, 1, 1, 0, 0, s); }, dlutpc, GOOD, "0 1 1 0 0"},
        {"colour bar drawn, x1 > x2", [](auto& s) { gs_set_dlutpc(true, 1, 0, 0, 1, s); }, dlutpc, 140013, ""},
        {"curve style 40", [](auto& s) { gs_set_curvestyle(40, false, true, false, s); }, curvestyle(40), GOOD, "0 1 0"},
        {"curve style 41", [](auto& s) { gs_set_curvestyle(41, false, true, false, s); }, curvestyle(40), 140017, ""},
        {"curve style 0", [](auto& s) { gs_set_curvestyle(0, false, true, false, s); }, curvestyle(1), 140017, ""},
        {"curve line", [](auto& s) { gs_set_curveline(2, 4, 0, 0.5f, true, 2, s); }, curveline(2), GOOD, "4 0 0.5 1 2"},
        {"curve line colour -1", [](auto& s) { gs_set_curveline(2, 1, -1, 1, false, 0, s); }, curveline(2), 140017, ""},
        {"curve line type 0", [](auto& s) { gs_set_curveline(2, 0, 1, 1, false, 0, s); }, curveline(2), 140017, ""},
        {"curve line width 0", [](auto& s) { gs_set_curveline(2, 1, 1, 0, false, 0, s); }, curveline(2), 140021, ""},
        {"curve line interpolation 3", [](auto& s) { gs_set_curveline(2, 1, 1, 1, false, 3, s); }, curveline(2), 140017, ""},
        {"markers type 13", [](auto& s) { gs_set_curvemarkers(1, 13, 5, 2, s); }, curvemarkers(1), GOOD, "13 5 2"},
        {"markers curve 41", [](auto& s) { gs_set_curvemarkers(41, 3, 1, 1, s); }, curvemarkers(40), 140017, ""},
        {"markers type 14", [](auto& s) { gs_set_curvemarkers(1, 14, 1, 1, s); }, curvemarkers(1), 140017, ""},
        {"markers size 0", [](auto& s) { gs_set_curvemarkers(1, 3, 1, 0, s); }, curvemarkers(1), 140021, ""},
        {"soft markers width 1.7", [](auto& s) { gs_set_curvesoftmarkers(3, 1.7f, true, 6, s); }, softmarkers(3), GOOD, "1 1 6"},
        {"soft markers curve 0", [](auto& s) { gs_set_curvesoftmarkers(0, 2, true, 6, s); }, softmarkers(1), 140017, ""},
        {"error boxes", [](auto& s) { gs_set_curveerrors(4, 2, 3, 7, 1.5f, s); }, curveerrors(4), GOOD, "2 3 7 1.5"},
        {"error box type 3", [](auto& s) { gs_set_curveerrors(4, 3, 1, 1, 1, s); }, curveerrors(4), 140017, ""},
        {"error box line type 5", [](auto& s) { gs_set_curveerrors(4, 0, 5, 1, 1, s); }, curveerrors(4), 140017, ""},
        {"error box width 0", [](auto& s) { gs_set_curveerrors(4, 0, 1, 1, 0, s); }, curveerrors(4), 140021, ""},
        {"label 40", [](auto& s) { gs_set_alabel(40, false, 0.5f, 0.25f, "peak", 40, s); }, alabel(40), GOOD, "0 0.5 0.25 'peak' 40"},
        {"label count 41", [](auto& s) { gs_set_alabel(1, false, 0.5f, 0.25f, "peak", 41, s); }, alabel(1), 140017, ""},
        {"label 41", [](auto& s) { gs_set_alabel(41, false, 0.5f, 0.25f, "peak", 1, s); }, alabel(40), 140017, ""},
        {"label style colour -1", [](auto& s) { gs_set_alabelstyle(1, 1, -1, 1, 1, 0, 0, s); }, alabelstyle(1), 140017, ""},
        {"label style", [](auto& s) { gs_set_alabelstyle(1, 2, 9, 2, 1, 0, 0.5f, s); }, alabelstyle(1), GOOD, "2 9 2 1 0 0.5"},
        {"arrow", [](auto& s) { gs_set_arrow(2, true, 1, 2, 3, 4, 2, s); }, arrow(2), GOOD, "1 1 2 3 4 2"},
        {"arrow count 41", [](auto& s) { gs_set_arrow(2, true, 1, 2, 3, 4, 41, s); }, arrow(2), 140017, ""},
        {"arrow 0", [](auto& s) { gs_set_arrow(0, true, 1, 2, 3, 4, 1, s); }, arrow(1), 140017, ""},
        {"arrow style type 5", [](auto& s) { gs_set_arrowstyle(1, 5, 1, 1, 0, 1, 1, 1, s); }, arrowstyle(1), 140017, ""},
        {"arrow style width 0", [](auto& s) { gs_set_arrowstyle(1, 1, 0, 1, 0, 1, 1, 1, s); }, arrowstyle(1), 140021, ""},
    };
    for (const Case& c : cases) {
        // Resetting per case keeps one case's accepted values from becoming the next case's before
        // text.
        gs_reset_for_tests();
        qtest::reset_dialogue();
        // Read before the call, since a refused setter must leave exactly this text.
        const std::string before = c.read();
        // Each setter starts from a good status, so the code after the call is the one the setter
        // set.
        std::int32_t s = STATUS_GOOD;
        c.set(s);
        EXPECT_EQ(s, c.code) << c.what;
        // The stored text is used only when the expected code is good; otherwise the record must
        // match the before text.
        EXPECT_EQ(c.read(), c.code == STATUS_GOOD ? std::string(c.stored) : before) << c.what;
    }
}

// Inquiries and setters that take an entry number or a line count must give the listed code when
// the number is out of range. Each call starts from a good status, and the dialogue is reset after
// it, as after each setter case above.
TEST_F(GsTest, EntryInquiriesCheckTheirNumber)
{
    const struct {
        const char* what;
        std::function<void(std::int32_t&)> call;
        std::int32_t code;
    } cases[] = {
        {"label 0", [](auto& s) { bool d; float x, y; std::string t; int n; gs_inq_alabel(0, d, x, y, t, n, s); }, 140005},
        {"curve line 41", [](auto& s) { int t, c, i; float w; bool cl; gs_inq_curveline(41, t, c, w, cl, i, s); }, 140017},
        {"key label 41", [](auto& s) { std::string l; gs_inq_keylabel(41, l, s); }, 140017},
        {"text lines, max 0", [](auto& s) { int n; std::string l[1]; gs_inq_atext(0, n, l, s); }, 140001},
        {"257 text lines", [](auto& s) { std::vector<std::string> l(257); gs_set_atext(257, l.data(), s); }, 140005},
    };
    for (const auto& c : cases) {
        std::int32_t s = STATUS_GOOD;
        c.call(s);
        EXPECT_EQ(s, c.code) << c.what;
        qtest::reset_dialogue();
    }
}

// Colours are set to 7 first, so the colour fields reading 1 throughout show that
// gs_def_attributes replaced them. The fixture's status is asserted only after these two setup
// calls.
TEST_F(GsTest, DefaultsOfTheEntries)
{
    gs_mset_colours(7, status);
    gs_def_attributes(status);
    ASSERT_EQ(status, STATUS_GOOD);
    // Marker types cycle through 2-13, error box types through 0-2.
    const std::pair<int, const char*> markers[] = {{1, "2 1 1"}, {12, "13 1 1"}, {13, "2 1 1"}, {40, "5 1 1"}};
    // Twelve marker types repeat from entry 1, so entry 40 gets 2 + (40 - 1) % 12 = 5. Error box
    // types repeat in threes, so entry 4 gets (4 - 1) % 3 = 0.
    for (const auto& [n, want] : markers) EXPECT_EQ(curvemarkers(n)(), want) << n;
    const std::pair<int, const char*> boxes[] = {{1, "0 1 1 1"}, {2, "1 1 1 1"}, {3, "2 1 1 1"}, {4, "0 1 1 1"}};
    for (const auto& [n, want] : boxes) EXPECT_EQ(curveerrors(n)(), want) << n;
    EXPECT_EQ(curvestyle(5)(), "1 0 1");
    EXPECT_EQ(curveline(5)(), "1 1 1 0 0");
    EXPECT_EQ(softmarkers(5)(), "1 0 2");
    EXPECT_EQ(arrowstyle(9)(), "1 1 1 0 1 1 1");
    EXPECT_EQ(alabel(9)(), "1 0 0 '' 0");
    // The key corners print with six significant digits, so the expected text carries them rounded
    // as the stream writes them.
    EXPECT_EQ(key(), "0 0.1 0.05 0.607107 0.292893 1");
    EXPECT_EQ(title(), "1 1 1 1 1 0");
    EXPECT_EQ(xnumbers(), "1 1 1 1 1 0 5 2 1 1");
    EXPECT_EQ(haxes(), "1 1 1 0.01 0.005 9");
    EXPECT_EQ(atextstyle(), "1 0.1 0.292893 1 1 1 1 0 1.8");
    EXPECT_TRUE(gs_pixel_labels());
    std::string label;
    gs_inq_keylabel(7, label, status);
    // The default key label carries the entry number, padded as shown: entry 7 reads Curve, three
    // spaces and 7.
    EXPECT_EQ(label, "Curve   7");
    int max = 0;
    gs_inq_maxcurves(max, status);
    // This count of 40 entries is the bound the setter table refuses at 41.
    EXPECT_EQ(max, 40);
}

// Before any view is set, the eight projection words are the pattern for zero angles. After
// gs_set_3dview they follow the rotation and elevation, and the view inquiry returns the arguments
// as given.
TEST_F(GsTest, ViewWordsFollowTheRotationAndElevation)
{
    float w[8];
    gs_inq_3dprojection(w);
    const float unit[8] = {1, 0, 1, 0, 1, 0, 0, 0};
    // These values are exactly the want formula below with rotation and elevation 0: cos 0 = 1 and
    // sin 0 = 0, and each product is 1 or 0, so exact comparison holds.
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(w[i], unit[i]) << i;
    gs_set_3dview(1, 2, 3, 0.5f, 0.25f, 100.0f, -2, -2, 2, 2, 1.5f, status);
    gs_inq_3dprojection(w);
    // The rotation enters negated and the elevation as given. With r = 0.5, the first word is
    // cos(-0.5) ≈ 0.8776 and the second is sin(-0.5) ≈ -0.4794. The last four words are the
    // products of that pair with each elevation term.
    const float cr = std::cos(-0.5f), sr = std::sin(-0.5f), ce = std::cos(0.25f), se = std::sin(0.25f);
    const float want[8] = {cr, sr, ce, se, cr * ce, sr * ce, cr * se, sr * se};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(w[i], want[i], 1e-6f) << i;
    float v1 = 0, v2 = 0, v3 = 0;
    float r = 0, e = 0, d = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, s = 0;
    gs_inq_3dview(v1, v2, v3, r, e, d, x1, y1, x2, y2, s, status);
    // Every argument of the view call reads back unchanged, including the negative window corners.
    EXPECT_EQ(text_of(v1, v2, v3, r, e, d, x1, y1, x2, y2, s), "1 2 3 0.5 0.25 100 -2 -2 2 2 1.5");
}

// gs_mset_font and gs_mset_colours reach the style records down to the last entry, 40, and also
// the vertical fine grid. gs_mset_publication then sets fonts back to 1 and line widths to 2,
// keeping colour 4 from before.
TEST_F(GsTest, ManyRecordsAtOnce)
{
    gs_mset_font(2, status);
    gs_mset_colours(4, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(title(), "1 2 4 1 1 0");
    // The key style holds colour twice, in its second and last fields, and both take 4.
    EXPECT_EQ(keystyle(), "2 4 1 1 0 1 1 4");
    EXPECT_EQ(alabelstyle(40)(), "2 4 1 1 0 0");
    EXPECT_EQ(arrowstyle(40)(), "1 1 4 0 1 1 4");
    EXPECT_EQ(curveline(40)(), "1 4 1 0 0");
    EXPECT_EQ(curvemarkers(40)(), "5 4 1");
    EXPECT_EQ(softmarkers(40)(), "1 0 4");
    EXPECT_EQ(curveerrors(40)(), "0 1 4 1");
    int t = 0, c = 0;
    float w = 0;
    gs_inq_vfinegrid(t, w, c, status);
    EXPECT_EQ(text_of(t, w, c), "3 1 4");

    gs_mset_publication(status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(title(), "1 1 4 1 1 0");
    EXPECT_EQ(haxes(), "1 2 4 0.01 0.005 9");
    EXPECT_EQ(keystyle(), "1 4 1 1 0 1 2 4");
    // Entries 1 and 40 are checked as the first and the last.
    for (int n : {1, 40}) {
        EXPECT_EQ(curveline(n)(), "1 4 2 0 0") << n;
        EXPECT_EQ(softmarkers(n)(), "2 0 4") << n;
        // Only the width is checked. With a single-digit type, line type and colour, the text
        // looks like "0 1 4 2", and everything from index 6 onward is the width.
        EXPECT_EQ(curveerrors(n)().substr(6), "2") << n;
        // The first three characters hold the line type and width, here 1 and 2.
        EXPECT_EQ(arrowstyle(n)().substr(0, 3), "1 2") << n;
        // The first character is the font, back to 1.
        EXPECT_EQ(alabelstyle(n)().substr(0, 1), "1") << n;
    }
}
