// The distortion look-up table: built from shift splines it corrects as
// the spline correction does and keeps the counts; its shifts, clamping
// and fraction bytes; over-loaded pixels; flat-field folding; the table
// file's layout, round trip and damaged files; the sub-menu road.
#include "corrections_fixture.hpp"

#include "ops/corrections/qto_dclut.hpp"

#include "io/io.hpp"

#include <cmath>
#include <numeric>

namespace {

using corrtest::Set;

constexpr int N = 48;

std::vector<float> pixel_axis(int n)
{
    std::vector<float> a(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    return a;
}

// A table of N x N with its arrays.
struct Table {
    // xmax is the row stride of the arrays and stays N. xnum and ynum are the part of the table in
    // use, which some tests shrink to 2 x 2 or 3 x 2.
    int xmax = N, ymax = N, xnum = N, ynum = N;
    // Shifts start at 99 and fraction bytes at 77 so that entries left unwritten are visible. Each
    // pixel owns nine fraction bytes.
    std::vector<std::int8_t> sx = std::vector<std::int8_t>(N * N, 99), sy = sx;
    std::vector<std::uint8_t> f = std::vector<std::uint8_t>(9 * N * N, 77);
    bool defined = false;
    // Maps a 1-based pixel to the first of its nine bytes, with row stride xmax.
    std::uint8_t* bytes(int x, int y) { return f.data() + 9 * ((x - 1) + (y - 1) * xmax); }
    std::int8_t& shift_x(int x, int y) { return sx[static_cast<std::size_t>((x - 1) + (y - 1) * xmax)]; }
    std::int8_t& shift_y(int x, int y) { return sy[static_cast<std::size_t>((x - 1) + (y - 1) * xmax)]; }
    // The view points into these vectors, so a call through it fills this table in place.
    QtoLutView view() { return {xmax, ymax, xnum, ynum, sx.data(), sy.data(), f.data()}; }
};

class Dclut : public corrtest::Fixture {
protected:
    std::vector<float> xaxis = pixel_axis(N), yaxis = pixel_axis(N);
    std::vector<float> data = std::vector<float>(N * N, 0.0f);
    // mdata receives the table correction and sdata the spline correction of the same input; both
    // are pre-filled with -5.
    std::vector<float> mdata = std::vector<float>(N * N, -5.0f), sdata = mdata;
    std::vector<float> mxaxis = std::vector<float>(N, 0.0f), myaxis = mxaxis;
    int mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;

    void SetUp() override
    {
        corrtest::Fixture::SetUp();
        // A smooth blob well inside the image: nothing reaches the border.
        for (int y = 1; y <= N; ++y)
            for (int x = 1; x <= N; ++x) {
                // The blob is centred on (24, 22) and cut off at r² = 150, about 12 pixels. It
                // therefore stays at least 9 pixels from every edge, and the shifts of up to 3
                // pixels below keep all of its intensity on the image.
                const float r2 = static_cast<float>((x - 24) * (x - 24) + (y - 22) * (y - 22));
                at(data, x, y) = r2 < 150.0f ? 1000.0f * std::exp(-r2 / 40.0f) : 0.0f;
            }
    }
    static float& at(std::vector<float>& a, int x, int y)
    {
        return a[static_cast<std::size_t>((x - 1) + (y - 1) * N)];
    }
    void build(const Set& s, Table& t)
    {
        const QtoDataSet image = corrtest::data_set(xaxis.data(), yaxis.data(), data.data(), {1, 1, N, N});
        // Fills the table from the spline set over the whole image and sets t.defined.
        qto_sdlut(corrtest::view(s), {N, N}, image, t.view(), t.defined, status);
    }
    // Runs the table correction of the whole image into mdata at the given over-load level, then
    // reads the output region back.
    void fast(Table& t, float overload = 1.7e38f)
    {
        const QtoDataSet in = corrtest::data_set(xaxis.data(), yaxis.data(), data.data(), {1, 1, N, N});
        QtoDataSet out = corrtest::data_set(mxaxis.data(), myaxis.data(), mdata.data(), {mx1, my1, mx2, my2});
        qto_corr_fast(true, 1.0e-4f, 1.0e-4f, t.view(), {N, N}, in, overload, out, status);
        corrtest::region_of(out, mx1, my1, mx2, my2);
    }
    // Runs the spline correction of the same image into sdata as the reference for fast: a block
    // of -40 rows, no questions, over-load out of reach.
    void slow(const Set& s)
    {
        int rows = -40;
        float overload = 1.7e38f;
        const QtoDataSet in = corrtest::data_set(xaxis.data(), yaxis.data(), data.data(), {1, 1, N, N});
        QtoDataSet out = corrtest::data_set(mxaxis.data(), myaxis.data(), sdata.data(), {mx1, my1, mx2, my2});
        qto_corr_spatial(false, true, corrtest::view(s), {N, N}, in, rows, overload, out, status);
        corrtest::region_of(out, mx1, my1, mx2, my2);
    }
    static double sum(const std::vector<float>& a) { return std::accumulate(a.begin(), a.end(), 0.0); }
};

// A set over 0..N whose shifts vary across the detector: DX + SX (x - N/2)
// pixels in X at X coordinate x and DY + SY (y - N/2) in Y. The 8 x 8-knot
// cubic of shift_set reproduces a straight line exactly when its
// coefficients are the line's values at the knot averages 0, N/3, 2N/3, N
// (coefficients Y index fastest).
Set sloped_set(float dx, float dy, float sx, float sy)
{
    Set s = corrtest::shift_set(static_cast<float>(N), dx, dy);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // The X coefficients depend on i only and the Y ones on j only. For example, with SX
            // 0.04 the X coefficient at i = 0 is DX + 0.04 * (0 - 24) = DX - 0.96.
            const auto k = static_cast<std::size_t>(i * 4 + j);
            s.xd.c[k] = dx + sx * (static_cast<float>(N) * static_cast<float>(i) / 3.0f - N / 2.0f);
            s.yd.c[k] = dy + sy * (static_cast<float>(N) * static_cast<float>(j) / 3.0f - N / 2.0f);
        }
    return s;
}

// The centroid (X, Y) of A, in pixel numbers.
std::pair<double, double> centroid(const std::vector<float>& a)
{
    // Weights pixel numbers by value and divides by the total, so it is only called on images that
    // hold intensity.
    double s = 0.0, sx = 0.0, sy = 0.0;
    for (int y = 1; y <= N; ++y)
        for (int x = 1; x <= N; ++x) {
            const double v = a[static_cast<std::size_t>((x - 1) + (y - 1) * N)];
            s += v;
            sx += v * x;
            sy += v * y;
        }
    return {sx / s, sy / s};
}

// Shifts of whole pixels are exact; fractional shifts, and shifts that
// vary across the detector (where each pixel must take the splines at its
// own corners), agree with the corner-triangle correction to the 1/255
// steps of the table and put the blob in the same place. Every pixel's
// bytes sum to 255 and the counts are kept.
TEST_F(Dclut, FastCorrectionMatchesTheSplineCorrection)
{
    struct Case {
        float dx, dy;
        float slope_x, slope_y; // pixels of shift per pixel
        float tolerance;        // of a pixel, relative to the blob's peak
    };
    // Whole-pixel shifts must match to 1e-5 of the 1000 peak, which is 0.01 counts. Fractional and
    // sloped shifts must match to 5e-3, which is 5 counts.
    for (const Case c : {Case{1.0f, 0.0f, 0.0f, 0.0f, 1.0e-5f}, Case{0.0f, -1.0f, 0.0f, 0.0f, 1.0e-5f},
                         Case{-2.0f, 3.0f, 0.0f, 0.0f, 1.0e-5f}, Case{0.3f, -0.6f, 0.0f, 0.0f, 5.0e-3f},
                         Case{-1.25f, 0.5f, 0.0f, 0.0f, 5.0e-3f}, Case{0.0f, 0.0f, 0.04f, 0.0f, 5.0e-3f},
                         Case{0.2f, 0.0f, 0.0f, -0.03f, 5.0e-3f}, Case{0.0f, 0.4f, -0.02f, 0.03f, 5.0e-3f}}) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy) + ", slopes " + std::to_string(c.slope_x) +
                     ", " + std::to_string(c.slope_y));
        const Set s = sloped_set(c.dx, c.dy, c.slope_x, c.slope_y);
        Table t;
        qtest::TerminalCapture terminal;
        build(s, t);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_TRUE(t.defined);
        for (int y = 1; y <= N; ++y)
            for (int x = 1; x <= N; ++x) {
                const std::uint8_t* b = t.bytes(x, y);
                // Each of the N x N pixels shares out exactly 255 parts, so none keeps the 77
                // fill.
                ASSERT_EQ(std::accumulate(b, b + 9, 0), 255) << x << "," << y;
            }
        // Pixel (10, 10): its lowest corner lies at the shift of its raw
        // lower-left corner (9, 9).
        EXPECT_EQ(t.shift_x(10, 10), static_cast<int>(std::floor(c.dx + c.slope_x * (9.0f - N / 2.0f))));
        EXPECT_EQ(t.shift_y(10, 10), static_cast<int>(std::floor(c.dy + c.slope_y * (9.0f - N / 2.0f))));
        fast(t);
        slow(s);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int i = 0; i < N * N; ++i)
            ASSERT_NEAR(mdata[static_cast<std::size_t>(i)], sdata[static_cast<std::size_t>(i)],
                        1000.0f * c.tolerance)
                << i;
        const auto [fx, fy] = centroid(mdata);
        const auto [sx, sy] = centroid(sdata);
        // The centroids must agree to 0.005 pixel: the 1/255 steps may change single pixels but
        // not where the blob sits.
        EXPECT_NEAR(fx, sx, 0.005);
        EXPECT_NEAR(fy, sy, 0.005);
        // Both corrections must keep the total to 1e-5 of it, since the blob never reaches the
        // border.
        EXPECT_NEAR(sum(mdata), sum(data), 1.0e-5 * sum(data));
        EXPECT_NEAR(sum(sdata), sum(data), 1.0e-5 * sum(data));
        EXPECT_EQ((std::vector<int>{mx1, my1, mx2, my2}), (std::vector<int>{1, 1, N, N}));
    }
}

