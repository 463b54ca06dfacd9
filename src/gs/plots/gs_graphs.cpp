// X/Y graphs and curves: the complete graph with logarithmic transforms and
// its data window from the data (gs_xyegraph, gs_xygraph, gs_xysgraph,
// gs_cal_ddr), curves as straight, cubic-spline or monotone lines with
// thirteen markers and error boxes, the key, and the three annotation
// layers (free text, labels, arrows).
#include "gs/gs.hpp"

#include "io/io.hpp"
#include "ma/ma_display.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Starting values for a minimum and maximum search: after a scan, hi still below lo means no point
// was seen.
constexpr float BIG = 1.7e38f;

// Plot scaling factors from tg_inq_scaling, 1 on each axis by default.
struct Scale {
    float x = 1.0f, y = 1.0f;
};

Scale scaling(std::int32_t& status)
{
    // The negated tests also catch NaN, so callers can always divide by s.x and s.y.
    Scale s;
    tg_inq_scaling(s.x, s.y, status);
    if (!(s.x > 0.0f)) s.x = 1.0f;
    if (!(s.y > 0.0f)) s.y = 1.0f;
    return s;
}

void line2(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    // Draws one straight segment as a two-point polyline.
    const float x[2] = {x1, x2}, y[2] = {y1, y2};
    tg_polyline(2, x, y, status);
}

// A gradient held to -100..100; an undefined one (coincident points) is flat.
float clamp_gradient(float g)
{
    // This check is needed because std::clamp compares with < and so would pass a NaN through
    // unchanged.
    if (std::isnan(g)) return 0.0f;
    return std::clamp(g, -100.0f, 100.0f);
}

// Checks of a list of curves: 5 for a bad range; MAXEND the largest end.
bool curves_ok(int maxpts, int ncurves, const int* starts, const int* ends, int& maxend)
{
    // An empty list (ncurves 0) passes with maxend 0; on a bad curve the result is false and
    // maxend holds only the curves checked so far.
    maxend = 0;
    for (int c = 0; c < ncurves; ++c) {
        if (starts[c] < 1 || ends[c] > maxpts || ends[c] < starts[c]) return false;
        maxend = std::max(maxend, ends[c]);
    }
    return true;
}

// The monotone gradient at a point between chords of slopes S0, S1 and
// x spacings H0, H1; equal x values give a flat gradient.
float monotone_gradient(float s0, float s1, float h0, float h1)
{
    // Zero spacings would give 0/0 in the weight below, so the gradient is flat instead.
    if (h0 == 0.0f || h1 == 0.0f || h0 + h1 == 0.0f) return 0.0f;
    // Chords of opposite sign, or with either slope zero, give a flat gradient, so the curve
    // cannot overshoot a local extreme.
    if (!((s0 > 0.0f && s1 > 0.0f) || (s0 < 0.0f && s1 < 0.0f))) return 0.0f;
    // A weighted harmonic mean of the two slopes. With h0 = h1 = 1, w = (0.5 + 1)/3 = 0.5; for s0
    // = 1 and s1 = 3, g = 1/(0.5/1 + 0.5/3) = 1.5, which lies between both slopes.
    const float w = (h1 / (h0 + h1) + 1.0f) / 3.0f;
    const float g = 1.0f / (w / s0 + (1.0f - w) / s1);
    return std::isfinite(g) ? g : 0.0f;
}

// One cubic segment between two points that differ; a repeated point is
// passed over.
void segment(float x1, float y1, float g1, float x2, float y2, float g2, int nsub, std::int32_t& status)
{
    // gs_spline raises ST_GS + 13 for coincident end points, so repeated points are skipped here
    // and do not stop the curve.
    if (std::fabs(x2 - x1) < 1.0e-30f && std::fabs(y2 - y1) < 1.0e-30f) return;
    gs_spline(x1, y1, g1, x2, y2, g2, nsub, status);
}

} // namespace

// ---- The graph ---------------------------------------------------------------------------

