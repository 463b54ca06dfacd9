// Operations on two arrays over one region: ma_radd, ma_rsubtract,
// ma_rmultiply, ma_rdivide, ma_rcopy, ma_rvarmult, ma_waverage and ma_rmove.
// ARRAY1 is read, ARRAY2 receives the result; each array is addressed
// through its own declared sizes.
#include "ma/ma_array.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_constants.hpp"
#include "io/io_status.hpp"

namespace {

// The common body of the element-by-element operations: the guard, the
// two-array check, then F(element of ARRAY1, element of ARRAY2).
template <class F>
void combine(std::string_view pos, int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm,
             const float* array1, int xmax2, int ymax2, float* array2, std::int32_t& status, F f)
{
    // Returns at once, leaving ARRAY2 untouched, when st_bad reports the incoming status; a
    // nonzero code from ma_check_region2 then becomes status ST_MA + code, and again nothing is
    // written.
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_region2(xmax1, ymax1, xmax2, ymax2, xstrelm, ystrelm, xendelm, yendelm))
        return st_error(status, ST_MA + code, pos);
    // Each array is wrapped with its own declared sizes, so both are addressed at the same (X, Y)
    // element even when their widths differ.
    ma_each2(Array2<const float>(array1, xmax1, ymax1), Array2<float>(array2, xmax2, ymax2), xstrelm, ystrelm,
             xendelm, yendelm, f);
}

// The body of the two operations on values with variances: F(A, VA, B, VB)
// with A, VA of the first array and B, VB of the second.
template <class B, class F>
void combine_variances(std::string_view pos, int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* array1, const float* variances1, int xmax2, int ymax2, B* array2,
                       float* variances2, std::int32_t& status, F f)
{
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_region2(xmax1, ymax1, xmax2, ymax2, xstrelm, ystrelm, xendelm, yendelm))
        return st_error(status, ST_MA + code, pos);
    Array2<const float> a(array1, xmax1, ymax1);
    Array2<const float> va(variances1, xmax1, ymax1);
    Array2<B> b(array2, xmax2, ymax2);
    Array2<float> vb(variances2, xmax2, ymax2);
    for (int y = ystrelm; y <= yendelm; ++y) {
        const float* ra = a.row(y);
        const float* rva = va.row(y);
        B* rb = b.row(y);
        float* rvb = vb.row(y);
        // X runs from XSTRELM - 1 to XENDELM - 1 because the row pointers count from 0 while the
        // region bounds count from 1; for a region 3..5 the loop touches offsets 2, 3 and 4.
        for (int x = xstrelm - 1; x < xendelm; ++x) f(ra[x], rva[x], rb[x], rvb[x]);
    }
}

} // namespace

void ma_radd(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
             int xmax2, int ymax2, float* array2, std::int32_t& status)
{
    combine("Subroutine MA_RADD V0.1 ", xmax1, ymax1, xstrelm, ystrelm, xendelm, yendelm, array1, xmax2, ymax2,
            array2, status, [](float a, float& b) { b += a; });
}

void ma_rsubtract(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                  int xmax2, int ymax2, float* array2, std::int32_t& status)
{
    // The order is ARRAY2 - ARRAY1: with 5 in ARRAY2 and 2 in ARRAY1 the result is 3.
    combine("Subroutine MA_RSUBTRACT V0.1 ", xmax1, ymax1, xstrelm, ystrelm, xendelm, yendelm, array1, xmax2,
            ymax2, array2, status, [](float a, float& b) { b -= a; });
}

void ma_rmultiply(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                  int xmax2, int ymax2, float* array2, std::int32_t& status)
{
    combine("Subroutine MA_RMULTIPLY V0.1 ", xmax1, ymax1, xstrelm, ystrelm, xendelm, yendelm, array1, xmax2,
            ymax2, array2, status, [](float a, float& b) { b *= a; });
}

void ma_rdivide(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                int xmax2, int ymax2, float* array2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RDIVIDE V0.1 ";
    // Set by the lambda when any divisor is zero, so the error is raised once after the whole
    // region has been processed rather than stopping at the first zero.
    bool zero = false;
    combine(pos, xmax1, ymax1, xstrelm, ystrelm, xendelm, yendelm, array1, xmax2, ymax2, array2, status,
            [&](float a, float& b) {
                if (a == 0.0f) {
                    // A zero element of ARRAY1 writes QTO_DIVIDE_BY_ZERO in place of the quotient
                    // and the loop carries on.
                    b = QTO_DIVIDE_BY_ZERO;
                    zero = true;
                } else {
                    b /= a;
                }
            });
    // zero can only be true if combine ran its loop, so this error never replaces a check failure;
    // every non-zero divisor already has its quotient written.
    if (zero) st_error(status, ST_MA + 1003, pos);
}

