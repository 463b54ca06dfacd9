// The small-angle operations on the recording window, clicks and form
// answers read from a replayed macro: the spherical modulation about the
// beam centre, the transforms of a one-row q scan, and the projection of a
// slab onto a line (the re-binning on its own and the whole PROJECTION
// dialogue into the memory).
#include "gs/widgets/widget_fixture.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_diffraction.hpp"

#include <cmath>
#include <numeric>

namespace {

// The operations with their values one by one, as the cases list them.
void spherical_mod(int xmaxdat, int ymaxdat, int xs, int ys, int xe, int ye, float* x_axis, float* y_axis, float xbeam,
                   float ybeam, float* data, std::int32_t& status)
{
    QtoDataSet set;
    set.title = "T";
    set.xlabel = "X";
    set.ylabel = "Y";
    set.zlabel = "Z";
    set.xnumdat = xmaxdat;
    set.ynumdat = ymaxdat;
    set.set_roi({xs, ys, xe, ye});
    set.xaxis = x_axis;
    set.yaxis = y_axis;
    set.data = data;
    QtoGeometry geometry;
    geometry.x_beam_centre = xbeam;
    geometry.y_beam_centre = ybeam;
    qto_spherical_mod(QtoSizes{xmaxdat, ymaxdat}, set, geometry, status);
}

void cal_gisaxs(bool mask_data, int scan_type, float xbeam, float ybeam, float distance, float wavelength,
                float rotation, float tilt, bool flat_plate, int xmaxdat, int ymaxdat, int xe, int ye, float* data,
                const MaskByte* mask, float xps, float yps, const float xr[5], const float yr[5], bool variances_exist,
                float bin_size, int max_bins, int num_bins, int& side, float* axis, float* scan, float* variances,
                float* work, std::int32_t& status)
{
    QtoDataSet set;
    set.set_roi({1, 1, xe, ye});
    set.data = data;
    set.x_pixel_size = xps;
    set.y_pixel_size = yps;
    QtoSlab slab;
    std::copy_n(xr, 5, slab.x);
    std::copy_n(yr, 5, slab.y);
    QtoProjectionOutput out{axis, scan, variances_exist ? variances : nullptr, work, side};
    qto_cal_gisaxs(mask_data, QtoSizes{xmaxdat, ymaxdat}, set, mask,
                   QtoGeometry{xbeam, ybeam, distance, wavelength, rotation, tilt, 0.0f}, slab,
                   QtoProjectionScan{scan_type, flat_plate, bin_size, max_bins, num_bins}, out, status);
    side = out.side;
}

class Saxs : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        qto_saxs_reset_for_tests();
    }
    void TearDown() override
    {
        qto_saxs_reset_for_tests();
        WidgetTest::TearDown();
    }
    // Runs OP with the macro answers LINES; the terminal's text.
    template <class Op>
    std::string run(const std::vector<std::string>& lines, Op op)
    {
        replay(lines);
        clear_logs();
        std::string text;
        {
            qtest::TerminalCapture terminal;
            op();
            text = terminal.text();
        }
        std::int32_t ok = STATUS_GOOD;
        io_close_inmacro(ok);
        return text;
    }
    static bool drawn(const std::string& text)
    {
        for (const std::string& l : window())
            if (l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos) return true;
        return false;
    }
    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> l;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            l.push_back(text.substr(start, end - start));
        return l;
    }
    static std::vector<float> axis(int n)
    {
        std::vector<float> a(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
        return a;
    }
};

// ---- SPHERICAL MOD ----------------------------------------------------------------------