void gs_cal_ddr(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                const float* y, const float* xel, const float* xeh, const float* yel, const float* yeh,
                std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_CAL_DDR V0.4 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1 || maxcurves < 1) return st_error(status, ST_GS + 1, pos);
    if (ncurves < 0 || ncurves > maxcurves) return st_error(status, ST_GS + 14, pos);
    int maxend = 0;
    if (!curves_ok(maxpts, ncurves, starts, ends, maxend)) return st_error(status, ST_GS + 5, pos);
    // Display range laid out as x min, y min, x max, y max, so index d is an axis minimum and d +
    // 2 its maximum; the same layout holds for autos and out.
    float ddr[4] = {0, 0, 1, 1};
    gs_inq_ddr(ddr[0], ddr[1], ddr[2], ddr[3], status);
    bool autos[4] = {true, true, true, true};
    gs_inq_autoddr(autos[0], autos[1], autos[2], autos[3], status);
    bool bars[2] = {false, false};
    gs_inq_errorbars(bars[0], bars[1], status);
    if (status != STATUS_GOOD) return;
    const bool any_auto = autos[0] || autos[1] || autos[2] || autos[3];
    float out[4] = {0, 0, 1, 1};
    // d = 0 handles x and d = 1 handles y, each with its own error extents and auto flags.
    for (int d = 0; d < 2; ++d) {
        const float* v = d == 0 ? x : y;
        const float* lo_e = d == 0 ? xel : yel;
        const float* hi_e = d == 0 ? xeh : yeh;
        const bool min_auto = autos[d], max_auto = autos[d + 2];
        float lo = BIG, hi = -BIG;
        if (min_auto || max_auto) {
            for (int c = 0; c < ncurves; ++c)
                for (int i = starts[c]; i <= ends[c]; ++i) {
                    // Curve c occupies a block of maxpts values, and element i (1-based) of that
                    // curve sits at (i - 1) + c * maxpts.
                    const std::size_t k = static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(c) * maxpts;
                    // With error bars on for this axis, the range is widened to cover each bar
                    // end, not just the point.
                    const float below = bars[d] ? v[k] - lo_e[k] : v[k];
                    const float above = bars[d] ? v[k] + hi_e[k] : v[k];
                    lo = std::min(lo, below);
                    hi = std::max(hi, above);
                }
            // Only reachable when ncurves is 0, because curves_ok guarantees each curve has at
            // least one point; the range then defaults to 0..1.
            if (hi < lo) {
                lo = 0.0f;
                hi = 1.0f;
            }
            // Adds 5% of the span on each side: data from 0 to 10 gives -0.5 to 10.5.
            const float margin = 0.05f * (hi - lo);
            lo -= margin;
            hi += margin;
        }
        float mn = min_auto ? lo : ddr[d];
        float mx = max_auto ? hi : ddr[d + 2];
        // A near-zero span is widened by 0.01 on each automatic side: one value of 3 gives 2.99 to
        // 3.01.
        if (mx - mn <= 1.0e-5f) {
            if (min_auto) mn -= 0.01f;
            if (max_auto) mx += 0.01f;
        }
        // With one limit fixed, the automatic other limit can fall on the wrong side of it; the
        // fixed limit is then replaced, set 1000 below the automatic maximum or 1000 above the
        // automatic minimum. When no limit is automatic, a reversed range passes through
        // unchanged.
        if (any_auto && !(mx > mn)) {
            if (!min_auto) {
                io_write("WARNING: The maximum data value is less than the user input minimum", status);
                mn = mx - 1000.0f;
            } else {
                io_write("WARNING: The minimum data value is greater than the user input maximum", status);
                mx = mn + 1000.0f;
            }
            io_write(d == 0 ? "         X-value" : "         Y-value", status);
        }
        out[d] = mn;
        out[d + 2] = mx;
    }
    // The stored range is rewritten only when some limit was automatic, but the data and clip
    // windows always take the result.
    if (any_auto) gs_set_ddr(out[0], out[1], out[2], out[3], status);
    tg_datawindow(out[0], out[1], out[2], out[3], status);
    tg_clipwindow(out[0], out[1], out[2], out[3], status);
}