// No distortion: everything in byte 1 at no shift, the image copied
// exactly, no warning. A shift beyond 127 pixels is clamped and warned.
TEST_F(Dclut, ZeroDistortionCopiesAndLargeShiftsAreClamped)
{
    Table t;
    {
        qtest::TerminalCapture terminal;
        build(corrtest::shift_set(static_cast<float>(N), 0.0f, 0.0f), t);
        EXPECT_FALSE(qtest::has_line(terminal.lines(),
                                     "WARNING: At one or more positions the X-distortion was too "
                                     "large to be"));
        fast(t);
    }
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(mdata, data);
    EXPECT_EQ(mxaxis, xaxis);
    for (int i = 0; i < N * N; ++i) {
        // Every X shift is 0, and the first of each pixel's nine bytes holds all 255 parts.
        ASSERT_EQ(t.sx[static_cast<std::size_t>(i)], 0);
        ASSERT_EQ(t.f[9 * static_cast<std::size_t>(i)], 255);
    }

    qtest::TerminalCapture terminal;
    // A Y shift of -130 does not fit a signed byte and is held to -127. The warning is given for Y
    // only, and X stays 0.
    build(corrtest::shift_set(static_cast<float>(N), 0.0f, -130.0f), t);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(t.shift_y(5, 5), -127);
    EXPECT_EQ(t.shift_x(5, 5), 0);
    EXPECT_TRUE(qtest::has_line(terminal.lines(),
                                "WARNING: At one or more positions the Y-distortion was too large to be"));
    EXPECT_FALSE(qtest::has_line(terminal.lines(),
                                 "WARNING: At one or more positions the X-distortion was too large to be"));
}

