// Convolution with a small kernel (ma_sconvolution) and the box sum or
// average by running sums (ma_tophatcon, ma_tophat2con): column sums over
// the rows of the box are kept in a work row and moved down one row at a
// time, and the sum along each row is moved one column at a time.
#include "ma/ma_filter.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_status.hpp"

#include <algorithm>

namespace {

// Codes 1, 2, 5, 6 for an input and an output array addressed over the
// same region, 17 / 18 for box sizes below 1; 0 when good.
int check_box(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int xbox, int ybox,
              int xmaxout, int ymaxout)
{
    // A non-zero code from ma_check_region2, which checks the region against both the input and
    // the output sizes, is returned before the box sizes are looked at.
    if (const int code =
            ma_check_region2(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm))
        return code;
    if (xbox < 1) return 17;
    if (ybox < 1) return 18;
    return 0;
}

} // namespace

void ma_sconvolution(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, int xmaxkern, int ymaxkern, int xnumkern, int ynumkern, const float* kernel,
                     int xmaxout, int ymaxout, float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_SCONVOLUTION V0.1 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    // The kernel's declared sizes are checked here because check_box sees only the input and
    // output; check_box also rejects used kernel sizes below 1 with 17 or 18.
    if (xmaxdat < 1 || xmaxout < 1 || xmaxkern < 1) code = 1;
    else if (ymaxdat < 1 || ymaxout < 1 || ymaxkern < 1) code = 2;
    else code = check_box(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xnumkern, ynumkern, xmaxout,
                          ymaxout);
    if (code == 0 && xnumkern > xmaxkern) code = 17;
    if (code == 0 && ynumkern > ymaxkern) code = 18;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<const float> kern(kernel, xmaxkern, ymaxkern);
    const Array2<float> out(output, xmaxout, ymaxout);
    // Kernel column XOFF lies on the output pixel: size 3 gives 2 (the middle) and size 4 also 2,
    // so an even kernel reaches one column further above the pixel than below it.
    const int xoff = (xnumkern - 1) / 2 + 1; // INT((XNUMKERN - 0.5) / 2) + 1
    const int yoff = (ynumkern - 1) / 2 + 1;
    for (int y = ystrelm; y <= yendelm; ++y) {
        // Kernel rows and columns whose data lie in the region.
        const int ky1 = std::max(1, ystrelm - y + yoff);
        const int ky2 = std::min(ynumkern, yendelm - y + yoff);
        for (int x = xstrelm; x <= xendelm; ++x) {
            const int kx1 = std::max(1, xstrelm - x + xoff);
            const int kx2 = std::min(xnumkern, xendelm - x + xoff);
            double sum = 0.0;
            for (int ky = ky1; ky <= ky2; ++ky) {
                const float* krow = kern.row(ky);
                const float* drow = in.row(y + ky - yoff);
                for (int kx = kx1; kx <= kx2; ++kx)
                    sum += static_cast<double>(krow[kx - 1]) * drow[x + kx - xoff - 1];
            }
            out(x, y) = static_cast<float>(sum);
        }
    }
}

void ma_tophatcon(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  int xbox, int ybox, bool average, int xmaxout, int ymaxout, float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_TOPHATCON V0.2 ";
    if (st_bad(status, pos)) return;
    const int code = check_box(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xbox, ybox, xmaxout, ymaxout);
    if (code != 0) return st_error(status, ST_MA + code, pos);
    // The work row is XENDELM long because ma_tophat2con indexes it by data column, 1 to XENDELM;
    // when the block cannot be had the call returns without output.
    IoBlock<float> work(xendelm, status);
    if (!work) return;
    ma_tophat2con(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbox, ybox, average, xendelm, xmaxout,
                  ymaxout, work.data(), output, status);
}

void ma_tophat2con(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, int xbox, int ybox, bool average, int maxwork, int xmaxout, int ymaxout, float* work,
                   float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_TOPHAT2CON V0.2 ";
    if (st_bad(status, pos)) return;
    int code = check_box(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xbox, ybox, xmaxout, ymaxout);
    if (code == 0 && maxwork < xendelm) code = 37;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);
    const Array1<float> w(work, maxwork); // column sums, w(x) for x in the region
    // The box covers X - XBELOW .. X + XABOVE: XBOX 3 gives one column each side, XBOX 4 one below
    // and two above; rows likewise.
    const int xbelow = (xbox - 1) / 2, xabove = xbox / 2;
    const int ybelow = (ybox - 1) / 2, yabove = ybox / 2;
    const auto add_row = [&](int row, float sign) {
        const float* r = in.row(row);
        for (int x = xstrelm; x <= xendelm; ++x) w(x) += sign * r[x - 1];
    };

    // Only the region's columns are zeroed and used; W holds, per column, the single-precision sum
    // of the rows now in the box.
    std::fill(work + xstrelm - 1, work + xendelm, 0.0f);
    int ny = 0;
    // Rows up to YSTRELM + YABOVE - 1 are loaded ahead so that the first pass below, which adds
    // row Y + YABOVE, completes the box for Y = YSTRELM; NY counts the rows held in W.
    for (int row = ystrelm; row <= std::min(yendelm, ystrelm + yabove - 1); ++row, ++ny) add_row(row, 1.0f);

    for (int y = ystrelm; y <= yendelm; ++y) {
        // The row that has just left the box below is taken out, then the new top row is added,
        // each only when inside the region, so near the edges the box holds fewer rows.
        if (y - ybelow - 1 >= ystrelm) {
            add_row(y - ybelow - 1, -1.0f);
            --ny;
        }
        if (y + yabove <= yendelm) {
            add_row(y + yabove, 1.0f);
            ++ny;
        }
        float* o = out.row(y);
        double sum = 0.0;
        // The row sum starts with the box columns for X = XSTRELM; for each later X the column
        // leaving on the left is dropped and the one entering on the right added.
        for (int x = xstrelm; x <= std::min(xendelm, xstrelm + xabove); ++x) sum += w(x);
        for (int x = xstrelm; x <= xendelm; ++x) {
            if (x > xstrelm) {
                if (x - xbelow - 1 >= xstrelm) sum -= w(x - xbelow - 1);
                if (x + xabove <= xendelm) sum += w(x + xabove);
            }
            if (average) {
                // The average divides by the pixels actually in the clipped box: with XBOX 3 and
                // YBOX 3 at the corner (XSTRELM, YSTRELM), NY is 2 and COLUMNS 2, so 4 pixels.
                const int columns = std::min(xendelm, x + xabove) - std::max(xstrelm, x - xbelow) + 1;
                o[x - 1] = static_cast<float>(sum / (static_cast<double>(ny) * columns));
            } else {
                o[x - 1] = static_cast<float>(sum);
            }
        }
    }
}
