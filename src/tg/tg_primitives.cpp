// The drawing calls of the kernel: polylines, filled polygons, markers,
// text, colour-index and real images (with the intensity range widened so
// that every image has a usable range) and the 3-D image plane. Each call
// checks its arguments and goes to every active workstation; polylines,
// polygons and 3-D images go to the internal raster while raster mode is on.
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"

#include "io/io.hpp"

namespace {

// Accepts 0 to 255 inclusive; it checks both every cell-array index and the mask colour, so
// anything outside that range is rejected before any workstation is called.
bool colour_index_ok(int index) { return index >= 0 && index <= 255; }

// The intensity range actually drawn: equal limits are spread apart, and a
// logarithmic range gets a positive minimum chosen from the maximum.
void widen_range(bool log_z, float& min, float& max)
{
    // Linear range: equal limits are scaled 10% apart, so 5,5 becomes 4.5,5.5. Unequal limits are
    // returned unchanged.
    if (!log_z) {
        if (min == max) {
            min = 0.9f * min;
            max = 1.1f * max;
        }
        // Scaling cannot separate two zeros, so this second test catches 0,0 and turns it into
        // -0.1,0.1.
        if (min == max) {
            min = min - 0.1f;
            max = max + 0.1f;
        }
        return;
    }
    // Logarithmic range with nothing positive to show: a fixed small positive range replaces both
    // limits.
    if (max <= 0.0f) {
        min = 1.0e-10f;
        max = 1.0e-9f;
    } else if (min < 1.0e-5f) {
        // A minimum below 1.0e-5, including zero or a negative value, is replaced by a floor
        // chosen from the decade of the maximum. The maximum is kept. For max = 500 the branch
        // gives min = 0.001; for max = 0.005 the last branch gives min = 5.0e-6.
        if (max > 10000.0f)
            min = 0.1f;
        else if (max > 1000.0f)
            min = 0.01f;
        else if (max > 100.0f)
            min = 0.001f;
        else if (max > 10.0f)
            min = 1.0e-4f;
        else if (max > 1.0f)
            min = 1.0e-5f;
        else if (max > 0.1f)
            min = 1.0e-6f;
        else if (max > 0.01f)
            min = 1.0e-7f;
        else
            min = max / 1000.0f;
    } else if (min == max) {
        // Equal positive limits are spread by a factor of two each way, so 4,4 becomes 2,8.
        min = 0.5f * min;
        max = 2.0f * max;
    }
}

} // namespace

// Checks run in a fixed order and only the first failure is reported, as ST_TG plus its code,
// through st_error. The casts to 64 bits keep start + count - 1 from overflowing int. For example,
// xmaxdat = 10, xstrelm = 8 and xnumelm = 4 give 8 + 4 - 1 = 11 > 10, which is code 5.
bool tg_region_ok(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xnumelm, int ynumelm,
                  std::string_view pos, std::int32_t& status)
{
    // Zero means every check has passed.
    std::int32_t code = 0;
    if (xmaxdat < 1)
        code = 1;
    else if (xnumelm < 1)
        code = 17;
    else if (ynumelm < 1)
        code = 18;
    else if (ymaxdat < 1)
        code = 2;
    else if (xstrelm < 1 || static_cast<std::int64_t>(xstrelm) + xnumelm - 1 > xmaxdat)
        code = 5;
    else if (ystrelm < 1 || static_cast<std::int64_t>(ystrelm) + ynumelm - 1 > ymaxdat)
        code = 6;
    if (code == 0) return true;
    st_error(status, ST_TG + code, pos);
    return false;
}

// Returns at once if status already holds an error, and needs at least two points. While raster
// mode is on, the line goes only to the internal raster at its nx by ny size, and no workstation
// sees it. A driver with no polyline entry returns 0, the same value as a successful call.
void tg_polyline(int n, const float* x, const float* y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_POLYLINE V0.4 ";
    if (st_bad(status, pos)) return;
    if (n < 2) return st_error(status, ST_TG + 17, pos);
    const TgDbRastermode& r = tg_db_rastermode();
    if (r.raster_on) return tg_ras_pl(n, x, y, r.nx, r.ny, tg_db_prastermode(), status);
    tg_dispatch(status, ST_TG + 1, pos, [&](const TgDriver& d, int) {
        return d.polyline == nullptr ? 0 : d.polyline(n, x, y, status);
    });
}

// Follows the same checks and the same raster diversion as tg_polyline, including the minimum of
// two points.
void tg_fillarea(int n, const float* x, const float* y, std::int32_t& status)
{
    constexpr std::string_view pos = "Function TG_FILLAREA V0.4 ";
    if (st_bad(status, pos)) return;
    if (n < 2) return st_error(status, ST_TG + 17, pos);
    const TgDbRastermode& r = tg_db_rastermode();
    if (r.raster_on) return tg_ras_fa(n, x, y, r.nx, r.ny, tg_db_prastermode(), status);
    tg_dispatch(status, ST_TG + 1, pos, [&](const TgDriver& d, int) {
        return d.fillarea == nullptr ? 0 : d.fillarea(n, x, y, status);
    });
}

