// Image display: the entry points that draw a region of the data as a
// false-colour image or, for one row or column, as an x/y graph (gs_mplot,
// gs_plot); the full image with frame, labels and colour bar (gs_2dmimage);
// the intensity range of a scaling mode (gs_2dmcellarray, gs_cal_zrange);
// cells with their values written in (gs_2dcellarray); the colour bar
// (gs_lutscale) and the nearest pixel of a coordinate (gs_cal_wctopix).
#include "gs/gs.hpp"

#include "io/io.hpp"
#include "ma/ma_display.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 1, 2, 5, 6 for bad sizes or regions; with TWO each way at least two pixels.
int region_code(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, bool two)
{
    // Returns 1 or 2 for an empty array size and 5 or 6 for a bad x or y range; TWO demands start
    // strictly below end, so xstrelm = xendelm = 3 gives 5 with TWO but 0 without.
    if (xmaxdat < 1) return 1;
    if (ymaxdat < 1) return 2;
    if (xstrelm < 1 || xendelm > xmaxdat || (two ? xstrelm >= xendelm : xstrelm > xendelm)) return 5;
    if (ystrelm < 1 || yendelm > ymaxdat || (two ? ystrelm >= yendelm : ystrelm > yendelm)) return 6;
    return 0;
}

// Smallest and largest mean of the whole BIN by BIN blocks of the region;
// blocks holding a value that is not finite are passed over. False when
// no block counts.
bool block_range(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 int bin, float& low, float& high)
{
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    // A bin below 1 is treated as 1, so the single-pixel path below is taken.
    bin = std::max(bin, 1);
    if (bin == 1) {
        // Sentinels sit outside any finite float range; found records whether any finite value
        // replaced them.
        float lo = 1.7e38f, hi = -1.7e38f;
        bool found = false;
        for (int j = ystrelm; j <= yendelm; ++j) {
            const float* row = in.row(j);
            for (int i = xstrelm; i <= xendelm; ++i) {
                const float v = row[i - 1];
                if (!std::isfinite(v)) continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                found = true;
            }
        }
        // On no finite value, low and high keep whatever the caller put in them.
        if (found) {
            low = lo;
            high = hi;
        }
        return found;
    }
    // Only whole blocks count: a region 10 wide with bin 3 gives nx = 3, covering 9 columns, and
    // the last column is skipped; a bin wider than the region gives no blocks and a false result.
    const int nx = (xendelm - xstrelm + 1) / bin, ny = (yendelm - ystrelm + 1) / bin;
    // The sum and count are kept in double so large blocks do not lose precision before the mean
    // is taken.
    const double count = static_cast<double>(bin) * bin;
    float lo = 1.7e38f, hi = -1.7e38f;
    bool found = false;
    for (int by = 0; by < ny; ++by)
        for (int bx = 0; bx < nx; ++bx) {
            double sum = 0.0;
            for (int j = ystrelm + by * bin; j < ystrelm + (by + 1) * bin; ++j) {
                const float* row = in.row(j);
                // Non-finite values are summed too, so one NaN or infinity makes the whole block's
                // mean non-finite and the block is passed over below.
                for (int i = xstrelm + bx * bin; i < xstrelm + (bx + 1) * bin; ++i) sum += row[i - 1];
            }
            const float mean = static_cast<float>(sum / count);
            if (!std::isfinite(mean)) continue;
            lo = std::min(lo, mean);
            hi = std::max(hi, mean);
            found = true;
        }
    if (found) {
        low = lo;
        high = hi;
    }
    return found;
}