// An over-loaded pixel adds its whole value to each window pixel of
// non-zero share; the next pixel is shared normally.
TEST_F(Dclut, OverloadedPixelIsAddedWhole)
{
    Table t;
    qtest::TerminalCapture terminal;
    // A half-pixel X shift splits each pixel between itself and its right neighbour.
    build(corrtest::shift_set(static_cast<float>(N), 0.5f, 0.0f), t);
    std::fill(data.begin(), data.end(), 0.0f);
    at(data, 10, 10) = 500.0f;
    at(data, 20, 10) = 100.0f;
    // At a level of 400 the 500 pixel is over-loaded and the 100 pixel is not. (12, 10) stays 0
    // because the window's share there is 0.
    fast(t, 400.0f);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_FLOAT_EQ(at(mdata, 10, 10), 500.0f);
    EXPECT_FLOAT_EQ(at(mdata, 11, 10), 500.0f);
    EXPECT_FLOAT_EQ(at(mdata, 12, 10), 0.0f);
    // Below the level, the 100 is shared about half to each side, so the two pixels add back to
    // 100.
    EXPECT_NEAR(at(mdata, 20, 10) + at(mdata, 21, 10), 100.0f, 1.0e-3f);
    EXPECT_NEAR(at(mdata, 20, 10), 50.0f, 0.5f);
}

