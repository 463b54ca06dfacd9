// Fast Fourier transforms: the 1-D and 2-D packed layouts against a direct
// transform, round trips, the twiddle table, the autocorrelation against a
// direct circular sum, and the argument checks.
#include "ma/ma.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using cplx = std::complex<double>;

// Trailing spaces are trimmed here as in the other test files.
std::string position()
{
    std::string p = st_position();
    p.erase(p.find_last_not_of(' ') + 1);
    return p;
}

// Deterministic values in -1 .. 1.
std::vector<float> pattern(std::size_t n, unsigned seed)
{
    std::vector<float> v(n);
    // Runs a 32-bit linear congruential sequence from a scrambled seed. The top 24 bits of each
    // state divided by 2^23 lie in 0..2, then are shifted to -1..1. The same seed always gives the
    // same values, so each size gets fixed data of its own.
    std::uint32_t s = seed * 2654435761u + 12345u;
    for (auto& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

// F(kx, ky) with the positive kernel, in double precision.
cplx direct_2d(const std::vector<float>& a, int xmax, int nx, int ny, int kx, int ky)
{
    cplx sum = 0.0;
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            const double angle = 2.0 * M_PI * (static_cast<double>(kx) * x / nx + static_cast<double>(ky) * y / ny);
            sum += static_cast<double>(a[static_cast<std::size_t>(x + y * xmax)]) * std::polar(1.0, angle);
        }
    return sum;
}

// The packed layout expected for the region, built from the direct
// transform: element (x, y) (1-based) of an XMAX-wide array.
std::vector<double> expected_packed(const std::vector<float>& a, int xmax, int nx, int ny)
{
    // Starts from a copy of the whole array, so elements outside the region keep their input, as
    // the transform must leave them.
    std::vector<double> e(a.begin(), a.end());
    auto at = [&](int x, int y) -> double& { return e[static_cast<std::size_t>(x - 1 + (y - 1) * xmax)]; };
    // For 0 < kx < NX/2, each frequency's real and imaginary parts go in columns 2kx+1 and 2kx+2
    // of row ky+1. The kx above NX/2 follow by conjugate symmetry of a real input and are not
    // stored.
    for (int ky = 0; ky < ny; ++ky)
        for (int kx = 1; kx < nx / 2; ++kx) {
            const cplx f = direct_2d(a, xmax, nx, ny, kx, ky);
            at(2 * kx + 1, ky + 1) = f.real();
            at(2 * kx + 2, ky + 1) = f.imag();
        }
    // For a single row, column 1 holds F(0) and column 2 holds F(NX/2), both real for real input.
    if (ny == 1) {
        at(1, 1) = direct_2d(a, xmax, nx, 1, 0, 0).real();
        at(2, 1) = direct_2d(a, xmax, nx, 1, nx / 2, 0).real();
        return e;
    }
    // Columns 1 and 2 hold the kx = 0 and kx = NX/2 columns of F. Each is the transform of real
    // data along Y, so it has NY real degrees of freedom. Their four purely real values go in rows
    // 1 and NY/2 + 1.
    at(1, 1) = direct_2d(a, xmax, nx, ny, 0, 0).real();
    at(2, 1) = direct_2d(a, xmax, nx, ny, 0, ny / 2).real();
    at(1, ny / 2 + 1) = direct_2d(a, xmax, nx, ny, nx / 2, 0).real();
    at(2, ny / 2 + 1) = direct_2d(a, xmax, nx, ny, nx / 2, ny / 2).real();
    // For 0 < ky < NY/2, the kx = 0 column fills rows 2..NY/2, and the kx = NX/2 column fills rows
    // NY down to NY/2 + 2. With NY 4, F(0, 1) is in row 2 and F(NX/2, 1) in row 4.
    for (int ky = 1; ky < ny / 2; ++ky) {
        const cplx f0 = direct_2d(a, xmax, nx, ny, 0, ky);
        const cplx fh = direct_2d(a, xmax, nx, ny, nx / 2, ky);
        at(1, ky + 1) = f0.real(), at(2, ky + 1) = f0.imag();
        at(1, ny + 1 - ky) = fh.real(), at(2, ny + 1 - ky) = fh.imag();
    }
    return e;
}

// Array size XMAX by YMAX, and the region NX by NY transformed in its corner.
struct Size2 {
    int xmax, ymax, nx, ny;
};

// ---- 2-D transforms -----------------------------------------------------------------

TEST(Fft2d, PackedLayoutMatchesDirectTransform)
{
    // Covers square and oblong regions, a 64 by 32 region in a 70 by 35 array, two-wide and
    // two-high regions, and single rows.
    const Size2 sizes[] = {{8, 16, 8, 16}, {64, 32, 64, 32}, {70, 35, 64, 32}, {2, 4, 2, 4}, {4, 2, 4, 2},
                           {16, 1, 16, 1},  {2, 1, 2, 1},    {4, 64, 4, 64},   {32, 8, 32, 8}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.xmax << "x" << s.ymax << " region " << s.nx << "x" << s.ny);
        auto a = pattern(static_cast<std::size_t>(s.xmax) * s.ymax, s.nx + 7 * s.ny);
        const auto expected = expected_packed(a, s.xmax, s.nx, s.ny);
        std::vector<float> ex(2 * s.nx), ey(2 * s.ny);
        int first = 0;
        std::int32_t status = STATUS_GOOD;
        // NROWS = NY, so every row is analysed; FIRST starts at 0 and must come back as 1.
        ma_2dfrfft(s.xmax, s.ymax, s.nx, s.ny, s.ny, true, first, ex.data(), ey.data(), a.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(first, 1);
        // The tolerance grows with NX·NY, the number of terms summed for each frequency.
        const double tolerance = 2e-5 * s.nx * s.ny;
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR(a[i], expected[i], tolerance) << "element " << i % s.xmax + 1 << "," << i / s.xmax + 1;
    }
}

TEST(Fft2d, RoundTripReturnsRegionAndLeavesTheRestAlone)
{
    const Size2 sizes[] = {{8, 16, 8, 16}, {64, 32, 64, 32}, {40, 20, 32, 16}, {256, 2, 256, 2}, {2, 128, 2, 128},
                           {16, 1, 16, 1}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.xmax << "x" << s.ymax << " region " << s.nx << "x" << s.ny);
        const auto original = pattern(static_cast<std::size_t>(s.xmax) * s.ymax, 3 * s.nx + s.ny);
        auto a = original;
        std::vector<float> ex(2 * s.nx), ey(2 * s.ny);
        int first = 0;
        std::int32_t status = STATUS_GOOD;
        ma_2dfrfft(s.xmax, s.ymax, s.nx, s.ny, s.ny, true, first, ex.data(), ey.data(), a.data(), status);
        // The 2-D pair returns the data to within 1e-5 with no NX·NY factor, unlike the 1-D pair
        // below. Points outside the region must match exactly.
        ma_2dihfft(s.xmax, s.ymax, s.nx, s.ny, true, first, ex.data(), ey.data(), a.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int y = 1; y <= s.ymax; ++y)
            for (int x = 1; x <= s.xmax; ++x) {
                const auto i = static_cast<std::size_t>(x - 1 + (y - 1) * s.xmax);
                if (x <= s.nx && y <= s.ny)
                    ASSERT_NEAR(a[i], original[i], 1e-5) << x << "," << y;
                else
                    ASSERT_EQ(a[i], original[i]) << "outside the region at " << x << "," << y;
            }
    }
}