// The range of MODE; false when the corrected range must not be drawn.
bool mode_range(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                int bin, int mode, float& zmin, float& zmax, std::int32_t& status)
{
    // Mode 0 takes both ends from the data, 2 only the top, 3 only the bottom, 4 both from
    // ma_difzscale; any other mode keeps the caller's zmin and zmax unchanged.
    float lo = 0.0f, hi = 0.0f;
    switch (mode) {
    case 0:
        // An all-non-finite region gives 0,0; mode 0 returns without the order check, so such a
        // flat range is still drawn.
        if (!block_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, lo, hi)) lo = hi = 0.0f;
        zmin = lo;
        zmax = hi;
        return true;
    case 2:
        if (block_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, lo, hi)) zmax = hi;
        break;
    case 3:
        if (block_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, lo, hi)) zmin = lo;
        break;
    case 4:
        ma_difzscale(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin, zmax, status);
        break;
    default: break;
    }
    // A bad status or an ordered range is accepted; otherwise the range is repaired by 1000 units,
    // for example mode 2 with data maximum 50 above a user minimum 80 gives zmin = -950.
    if (status != STATUS_GOOD || zmin < zmax) return true;
    if (mode == 2) {
        io_write("WARNING: The maximum data value is less than the user input minimum", status);
        // In mode 2 the data maximum is kept and the user minimum is moved below it.
        zmin = zmax - 1000.0f;
    } else {
        io_write("WARNING: The minimum data value is greater than the user input maximum", status);
        // Every other mode keeps zmin and lifts zmax, including modes that took neither end from
        // the data.
        zmax = zmin + 1000.0f;
    }
    io_write("         Z-value (intensity)", status);
    io_write("         Use \"Z-SCALE\" to change values or scaling mode", status);
    // The repaired range is still written back, so callers can store it even though nothing is
    // drawn with it.
    return false;
}

// The range of a colour bar widened so that it can be drawn. CELLS: the
// lower end used for cells of small logarithmic ranges.
void widen(bool log_z, bool cells, float& a, float& b)
{
    if (!log_z) {
        // A range too narrow to map onto a device (as of denormal values)
        // counts as a single value.
        auto flat = [](float lo, float hi) { return !(hi - lo >= 1.0e-30f); };
        // For example a = b = 5 becomes 4.5 and 5.5; a = b = 0 stays flat and falls through to the
        // shift below.
        if (flat(a, b)) {
            a *= 0.9f;
            b *= 1.1f;
            // Both orders are tested because scaling a negative pair reverses it: a = b = -5 gives
            // -4.5 and -5.5, which is not flat in reverse, so no shift is made and the swap yields
            // -5.5, -4.5.
            if (flat(a, b) && flat(b, a)) {
                a -= 0.1f;
                b += 0.1f;
            }
        }
        // 0.9 and 1.1 of a negative value turn round.
        if (a > b) std::swap(a, b);
        return;
    }
    // A logarithmic range needs a positive lower end; it is chosen by the decade of the top, for
    // example b = 500 gives a = 0.001, so roughly five to six decades are shown.
    if (b > 0.0f && a < 1.0e-5f) {
        if (b > 10000.0f)
            a = 0.1f;
        else if (b > 1000.0f)
            a = 0.01f;
        else if (b > 100.0f)
            a = 0.001f;
        else if (b > 10.0f)
            a = 1.0e-4f;
        else if (b > 1.0f)
            a = 1.0e-5f;
        else if (b > 0.1f)
            a = 1.0e-6f;
        else if (b > 0.01f)
            a = 1.0e-7f;
        else
            a = cells ? b / 1000.0f : b / 10000.0f;
    } else if (b <= 0.0f) {
        // A range with no positive value is replaced by a fixed one-decade range so that log10
        // stays finite.
        a = 1.0e-10f;
        b = 1.0e-9f;
    } else if (a == b) {
        // An equal positive pair is spread over a factor of four, for example 3 becomes 1.5 to 6.
        a /= 2.0f;
        b *= 2.0f;
    }
}