void gs_xyegraph(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                 const float* y, const float* xel, const float* xeh, const float* yel, const float* yeh,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_XYEGRAPH V0.6 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1) return st_error(status, ST_GS + 1, pos);
    if (maxcurves < 1) return st_error(status, ST_GS + 2, pos);
    if (ncurves < 0 || ncurves > maxcurves) return st_error(status, ST_GS + 6, pos);
    int maxend = 0;
    if (!curves_ok(maxpts, ncurves, starts, ends, maxend)) return st_error(status, ST_GS + 5, pos);
    // The copies use a stride of maxend per curve instead of maxpts, so they hold only as many
    // points as the longest curve needs; the size is at least 1, so the allocation is never empty.
    const std::int64_t n = std::max<std::int64_t>(1, static_cast<std::int64_t>(maxend) * std::max(ncurves, 1));
    IoBlock<float> tx(n, status), ty(n, status), txl(n, status), txh(n, status), tyl(n, status), tyh(n, status);
    if (status != STATUS_GOOD) return;

    bool xlin = true, ylin = true;
    gs_inq_dataloglin(xlin, ylin, status);
    bool bars[2] = {false, false};
    gs_inq_errorbars(bars[0], bars[1], status);
    float saved[4] = {0, 0, 1, 1};
    gs_inq_ddr(saved[0], saved[1], saved[2], saved[3], status);
    // When either axis is logarithmic, the stored display range is turned into log10 values for
    // this graph and put back at the end.
    const bool replaced = !xlin || !ylin;
    if (replaced) {
        float d[4] = {saved[0], saved[1], saved[2], saved[3]};
        if (!xlin) {
            // Limits are floored before log10 so it never sees zero or a negative value: an x
            // minimum of 0 becomes log10(0.001) = -3.
            d[0] = std::log10(std::max(d[0], 0.001f));
            d[2] = std::log10(std::max(d[2], 0.001f));
        }
        if (!ylin) {
            d[1] = std::log10(std::max(d[1], 1.0e-30f));
            d[3] = std::log10(std::max(d[3], 0.001f));
        }
        // The log limits are then kept at or above -30 for a minimum and -29 for a maximum; a y
        // minimum of 1e-35 floors to 1e-30, giving -30.
        for (int i : {0, 1})
            if (!(i == 0 ? xlin : ylin)) {
                d[i] = std::max(d[i], -30.0f);
                d[i + 2] = std::max(d[i + 2], -29.0f);
            }
        gs_set_ddr(d[0], d[1], d[2], d[3], status);
    }

    // Transformed copies, MAXEND by NCURVES.
    std::vector<int> tstarts(starts, starts + ncurves), tends(ends, ends + ncurves);
    for (int c = 0; c < ncurves; ++c)
        for (int i = starts[c]; i <= ends[c]; ++i) {
            // s indexes the caller's arrays with stride maxpts and t the copies with stride
            // maxend; element numbers stay the same, so tstarts and tends still hold.
            const std::size_t s = static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(c) * maxpts;
            const std::size_t t = static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(c) * maxend;
            for (int d = 0; d < 2; ++d) {
                const bool linear = d == 0 ? xlin : ylin;
                const float v = (d == 0 ? x : y)[s];
                float& out = (d == 0 ? tx : ty)[static_cast<std::int64_t>(t)];
                float& below = (d == 0 ? txl : tyl)[static_cast<std::int64_t>(t)];
                float& above = (d == 0 ? txh : tyh)[static_cast<std::int64_t>(t)];
                // Extents are zeroed first, so with bars off the copies carry zero extents.
                below = above = 0.0f;
                if (linear) {
                    out = v;
                    if (bars[d]) {
                        below = (d == 0 ? xel : yel)[s];
                        above = (d == 0 ? xeh : yeh)[s];
                    }
                } else {
                    // The extents are measured from the value as plotted.
                    out = std::log10(std::max(v, 1.0e-30f));
                    if (bars[d]) {
                        // With v = 100, a lower extent of 90 and an upper extent of 900, the
                        // plotted value is 2, below = 2 - log10(10) = 1 and above = log10(1000) -
                        // 2 = 1.
                        below = out - std::log10(std::max(v - (d == 0 ? xel : yel)[s], 1.0e-30f));
                        above = std::log10(std::max(v + (d == 0 ? xeh : yeh)[s], 1.0e-30f)) - out;
                    }
                }
            }
        }

    // Both the stride and the curve count passed on are at least 1, so the maxpts and maxcurves
    // checks in the callees pass even with no curves.
    const int mp = std::max(maxend, 1);
    gs_cal_ddr(mp, std::max(ncurves, 1), ncurves, tstarts.data(), tends.data(), tx.data(), ty.data(), txl.data(),
               txh.data(), tyl.data(), tyh.data(), status);
    // gs_cal_ddr has just set the data window; it is stored as the dddr, and the graph position is
    // copied to the dgpp and made the viewport, which gs_key later reads back.
    float d[4] = {0, 0, 1, 1};
    tg_inq_datawindow(d[0], d[1], d[2], d[3], status);
    gs_set_dddr(d[0], d[1], d[2], d[3], status);
    float g[4] = {0, 0, 1, 1};
    gs_inq_gpp(g[0], g[1], g[2], g[3], status);
    gs_set_dgpp(g[0], g[1], g[2], g[3], status);
    tg_viewport(g[0], g[1], g[2], g[3], status);

    gs_background(status);
    // The caller's axes style is saved, the axis frame is drawn with axes style 2, 2 and the first
    // set of frame flags, and then the opposite frame flags are set and the saved axes style is
    // put back.
    int xstyle = 0, ystyle = 0;
    gs_inq_axesstyle(xstyle, ystyle, status);
    gs_set_framestyle(true, false, true, false, status);
    gs_set_axesstyle(2, 2, status);
    gs_axisframe(status);
    gs_set_framestyle(false, true, false, true, status);
    gs_set_axesstyle(xstyle, ystyle, status);

    // Clipping to the window set by gs_cal_ddr is on only while the curves are drawn, and is off
    // again for the grid, titles, key and annotations.
    tg_clip(true, status);
    gs_xycurves(mp, std::max(ncurves, 1), ncurves, tstarts.data(), tends.data(), tx.data(), ty.data(), txl.data(),
                txh.data(), tyl.data(), tyh.data(), status);
    tg_clip(false, status);

    gs_grid(status);
    gs_title(title, status);
    gs_xlabel(xlabel, status);
    gs_ylabel(ylabel, status);
    gs_atext(status);
    gs_key(ncurves, status);
    gs_arrows(status);
    gs_alabels(status);

    // The restore uses its own status so the caller's display range comes back even when an
    // earlier step has failed.
    if (replaced) {
        std::int32_t own = STATUS_GOOD;
        gs_set_ddr(saved[0], saved[1], saved[2], saved[3], own);
    }
}