TEST_F(Dclut, FlatFieldFolding)
{
    Table t;
    // Only a 2 x 2 corner is in use, and all shifts are 0. As the results show, byte 1 lands on
    // the pixel itself and byte 2 on the pixel to its right.
    t.xnum = t.ynum = 2;
    std::fill(t.sx.begin(), t.sx.end(), std::int8_t{0});
    std::fill(t.sy.begin(), t.sy.end(), std::int8_t{0});
    std::fill(t.f.begin(), t.f.end(), std::uint8_t{0});
    t.bytes(1, 1)[0] = 200;
    t.bytes(1, 1)[1] = 55;
    t.bytes(2, 1)[0] = 100;
    t.bytes(2, 1)[1] = 155; // its output pixel (3, 1) is outside: kept
    std::vector<float> flat(N * N, 1.0f);
    flat[0] = 2.0f;  // (1, 1)
    flat[1] = 0.5f;  // (2, 1)
    // code starts at 7 so that each outcome shows it was written.
    int code = 7;
    const auto before = t.f;
    // Passing 3 x 2 against the table's 2 x 2 sets code 1 and changes no byte.
    qto_ffdclutc(N, 3, 2, flat.data(), t.xmax, t.xnum, t.ynum, t.sx.data(), t.sy.data(),
                 t.f.data(), code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(t.f, before);
    // Each byte is scaled by the flat value of the pixel it lands on: 200 * 2 = 400, held at 255;
    // 55 * 0.5 = 27.5; 100 * 0.5 = 50.
    qto_ffdclutc(N, 2, 2, flat.data(), t.xmax, t.xnum, t.ynum, t.sx.data(), t.sy.data(),
                 t.f.data(), code);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(t.bytes(1, 1)[0], 255); // 400 held
    EXPECT_EQ(t.bytes(1, 1)[1], 27);  // 27.5 + 0.49999, truncated
    EXPECT_EQ(t.bytes(2, 1)[0], 50);
    EXPECT_EQ(t.bytes(2, 1)[1], 155);
}

// ---- File ----------------------------------------------------------------

// A 3 x 2 table with the coding cases: all in byte 1; byte 5 alone; bytes
// 8 and 9 with byte 1; shifts changing by up to 7.
Table small_table()
{
    Table t;
    t.xnum = 3;
    t.ynum = 2;
    std::fill(t.f.begin(), t.f.end(), std::uint8_t{0});
    t.bytes(1, 1)[0] = 255;
    t.bytes(2, 1)[4] = 255;
    t.bytes(3, 1)[0] = 5;
    // 5 + 100 + 150 = 255.
    t.bytes(3, 1)[7] = 100;
    t.bytes(3, 1)[8] = 150;
    for (int x = 1; x <= 3; ++x) {
        // Row 2 splits 255 between bytes 1 and 4: 101 + 154, 102 + 153 and 103 + 152.
        t.bytes(x, 2)[0] = static_cast<std::uint8_t>(100 + x);
        t.bytes(x, 2)[3] = static_cast<std::uint8_t>(155 - x);
    }
    // Neighbouring shifts differ by exactly 7, the largest step that the file's four-bit step
    // codes can hold.
    const int shifts[2][3] = {{-3, 4, -3}, {4, 11, 4}};
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) {
            t.shift_x(x, y) = static_cast<std::int8_t>(shifts[y - 1][x - 1]);
            t.shift_y(x, y) = static_cast<std::int8_t>(-shifts[y - 1][x - 1]);
        }
    return t;
}