// Data window, IDR, DDDR, DGPP and viewport of an image region.
void image_window(int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                  std::int32_t& status)
{
    // Axis arrays are indexed from 1, matching element numbers.
    auto X = [&](int i) { return x_axis[i - 1]; };
    auto Y = [&](int i) { return y_axis[i - 1]; };
    // Edges lie half a pixel beyond the outer centres, using the spacing to the neighbour; this
    // reads xstrelm + 1 and xendelm - 1, so at least two elements each way are needed. Axis 1..10
    // gives 0.5 to 10.5.
    const float x1 = X(xstrelm) - (X(xstrelm + 1) - X(xstrelm)) / 2.0f;
    const float x2 = X(xendelm) + (X(xendelm) - X(xendelm - 1)) / 2.0f;
    const float y1 = Y(ystrelm) - (Y(ystrelm + 1) - Y(ystrelm)) / 2.0f;
    const float y2 = Y(yendelm) + (Y(yendelm) - Y(yendelm - 1)) / 2.0f;
    // The image data region, the displayed data region and the graphics data window are all set to
    // the same rectangle.
    gs_set_idr(x1, y1, x2, y2, status);
    gs_set_dddr(x1, y1, x2, y2, status);
    tg_datawindow(x1, y1, x2, y2, status);
    float g[4] = {0, 0, 1, 1};
    gs_inq_gpp(g[0], g[1], g[2], g[3], status);
    bool square = false;
    gs_inq_iaspect(square, status);
    float d[4] = {g[0], g[1], g[2], g[3]};
    if (square) {
        // r compares pixels per page unit in y with those in x; g = 0.1..0.9 both ways with 200 by
        // 100 pixels gives r = 0.5, so the height shrinks to 0.3..0.7 and each pixel becomes
        // square on the page.
        const float r = (static_cast<float>(yendelm - ystrelm + 1) / (g[3] - g[1])) /
                        (static_cast<float>(xendelm - xstrelm + 1) / (g[2] - g[0]));
        if (r >= 1.0f) {
            // When r >= 1 the width is narrowed about its centre instead.
            const float cx = (g[0] + g[2]) / 2.0f, h = (g[2] - g[0]) / 2.0f / r;
            d[0] = cx - h;
            d[2] = cx + h;
        } else {
            const float cy = (g[1] + g[3]) / 2.0f, h = (g[3] - g[1]) / 2.0f * r;
            d[1] = cy - h;
            d[3] = cy + h;
        }
    }
    // The chosen viewport is stored as well as applied, so later drawing and the colour bar can
    // inquire it.
    gs_set_dgpp(d[0], d[1], d[2], d[3], status);
    tg_viewport(d[0], d[1], d[2], d[3], status);
}

} // namespace

int gs_region_code(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, bool two)
{
    return region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, two);
}

// Widens with the non-cell lower end used for small logarithmic ranges.
void gs_cal_barrange(bool log_z, float& zmin, float& zmax) { widen(log_z, false, zmin, zmax); }

void gs_image_window(int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                     std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_IMAGE_WINDOW V0.1 ")) return;
    image_window(xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, status);
}

// ---- Entry points -----------------------------------------------------------------------