void gs_xygraph(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                const float* y, std::string_view title, std::string_view xlabel, std::string_view ylabel,
                std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_XYGRAPH V0.3 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1 || maxcurves < 1) return st_error(status, ST_GS + 1, pos);
    if (ncurves < 0 || ncurves > maxcurves) return st_error(status, ST_GS + 14, pos);
    int maxend = 0;
    if (!curves_ok(maxpts, ncurves, starts, ends, maxend)) return st_error(status, ST_GS + 5, pos);
    bool xon = false, yon = false;
    gs_inq_errorbars(xon, yon, status);
    // With both bars off, gs_xyegraph and the curve code never read the extents, so the x array
    // can be passed in their place.
    gs_set_errorbars(false, false, status);
    // The error extents are never read while the bars are off.
    gs_xyegraph(maxpts, maxcurves, ncurves, starts, ends, x, y, x, x, x, x, title, xlabel, ylabel, status);
    // A separate status lets the caller's error-bar settings be restored even when the graph has
    // failed.
    std::int32_t own = STATUS_GOOD;
    gs_set_errorbars(xon, yon, own);
}

void gs_xysgraph(int maxpts, int start, int end, const float* x, const float* y, std::string_view title,
                 std::string_view xlabel, std::string_view ylabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_XYSGRAPH V0.3 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1) return st_error(status, ST_GS + 1, pos);
    // A start element below 1 lies outside the arrays.
    if (start < 1 || end > maxpts || start > end) return st_error(status, ST_GS + 5, pos);
    // A single curve drawn through the multi-curve path with maxcurves and ncurves both 1.
    const int starts[1] = {start}, ends[1] = {end};
    gs_xygraph(maxpts, 1, 1, starts, ends, x, y, title, xlabel, ylabel, status);
}

// ---- Curves ------------------------------------------------------------------------------

void gs_xycurves(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                 const float* y, const float* xel, const float* xeh, const float* yel, const float* yeh,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_XYCURVES V0.2 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1) return st_error(status, ST_GS + 1, pos);
    if (maxcurves < 1) return st_error(status, ST_GS + 2, pos);
    // Drawing stops at the first curve that leaves status bad.
    for (int c = 0; c < ncurves && status == STATUS_GOOD; ++c) {
        // Curve c starts at offset c * maxpts in each array, and the style number cycles from 1 to
        // GS_MAX_CURVES, so curves past that count reuse earlier styles.
        const std::size_t o = static_cast<std::size_t>(c) * maxpts;
        gs_xycurve(maxpts, starts[c], ends[c], x + o, y + o, xel + o, xeh + o, yel + o, yeh + o,
                   c % GS_MAX_CURVES + 1, status);
    }
}

void gs_xycurve(int maxpts, int start, int end, const float* x, const float* y, const float* xel, const float* xeh,
                const float* yel, const float* yeh, int curve, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_XYCURVE V0.4 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1) return st_error(status, ST_GS + 1, pos);
    // A bad range draws nothing and sets no error, unlike gs_csline and gs_pmline.
    if (start < 1 || end > maxpts || end < start) return;
    bool line = true, markers = false, boxes = false;
    gs_inq_curvestyle(curve, line, markers, boxes, status);
    if (status != STATUS_GOOD) return;
    if (line) {
        int type = 1, colour = 1, interpolation = 0;
        float width = 1.0f;
        bool close = false;
        gs_inq_curveline(curve, type, colour, width, close, interpolation, status);
        gs_linestyle(type, width, colour, status);
        // A line needs two points, so a single point is drawn as a marker even when markers are
        // off, and stays visible.
        if (end > start) {
            // Interpolation 1 draws a cubic spline and 2 a monotone curve, each with 20 points per
            // segment; any other value draws straight lines.
            if (interpolation == 1) {
                gs_csline(maxpts, x, y, start, end, close, 20, status);
            } else if (interpolation == 2) {
                gs_pmline(maxpts, x, y, start, end, close, 20, status);
            } else {
                tg_polyline(end - start + 1, x + (start - 1), y + (start - 1), status);
                // For a closed curve, a final segment joins the first and last points.
                if (close) line2(x[start - 1], y[start - 1], x[end - 1], y[end - 1], status);
            }
            if (markers) gs_markers(maxpts, start, end, x, y, curve, status);
        } else {
            gs_markers(maxpts, start, end, x, y, curve, status);
        }
    } else if (markers) {
        gs_markers(maxpts, start, end, x, y, curve, status);
    }
    // The global error-bar flags choose which extents are drawn, and the curve's own settings
    // choose the box shape and line style.
    if (boxes) {
        bool xon = false, yon = false;
        gs_inq_errorbars(xon, yon, status);
        int box = 0, type = 1, colour = 1;
        float width = 1.0f;
        gs_inq_curveerrors(curve, box, type, colour, width, status);
        gs_linestyle(type, width, colour, status);
        gs_xyerrorbars(maxpts, start, end, x, y, xel, xeh, yel, yeh, xon, yon, box, status);
    }
}