// Each pixel of the region is multiplied by |sin(psi - psi0)| about the
// beam centre (3.5, 2.5), the centre of pixel (4, 3); pixels outside the
// region stay. A horizontal meridian zeroes the beam's row, a diagonal one
// its diagonal, and the pixel on the centre takes |sin(psi0)|.
TEST_F(Saxs, SphericalModulationAboutTheClickedMeridian)
{
    constexpr int NX = 8, NY = 6;
    struct Pixel {
        int x, y;
        float factor;
    };
    struct Case {
        const char* name;
        float click_x, click_y;
        const char* angle;
        std::vector<Pixel> expected;
    };
    const float s45 = 0.70710678f, s_atan_half = 0.4472136f; // sin(pi/4), sin(atan(1/2))
    const Case cases[] = {
        {"horizontal",
         7.5f,
         2.5f,
         "Meridian angle (degrees) =      0.00000",
         {{2, 3, 0.0f},
          {4, 3, 0.0f},
          {7, 3, 0.0f},
          {5, 4, s45},
          {4, 5, 1.0f},
          {6, 4, s_atan_half},
          {3, 2, s45},
          {2, 2, s_atan_half}}},
        {"diagonal",
         6.5f,
         5.5f,
         "Meridian angle (degrees) =     45.00000",
         {{4, 3, s45}, {5, 4, 0.0f}, {6, 5, 0.0f}, {2, 1, 0.0f}, {4, 5, s45}, {6, 3, s45}, {6, 4, 0.31622777f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> data(NX * NY), x = axis(NX), y = axis(NY);
        std::iota(data.begin(), data.end(), 1.0f);
        const std::vector<float> before = data;
        status = STATUS_GOOD;
        const std::string out = run({"1", std::to_string(c.click_x), std::to_string(c.click_y)}, [&] {
            spherical_mod(NX, NY, 2, 1, 7, 5, x.data(), y.data(), 3.5f, 2.5f, data.data(), status);
        });
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_TRUE(qtest::has_line(lines(out), c.angle)) << out;
        auto at = [&](const std::vector<float>& a, int i, int j) {
            return a[static_cast<std::size_t>((j - 1) * NX + i - 1)];
        };
        for (const Pixel& p : c.expected)
            EXPECT_NEAR(at(data, p.x, p.y), p.factor * at(before, p.x, p.y), 1.0e-5f * at(before, p.x, p.y))
                << p.x << "," << p.y;
        // Outside the region (columns 1 and 8, row 6) nothing changes.
        for (int j = 1; j <= NY; ++j)
            for (int i = 1; i <= NX; ++i)
                if (i == 1 || i == NX || j == NY) {
                    EXPECT_EQ(at(data, i, j), at(before, i, j)) << i << "," << j;
                }
    }
}

// A click on the beam centre warns; a user escape and an input finished
// without a click change nothing either; all leave the status good.
TEST_F(Saxs, SphericalModulationWithoutAMeridianChangesNothing)
{
    constexpr int N = 6;
    struct Case {
        const char* name;
        std::vector<std::string> macro;
        bool warned;
    };
    const Case cases[] = {
        {"on the centre", {"1", "3.0", "3.0"}, true},
        {"escape", {"\\\\"}, false},
        {"no click", {"0"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> data(N * N, 5.0f), x = axis(N), y = axis(N);
        status = STATUS_GOOD;
        const std::string out =
            run(c.macro, [&] { spherical_mod(N, N, 1, 1, N, N, x.data(), y.data(), 3.0f, 3.0f, data.data(), status); });
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(data, std::vector<float>(N * N, 5.0f));
        EXPECT_EQ(out.find("Meridian point must not be on beam centre") != std::string::npos || drawn("Meridian point"),
                  c.warned)
            << out;
    }
}

// ---- 1-D TRANSFORMS -----------------------------------------------------------------------

// Row 2, columns 2..6 of a 7 by 3 array is the scan; q = 0.5, 2, -1, 0, 10
// and I = 4, 3, 5, 0, -2 there. Everything outside stays.
TEST_F(Saxs, OneDimensionalTransformsOfAQScan)
{
    constexpr int NX = 7, NY = 3;
    struct Case {
        const char* name;
        std::vector<std::string> form;
        std::vector<float> intensities, q;
    };
    const Case cases[] = {
        {"I^2 q against q^2",
         {"Coeff. a", "2", "Coeff. b", "1", "Coeff. c", "2", "O.K."},
         {8.0f, 18.0f, -25.0f, 0.0f, 40.0f},
         {0.25f, 4.0f, 1.0f, 0.0f, 100.0f}},
        {"log(I q^2) against log q",
         {"Coeff. b", "2", "LOG I", "YES", "LOG X", "YES", "O.K."},
         {0.0f, 1.0791812f, 0.69897f, -30.0f, -30.0f},
         {-0.30103f, 0.30103f, 0.0f, -10.0f, 1.0f}},
        // A negative q to an odd power has no logarithm.
        {"log(I q) against q^3",
         {"Coeff. b", "1", "LOG I", "YES", "Coeff. c", "3", "O.K."},
         {0.30103f, 0.7781513f, -30.0f, -30.0f, -30.0f},
         {0.125f, 8.0f, -1.0f, 0.0f, 1000.0f}},
        {"unchanged", {"O.K."}, {4.0f, 3.0f, 5.0f, 0.0f, -2.0f}, {0.5f, 2.0f, -1.0f, 0.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qto_saxs_reset_for_tests();
        std::vector<float> data(NX * NY, 7.0f), q = {9.0f, 0.5f, 2.0f, -1.0f, 0.0f, 10.0f, 9.0f}, y = axis(NY);
        const float row[] = {4.0f, 3.0f, 5.0f, 0.0f, -2.0f};
        for (int i = 0; i < 5; ++i) data[static_cast<std::size_t>(NX + 1 + i)] = row[i];
        std::vector<float> expected = data, expected_q = q;
        for (int i = 0; i < 5; ++i) {
            expected[static_cast<std::size_t>(NX + 1 + i)] = c.intensities[static_cast<std::size_t>(i)];
            expected_q[static_cast<std::size_t>(1 + i)] = c.q[static_cast<std::size_t>(i)];
        }
        status = STATUS_GOOD;
        const std::string out =
            run(c.form, [&] { qto_1dtransforms(NX, NY, 2, 2, 6, 2, q.data(), y.data(), data.data(), status); });
        EXPECT_EQ(status, STATUS_GOOD) << out;
        for (std::size_t k = 0; k < data.size(); ++k) EXPECT_NEAR(data[k], expected[k], 1.0e-5f) << k;
        for (std::size_t k = 0; k < q.size(); ++k) EXPECT_NEAR(q[k], expected_q[k], 1.0e-5f) << k;
    }
}

// A region of two rows is refused with a warning before any form; CANCEL
// of the form gives the user escape; neither changes anything.
TEST_F(Saxs, OneDimensionalTransformsRefuseTwoRowsAndCancel)
{
    constexpr int N = 4;
    struct Case {
        const char* name;
        int yendelm;
        std::vector<std::string> macro;
        std::int32_t status;
        bool warned;
    };
    const Case cases[] = {
        {"two rows", 2, {"Coeff. a", "2", "O.K."}, STATUS_GOOD, true},
        {"cancel", 1, {"Coeff. a", "2", "CANCEL"}, STATUS_ESCAPE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> data(N * N, 3.0f), q = axis(N), y = axis(N);
        status = STATUS_GOOD;
        const std::string out =
            run(c.macro, [&] { qto_1dtransforms(N, N, 1, 1, N, c.yendelm, q.data(), y.data(), data.data(), status); });
        EXPECT_EQ(status, c.status) << out;
        EXPECT_EQ(data, std::vector<float>(N * N, 3.0f));
        EXPECT_EQ(q, axis(N));
        EXPECT_EQ(out.find("THE DATA IS NOT 1-D !") != std::string::npos || drawn("THE DATA IS NOT 1-D !"), c.warned);
    }
}

// ---- Slab projection ------------------------------------------------------------------------

// A 60 by 20 image of 100-micron pixels, the beam centre at the pixel
// corner (30, 10); the slab runs from X = 10 to 50 and Y = 8 to 12 along a
// horizontal line, so rows 9..12 and the pixels whose centres lie inside,
// columns 11..50, take part. With 60 bins of one pixel, bin j is centred
// where pixel j is: each pixel is spread over +-1 pixel, giving 1/4, 1/2
// and 1/4 to bins j - 1, j and j + 1.
class Slab : public Saxs {
protected:
    static constexpr int NX = 60, NY = 20, N = 60;
    static constexpr float PIXEL = 1.0e-4f;

    void SetUp() override
    {
        Saxs::SetUp();
        data.assign(NX * NY, 0.0f);
        mask.assign(NX * NY, 0);
        scan_axis.assign(NX, -3.0f);
        scan.assign(NX, -3.0f);
        variances.assign(NX, -3.0f);
        work.assign(NX, -3.0f);
    }
    float& at(int i, int j) { return data[static_cast<std::size_t>((j - 1) * NX + i - 1)]; }
    // Every pixel of column I set to VALUE.
    void column(int i, float value)
    {
        for (int j = 1; j <= NY; ++j) at(i, j) = value;
    }
    void rebin(int scan_type, float bin_size, bool mask_data = true, bool flat_plate = false, float tilt = 0.0f,
               float rotation = 0.0f, int bins = N)
    {
        const float xr[5] = {10.0f, 50.0f, 50.0f, 10.0f, 10.0f}, yr[5] = {8.0f, 8.0f, 12.0f, 12.0f, 8.0f};
        int side = -9;
        status = STATUS_GOOD;
        cal_gisaxs(mask_data, scan_type, 30.0f, 10.0f, distance, 1.0e-10f, rotation, tilt, flat_plate, NX, NY, NX, NY,
                   data.data(), mask.data(), PIXEL, PIXEL, xr, yr, true, bin_size, NX, bins, side, scan_axis.data(),
                   scan.data(), variances.data(), work.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    // The value-weighted mean axis position of the scan.
    float centroid() const
    {
        double sum = 0.0, weighted = 0.0;
        for (int j = 0; j < N; ++j) {
            sum += scan[static_cast<std::size_t>(j)];
            weighted += static_cast<double>(scan[static_cast<std::size_t>(j)]) * scan_axis[static_cast<std::size_t>(j)];
        }
        return static_cast<float>(weighted / sum);
    }

    float distance = 0.1f;
    std::vector<float> data, scan_axis, scan, variances, work;
    std::vector<MaskByte> mask;
};

// A ramp of value X in column X, radial bins of one pixel: the inner bins
// give back the ramp, the ends the means of the pixels that reach them,
// bins nothing reaches stay 0.0; the axis holds bin centres in mm. A
// masked spike is left out, unmasked it shows.
TEST_F(Slab, RadialScanOfARampWithAMaskedSpike)
{
    for (int i = 1; i <= NX; ++i) column(i, static_cast<float>(i));
    column(15, 1000.0f);
    for (int j = 1; j <= NY; ++j) mask[static_cast<std::size_t>((j - 1) * NX + 14)] = 1;
    rebin(QTO_SCAN_RADIAL, PIXEL);
    for (int j = 1; j <= N; ++j) {
        float expected = static_cast<float>(j);
        if (j <= 9 || j >= 52) expected = 0.0f;
        if (j == 10) expected = 11.0f;
        if (j == 11) expected = 34.0f / 3.0f;
        if (j == 50) expected = (0.25f * 49.0f + 0.5f * 50.0f) / 0.75f;
        if (j == 51) expected = 50.0f;
        if (j == 14) expected = (0.25f * 13.0f + 0.5f * 14.0f) / 0.75f;
        if (j == 16) expected = (0.5f * 16.0f + 0.25f * 17.0f) / 0.75f;
        EXPECT_NEAR(scan[static_cast<std::size_t>(j - 1)], expected, 1.0e-4f) << j;
        EXPECT_NEAR(scan_axis[static_cast<std::size_t>(j - 1)], (j - 30.5f) * 0.1f, 1.0e-5f) << j;
    }
    // The weighted mean of the squares goes with the variances.
    EXPECT_NEAR(variances[11], 0.25f * 121.0f + 0.5f * 144.0f + 0.25f * 169.0f, 1.0e-3f);
    EXPECT_NEAR(work[11], 4.0f, 1.0e-6f);

    rebin(QTO_SCAN_RADIAL, PIXEL, false);
    EXPECT_NEAR(scan[14], 0.25f * 14.0f + 0.5f * 1000.0f + 0.25f * 16.0f, 1.0e-3f);
    EXPECT_NEAR(scan[13], 0.25f * 13.0f + 0.5f * 14.0f + 0.25f * 1000.0f, 1.0e-3f);
}

// A bright column 9.5 pixels right of the centre (column 40) and one 9.5
// pixels left (column 21) land where their pixel centres lie in each
// unit: radial mm, 2-theta degrees, q in inverse nanometres, d in
// Angstroms (negative on the left), within a fraction of a bin (d, being
// 1/r, is skewed towards the larger values by the uneven coverage).
TEST_F(Slab, EveryScanTypePlacesAColumnAtItsPosition)
{
    const double d = distance, lambda = 1.0e-10;
    const double r = 9.5 * PIXEL; // column 40's centre from the beam
    const double two_theta = std::atan2(r, d);
    const float q = static_cast<float>(12.56637 / (lambda * 1.0e9) * std::sin(two_theta / 2.0));
    const float spacing = static_cast<float>(lambda * 1.0e10 / (2.0 * std::sin(two_theta / 2.0)));
    const float pixel_angle = static_cast<float>(std::atan2(PIXEL, d));
    struct Case {
        const char* name;
        int type;
        float bin_size, position, tolerance;
    };
    const float q_bin = static_cast<float>(12.56637 / (lambda * 1.0e9) * std::sin(pixel_angle / 2.0));
    const float degrees = pixel_angle * 180.0f / 3.1415925f;
    const Case cases[] = {
        {"radial", QTO_SCAN_RADIAL, PIXEL, static_cast<float>(r * 1000.0), 0.1f / 4.0f},
        {"2-theta", QTO_SCAN_2THETA, degrees, static_cast<float>(two_theta * 180.0 / 3.1415925), degrees / 4.0f},
        {"q", QTO_SCAN_Q, q_bin, q, q_bin / 4.0f},
        {"d", QTO_SCAN_D, 10.0f, spacing, 10.0f / 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int side : {1, -1}) {
            std::fill(data.begin(), data.end(), 0.0f);
            column(side > 0 ? 40 : 21, 1.0f);
            rebin(c.type, c.bin_size);
            EXPECT_NEAR(centroid(), side * c.position, c.tolerance) << side;
        }
    }
}

// The 1/cos^3 correction of a flat plate multiplies each bin of a radial,
// 2-theta or q scan by the factor of its own angle, not a d-spacing scan;
// a tilt along the line moves a column to D r cos t / (r sin t + D), a
// tilt across it leaves it.
TEST_F(Slab, FlatPlateCorrectionAndTiltAlongTheLine)
{
    distance = 0.01f;
    std::fill(data.begin(), data.end(), 1.0f);
    rebin(QTO_SCAN_RADIAL, PIXEL, true, true);
    for (int j : {20, 30, 40, 45}) {
        const double t = (j - 30.5) * 1.0e-4 / 0.01;
        EXPECT_NEAR(scan[static_cast<std::size_t>(j - 1)], std::pow(1.0 + t * t, 1.5), 1.0e-5) << j;
    }
    rebin(QTO_SCAN_D, 5.0f, true, true);
    for (int j = 1; j <= N; ++j)
        if (work[static_cast<std::size_t>(j - 1)] > 0.0f) {
            EXPECT_NEAR(scan[static_cast<std::size_t>(j - 1)], 1.0f, 1.0e-5f) << j;
        }

    std::fill(data.begin(), data.end(), 0.0f);
    column(40, 1.0f);
    const double r = 9.5e-4, tilt = 0.3;
    const double moved = r * 0.01 * std::cos(tilt) / (r * std::sin(tilt) + 0.01);
    rebin(QTO_SCAN_RADIAL, PIXEL, true, false, 0.3f, 0.0f);
    EXPECT_NEAR(centroid(), moved * 1000.0, 0.03);
    rebin(QTO_SCAN_RADIAL, PIXEL, true, false, 0.3f, 1.5707963f);
    EXPECT_NEAR(centroid(), r * 1000.0, 0.03);
}

// The bins asked for must fit the output; the sizes must be positive.
TEST_F(Slab, BadSizesWriteNothing)
{
    const float xr[5] = {10.0f, 50.0f, 50.0f, 10.0f, 10.0f}, yr[5] = {8.0f, 8.0f, 12.0f, 12.0f, 8.0f};
    struct Case {
        int xmaxdat, ymaxdat, max_bins, bins;
        std::int32_t code;
    };
    for (const Case& c : {Case{0, NY, NX, 10, 20001}, Case{NX, 0, NX, 10, 20002}, Case{NX, NY, 0, 10, 20001},
                          Case{NX, NY, NX, NX + 1, 20003}, Case{NX, NY, NX, 0, 20003}}) {
        int side = 0;
        status = STATUS_GOOD;
        cal_gisaxs(true, QTO_SCAN_RADIAL, 30.0f, 10.0f, 0.1f, 1.0e-10f, 0.0f, 0.0f, false, c.xmaxdat, c.ymaxdat, NX, NY,
                   data.data(), mask.data(), PIXEL, PIXEL, xr, yr, true, PIXEL, c.max_bins, c.bins, side,
                   scan_axis.data(), scan.data(), variances.data(), work.data(), status);
        EXPECT_EQ(status, c.code);
        EXPECT_EQ(scan, std::vector<float>(NX, -3.0f));
    }
}

// PROJECTION as a whole: a click on the line's end (its start mirrored
// through the beam centre), two clicks across it, YES, the geometry form
// and the two control forms; the scan lands in row 1 of the memory with its
// descriptors, summation multiplies it by the slab's width in pixels, and
// the choices are kept under their keys. CANCEL of a form leaves the memory.
TEST_F(Slab, ProjectionDialogueFillsTheMemory)
{
    for (int i = 1; i <= NX; ++i) column(i, static_cast<float>(i));
    std::vector<float> x = axis(NX), y = axis(NY), mdata(NX * NY, -3.0f), mvars(NX * NY, -3.0f), mx(NX, -3.0f),
                       my(NY, -3.0f);
    QtoDataSet current, memory;
    current.xnumdat = current.xendelm = NX;
    current.ynumdat = current.yendelm = NY;
    current.xstrelm = current.ystrelm = 1;
    current.title = "Slab  ";
    current.data = data.data();
    current.xaxis = x.data();
    current.yaxis = y.data();
    current.x_pixel_size = current.y_pixel_size = PIXEL;
    memory.data = mdata.data();
    memory.variances = mvars.data();
    memory.xaxis = mx.data();
    memory.yaxis = my.data();
    memory.ylabel = "kept";
    const std::vector<std::string> clicks = {"1", "50.0", "10.0", "2", "20.0", "8.0", "20.0", "12.0", "YES"};
    auto answers = [&](std::vector<std::string> forms) {
        std::vector<std::string> all = clicks;
        all.push_back("O.K."); // the geometry as it stands
        all.insert(all.end(), forms.begin(), forms.end());
        return all;
    };
    QtoGeometry geometry{30.0f, 10.0f, 0.1f, 1.0e-10f, 0.0f, 0.0f, 0.0f};
    auto project = [&] {
        qto_gui_projection(true, QtoSizes{NX, NY}, current, true, mask.data(), geometry, memory, status);
    };

    // CANCEL of the bin form: nothing reaches the memory.
    status = STATUS_GOOD;
    std::string out = run(answers({"SCAN TYPE", "RADIAL", "GEOM. CORR.", "NO", "O.K.", "CANCEL"}), project);
    EXPECT_EQ(status, STATUS_ESCAPE) << out;
    EXPECT_EQ(mdata, std::vector<float>(NX * NY, -3.0f));
    EXPECT_FALSE(memory.defined);
    // The first form's choices were stored at once.
    int retstat = 0, type = -1;
    bool flag = true;
    std::int32_t s = STATUS_GOOD;
    io_inq_ikeyvalue("SCAN_TYPE", type, retstat, s);
    EXPECT_EQ(type, QTO_SCAN_RADIAL);
    io_inq_lkeyvalue("GEOMETRICAL_CORRECTION", flag, retstat, s);
    EXPECT_FALSE(flag);

    // The bins offered: 40 pixels along the line, plus 2: 42 of one pixel
    // (100 microns); taken as offered, bin 22 is at the beam.
    status = STATUS_GOOD;
    out = run(answers({"O.K.", "O.K."}), project);
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_TRUE(memory.defined);
    EXPECT_EQ(std::vector<int>(
                  {memory.xnumdat, memory.ynumdat, memory.xstrelm, memory.ystrelm, memory.xendelm, memory.yendelm}),
              std::vector<int>({42, 1, 1, 1, 42, 1}));
    EXPECT_EQ(memory.title, "Slab: Distance Projection");
    EXPECT_EQ(memory.xlabel, "Distance (mm)");
    EXPECT_EQ(memory.ylabel, "kept");
    // Bin 21 + j holds pixel 30 + j (the ramp), its axis (j - 0.5) 0.1 mm.
    for (int j = -15; j <= 15; ++j) {
        EXPECT_NEAR(mdata[static_cast<std::size_t>(20 + j)], 30.0f + j, 1.0e-3f) << j;
        EXPECT_NEAR(mx[static_cast<std::size_t>(20 + j)], (j - 0.5f) * 0.1f, 1.0e-4f) << j;
    }
    EXPECT_EQ(mdata[static_cast<std::size_t>(NX)], -3.0f); // row 2 untouched

    // Summation: the values times the slab's width, 4 pixels; the variances
    // times 16.
    const float value = mdata[20], square = mvars[20];
    status = STATUS_GOOD;
    out = run(answers({"SUMMATION", "YES", "O.K.", "O.K."}), project);
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_NEAR(mdata[20], 4.0f * value, 1.0e-3f);
    EXPECT_NEAR(mvars[20], 16.0f * square, 1.0e-1f);
    io_inq_lkeyvalue("SCAN_SUMMATION", flag, retstat, s);
    EXPECT_TRUE(flag);
}

} // namespace