void gs_mplot(bool mask_on, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask, const float* x_axis,
              const float* y_axis, int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
              std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_MPLOT V0.6 ";
    if (st_bad(status, pos)) return;
    // Single rows or columns are allowed here, since they are drawn as graphs.
    if (const int code = region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, false))
        return st_error(status, ST_GS + code, pos);
    // A region at least two wide and two high is drawn as an image.
    if (xendelm > xstrelm && yendelm > ystrelm)
        return gs_2dmimage(mask_on, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm,
                           yendelm, title, xlabel, ylabel, zlabel, status);

    // One row or one column: an x/y graph, with a logarithmic y axis while
    // intensities are scaled logarithmically.
    bool log_z = false;
    // Axis and data log/linear settings are saved so they can be restored at the end; only y is
    // switched, to logarithmic when intensities are.
    tg_inq_logzscaling(log_z, status);
    bool xlin = true, ylin = true, dxlin = true, dylin = true;
    gs_inq_axesloglin(xlin, ylin, status);
    gs_inq_dataloglin(dxlin, dylin, status);
    gs_set_axesloglin(xlin, !log_z, status);
    gs_set_dataloglin(dxlin, !log_z, status);
    // A single column, including a single pixel, is copied out because its values are not
    // contiguous in memory.
    if (xendelm == xstrelm) {
        // The work block holds yendelm values so that element j lands at work[j - 1]; drawing is
        // skipped if allocation fails.
        IoBlock<float> work(yendelm, status);
        if (status == STATUS_GOOD) {
            gs_mplotsub(xmaxdat, ymaxdat, data, xstrelm, ystrelm, yendelm, yendelm, work.data());
            // The y axis supplies the graph's x positions and ylabel labels that axis.
            gs_xysgraph(yendelm, ystrelm, yendelm, y_axis, work.data(), title, ylabel, zlabel, status);
        }
    } else {
        // Rows are contiguous, xmaxdat values each, so row ystrelm is used in place.
        const float* row = data + static_cast<std::size_t>(ystrelm - 1) * static_cast<std::size_t>(xmaxdat);
        gs_xysgraph(xmaxdat, xstrelm, xendelm, x_axis, row, title, xlabel, zlabel, status);
        // Masked elements are overdrawn as markers in the mask colour; the curve 1 marker style is
        // swapped for this and restored after.
        if (mask_on && status == STATUS_GOOD) {
            int type = 1, colour = 1, mcolour = GS_RED;
            float size = 1.0f;
            gs_inq_curvemarkers(1, type, colour, size, status);
            gs_inq_maskcolour(mcolour, status);
            gs_set_curvemarkers(1, type, mcolour, size, status);
            const MaskByte* mrow = mask + static_cast<std::size_t>(ystrelm - 1) * static_cast<std::size_t>(xmaxdat);
            for (int i = xstrelm; i <= xendelm && status == STATUS_GOOD; ++i) {
                if (mrow[i - 1] == 0) continue;
                const float px = x_axis[i - 1];
                // With logarithmic intensities the marker is placed in log10 units; values at or
                // below zero are floored at 1e-30, giving -30 rather than an infinite or NaN
                // position.
                const float py = log_z ? std::log10(std::max(row[i - 1], 1.0e-30f)) : row[i - 1];
                gs_markers(1, 1, 1, &px, &py, 1, status);
            }
            // A separate status lets restoration run even after a failure and keeps it from
            // overwriting the caller's status.
            std::int32_t own = STATUS_GOOD;
            gs_set_curvemarkers(1, type, colour, size, own);
        }
    }
    // Saved axis and data settings are restored on every path that reached them, whatever the
    // drawing status.
    std::int32_t own = STATUS_GOOD;
    gs_set_axesloglin(xlin, ylin, own);
    gs_set_dataloglin(dxlin, dylin, own);
}

void gs_plot(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis, int xstrelm,
             int ystrelm, int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
             std::string_view ylabel, std::string_view zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_PLOT V0.5 ";
    if (st_bad(status, pos)) return;
    if (const int code = region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, false))
        return st_error(status, ST_GS + code, pos);
    // The one-byte mask is passed only with mask_on false; gs_mplot reads the mask only when
    // mask_on is set.
    const MaskByte dummy = 0;
    gs_mplot(false, xmaxdat, ymaxdat, data, &dummy, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
             xlabel, ylabel, zlabel, status);
}

void gs_mplotsub(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int yendelm, int work_size,
                 float* work)
{
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    // Copies column xstrelm, rows ystrelm to yendelm, into work at the same 1-based positions,
    // stopping at work_size.
    for (int j = ystrelm; j <= yendelm && j <= work_size; ++j) work[j - 1] = in(xstrelm, j);
}

void gs_plotsub(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int yendelm, int work_size,
                float* work)
{
    gs_mplotsub(xmaxdat, ymaxdat, data, xstrelm, ystrelm, yendelm, work_size, work);
}