void gs_markers(int maxpts, int start, int end, const float* x, const float* y, int curve, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_MARKERS V0.4 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1) return st_error(status, ST_GS + 1, pos);
    if (start < 1 || end > maxpts || end < start) return;
    int type = 1, colour = 1;
    float size = 1.0f;
    gs_inq_curvemarkers(curve, type, colour, size, status);
    float mwidth = 1.0f;
    bool fill = false;
    int fcolour = 2;
    gs_inq_curvesoftmarkers(curve, mwidth, fill, fcolour, status);
    if (status != STATUS_GOOD) return;
    // Type 1 is the device's own polymarker; types 2 to 13 are built from lines and shapes below,
    // and any other type draws nothing.
    if (type == 1) {
        gs_markerstyle(1, size, colour, status);
        tg_polymarker(end - start + 1, x + (start - 1), y + (start - 1), status);
        return;
    }
    if (type < 2 || type > 13) return;
    const Scale s = scaling(status);
    // Marker radii in world units: 0.005 per unit of size, divided by the plot scaling, so markers
    // keep their size when the plot is scaled.
    const float rx = size * 0.005f / s.x, ry = size * 0.005f / s.y;
    // 0.7071 is 1/sqrt(2), which puts the ends of the diagonal cross and the square's corners on
    // the marker circle.
    const float dx = 0.7071f * rx, dy = 0.7071f * ry;
    // The ellipse's segment count grows with the whole part of size: size 1 gives 9, raised to 12;
    // size 5 gives 45; the count never goes above 199.
    const int segments = std::clamp(9 * static_cast<int>(size), 12, 199);
    gs_linestyle(1, mwidth, colour, status);
    // Filled shapes use the soft-marker fill colour, while outlines use the marker colour.
    gs_fillstyle(1, fcolour, status);
    for (int i = start; i <= end && status == STATUS_GOOD; ++i) {
        const float px = x[i - 1], py = y[i - 1];
        auto diagonal = [&] {
            line2(px - dx, py - dy, px + dx, py + dy, status);
            line2(px - dx, py + dy, px + dx, py - dy, status);
        };
        auto upright = [&] {
            line2(px - rx, py, px + rx, py, status);
            line2(px, py - ry, px, py + ry, status);
        };
        auto circle = [&] { gs_ellipse(px, py, rx, ry, true, fill, segments, status); };
        auto up = [&](bool outline, bool filled) {
            // Triangle corners on the ellipse at 90, -30 and 210 degrees; 0.866025 is cos 30
            // degrees.
            gs_triangle(px, py + ry, px + 0.866025f * rx, py - 0.5f * ry, px - 0.866025f * rx, py - 0.5f * ry,
                        outline, filled, status);
        };
        auto down = [&](bool outline, bool filled) {
            gs_triangle(px, py - ry, px + 0.866025f * rx, py + 0.5f * ry, px - 0.866025f * rx, py + 0.5f * ry,
                        outline, filled, status);
        };
        switch (type) {
        case 2: diagonal(); break;
        case 3: diagonal(); upright(); break;
        case 4: circle(); break;
        case 5: upright(); break;
        case 6: gs_rectangle(px - dx, py - dy, px + dx, py + dy, true, fill, status); break;
        case 7: gs_kite(px, py, px + rx, py, px, py + ry, true, fill, status); break;
        case 8: up(true, fill); break;
        case 9: down(true, fill); break;
        // With fill on, the up triangle is filled first, then the down triangle is filled and
        // outlined, and the up outline is drawn last so the down fill does not cover it.
        case 10:
            if (fill) {
                up(false, true);
                down(true, true);
                up(true, false);
            } else {
                up(true, false);
                down(true, false);
            }
            break;
        case 11: circle(); diagonal(); break;
        case 12: circle(); upright(); break;
        case 13:
            // The upright cross is drawn in the fill colour and the diagonal cross in the marker
            // colour, which stays the line colour afterwards.
            gs_linestyle(1, mwidth, fcolour, status);
            upright();
            gs_linestyle(1, mwidth, colour, status);
            diagonal();
            break;
        default: break;
        }
    }
}