// A single point is enough. There is no raster branch, so markers still go to the workstations
// while raster mode is on.
void tg_polymarker(int n, const float* x, const float* y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_POLYMARKER V0.4 ";
    if (st_bad(status, pos)) return;
    if (n < 1) return st_error(status, ST_TG + 17, pos);
    tg_dispatch(status, ST_TG + 1, pos, [&](const TgDriver& d, int) {
        return d.polymarker == nullptr ? 0 : d.polymarker(n, x, y, status);
    });
}

void tg_text(float x, float y, std::string_view text, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_TEXT V0.4 ";
    if (st_bad(status, pos)) return;
    // The window's return code is not checked: text that cannot be drawn
    // has explained itself.
    tg_dispatch(status, ST_TG + 1, pos, [&](const TgDriver& d, int) {
        // The text is passed on without any length or content check. The lambda returns 0 whatever
        // happens.
        if (d.text != nullptr) d.text(x, y, text, status);
        return 0;
    });
}

// The region is checked first. Then every index inside it, and only inside it, is tested. One bad
// index stops the call before any workstation draws anything.
void tg_cellarray(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
                  int ystrelm, int xnumelm, int ynumelm, const int* indices, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_CELLARRAY V0.4 ";
    if (st_bad(status, pos)) return;
    if (!tg_region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, pos, status)) return;
    // Every index drawn must address the colour table.
    Array2<const int> a(indices, xmaxdat, ymaxdat);
    for (int y = ystrelm; y < ystrelm + ynumelm; ++y)
        for (int x = xstrelm; x < xstrelm + xnumelm; ++x)
            if (!colour_index_ok(a(x, y))) return st_error(status, ST_TG + 17, pos);
    // A driver's failure is reported with code ST_TG + 9999 rather than ST_TG + 1.
    tg_dispatch(status, ST_TG + 9999, pos, [&](const TgDriver& d, int) {
        return d.cellarray == nullptr ? 0
                                      : d.cellarray(x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm, ystrelm,
                                                    xnumelm, ynumelm, indices, status);
    });
}

// The mask pointer and mask colour are checked only when mask_on is set. The range is widened on
// local copies, and every driver receives that widened range together with the log_z flag taken
// from the colour settings.
void tg_rmaskcellarray(bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat,
                       int xstrelm, int ystrelm, int xnumelm, int ynumelm, const float* data,
                       const MaskByte* mask, float min, float max, int mask_colour,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_RMASKCELLARRAY V0.5 ";
    if (st_bad(status, pos)) return;
    if (!tg_region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, pos, status)) return;
    if (mask_on && (mask == nullptr || !colour_index_ok(mask_colour)))
        return st_error(status, ST_TG + 17, pos);

    const bool log_z = tg_db_colours().log_z;
    float lo = min;
    float hi = max;
    widen_range(log_z, lo, hi);

    // The position given here is the window routine's name, so failures are reported under it.
    // Only return values 1 and 2 print an explanation; any other nonzero value is passed back
    // without a message.
    tg_dispatch(status, ST_TG + 9999, "Function TG_X11_RMCA", [&](const TgDriver& d, int) {
        if (d.rmcellarray == nullptr) return 0;
        const int ret = d.rmcellarray(mask_on, x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm,
                                      ynumelm, data, mask, lo, hi, mask_colour, log_z, status);
        if (ret == 1) io_say("ERROR: Function TG_X11_RMCA failed to allocate memory for image display");
        if (ret == 2) io_say("ERROR: Function TG_X11_RMCA failed because of bad data scaling range");
        return ret;
    });
}

// Draws the image unmasked by calling tg_rmaskcellarray with mask_on false, a null mask and mask
// colour 1; the mask checks are skipped because mask_on is false. Status is tested here first so
// that an earlier error is reported under this routine's name.
void tg_realcellarray(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
                      int ystrelm, int xnumelm, int ynumelm, const float* data, float min, float max,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_REALCELLARRAY V0.3 ";
    if (st_bad(status, pos)) return;
    tg_rmaskcellarray(false, x1, y1, x2, y2, xmaxdat, ymaxdat, xstrelm, ystrelm, xnumelm, ynumelm, data,
                      nullptr, min, max, 1, status);
}

// Unlike tg_region_ok, the bounds here are inclusive end elements rather than counts, but the
// error codes 1, 2, 5 and 6 match. The view holds ten values, which are passed on in order.
void tg_3dmimage(bool mask_on, const float view[10], int xmaxdat, int ymaxdat, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, const float* data, const MaskByte* mask,
                 int mask_colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_3DMIMAGE V0.2 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_TG + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_TG + 2, pos);
    // Requiring xstrelm <= xendelm also rules out an end element below 1.
    if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_error(status, ST_TG + 5, pos);
    // The rows are read too, so they must lie inside the array.
    if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_error(status, ST_TG + 6, pos);
    const TgDbRastermode& r = tg_db_rastermode();
    // Outside raster mode the image is not drawn. Only a warning is printed, and status is left
    // unchanged.
    if (!r.raster_on) return io_say("WARNING: Only raster mode output is presently available for 3-d images");
    // The view: intensity range, then the projected corners P1..P4.
    tg_ras_3dmimage(mask_on, view[0], view[1], view[2], view[3], view[4], view[5], view[6], view[7], view[8],
                    view[9], xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, mask_colour, r.nx,
                    r.ny, tg_db_prastermode(), status);
}