// ---- The image ---------------------------------------------------------------------------

void gs_2dmimage(bool mask_on, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                 const float* x_axis, const float* y_axis, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_2DMIMAGE V0.7 ";
    if (st_bad(status, pos)) return;
    // TWO is needed because image_window reads each end's neighbour.
    if (const int code = region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true))
        return st_error(status, ST_GS + code, pos);
    int mode = 0;
    float zmin = 0.0f, zmax = 1.0f;
    // Reads the current scaling mode and user range, which gs_2dmcellarray may replace.
    gs_inq_imagescale(mode, zmin, zmax, status);
    // The window must be set first: gs_2dmcellarray reads the image data region set here.
    image_window(xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, status);
    gs_background(status);
    gs_2dmcellarray(mask_on, xmaxdat, ymaxdat, data, mask, xstrelm, ystrelm, xendelm, yendelm, mode, zmin, zmax,
                    status);
    gs_axisframe(status);
    gs_grid(status);
    gs_title(title, status);
    gs_xlabel(xlabel, status);
    // The colour bar uses the range gs_2dmcellarray produced, including a repaired one when the
    // image itself was not drawn.
    gs_lutscale(zmin, zmax, 0, zlabel, status);
    gs_atext(status);
    gs_arrows(status);
    gs_alabels(status);
    gs_ylabel(ylabel, status);
    // The range actually used is stored back so later inquiries and redraws see it.
    gs_set_imagescale(mode, zmin, zmax, status);
}

void gs_2dimage(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis, int xstrelm,
                int ystrelm, int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                std::string_view ylabel, std::string_view zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_2DIMAGE V0.3 ";
    if (st_bad(status, pos)) return;
    if (const int code = region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true))
        return st_error(status, ST_GS + code, pos);
    // A one-byte mask with masking off, as in gs_plot.
    const MaskByte dummy = 0;
    gs_2dmimage(false, xmaxdat, ymaxdat, data, &dummy, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
                xlabel, ylabel, zlabel, status);
}

void gs_cal_zrange(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   int bin, int mode, float& zmin, float& zmax, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_CAL_ZRANGE V0.3 ";
    if (st_bad(status, pos)) return;
    if (const int code = region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true))
        return st_error(status, ST_GS + code, pos);
    // The bin must fit the region: a region 5 wide by 3 high with bin 4 passes the width test and
    // fails the height test with code 18.
    if (bin < 1 || bin > xendelm - xstrelm + 1) return st_error(status, ST_GS + 17, pos);
    if (bin > yendelm - ystrelm + 1) return st_error(status, ST_GS + 18, pos);
    // The drawability result is ignored; zmin and zmax may come back repaired.
    mode_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, mode, zmin, zmax, status);
}

void gs_2dmcellarray(bool mask_on, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask, int xstrelm,
                     int ystrelm, int xendelm, int yendelm, int mode, float& zmin, float& zmax,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_2DMCELLARRAY V0.5 ";
    if (st_bad(status, pos)) return;
    if (const int code = region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true))
        return st_error(status, ST_GS + code, pos);
    // Bin 1 takes the range over single pixels; a range that needed repair is not drawn.
    if (!mode_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, 1, mode, zmin, zmax, status))
        return;
    float r[4] = {0, 0, 1, 1};
    // Cells fill the image data region set by image_window.
    gs_inq_idr(r[0], r[1], r[2], r[3], status);
    int mcolour = GS_RED, index = 0;
    gs_inq_maskcolour(mcolour, status);
    // The mask colour is turned into a colour index for masked pixels.
    gs_inq_colourindex(mcolour, index, status);
    tg_rmaskcellarray(mask_on, r[0], r[1], r[2], r[3], xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm - xstrelm + 1,
                      yendelm - ystrelm + 1, data, mask, zmin, zmax, index, status);
}

