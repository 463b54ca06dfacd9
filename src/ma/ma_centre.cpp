// Template matching: the exhaustive search over a search region at whole
// pixels (ma_centre) and the hill climb at sub-pixel steps with an
// over-sampled template (ma_bestcentre).
#include "ma/ma_filter.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_status.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

// Start value of every best-sum search: any correlation above it replaces it, so when the search
// region is empty (a start above its end) ma_centre leaves XBEST and YBEST as they came in.
constexpr double NO_SUM = -1.7e38;

// Codes 1, 2, 5, 6 for the data region and the template's used size.
int check_template(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int xmaxtemp,
                   int ymaxtemp, int xnumtemp, int ynumtemp)
{
    // Declared sizes come first, then the data region through ma_check_region, whose non-zero code
    // is returned as it stands, and only then the template's used size against its declared size.
    if (xmaxdat < 1 || xmaxtemp < 1) return 1;
    if (ymaxdat < 1 || ymaxtemp < 1) return 2;
    if (const int code = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return code;
    if (xnumtemp < 1 || xnumtemp > xmaxtemp) return 5;
    if (ynumtemp < 1 || ynumtemp > ymaxtemp) return 6;
    return 0;
}

// The data pixel of sub-step S with SUB sub-steps per pixel: (S - 1) div
// SUB + 1, rounded down, so that sub-steps at or below 0 lie before pixel 1.
int pixel_of(int s, int sub)
{
    // Integer division truncates toward zero, so a negative numerator with a remainder is stepped
    // down one to round toward minus infinity: with SUB 2, S = 0 gives (-1)/2 = 0 with remainder
    // -1, so pixel 0, while S = 1 and 2 give pixel 1 and S = 3 pixel 2.
    const int q = (s - 1) / sub;
    return ((s - 1) % sub < 0 ? q - 1 : q) + 1;
}

} // namespace

void ma_centre(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
               int xmaxtemp, int ymaxtemp, int xnumtemp, int ynumtemp, const float* templ, int xstrsrch,
               int ystrsrch, int xendsrch, int yendsrch, int& xbest, int& ybest, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_CENTRE V0.1 ";
    if (st_bad(status, pos)) return;
    const int code = check_template(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxtemp, ymaxtemp,
                                    xnumtemp, ynumtemp);
    if (code != 0) return st_error(status, ST_MA + code, pos);

    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<const float> tp(templ, xmaxtemp, ymaxtemp);
    // Template column k lies on data column XC - XHALF + k - 1, so an odd size is centred (5
    // covers XC-2..XC+2) and an even one reaches one further below (4 covers XC-2..XC+1).
    const int xhalf = xnumtemp / 2, yhalf = ynumtemp / 2;
    double best = NO_SUM;
    for (int yc = ystrsrch; yc <= yendsrch; ++yc) {
        // Only the part of the template over the data region is summed; the rest counts as zero.
        const int y1 = std::max(ystrelm, yc - yhalf);
        const int y2 = std::min(yendelm, yc + (ynumtemp - 1) / 2);
        for (int xc = xstrsrch; xc <= xendsrch; ++xc) {
            const int x1 = std::max(xstrelm, xc - xhalf);
            const int x2 = std::min(xendelm, xc + (xnumtemp - 1) / 2);
            double sum = 0.0;
            for (int y = y1; y <= y2; ++y) {
                const float* drow = in.row(y);
                // Data row YC - YHALF maps to template row 1, and data column XC - XHALF to index
                // 0 of TROW.
                const float* trow = tp.row(y - yc + yhalf + 1);
                for (int x = x1; x <= x2; ++x) sum += static_cast<double>(drow[x - 1]) * trow[x - xc + xhalf];
            }
            // The strict comparison keeps the first maximum in scan order (Y outer, X inner) on
            // ties.
            if (sum > best) {
                best = sum;
                xbest = xc;
                ybest = yc;
            }
        }
    }
}

void ma_bestcentre(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                   int xmaxtemp, int ymaxtemp, int xnumtemp, int ynumtemp, int xsub, int ysub, const float* templ,
                   int xmaxshift, int ymaxshift, int& xbest, int& ybest, bool& success, float& bestsum,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_BESTCENTRE V0.3 ";
    if (st_bad(status, pos)) return;
    int code = check_template(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxtemp, ymaxtemp, xnumtemp,
                              ynumtemp);
    if (code == 0 && xsub < 1) code = 17;
    if (code == 0 && ysub < 1) code = 18;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<const float> tp(templ, xmaxtemp, ymaxtemp);
    // Correlation with the template's element (1, 1) on sub-step (XC -
    // XNUMTEMP div 2, YC - YNUMTEMP div 2); data pixels outside the region
    // take no part.
    const auto correlation = [&](int xc, int yc) {
        double sum = 0.0;
        for (int ky = 1; ky <= ynumtemp; ++ky) {
            const int y = pixel_of(yc - ynumtemp / 2 + ky - 1, ysub);
            if (y < ystrelm || y > yendelm) continue;
            const float* drow = in.row(y);
            const float* trow = tp.row(ky);
            for (int kx = 1; kx <= xnumtemp; ++kx) {
                const int x = pixel_of(xc - xnumtemp / 2 + kx - 1, xsub);
                if (x >= xstrelm && x <= xendelm) sum += static_cast<double>(trow[kx - 1]) * drow[x - 1];
            }
        }
        return sum;
    };

    double best = NO_SUM;
    success = true;
    // XBEST and YBEST come in as the start position in sub-steps; X0 and Y0 keep it so the shift
    // limit is measured from there.
    const int x0 = xbest, y0 = ybest;
    for (;;) {
        int mx = 0, my = 0;
        bool marked = false;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                // After the first round BEST already holds the centre's sum, so only a strictly
                // larger neighbour moves the climb, and each move raises BEST.
                const double c = correlation(xbest + dx, ybest + dy);
                if (c > best) {
                    best = c;
                    mx = dx;
                    my = dy;
                    marked = true;
                }
            }
        }
        if (!marked || (mx == 0 && my == 0)) break;
        xbest += mx;
        ybest += my;
        // Going past the limit stops the climb with SUCCESS false and leaves XBEST, YBEST at the
        // position that went past it.
        if (std::abs(xbest - x0) > xmaxshift || std::abs(ybest - y0) > ymaxshift) {
            success = false;
            break;
        }
    }
    bestsum = static_cast<float>(best);
}
