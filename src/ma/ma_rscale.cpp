// Scaling of an image region by separate X and Y factors about a reference
// position (ma_rscale): each input pixel is shared among the output pixels
// its scaled extent overlaps, by area.
#include "ma/ma_array.hpp"
#include "ma/ma_image_internal.hpp"
#include "ma/ma_internal.hpp"
#include "ma/ma_rebin.hpp"

#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>

namespace {

// With factors of at most 10 an input pixel covers at most 11 output pixels
// along each axis.
constexpr int SPAN_MOST = 11;

// The output pixels, within the output range, over which the scaled extent
// of one input pixel lies, and the share of its length in each.
struct Span {
    int first = 0;
    int count = 0;
    double share[SPAN_MOST] = {};
};

// Input pixel K covers K - 1 .. K; scaled about CENTRE by SCALE it runs
// from LO to END. Its last output pixel is chosen from END less 1e-6, so an
// extent that ends on a pixel edge does not reach into the next pixel; the
// shares are taken from the true extent and add up to 1.
Span scaled_span(int k, double scale, double centre, int first_out, int last_out)
{
    Span span;
    const double lo = (k - 1.0 - centre) * scale + centre;
    const double end = (k - centre) * scale + centre;
    if (!std::isfinite(lo) || !std::isfinite(end)) return span;
    const double first = std::floor(lo) + 1.0;          // below 0: dropped with the region
    const double last = std::floor(end - 1.0e-6) + 1.0;
    const double a = std::max(first, static_cast<double>(first_out));
    const double b = std::min({last, static_cast<double>(last_out), a + SPAN_MOST - 1.0});
    if (a > b) return span;
    span.first = static_cast<int>(a);
    span.count = static_cast<int>(b) - span.first + 1;
    for (int n = 0; n < span.count; ++n) {
        const double p = span.first + n;
        const double from = p == first ? lo : p - 1.0;
        const double to = p == last ? end : p;
        span.share[n] = (to - from) / scale;
    }
    return span;
}

} // namespace

void ma_rscale(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
               float xscale, float yscale, float xc, float yc, int xstrout, int ystrout, int xendout, int yendout,
               int xmaxout, int ymaxout, float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RSCALE V0.1 ";
    if (st_bad(status, pos)) return;
    int code = ma_check_transform(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xmaxout, ymaxout, xstrout,
                                  ystrout, xendout, yendout);
    if (code == 0 && !(xscale >= 1.0e-5f && xscale <= 10.0f)) code = 21;
    if (code == 0 && !(yscale >= 1.0e-5f && yscale <= 10.0f)) code = 22;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    // The column spans are the same for every row.
    IoBlock<Span> columns(xendelm - xstrelm + 1, status);
    if (status != STATUS_GOOD) return;
    for (int i = xstrelm; i <= xendelm; ++i)
        columns[i - xstrelm] = scaled_span(i, xscale, xc, xstrout, xendout);

    ma_rvalue(xmaxout, ymaxout, xstrout, ystrout, xendout, yendout, 0.0f, output, status);
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);
    for (int j = ystrelm; j <= yendelm; ++j) {
        const Span rows = scaled_span(j, yscale, yc, ystrout, yendout);
        for (int r = 0; r < rows.count; ++r) {
            float* line = out.row(rows.first + r);
            for (int i = xstrelm; i <= xendelm; ++i) {
                const Span& cols = columns[i - xstrelm];
                const double v = in(i, j) * rows.share[r];
                for (int c = 0; c < cols.count; ++c)
                    line[cols.first + c - 1] += static_cast<float>(v * cols.share[c]);
            }
        }
    }
}