void gs_2dcellarray(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, int mode, float& zmin, float& zmax, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_2DCELLARRAY V0.4 ";
    if (st_bad(status, pos)) return;
    if (const int code = region_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true))
        return st_error(status, ST_GS + code, pos);
    float r[4] = {0, 0, 1, 1};
    gs_inq_idr(r[0], r[1], r[2], r[3], status);
    // Unlike gs_2dmcellarray, cells are drawn even when the range had to be repaired.
    gs_cal_zrange(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, 1, mode, zmin, zmax, status);
    bool log_z = false;
    tg_inq_logzscaling(log_z, status);
    // Cells use the smaller logarithmic lower end, for example b = 0.005 gives a = 5e-6 rather
    // than 5e-7.
    widen(log_z, true, zmin, zmax);
    const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
    tg_realcellarray(r[0], r[1], r[2], r[3], xmaxdat, ymaxdat, xstrelm, ystrelm, nx, ny, data, zmin, zmax, status);
    // Values are written only when labels are enabled and the region is at most 21 by 21 cells, so
    // text stays legible.
    if (!gs_pixel_labels() || nx > 21 || ny > 21 || status != STATUS_GOOD) return;
    const float dx = (r[2] - r[0]) / static_cast<float>(nx), dy = (r[3] - r[1]) / static_cast<float>(ny);
    int mcolour = GS_RED;
    gs_inq_maskcolour(mcolour, status);
    // Text height is the smaller of a fifth of a cell's width and half its height; unit cells give
    // 0.2.
    gs_textstyle(1, mcolour, std::min(std::fabs(dx) / 5.0f, std::fabs(dy) / 2.0f), 1.0f, 1.0f, 2, 2, 6, 0.0f, 1.0f,
                 status);
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    for (int j = ystrelm; j <= yendelm && status == STATUS_GOOD; ++j)
        for (int i = xstrelm; i <= xendelm && status == STATUS_GOOD; ++i) {
            bool ok = false;
            std::string text;
            io_vtoc(in(i, j), 9, 2, true, true, true, ok, text, status);
            // Each value is centred in its cell, and at most ten characters of its used text are
            // written.
            tg_text(r[0] + dx / 2.0f + static_cast<float>(i - xstrelm) * dx,
                    r[1] + dy / 2.0f + static_cast<float>(j - ystrelm) * dy, io_used(text).substr(0, 10), status);
        }
}

// ---- The colour bar ------------------------------------------------------------------------