TEST(Fft2d, InverseFillsItsOwnTablesWhenFirstIsZero)
{
    // A spectrum made with one pair of tables, inverted by a call that
    // fills fresh tables itself.
    const int nx = 16, ny = 32;
    const auto original = pattern(nx * ny, 5);
    auto a = original;
    // EX2 and EY2 start at 9, so with FIRST2 of 0 the inverse must fill them itself, and EX2 must
    // then match EX.
    std::vector<float> ex(2 * nx), ey(2 * ny), ex2(2 * nx, 9.0f), ey2(2 * ny, 9.0f);
    int first = 0;
    std::int32_t status = STATUS_GOOD;
    ma_2dfrfft(nx, ny, nx, ny, ny, true, first, ex.data(), ey.data(), a.data(), status);
    int first2 = 0;
    ma_2dihfft(nx, ny, nx, ny, false, first2, ex2.data(), ey2.data(), a.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(first2, 1);
    for (int i = 0; i < nx * ny; ++i) ASSERT_NEAR(a[i], original[i], 1e-5);
    for (int i = 0; i < 2 * nx; ++i) EXPECT_NEAR(ex2[i], ex[i], 1e-6);
}

TEST(Fft2d, ConstantRegionAndCentredDelta)
{
    const int nx = 8, ny = 4;
    std::vector<float> a(nx * ny, 2.5f), ex(2 * nx), ey(2 * ny);
    int first = 0;
    std::int32_t status = STATUS_GOOD;
    ma_2dfrfft(nx, ny, nx, ny, ny, true, first, ex.data(), ey.data(), a.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    // A constant region puts everything in the zero frequency: 2.5 · 8 · 4 = 80 in element 1 and
    // about 0 elsewhere.
    EXPECT_NEAR(a[0], 2.5f * nx * ny, 1e-4);
    for (int i = 1; i < nx * ny; ++i) EXPECT_NEAR(a[i], 0.0f, 1e-5) << i;

    // A delta at (x0, y0) (0-based) transforms to exp(+2 pi i (kx x0/NX + ky y0/NY)).
    std::vector<float> d(nx * ny, 0.0f);
    // The delta sits at 0-based (3, 2), element 3 + 2·8 = 19.
    d[3 + 2 * nx] = 1.0f;
    const auto expected = expected_packed(d, nx, nx, ny);
    first = 0;
    ma_2dfrfft(nx, ny, nx, ny, ny, true, first, ex.data(), ey.data(), d.data(), status);
    for (int i = 0; i < nx * ny; ++i) EXPECT_NEAR(d[i], expected[i], 1e-5) << i;
}

TEST(Fft2d, RowsBeyondNrowsAreTakenAsTransformed)
{
    // Rows analysed beforehand by the 1-D analysis, then NROWS 0: the same
    // result as the whole forward transform.
    const int nx = 16, ny = 8;
    const auto original = pattern(nx * ny, 11);
    std::vector<float> ex(2 * nx), ey(2 * ny), whole = original, split = original;
    int first = 0;
    std::int32_t status = STATUS_GOOD;
    ma_2dfrfft(nx, ny, nx, ny, ny, true, first, ex.data(), ey.data(), whole.data(), status);
    // The tables in EX were filled by the whole transform just above, so this row-by-row 1-D
    // analysis must come after it. ma_ffa8 gets NX as both array length and point count, and 2·NX
    // as the table length.
    for (int y = 0; y < ny; ++y) ma_ffa8(nx, nx, 2 * nx, ex.data(), true, split.data() + y * nx, status);
    ma_2dfrfft(nx, ny, nx, ny, 0, true, first, ex.data(), ey.data(), split.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    for (int i = 0; i < nx * ny; ++i) EXPECT_NEAR(split[i], whole[i], 1e-5) << i;

    // With NY = 1 only the rows are analysed, and FIRST is still set.
    std::vector<float> row = pattern(nx, 4), copy = row;
    first = 0;
    // NY 1 must match a single ma_ffa8 of the row to within float rounding.
    ma_2dfrfft(nx, 1, nx, 1, 1, true, first, ex.data(), ey.data(), row.data(), status);
    EXPECT_EQ(first, 1);
    ma_ffa8(nx, nx, 2 * nx, ex.data(), true, copy.data(), status);
    for (int i = 0; i < nx; ++i) EXPECT_FLOAT_EQ(row[i], copy[i]);
}

// ---- 1-D transforms -----------------------------------------------------------------

TEST(Fft1d, AnalysisAndSynthesisAgainstDirectTransform)
{
    // Powers of two from 1 to 2048. Each array has three spare elements beyond N, and the table is
    // 2N + 2 floats, more than the 2N it is filled to.
    for (const int n : {1, 2, 4, 8, 16, 32, 64, 128, 512, 2048}) {
        SCOPED_TRACE(n);
        const auto x = pattern(n + 3, n);
        auto b = x; // three spare elements stay untouched
        std::vector<float> table(2 * n + 2);
        std::int32_t status = STATUS_GOOD;
        // Passes the table length, 2N entries to fill, and 16 as its interval argument.
        ma_expnt(2 * n + 2, 2 * n, 16, table.data(), status);
        ma_ffa8(n + 3, n, 2 * n + 2, table.data(), true, b.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        const auto e = expected_packed(x, n + 3, n, 1);
        const double tolerance = 1e-5 * n + 1e-6;
        // With N 1 there is nothing to transform, so the one value stays as it was.
        if (n >= 2) {
            for (int i = 0; i < n; ++i) ASSERT_NEAR(b[i], e[i], tolerance) << i;
        } else {
            EXPECT_EQ(b[0], x[0]);
        }
        for (int i = n; i < n + 3; ++i) EXPECT_EQ(b[i], x[i]);
        ma_ffs8(n + 3, n, 2 * n + 2, table.data(), true, b.data(), status);
        // Synthesis after analysis gives N times the input, because the 1-D pair does not divide
        // by N.
        for (int i = 0; i < n; ++i) ASSERT_NEAR(b[i], n * x[i], tolerance) << i;
    }
}

TEST(Fft1d, FourPointsExactly)
{
    std::vector<float> b = {1.0f, 2.0f, 4.0f, 8.0f}, table(8);
    std::int32_t status = STATUS_GOOD;
    ma_expnt(8, 8, 16, table.data(), status);
    ma_ffa8(4, 4, 8, table.data(), true, b.data(), status);
    // Worked: 1 + 2 + 4 + 8 = 15, and the alternating sum 1 - 2 + 4 - 8 = -5. With the positive
    // kernel, F(1) = 1 + 2i - 4 - 8i = -3 - 6i. The packing is zero frequency, NX/2, then the real
    // and imaginary parts of F(1).
    EXPECT_EQ(b, (std::vector<float>{15.0f, -5.0f, -3.0f, -6.0f}));
    ma_ffs8(4, 4, 8, table.data(), true, b.data(), status);
    // Synthesis gives back 4 times the input, exactly for these small integers.
    EXPECT_EQ(b, (std::vector<float>{4.0f, 8.0f, 16.0f, 32.0f}));
}

TEST(Fft1d, TwiddleTable)
{
    std::vector<float> t(4, 7.0f);
    std::int32_t status = STATUS_GOOD;
    // Four floats with four to fill hold two complex entries, e^(2πik/2) for k 0 and 1: (1, 0) and
    // (-1, -0).
    ma_expnt(4, 4, 16, t.data(), status);
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(t[1], 0.0f);
    EXPECT_EQ(t[2], -1.0f);
    EXPECT_EQ(t[3], 0.0f);
    EXPECT_TRUE(std::signbit(t[3])); // -0

    // For 2N floats, pair k holds the cosine and sine of 2πk/N. All three INTERVAL values must
    // give the same table to within 2e-6.
    for (const int interval : {1, 3, 16}) {
        const int n = 512;
        std::vector<float> w(2 * n);
        ma_expnt(2 * n, 2 * n, interval, w.data(), status);
        for (int k = 0; k < n; ++k) {
            ASSERT_NEAR(w[2 * k], std::cos(2.0 * M_PI * k / n), 2e-6) << k;
            ASSERT_NEAR(w[2 * k + 1], std::sin(2.0 * M_PI * k / n), 2e-6) << k;
        }
    }
    EXPECT_EQ(status, STATUS_GOOD);
}

// ---- Autocorrelation --------------------------------------------------------------------

TEST(Autocorrelation, MatchesDirectCircularSum)
{
    // An 8 by 4 region in a 10 by 5 array tests both the wrap-around and the untouched border.
    const int xmax = 10, ymax = 5, nx = 8, ny = 4;
    const auto d = pattern(xmax * ymax, 21);
    for (const bool centre : {false, true}) {
        auto a = d;
        std::int32_t status = STATUS_GOOD;
        ma_autocorrelation(centre, xmax, ymax, nx, ny, ny, a.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int ly = 0; ly < ny; ++ly)
            for (int lx = 0; lx < nx; ++lx) {
                double r = 0.0;
                // The sum is circular: indices wrap modulo NX and NY, staying within the region.
                for (int y = 0; y < ny; ++y)
                    for (int x = 0; x < nx; ++x)
                        r += static_cast<double>(d[x + y * xmax]) * d[(x + lx) % nx + ((y + ly) % ny) * xmax];
                // With CENTRE, lag (0, 0) lands at (NX/2, NY/2), and every lag moves by half the
                // region with wrap-around.
                const int px = centre ? (lx + nx / 2) % nx : lx, py = centre ? (ly + ny / 2) % ny : ly;
                ASSERT_NEAR(a[px + py * xmax], r, 1e-4) << lx << "," << ly << " centre " << centre;
            }
        for (int y = 0; y < ymax; ++y)
            for (int x = 0; x < xmax; ++x)
                if (x >= nx || y >= ny) {
                    ASSERT_EQ(a[x + y * xmax], d[x + y * xmax]);
                }
    }
}

TEST(Autocorrelation, DeltaGoesToTheCentre)
{
    const int nx = 16, ny = 8;
    for (const bool centre : {false, true}) {
        std::vector<float> a(nx * ny, 0.0f);
        // The delta is at (5, 6); a delta's autocorrelation is a single 1 at zero lag, wherever
        // the delta sits.
        a[5 + 6 * nx] = 1.0f;
        std::int32_t status = STATUS_GOOD;
        ma_autocorrelation(centre, nx, ny, nx, ny, ny, a.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        const int peak = centre ? nx / 2 + (ny / 2) * nx : 0;
        for (int i = 0; i < nx * ny; ++i) EXPECT_NEAR(a[i], i == peak ? 1.0f : 0.0f, 1e-6) << i;
    }
}

TEST(Autocorrelation, WideRegionAcceptedAndAllocationFailureLeavesData)
{
    // At 8192 by 2 this is the widest region in these tests; a single 2 at index 100 gives 2·2 = 4
    // at zero lag.
    const int nx = 8192, ny = 2;
    std::vector<float> a(nx * ny, 0.0f);
    a[100] = 2.0f;
    std::int32_t status = STATUS_GOOD;
    ma_autocorrelation(false, nx, ny, nx, ny, ny, a.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);
    EXPECT_NEAR(a[0], 4.0f, 1e-4);

    // Each of the first two allocations is made to fail in turn. The call must report ST_IO + 1002
    // and leave the data as it was, and the failure setting goes back to 0 straight after the
    // call.
    for (const int failing : {1, 2}) { // either table
        std::vector<float> b = pattern(64, 1), copy = b;
        st_def_system(status);
        io_malloc_fail_at(failing);
        ma_autocorrelation(false, 8, 8, 8, 8, 8, b.data(), status);
        io_malloc_fail_at(0);
        EXPECT_EQ(status, ST_IO + 1002) << failing;
        EXPECT_EQ(b, copy);
    }
}

// ---- Argument checks --------------------------------------------------------------------

struct BadCase {
    const char* routine;
    int xmax, ymax, nx, ny, nrows;
    int code;
};

TEST(FftChecks, TwoDimensionalArgumentsRefusedWithDataUntouched)
{
    // XMAX 0 gives 1 and YMAX 0 gives 2. NX above XMAX, 1 or 0 gives 5. NY 0 or above YMAX, or
    // NROWS above NY or negative, gives 6. NX 12 gives 25 and NY 6 gives 26, and with both faults
    // the test expects 26. The inverse takes no NROWS, so that field is 0 for it.
    const BadCase cases[] = {
        {"MA_2DFRFFT", 0, 8, 8, 8, 8, 1},    {"MA_2DFRFFT", 8, 0, 8, 8, 8, 2},   {"MA_2DFRFFT", 8, 8, 16, 8, 8, 5},
        {"MA_2DFRFFT", 8, 8, 1, 8, 8, 5},    {"MA_2DFRFFT", 8, 8, 0, 8, 8, 5},   {"MA_2DFRFFT", 8, 8, 8, 0, 0, 6},
        {"MA_2DFRFFT", 8, 8, 8, 16, 8, 6},   {"MA_2DFRFFT", 8, 8, 8, 8, 9, 6},   {"MA_2DFRFFT", 8, 8, 8, 8, -1, 6},
        {"MA_2DFRFFT", 12, 8, 12, 8, 8, 25}, {"MA_2DFRFFT", 8, 8, 8, 6, 6, 26},  {"MA_2DFRFFT", 12, 8, 12, 6, 6, 26},
        {"MA_2DIHFFT", 8, 8, 1, 8, 0, 5},    {"MA_2DIHFFT", 12, 8, 12, 8, 0, 25}, {"MA_2DIHFFT", 8, 8, 8, 6, 0, 26},
        {"MA_AUTOCORRELATION", 12, 8, 12, 8, 8, 25}, {"MA_AUTOCORRELATION", 8, 8, 8, 9, 8, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine << " " << c.xmax << " " << c.ymax << " " << c.nx << " "
                                        << c.ny << " " << c.nrows);
        // 256 values cover every case's array. EX starts at 3, so a refused call that touched the
        // tables would show.
        std::vector<float> a = pattern(256, 2), copy = a, ex(64, 3.0f), ey(64, 3.0f);
        int first = 0;
        std::int32_t status = STATUS_GOOD;
        st_def_system(status);
        const std::string r = c.routine;
        if (r == "MA_2DFRFFT")
            ma_2dfrfft(c.xmax, c.ymax, c.nx, c.ny, c.nrows, true, first, ex.data(), ey.data(), a.data(), status);
        else if (r == "MA_2DIHFFT")
            ma_2dihfft(c.xmax, c.ymax, c.nx, c.ny, true, first, ex.data(), ey.data(), a.data(), status);
        else
            ma_autocorrelation(true, c.xmax, c.ymax, c.nx, c.ny, c.nrows, a.data(), status);
        EXPECT_EQ(status, ST_MA + c.code);
        // The autocorrelation reports version 0.3 and the 2-D transforms 0.1.
        EXPECT_EQ(position(), "Subroutine " + r + (r == "MA_AUTOCORRELATION" ? " V0.3" : " V0.1"));
        EXPECT_EQ(a, copy);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(ex[0], 3.0f);
    }
}

TEST(FftChecks, OneDimensionalAndTableArgumentsRefused)
{
    struct Case1 {
        int maxdat, n, maxexp, code;
    };
    // MAXDAT 0 or a table length of 1 gives 1. N above MAXDAT, 0 or negative gives 5. A table of 7
    // for N 4 gives 13. N 6 gives 25, and so does N = 2^19, even though it is a power of two.
    const Case1 cases[] = {{0, 4, 8, 1},   {8, 4, 1, 1},   {8, 16, 64, 5},  {8, 0, 8, 5},
                           {8, -4, 8, 5},  {8, 4, 7, 13},  {8, 6, 12, 25},  {1 << 20, 1 << 19, 1 << 21, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxdat << " " << c.n << " " << c.maxexp);
        std::vector<float> a(8, 1.0f), t(8, 0.0f);
        // Analysis and synthesis share every check and code.
        for (const bool synthesis : {false, true}) {
            std::int32_t status = STATUS_GOOD;
            st_def_system(status);
            if (synthesis)
                ma_ffs8(c.maxdat, c.n, c.maxexp, t.data(), true, a.data(), status);
            else
                ma_ffa8(c.maxdat, c.n, c.maxexp, t.data(), true, a.data(), status);
            EXPECT_EQ(status, ST_MA + c.code);
            EXPECT_EQ(position(), synthesis ? "Subroutine MA_FFS8 V0.2" : "Subroutine MA_FFA8 V0.2");
            EXPECT_EQ(a, std::vector<float>(8, 1.0f));
        }
    }
    struct CaseT {
        int maxdim, nreal, interval, code;
    };
    // Table length 0 gives 1, eight entries into a four-float table give 5, and interval 0 gives
    // 17.
    for (const auto& c : {CaseT{0, 4, 16, 1}, CaseT{4, 8, 16, 5}, CaseT{8, 8, 0, 17}}) {
        std::vector<float> t(8, 5.0f);
        std::int32_t status = STATUS_GOOD;
        st_def_system(status);
        ma_expnt(c.maxdim, c.nreal, c.interval, t.data(), status);
        EXPECT_EQ(status, ST_MA + c.code);
        EXPECT_EQ(position(), "Subroutine MA_EXPNT V0.1");
        EXPECT_EQ(t, std::vector<float>(8, 5.0f));
    }
}

TEST(FftChecks, BadStatusOnEntryOnlyRecordsPosition)
{
    std::vector<float> a = pattern(64, 3), copy = a, ex(16), ey(16);
    int first = 0;
    std::int32_t status = ST_MA + 99;
    st_def_system(status);
    // Status is set again after st_def_system, so the call sees ST_MA + 99 on entry whatever
    // st_def_system left in it. The call must then only record its position: status, data and
    // FIRST all stay as they were.
    status = ST_MA + 99;
    ma_2dfrfft(8, 8, 8, 8, 8, true, first, ex.data(), ey.data(), a.data(), status);
    EXPECT_EQ(status, ST_MA + 99);
    EXPECT_EQ(position(), "Subroutine MA_2DFRFFT V0.1");
    EXPECT_EQ(a, copy);
    EXPECT_EQ(first, 0);
}

} // namespace