// Unlike the other operations here, ARRAY1 comes before the region bounds in the argument list.
void ma_rcopy(int xmax1, int ymax1, const float* array1, int xstrelm, int ystrelm, int xendelm, int yendelm,
              int xmax2, int ymax2, float* array2, std::int32_t& status)
{
    combine("Subroutine MA_RCOPY V0.1 ", xmax1, ymax1, xstrelm, ystrelm, xendelm, yendelm, array1, xmax2, ymax2,
            array2, status, [](float a, float& b) { b = a; });
}

void ma_rvarmult(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                 const float* variances1, int xmax2, int ymax2, const float* array2, float* variances2,
                 std::int32_t& status)
{
    // ARRAY2 is only read; VARIANCES2 receives the variance of the product, B squared times VA
    // plus A squared times VB: with A = 2, VA = 0.5, B = 3, VB = 1 it becomes 9 * 0.5 + 4 * 1 =
    // 8.5.
    combine_variances("Subroutine MA_RVARMULT V0.1 ", xmax1, ymax1, xstrelm, ystrelm, xendelm, yendelm, array1,
                      variances1, xmax2, ymax2, array2, variances2, status,
                      [](float a, float va, float b, float& vb) { vb = b * b * va + a * a * vb; });
}

void ma_waverage(int xmax1, int ymax1, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* array1,
                 const float* variances1, int xmax2, int ymax2, float* array2, float* variances2,
                 std::int32_t& status)
{
    combine_variances("Subroutine MA_WAVERAGE V0.1 ", xmax1, ymax1, xstrelm, ystrelm, xendelm, yendelm, array1,
                      variances1, xmax2, ymax2, array2, variances2, status,
                      [](float a, float va, float& b, float& vb) {
                          // Each value is weighted by the other's variance, which is weighting by
                          // inverse variance: A = 2, VA = 1, B = 4, VB = 3 gives s = 4, B = (4 +
                          // 6) / 4 = 2.5 and VB = 3 / 4 = 0.75.
                          const float s = va + vb;
                          if (s > 0.0f) {
                              b = (b * va + a * vb) / s;
                              vb = va * vb / s;
                          } else {
                              // When the variances add to zero or less, both values count equally
                              // and the result variance is set to 0.
                              b = (b + a) * 0.5f;
                              vb = 0.0f;
                          }
                      });
}

void ma_rmove(int xmax1, int ymax1, const float* array1, int xstrelm, int ystrelm, int xendelm, int yendelm,
              int xmax2, int ymax2, int xoutstart, int youtstart, float* array2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RMOVE V0.1 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    // ma_check_region is given only ARRAY1's sizes, so both arrays' dimensions are checked here
    // and the output side by the tests below.
    if (xmax1 < 1 || xmax2 < 1)
        code = 1;
    else if (ymax1 < 1 || ymax2 < 1)
        code = 2;
    else
        code = ma_check_region(xmax1, ymax1, xstrelm, ystrelm, xendelm, yendelm);
    // The block must lie inside the output on both sides (64-bit sums).
    if (code == 0 && (xoutstart < 1 || std::int64_t{xendelm} - xstrelm + xoutstart > xmax2)) code = 9;
    // For each axis, end - start + output start is the last output element: region 3..5 with
    // XOUTSTART 8 ends at 10, allowed only when XMAX2 is at least 10.
    if (code == 0 && (youtstart < 1 || std::int64_t{yendelm} - ystrelm + youtstart > ymax2)) code = 10;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    Array2<const float> in(array1, xmax1, ymax1);
    Array2<float> out(array2, xmax2, ymax2);
    const int nx = xendelm - xstrelm + 1;
    const int ny = yendelm - ystrelm + 1;
    // Within one array a block moved towards higher addresses is copied
    // from its end, so that no element is overwritten before it is read.
    const std::int64_t shift = (std::int64_t{xoutstart} - xstrelm) + (std::int64_t{youtstart} - ystrelm) * xmax1;
    // shift is the distance in elements from source start to destination start in ARRAY1's layout;
    // reversal is needed only when the same storage with the same width is both read and written
    // and the destination lies later. With XMAX1 = 10, moving a block starting at (2, 3) to (3, 3)
    // gives shift 1.
    const bool backwards = array1 == array2 && xmax1 == xmax2 && shift > 0;
    for (int jj = 0; jj < ny; ++jj) {
        // Rows and columns are both reversed, so a block moved one row down or one column right
        // reads every element before it is overwritten.
        const int j = backwards ? ny - 1 - jj : jj;
        const float* src = &in(xstrelm, ystrelm + j);
        float* dst = &out(xoutstart, youtstart + j);
        for (int ii = 0; ii < nx; ++ii) {
            const int i = backwards ? nx - 1 - ii : ii;
            dst[i] = src[i];
        }
    }
}