void gs_lutscale(float zmin, float zmax, int /*orientation*/, std::string_view zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_LUTSCALE V0.5 ";
    if (st_bad(status, pos)) return;
    // Equal ends are accepted since widen spreads them; only a reversed range is an error.
    if (zmin > zmax) {
        io_write("ERROR: z_min, z_max = " + io_fmt_g(zmin, 14, 7) + io_fmt_g(zmax, 14, 7), status);
        return st_error(status, ST_GS + 13, pos);
    }
    bool bar = true, option2 = false;
    // Nothing is drawn when the colour bar option is off.
    gs_inq_lut(bar, option2, status);
    if (!bar || status != STATUS_GOOD) return;
    float dddr[4] = {0, 0, 1, 1}, dgpp[4] = {0, 0, 1, 1}, g[4] = {0, 0, 1, 1};
    gs_inq_dddr(dddr[0], dddr[1], dddr[2], dddr[3], status);
    gs_inq_dgpp(dgpp[0], dgpp[1], dgpp[2], dgpp[3], status);
    gs_inq_gpp(g[0], g[1], g[2], g[3], status);
    // The bar is a band from 0.125 to 0.1 below the graphics page's lower edge; g[1] = 0.2 gives
    // 0.075 to 0.1.
    const float by1 = g[1] - 0.125f, by2 = g[1] - 0.1f;
    bool log_z = false;
    tg_inq_logzscaling(log_z, status);
    float a = zmin, b = zmax;
    // A widened copy is drawn; the caller's values are not changed.
    widen(log_z, false, a, b);

    // Temporary regions map a to b across the page width for the bar; the previous ones were saved
    // above for restoration.
    gs_set_dddr(a, 0.0f, b, 1.0f, status);
    gs_set_dgpp(g[0], by1, g[2], by2, status);
    tg_datawindow(a, 0.0f, b, 1.0f, status);
    tg_viewport(g[0], 0.0f, g[2], 1.0f, status);

    int first = 0, last = -1;
    tg_inq_imagerange(first, last, status);
    // An empty or reversed image index range still yields one cell of index first.
    const int n = std::max(last - first + 1, 1);
    std::vector<int> cells(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) cells[static_cast<std::size_t>(i)] = first + i;
    // One row of n cells with consecutive colour indices is stretched from a to b.
    tg_cellarray(a, by1, b, by2, n, 1, 1, 1, n, 1, cells.data(), status);

    int type = 1, colour = 1, nsmall = 0;
    float width = 1, large = 0, small = 0;
    gs_inq_vaxesstyle(type, width, colour, large, small, nsmall, status);
    gs_linestyle(type, width, colour, status);
    // Vertical lines close both ends of the bar.
    for (float x : {a, b}) {
        const float lx[2] = {x, x}, ly[2] = {by1, by2};
        tg_polyline(2, lx, ly, status);
    }
    // Ticks are drawn along both the lower and upper edges of the bar, with different option flags
    // for each.
    if (!log_z) {
        float tfirst = 0, interval = 1;
        int number = 0;
        gs_cal_ticks(a, b, tfirst, interval, number, status);
        gs_linaxis(1, a, b, by1, tfirst, interval, number, true, true, true, true, status);
        gs_linaxis(1, a, b, by2, tfirst, interval, number, true, false, false, false, status);
    } else {
        // Log axes work in log10 units, so the window is switched for them and back after; widen
        // guarantees both ends are positive here.
        const float la = std::log10(a), lb = std::log10(b);
        tg_datawindow(la, 0.0f, lb, 1.0f, status);
        gs_alogaxis(1, 2, la, lb, by1, true, true, true, true, status);
        gs_alogaxis(1, 2, la, lb, by2, true, false, false, false, status);
        tg_datawindow(a, 0.0f, b, 1.0f, status);
    }
    // The viewport is narrowed to the bar so the label is placed against it.
    tg_viewport(g[0], by1, g[2], by2, status);
    gs_xlabel(zlabel, status);

    // Restoration uses its own status so it runs even after a failure.
    std::int32_t own = STATUS_GOOD;
    gs_set_dddr(dddr[0], dddr[1], dddr[2], dddr[3], own);
    gs_set_dgpp(dgpp[0], dgpp[1], dgpp[2], dgpp[3], own);
    tg_datawindow(dddr[0], dddr[1], dddr[2], dddr[3], own);
    tg_viewport(dgpp[0], dgpp[1], dgpp[2], dgpp[3], own);
    // Records where the bar was drawn.
    gs_set_dlutpc(true, g[0], by1, g[2], by2, status);
}

void gs_cal_wctopix(int /*maxdat*/, int numdat, const float* axis, float coordinate, int& pixel,
                    std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_CAL_WCTOPIX V0.2 ")) return;
    // Scans for the first pixel whose axis value reaches the coordinate, assuming an increasing
    // axis; a coordinate beyond the last element gives numdat, one below the first gives 1.
    pixel = 1;
    while (pixel < numdat && coordinate > axis[pixel - 1]) ++pixel;
    // Steps back when the coordinate is nearer the previous centre: axis 1, 2, 3, 4 with
    // coordinate 2.4 stops at pixel 3, and 2.4 is below the midpoint 2.5, giving pixel 2.
    if (pixel >= 2 && coordinate < (axis[pixel - 2] + axis[pixel - 1]) / 2.0f) --pixel;
}