void gs_xyerrorbars(int maxpts, int start, int end, const float* x, const float* y, const float* xel,
                    const float* xeh, const float* yel, const float* yeh, bool x_on, bool y_on, int box_type,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_XYERRORBARS V0.3 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1) return st_error(status, ST_GS + 1, pos);
    if (start < 1 || end > maxpts || end < start) return;
    for (int i = start; i <= end && status == STATUS_GOOD; ++i) {
        const float px = x[i - 1], py = y[i - 1];
        const float xl = x_on ? xel[i - 1] : 0.0f, xh = x_on ? xeh[i - 1] : 0.0f;
        const float yl = y_on ? yel[i - 1] : 0.0f, yh = y_on ? yeh[i - 1] : 0.0f;
        // Box type 1 joins the four bar ends into a diamond around the point.
        if (x_on && y_on && box_type == 1) {
            const float bx[5] = {px - xl, px, px + xh, px, px - xl};
            const float by[5] = {py, py + yh, py, py - yl, py};
            tg_polyline(5, bx, by, status);
        } else if (x_on && y_on && box_type == 2) {
            // Box type 2 is the rectangle spanning the low and high extents on both axes.
            const float bx[5] = {px - xl, px + xh, px + xh, px - xl, px - xl};
            const float by[5] = {py + yh, py + yh, py - yl, py - yl, py + yh};
            tg_polyline(5, bx, by, status);
        } else if (x_on && y_on && box_type != 0) {
            // No other box shape.
        } else {
            if (x_on) line2(px - xl, py, px + xh, py, status);
            if (y_on) line2(px, py - yl, px, py + yh, status);
        }
    }
}

// ---- Smooth lines -----------------------------------------------------------------------

void gs_spline(float x1, float y1, float g1, float x2, float y2, float g2, int npts, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SPLINE V0.3 ";
    if (st_bad(status, pos)) return;
    // The cap matches the 100-point buffers used below.
    if (npts > 100) return st_error(status, ST_GS + 9, pos);
    if (std::fabs(x2 - x1) < 1.0e-30f && std::fabs(y2 - y1) < 1.0e-30f) return st_error(status, ST_GS + 13, pos);
    // Fewer than two samples cannot form a curve, so a straight line is drawn.
    if (npts < 2) return line2(x1, y1, x2, y2, status);
    // When the x values are equal, y can't be a function of x, so the roles swap and the cubic
    // gives x as a function of y.
    const bool vertical = !(std::fabs(x2 - x1) > 1.0e-30f);
    float u1 = x1, v1 = y1, u2 = x2, v2 = y2, h1 = g1, h2 = g2;
    if (vertical) {
        // Gradients become dx/dy: 0.5 becomes 2. A near-zero gradient becomes plus or minus 1e4 by
        // its sign, and an exact zero takes the sign of the direction from y1 to y2.
        auto invert = [&](float g) {
            if (std::fabs(g) > 1.0e-4f) return 1.0f / g;
            if (g > 0.0f) return 1.0e4f;
            if (g < 0.0f) return -1.0e4f;
            return y2 > y1 ? 1.0e4f : -1.0e4f;
        };
        u1 = y1;
        v1 = x1;
        u2 = y2;
        v2 = x2;
        h1 = invert(g1);
        h2 = invert(g2);
    }
    bool ok = false;
    float a = 0, b = 0, c = 0, d = 0;
    ma_cubspline(u1, v1, h1, u2, v2, h2, ok, a, b, c, d, status);
    if (status != STATUS_GOOD) return;
    // When no cubic is found, the segment falls back to a straight line.
    if (!ok) return line2(x1, y1, x2, y2, status);
    float px[100], py[100];
    for (int k = 0; k < npts; ++k) {
        // Samples are evenly spaced and include both ends: for npts 20, the step is (u2 - u1) /
        // 19.
        const float u = u1 + (u2 - u1) * static_cast<float>(k) / static_cast<float>(npts - 1);
        const float v = ma_cubic(a, b, c, d, u);
        px[k] = vertical ? v : u;
        py[k] = vertical ? u : v;
    }
    tg_polyline(npts, px, py, status);
}

void gs_csline(int maxpts, const float* x, const float* y, int start, int end, bool closed, int nsub,
               std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_CSLINE V0.4 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1) return st_error(status, ST_GS + 1, pos);
    // A curve needs at least two points.
    if (start < 1 || end <= start || end > maxpts) return st_error(status, ST_GS + 5, pos);
    auto X = [&](int i) { return x[i - 1]; };
    auto Y = [&](int i) { return y[i - 1]; };
    // A closed curve takes its first gradient from three points wrapping round (end, start, start
    // + 1); an open curve uses the first chord.
    float first = closed ? ma_differ(X(end), Y(end), X(start), Y(start), X(start + 1), Y(start + 1))
                         : ma_grad(X(start), Y(start), X(start + 1), Y(start + 1));
    first = clamp_gradient(first);
    float g0 = first;
    // Each segment ends with the gradient that the next one starts with (g0 carried forward), so
    // adjacent segments join with a shared tangent.
    for (int i = start; i < end && status == STATUS_GOOD; ++i) {
        float g1 = 0.0f;
        // Interior points use ma_differ on their two neighbours; the last point wraps to the start
        // when closed and uses the last chord when open.
        if (i + 1 < end)
            g1 = ma_differ(X(i), Y(i), X(i + 1), Y(i + 1), X(i + 2), Y(i + 2));
        else if (closed)
            g1 = ma_differ(X(end - 1), Y(end - 1), X(end), Y(end), X(start), Y(start));
        else
            g1 = ma_grad(X(end - 1), Y(end - 1), X(end), Y(end));
        g1 = clamp_gradient(g1);
        segment(X(i), Y(i), g0, X(i + 1), Y(i + 1), g1, nsub, status);
        g0 = g1;
    }
    // The closing segment ends with the first gradient, so the loop joins smoothly at the start.
    if (closed) segment(X(end), Y(end), g0, X(start), Y(start), first, nsub, status);
}