class DclutFile : public Dclut {
protected:
    // The flat field handed to store and filled by load; it stays zero unless a test sets it.
    std::vector<float> flat = std::vector<float>(N * N, 0.0f);
    // code starts at -9 so that a call that never writes it is caught.
    int code = -9;

    // Answers the file name and the flat-field question, then stores. xnumdat and ynumdat are the
    // data size given with the flat field; the defaults of 3 x 2 match small_table.
    void store(Table& t, const std::string& name, bool with_flat, int xnumdat = 3, int ynumdat = 2)
    {
        qtest::Answers input(name + "\n" + (with_flat ? "YES" : "NO") + "\n");
        qtest::TerminalCapture terminal;
        QtoDataSet image;
        image.xnumdat = xnumdat;
        image.ynumdat = ynumdat;
        image.data = flat.data();
        // Pixel sizes 2.5e-5 and 5.0e-5 go into the header, and load checks them back.
        qto_out_dclut(false, "image.tif", 2.5e-5f, 5.0e-5f, t.view(), {N, N}, image, code, status);
        lines = terminal.lines();
    }
    void load(Table& t, const std::string& name, bool& ff)
    {
        float xs = 0, ys = 0;
        qtest::TerminalCapture terminal;
        QtoLutView lut = t.view();
        qto_in2dclut(name, code, xs, ys, lut, {N, N}, flat.data(), t.defined, ff, status);
        // The sizes read arrive in the local view, so they are copied into the table for the
        // checks.
        t.xnum = lut.xnum_lut;
        t.ynum = lut.ynum_lut;
        lines = terminal.lines();
        // Pixel sizes are checked only on success, since a refused file need not set them.
        if (code == 0) {
            EXPECT_EQ(xs, 2.5e-5f);
            EXPECT_EQ(ys, 5.0e-5f);
        }
    }
    std::vector<std::string> lines;
};

TEST_F(DclutFile, LayoutOfTheHeaderAndTheCodedPixels)
{
    Table t = small_table();
    const std::string name = dir.file("t.dclt");
    store(t, name, false);
    ASSERT_EQ(status, STATUS_GOOD);
    ASSERT_EQ(code, 0);
    const std::string bytes = qtest::read_file(name);
    // The header takes 248 bytes and the body follows.
    ASSERT_GE(bytes.size(), 248u);
    // 2.5e-5f is not exact in float, so its nearest value prints as 2.4999999E-05.
    EXPECT_EQ(bytes.substr(0, 75), "DISTORTION CORRECTION LOOK-UP TABLE V02.00\r\n"
                                   "X_PIXEL_SIZE =  2.4999999E-05\r\n");
    EXPECT_EQ(bytes.substr(106, 25), "X_NUMBER =            3\r\n");
    EXPECT_EQ(bytes.substr(192, 56), "FLAT_FIELD_STORED = F\r\n!!! END OF HEADER SECTION !!!\r\n\x04\x1a");
    const std::string body = bytes.substr(248);
    // Shifts: (1, 1) whole, then the steps from the pixel before (the
    // first of a row from the first of the row before).
    EXPECT_EQ(body.substr(0, 2), "\xfd\x03");
    // Steps from small_table: (2, 1) - (1, 1) is 4 - (-3) = 7 in X and -7 in Y, and (3, 1) - (2,
    // 1) is -7 and 7. Then (1, 2) is stepped from (1, 1), and (2, 2) and (3, 2) from their left
    // neighbours.
    const int steps[5][2] = {{7, -7}, {-7, 7}, {7, -7}, {7, -7}, {-7, 7}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(body[static_cast<std::size_t>(2 + i)]),
                  ((steps[i][0] + 7) << 4) | (steps[i][1] + 7))
            << i;
    // Fractions: mask 0; mask 8 and byte 1 (0); mask 0xc0, byte 1, byte 8.
    EXPECT_EQ(body.substr(7, 6), std::string("\x00\x08\x00\xc0\x05\x64", 6));
    // Row 2 takes three bytes a pixel: the mask, byte 1, and byte 4 left to the sum.
    EXPECT_EQ(body.size(), 7u + 6u + 3u * 2u);

    flat[0] = 0.0f;
    flat[1] = 3.0f;
    store(t, name, true);
    ASSERT_EQ(code, 0);
    const std::string with_flat = qtest::read_file(name);
    // With a flat field, an FF_OFFSET line follows at 215, and the header ends at 305, where the
    // flat values begin.
    EXPECT_EQ(with_flat.substr(215, 12), "FF_OFFSET = ");
    EXPECT_EQ(with_flat.substr(272, 33), "!!! END OF HEADER SECTION !!!\r\n\x04\x1a");
    EXPECT_EQ(with_flat.substr(305, 5), std::string("\x00\x00\x00\xff\xff", 5));
}