void gs_pmline(int maxpts, const float* x, const float* y, int start, int end, bool closed, int nsub,
               std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_PMLINE V0.4 ";
    if (st_bad(status, pos)) return;
    if (maxpts < 1) return st_error(status, ST_GS + 1, pos);
    if (start < 1 || end <= start || end > maxpts) return st_error(status, ST_GS + 5, pos);
    auto X = [&](int i) { return x[i - 1]; };
    auto Y = [&](int i) { return y[i - 1]; };
    auto slope = [&](int a, int b) { return ma_grad(X(a), Y(a), X(b), Y(b)); };
    auto at = [&](int p, int i, int n) {
        // Gradient at point i from its neighbours p and n, using the chord slopes and x spacings
        // on each side.
        return monotone_gradient(slope(p, i), slope(i, n), X(i) - X(p), X(n) - X(i));
    };
    float first = closed ? at(end, start, start + 1) : slope(start, start + 1);
    first = clamp_gradient(first);
    float g0 = first;
    for (int i = start; i < end && status == STATUS_GOOD; ++i) {
        float g1 = 0.0f;
        if (i + 1 < end)
            g1 = at(i, i + 1, i + 2);
        else if (closed)
            g1 = at(end - 1, end, start);
        else
            g1 = slope(end - 1, end);
        // Only NaN is replaced here; unlike gs_csline, gradients are not clamped.
        if (std::isnan(g1)) g1 = 0.0f;
        segment(X(i), Y(i), g0, X(i + 1), Y(i + 1), g1, nsub, status);
        g0 = g1;
    }
    if (closed) segment(X(end), Y(end), g0, X(start), Y(start), first, nsub, status);
}

// ---- Key and annotations ------------------------------------------------------------------

void gs_key(int ncurves, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_KEY V0.4 ")) return;
    bool on = false, frame = false;
    float k[4] = {0, 0, 1, 1};
    gs_inq_key(on, k[0], k[1], k[2], k[3], frame, status);
    // A key without curves has nothing to show.
    if (!on || ncurves < 1 || status != STATUS_GOOD) return;
    int font = 1, colour = 1, ftype = 1, fcolour = 1;
    float height = 1, width = 1, spacing = 1, fwidth = 1;
    gs_inq_keystyle(font, colour, height, width, spacing, ftype, fwidth, fcolour, status);
    float saved[4] = {0, 0, 1, 1}, g[4] = {0, 0, 1, 1};
    // The display range is saved and replaced by the dgpp, and the data window and viewport become
    // the unit square, so key positions are drawn as fractions of the whole surface.
    gs_inq_ddr(saved[0], saved[1], saved[2], saved[3], status);
    gs_inq_dgpp(g[0], g[1], g[2], g[3], status);
    gs_set_ddr(g[0], g[1], g[2], g[3], status);
    tg_datawindow(0, 0, 1, 1, status);
    tg_viewport(0, 0, 1, 1, status);

    const float w = k[2] - k[0], h = k[3] - k[1];
    // Rows share 80% of the key's height: for h = 0.2 and four curves, d = 0.04, and row i starts
    // 0.02 + (i - 1) * 0.04 below the top.
    const float d = 0.8f * h / static_cast<float>(ncurves);
    for (int i = 1; i <= ncurves && status == STATUS_GOOD; ++i) {
        const float t = k[3] - 0.1f * h - static_cast<float>(i - 1) * d;
        // Each sample is three points at 10%, 20% and 30% of the key width, falling by a quarter
        // of a row each, with error extents of 4% of the key width and height.
        const float sx[3] = {k[0] + 0.1f * w, k[0] + 0.2f * w, k[0] + 0.3f * w};
        const float sy[3] = {t - d / 4.0f, t - d / 2.0f, t - 3.0f * d / 4.0f};
        const float ex[3] = {0.04f * w, 0.04f * w, 0.04f * w};
        const float ey[3] = {0.04f * h, 0.04f * h, 0.04f * h};
        // The sample uses the same cycled style number as gs_xycurves gives curve i.
        gs_xycurve(3, 1, 3, sx, sy, ex, ex, ey, ey, (i - 1) % GS_MAX_CURVES + 1, status);
    }
    if (frame) {
        gs_linestyle(ftype, fwidth, fcolour, status);
        gs_rectangle(k[0], k[1], k[2], k[3], true, false, status);
    }
    gs_textstyle(font, colour, height / 60.0f, width, spacing, 2, 1, 3, 0.0f, 1.0f, status);
    for (int i = 1; i <= ncurves && status == STATUS_GOOD; ++i) {
        std::string label;
        gs_inq_keylabel((i - 1) % GS_MAX_CURVES + 1, label, status);
        const float t = k[3] - 0.1f * h - static_cast<float>(i - 1) * d;
        // Labels are cut to their used length and to at most 132 characters; an empty label draws
        // nothing.
        const std::string_view text = io_used(label).substr(0, 132);
        if (!text.empty()) tg_text(k[0] + 0.4f * w, t - d / 2.0f, text, status);
    }

    // A separate status lets the saved range, data window and viewport be restored even after a
    // failure.
    std::int32_t own = STATUS_GOOD;
    gs_set_ddr(saved[0], saved[1], saved[2], saved[3], own);
    tg_datawindow(saved[0], saved[1], saved[2], saved[3], own);
    tg_viewport(g[0], g[1], g[2], g[3], own);
}

void gs_atext(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_ATEXT V0.3 ")) return;
    // Buffer for up to 256 lines of free text, filled by gs_inq_atext.
    std::vector<std::string> lines(256);
    int num = 0;
    gs_inq_atext(256, num, lines.data(), status);
    bool on = false;
    int font = 1, colour = 1;
    float px = 0, py = 0, height = 1, width = 1, spacing = 1, line_spacing = 1;
    gs_inq_atextstyle(on, px, py, font, colour, height, width, spacing, line_spacing, status);
    if (num < 1 || !on || status != STATUS_GOOD) return;
    const Scale s = scaling(status);
    // The text position is given in plot coordinates and converted to world coordinates.
    const float x = tg_pc2wc(true, px, status), y = tg_pc2wc(false, py, status);
    gs_textstyle(font, colour, height / 60.0f / s.y, width, spacing, 2, 1, 1, 0.0f, 1.0f, status);
    for (int i = 1; i <= num && status == STATUS_GOOD; ++i) {
        const std::string& l = lines[static_cast<std::size_t>(i - 1)];
        if (slen(l) == 0) continue;
        // Each line is placed below the first by its index, so a blank line is skipped but still
        // leaves its gap.
        tg_text(x, y - static_cast<float>(i - 1) * height / 60.0f * line_spacing / s.y, io_used(l), status);
    }
}

void gs_alabels(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_ALABELS V0.3 ")) return;
    bool dc = true;
    float x = 0, y = 0;
    std::string text;
    int count = 0;
    // The first inquiry only fetches the number of labels; the loop then reads each label by its
    // number.
    gs_inq_alabel(1, dc, x, y, text, count, status);
    const Scale s = scaling(status);
    for (int n = 1; n <= count && status == STATUS_GOOD; ++n) {
        gs_inq_alabel(n, dc, x, y, text, count, status);
        int font = 1, colour = 1;
        float height = 1, width = 1, spacing = 1, angle = 0;
        gs_inq_alabelstyle(n, font, colour, height, width, spacing, angle, status);
        // Positions not in data coordinates are converted from plot coordinates.
        if (!dc) {
            x = tg_pc2wc(true, x, status);
            y = tg_pc2wc(false, y, status);
        }
        // The label angle gives the text's up direction (-sin, cos); angle 0 gives straight up.
        gs_textstyle(font, colour, height * 0.01f / s.y, width, spacing, 2, 1, 4, -std::sin(angle),
                     std::cos(angle), status);
        const std::string_view t = io_used(text).substr(0, 132);
        if (!t.empty()) tg_text(x, y, t, status);
    }
}

void gs_arrows(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_ARROWS V0.3 ")) return;
    bool dc = true;
    float hx = 0, hy = 0, tx = 0, ty = 0;
    int count = 0;
    // The first inquiry only fetches the number of arrows.
    gs_inq_arrow(1, dc, hx, hy, tx, ty, count, status);
    for (int n = 1; n <= count && status == STATUS_GOOD; ++n) {
        gs_inq_arrow(n, dc, hx, hy, tx, ty, count, status);
        // An arrow with its head on its tail has no direction, so it is skipped before its style
        // is read.
        if (hx == tx && hy == ty) continue;
        int type = 1, colour = 1, head_style = 0, fill = 1;
        float width = 1, length = 1, head_width = 1;
        gs_inq_arrowstyle(n, type, width, colour, head_style, length, head_width, fill, status);
        // Positions not in data coordinates are converted from plot coordinates, axis by axis.
        if (!dc) {
            hx = tg_pc2wc(true, hx, status);
            hy = tg_pc2wc(false, hy, status);
            tx = tg_pc2wc(true, tx, status);
            ty = tg_pc2wc(false, ty, status);
        }
        gs_linestyle(type, width, colour, status);
        gs_fillstyle(1, fill, status);
        gs_arrow(hx, hy, tx, ty, head_style, length, head_width, status);
    }
}