TEST_F(DclutFile, RoundTripWithAndWithoutFlatField)
{
    for (const bool with_flat : {false, true}) {
        SCOPED_TRACE(with_flat);
        Table t = small_table();
        // The values run from 0.5 to 1.46 in steps of 0.01 and must be read back to within 1e-4.
        for (int i = 0; i < N * N; ++i) flat[static_cast<std::size_t>(i)] = 0.5f + 0.01f * static_cast<float>(i % 97);
        const std::vector<float> flat_written = flat;
        const std::string name = dir.file("round.dclt");
        store(t, name, with_flat);
        ASSERT_EQ(code, 0);
        // The flat field is marked with -1 so that a load without one can be seen to leave it
        // alone.
        std::fill(flat.begin(), flat.end(), -1.0f);
        Table back;
        // ff starts opposite to the expected result, so load must write it.
        bool ff = !with_flat;
        load(back, name, ff);
        ASSERT_EQ(status, STATUS_GOOD);
        ASSERT_EQ(code, 0);
        EXPECT_TRUE(back.defined);
        EXPECT_EQ(ff, with_flat);
        EXPECT_EQ(back.xnum, 3);
        EXPECT_EQ(back.ynum, 2);
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 3; ++x) {
                EXPECT_EQ(back.shift_x(x, y), t.shift_x(x, y));
                EXPECT_EQ(back.shift_y(x, y), t.shift_y(x, y));
                EXPECT_EQ(std::vector<int>(back.bytes(x, y), back.bytes(x, y) + 9),
                          std::vector<int>(t.bytes(x, y), t.bytes(x, y) + 9));
                if (with_flat)
                    EXPECT_NEAR(at(flat, x, y), at(const_cast<std::vector<float>&>(flat_written), x, y), 1.0e-4f);
                else
                    EXPECT_EQ(at(flat, x, y), -1.0f);
            }
    }
}

// A table that the scheme cannot hold is refused and the old file kept.
TEST_F(DclutFile, UnstorableTablesKeepTheOldFile)
{
    const std::string name = dir.file("keep.dclt");
    // The prior content "old" must survive every refusal.
    corrtest::write_file(name, "old");
    struct Case {
        void (*damage)(Table&);
        std::string line;
    };
    // A step of 8 in X or -8 in Y is past the ±7 a four-bit code can hold. Pixel (2, 2) with byte
    // 1 zeroed keeps only its byte 4 of 153.
    const std::vector<Case> cases = {
        {[](Table& t) { t.shift_x(2, 1) = static_cast<std::int8_t>(t.shift_x(1, 1) + 8); },
         "       X-direction shift relative to the previous pixel =      8"},
        {[](Table& t) { t.shift_y(1, 2) = static_cast<std::int8_t>(t.shift_y(1, 1) - 8); },
         "       Y-direction shift relative to the previous pixel =     -8"},
        {[](Table& t) { t.bytes(2, 2)[0] = 0; },
         "ERROR: The sum of the fractions is not 255 at pixel      2     2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Table t = small_table();
        c.damage(t);
        store(t, name, false);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(qtest::has_line(lines, c.line));
        EXPECT_EQ(qtest::read_file(name), "old");
    }
    Table t = small_table();
    // A data size of 4 x 2 against the 3 x 2 table is refused too.
    store(t, name, false, 4, 2);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(qtest::has_line(lines, "ERROR: The defined size of the data is not the same as the size of the"));
    EXPECT_EQ(qtest::read_file(name), "old");
}

// Damaged files are refused with their message; the table's flag stays
// as it was for a refused header and is false after a refused body.
TEST_F(DclutFile, DamagedFilesAreRefused)
{
    Table t = small_table();
    const std::string good_name = dir.file("good.dclt");
    store(t, good_name, false);
    ASSERT_EQ(code, 0);
    const std::string good = qtest::read_file(good_name);
    struct Case {
        std::string bytes;
        std::string line;
        bool header; // refused in the header
        // The xmax of the table to load into; 2 is narrower than the file's 3 columns.
        int xmax = N;
    };
    // Copies the good file and overwrites bytes from an offset, keeping its length.
    auto replaced = [&](std::size_t at, std::string_view with) {
        std::string b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    // Header damage: cut short, a wrong title, a non-number pixel size, a negative X_NUMBER, an
    // overlong Y_NUMBER, a changed digit, a bad terminator. Body damage: one byte short, cut after
    // two body bytes, a step byte 0xff whose halves give steps of 8, and a fraction byte leaving
    // less than 0 for the last share.
    const std::vector<Case> cases = {
        {good.substr(0, 90), "ERROR: Problem in inputting header; wrong format ?", true},
        {replaced(0, "DISTORSION"), "ERROR: This file is not a valid distortion correction LUT file", true},
        {replaced(59, "xyz"), "ERROR: \"X_PIXEL_SIZE\" Corrupted file", true},
        {replaced(117, "          -3"), "ERROR: \"X_NUMBER\" Corrupted file", true},
        {replaced(142, "999999999999"), "ERROR: \"Y_NUMBER\" Corrupted file", true},
        {replaced(189, "2"), "WARNING: Only 1 byte per pixel LUT is available", true},
        {replaced(246, "\x05"), "ERROR: Header terminator corrupted ", true},
        {good, "ERROR: The look-up table is too big for the internal arrays", true, 2},
        {good.substr(0, good.size() - 1), "ERROR: Problem in inputting data; file truncated or corrupted ?", false},
        {good.substr(0, 250), "ERROR: Problem in inputting data; file truncated or corrupted ?", false},
        {replaced(248 + 2, "\xff"), "ERROR: Problem in inputting data; file truncated or corrupted ?", false},
        // Byte 1 of the third pixel raised: the shares left for byte 9 are below 0.
        {replaced(248 + 11, "\xff"), "ERROR: Problem in inputting data; file truncated or corrupted ?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string name = dir.file("bad.dclt");
        corrtest::write_file(name, c.bytes);
        Table back;
        back.xmax = c.xmax;
        // defined starts true, so a header refusal can be seen to leave it set and a body refusal
        // to clear it.
        back.defined = true;
        bool ff = false;
        load(back, name, ff);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(qtest::has_line(lines, c.line));
        EXPECT_EQ(back.defined, c.header);
    }
    Table back;
    bool ff = false;
    // A missing file is refused with a warning that names it.
    load(back, dir.file("missing.dclt"), ff);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(qtest::has_line(lines, "WARNING: Error in opening file: " + dir.file("missing.dclt")));
}

// ---- The sub-menu ------------------------------------------------------------

// A table read with its flat field makes the flat field the current data
// and proposes the fast correction; a build after it fills the whole table.
TEST_F(DclutFile, LoadInTheSubMenuThenBuild)
{
    Table t = small_table();
    // The stored flat field holds 2 and 4 in its first pixels. flat is zeroed below, so the 4 read
    // back must come from the file.
    flat[0] = 2.0f;
    flat[1] = 4.0f;
    const std::string name = dir.file("small.dclt");
    store(t, name, true);
    ASSERT_EQ(code, 0);
    const std::string spline = dir.file("shift.spline");
    corrtest::write_file(spline, corrtest::shift_file_text());

    std::fill(flat.begin(), flat.end(), 0.0f);
    // cur shows the full N x N image over flat. A load with a flat field replaces its size with 3
    // x 2 and replaces its title.
    QtoDataSet cur, mem;
    cur.xnumdat = cur.ynumdat = cur.xendelm = cur.yendelm = N;
    cur.xstrelm = cur.ystrelm = 1;
    cur.title = "image";
    cur.data = flat.data();
    cur.xaxis = xaxis.data();
    cur.yaxis = yaxis.data();
    mem.data = mdata.data();
    mem.xaxis = mxaxis.data();
    mem.yaxis = myaxis.data();
    {
        // Loads the table, leaves the sub-menu and declines the final question. After a load, the
        // sub-menu offers FAST CORRECTION as its default.
        qtest::Answers input("LOAD LOOK-UP TABLE\n" + name + "\nEXIT\nNO\n");
        qtest::TerminalCapture terminal;
        qto_calibration(true, false, "image.tif", N, N, cur, mem, status);
        EXPECT_TRUE(qtest::has_line(terminal.lines(),
                                    "Calibration sub-menu: ENTER COMMAND [FAST CORRECTION]:EXIT"));
    }
    ASSERT_EQ(status, STATUS_GOOD);
    // The sub-menu keeps the table in a state that lasts between calls, so the second call sees
    // the table loaded by the first.
    const QtoCalibrationState& s = qto_calibration_state();
    EXPECT_TRUE(s.dc_lut_defined);
    EXPECT_EQ((std::vector<int>{s.lut.xmax_lut, s.lut.xnum_lut, s.lut.ynum_lut}),
              (std::vector<int>{N, 3, 2}));
    EXPECT_EQ((std::vector<int>{cur.xnumdat, cur.ynumdat, cur.xendelm, cur.yendelm}),
              (std::vector<int>{3, 2, 3, 2}));
    EXPECT_EQ(cur.title, "Inverse Flat-Field Response Image");
    EXPECT_NEAR(flat[1], 4.0f, 1.0e-4f);

    // A build from the spline file fills the whole N x N table, replacing the 3 x 2 one.
    qtest::Answers input("INPUT SPATIAL FUNCTION\n" + spline +
                         "\nLOOK-UP TABLE (SPATIAL DISTORTION)\nEXIT\nNO\n");
    qtest::TerminalCapture terminal;
    qto_calibration(true, false, "image.tif", N, N, cur, mem, status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(s.dc_lut_defined);
    EXPECT_EQ((std::vector<int>{s.lut.xnum_lut, s.lut.ynum_lut}), (std::vector<int>{N, N}));
    // The last pixel's X shift of 1 comes from the spline file written above.
    EXPECT_EQ(s.lut.x_shifts->data()[N * N - 1], 1);
}

TEST(DclutKeyboard, BuildCorrectStoreAndLoadThroughTheProgram)
{
    qtest::TempDir dir;
    const std::string spline = dir.file("shift.spline");
    corrtest::write_file(spline, corrtest::shift_file_text());
    const std::string table = dir.file("shift.dclt");
    qtest::RunOptions options;
    // -dim100x100 sets a 100 x 100 image, so the stored table has X_NUMBER 100.
    options.args = {"-nogr", "-key", "-com", "-data", "-dim100x100"};
    // The script builds, corrects with the empty default answer, and stores without a flat field.
    // It then leaves and comes back to load the stored table and correct again, so two corrections
    // are timed.
    options.input = "CALIBRATION\nFAST CORRECTION\nINPUT SPATIAL FUNCTION\n" + spline +
                    "\nLOOK-UP TABLE (SPATIAL DISTORTION)\nFAST CORRECTION\n\nSTORE LOOK-UP TABLE\n" +
                    table + "\nNO\nEXIT\nNO\nCALIBRATION\nLOAD LOOK-UP TABLE\n" + table +
                    "\nFAST CORRECTION\n\nEXIT\nNO\nEXIT\nYES\n";
    const qtest::RunResult r = qtest::run_qalto(options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0);
    const auto lines = r.lines();
    EXPECT_TRUE(qtest::has_line(lines, "INFO: Starting to create spatial distortion look-up table"));
    EXPECT_TRUE(qtest::has_line(lines, "         \"LOAD LOOK-UP TABLE\""));
    int corrections = 0, notes = 0;
    for (const std::string& line : lines) {
        if (line.find("INFO: CPU Time for correction =") != std::string::npos) ++corrections;
        if (line.find("NOTE: Corrected data is in the \"memory\" array.") != std::string::npos) ++notes;
    }
    EXPECT_EQ(corrections, 2);
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(qtest::read_file(table).substr(106, 23), "X_NUMBER =          100");
    EXPECT_FALSE(qtest::has_line(lines, "WARNING: Not yet implemented"));
}

} // namespace
