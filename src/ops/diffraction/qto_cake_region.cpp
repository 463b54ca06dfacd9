// The cake region: its outline drawn and erased in the inverse colour, its
// first definition by clicks (qto_inp_cake), the DRAW CAKE command and the
// state the menu keeps for the run.
#include "ops/diffraction/qto_cake.hpp"
#include "ops/diffraction/qto_cake_internal.hpp"

#include "ops/diffraction/qto_beamcentre.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <cmath>
#include <string>

namespace {

// A full turn in radians; an end azimuth this far past the start marks a complete circle
// (full_circle).
constexpr float TWO_PI = 6.283185307f;
// Colour passed to gs_linestyle for every figure of the region, so that drawing the same figure a
// second time removes it.
constexpr int INVERSE = 15;

// What qto_draw_cake drew last, so that it can be drawn again to remove it.
struct Outline {
    // Pixel sizes start at 1 rather than 0 because arc divides the limits by them; an erase before
    // any draw then draws zero-length lines and zero-radius arcs.
    float old_x_pixel = 1.0f, old_y_pixel = 1.0f;
    float old_x_beam = 0.0f, old_y_beam = 0.0f;
    float old_start = 0.0f, old_end = 0.0f, old_inner = 0.0f, old_outer = 0.0f;
    // End points in pixel coordinates as computed by qto_draw_cake's radial, kept so the erase
    // repeats the very same lines.
    float x1_start = 0.0f, y1_start = 0.0f, x1_end = 0.0f, y1_end = 0.0f; // start azimuth line
    float x2_start = 0.0f, y2_start = 0.0f, x2_end = 0.0f, y2_end = 0.0f; // end azimuth line
};

// The outline and the region are file-level state shared by every call in the run;
// qto_cake_reset_for_tests restores both.
Outline outline;
QtoCakeState cake_state;

// True when END is START plus 2 pi within 1e-4, e.g. start 0.5 and end 6.7832; the end radial line
// then coincides with the start one and is skipped, since a second inverse draw would erase it.
bool full_circle(float start, float end) { return std::fabs(end - TWO_PI - start) < 1.0e-4f; }

void arc(float x_beam, float y_beam, float limit, float x_pixel, float y_pixel, float start, float end,
         std::int32_t& status)
{
    // Limits in metres become radii in pixels per axis, e.g. 0.05 m over 1e-4 m pixels gives 500,
    // so non-square pixels give an ellipse.
    gs_arcellipse(x_beam, y_beam, limit / x_pixel, limit / y_pixel, start, end, true, false, 100, status);
}

} // namespace

// The menu reaches the run's region and first-opening flag through this reference.
QtoCakeState& qto_cake_state() { return cake_state; }

QtoCakeRegion qto_inq_cake_region() { return cake_state.region; }

void qto_cake_reset_for_tests()
{
    cake_state = QtoCakeState{};
    outline = Outline{};
}

void qto_cake_clip(bool on, std::int32_t& status)
{
    // Switching on sets the clip window to the data display region first; switching off leaves the
    // window as it was and only disables clipping.
    if (on) {
        float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
        gs_inq_dddr(x1, y1, x2, y2, status);
        tg_clipwindow(x1, y1, x2, y2, status);
    }
    tg_clip(on, status);
}

float qto_cake_azimuth(float x, float y, float x_beam, float y_beam, float x_pixel_size, float y_pixel_size)
{
    // The angle is of the offsets in metres, so pixel shape counts: offset (10, 10) pixels with
    // sizes 1e-4 and 5e-5 gives atan2(5e-4, 1e-3), about 0.464 rad rather than pi/4; the result
    // lies in -pi..pi.
    return std::atan2((y - y_beam) * y_pixel_size, (x - x_beam) * x_pixel_size);
}

float qto_cake_radius(float x, float y, float x_beam, float y_beam, float x_pixel_size, float y_pixel_size)
{
    const float dx = (x - x_beam) * x_pixel_size, dy = (y - y_beam) * y_pixel_size;
    return std::sqrt(dx * dx + dy * dy);
}

void qto_cake_store_keys(const QtoCakeRegion& r, std::int32_t& status)
{
    // One return code shared by the four writes and not inspected; only STATUS carries a failure
    // out.
    int retstat = 0;
    io_set_rkeyvalue("CAKE_START_AZIMUTH", r.start_azimuth, retstat, status);
    io_set_rkeyvalue("CAKE_END_AZIMUTH", r.end_azimuth, retstat, status);
    io_set_rkeyvalue("CAKE_INNER_LIMIT", r.inner_limit, retstat, status);
    io_set_rkeyvalue("CAKE_OUTER_LIMIT", r.outer_limit, retstat, status);
}

bool qto_cake_read_keys(QtoCakeRegion& r, std::int32_t& status)
{
    // Values go into a copy so that a bad status leaves R untouched.
    QtoCakeRegion got = r;
    bool all = true;
    auto read = [&](std::string_view key, float& value) {
        int retstat = 0;
        io_inq_rkeyvalue(key, value, retstat, status);
        // ALL turns false on the first absent key, but the remaining keys are still read.
        all = all && retstat == 0;
    };
    read("CAKE_START_AZIMUTH", got.start_azimuth);
    read("CAKE_END_AZIMUTH", got.end_azimuth);
    read("CAKE_INNER_LIMIT", got.inner_limit);
    read("CAKE_OUTER_LIMIT", got.outer_limit);
    if (status != STATUS_GOOD) return false;
    r = got; // a key that is absent leaves its value
    return all;
}

void qto_draw_cake(bool erase, float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                   float start_azimuth, float end_azimuth, float inner_limit, float outer_limit,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DRAW_CAKE V0.3 ";
    if (st_bad(status, pos)) return;
    // The pixel sizes divide the limits below, so zero or negative ones are refused before
    // anything is drawn.
    if (x_pixel_size <= 0.0f || y_pixel_size <= 0.0f) return st_error(status, ST_QTO + 3, pos);
    qto_cake_clip(true, status);
    gs_linestyle(1, 1.0f, INVERSE, status);

    Outline& o = outline;
    // The erase uses the geometry stored by the previous call, not this call's arguments, so it
    // removes exactly what was drawn last.
    if (erase) {
        gs_line(o.x1_start, o.y1_start, o.x1_end, o.y1_end, status);
        if (!full_circle(o.old_start, o.old_end)) gs_line(o.x2_start, o.y2_start, o.x2_end, o.y2_end, status);
        if (o.old_inner > 0.0f)
            arc(o.old_x_beam, o.old_y_beam, o.old_inner, o.old_x_pixel, o.old_y_pixel, o.old_start, o.old_end, status);
        arc(o.old_x_beam, o.old_y_beam, o.old_outer, o.old_x_pixel, o.old_y_pixel, o.old_start, o.old_end, status);
    }

    // The new outline is recorded before drawing so the next erase matches it even if a draw step
    // fails.
    o.old_x_pixel = x_pixel_size;
    o.old_y_pixel = y_pixel_size;
    o.old_x_beam = x_beam;
    o.old_y_beam = y_beam;
    o.old_start = start_azimuth;
    o.old_end = end_azimuth;
    o.old_inner = inner_limit;
    o.old_outer = outer_limit;

    gs_mark(x_beam, y_beam, 4.0f, status);
    gs_linestyle(1, 1.0f, INVERSE, status);
    // Ends of a radial line from the inner to the outer limit in pixels: beam (500, 500), azimuth
    // 0, limits 0.01 and 0.05 m, pixels 1e-4 m give (600, 500) to (1000, 500).
    auto radial = [&](float azimuth, float& xs, float& ys, float& xe, float& ye) {
        const float c = std::cos(azimuth), s = std::sin(azimuth);
        xs = x_beam + inner_limit / x_pixel_size * c;
        ys = y_beam + inner_limit / y_pixel_size * s;
        xe = x_beam + outer_limit / x_pixel_size * c;
        ye = y_beam + outer_limit / y_pixel_size * s;
    };
    radial(start_azimuth, o.x1_start, o.y1_start, o.x1_end, o.y1_end);
    gs_line(o.x1_start, o.y1_start, o.x1_end, o.y1_end, status);
    radial(end_azimuth, o.x2_start, o.y2_start, o.x2_end, o.y2_end);
    if (!full_circle(start_azimuth, end_azimuth)) gs_line(o.x2_start, o.y2_start, o.x2_end, o.y2_end, status);
    // An inner limit of 0 means the region starts at the beam centre, where an arc would have no
    // radius.
    if (inner_limit > 0.0f) arc(x_beam, y_beam, inner_limit, x_pixel_size, y_pixel_size, start_azimuth, end_azimuth, status);
    arc(x_beam, y_beam, outer_limit, x_pixel_size, y_pixel_size, start_azimuth, end_azimuth, status);

    // Clipping is switched off on a separate status so that a failure here is not reported to the
    // caller.
    std::int32_t own = STATUS_GOOD;
    qto_cake_clip(false, own);
}

void qto_draw_cake_cmd(float x_pixel_size, float y_pixel_size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DRAW_CAKE_CMD V0.1 ";
    if (st_bad(status, pos)) return;
    QtoCakeRegion r;
    // A bad status returns silently; only absent keys with a good status produce the warning.
    if (!qto_cake_read_keys(r, status)) {
        if (status == STATUS_GOOD) io_write("WARNING: No cake region has been defined", status);
        return;
    }
    float x_beam = 0.0f, y_beam = 0.0f;
    int retstat = 0;
    // The return codes are ignored, so a missing beam-centre key leaves 0 for that coordinate.
    io_inq_rkeyvalue("X_BEAM_CENTRE", x_beam, retstat, status);
    io_inq_rkeyvalue("Y_BEAM_CENTRE", y_beam, retstat, status);
    // Drawn without erasing: any outline already shown stays, and this one becomes the outline a
    // later erase removes.
    qto_draw_cake(false, x_pixel_size, y_pixel_size, x_beam, y_beam, r.start_azimuth, r.end_azimuth,
                  r.inner_limit, r.outer_limit, status);
}

// ---- The clicks --------------------------------------------------------------------------

bool QtoCakeClicks::ask(std::string_view prompt, int num_info, const std::string info[], float& x, float& y,
                        std::int32_t& status) const
{
    float xs[1] = {0.0f}, ys[1] = {0.0f};
    // At most one coordinate is asked for; NUM comes back as the number given, below 1 for the
    // prompt box.
    int num = 1;
    gs_inps_fcoordinates(mask_on, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis,
                         y_axis, title, xlabel, ylabel, zlabel, prompt, num_info, info, false, 1, num, xs, ys,
                         status);
    x = xs[0];
    y = ys[0];
    // Both a bad status and a prompt-box answer return false; callers tell them apart by STATUS.
    return status == STATUS_GOOD && num >= 1;
}

void QtoCakeClicks::rubberband(bool on, float x_beam, float y_beam, std::int32_t& status) const
{
    bool window = false;
    std::int32_t own = STATUS_GOOD;
    // Without a graphics window there is no rubber band; the query's own failure is kept from the
    // caller.
    gs_inq_window(window, own);
    if (!window) return;
    if (on)
        tg_set_rubberband(1, 1, x_beam, y_beam, status);
    else
        tg_set_rubberband(1, 0, 0.0f, 0.0f, own);
}

namespace {

// The line counts passed with these texts (6, 5, 6 and 2) must match the array lengths.
const std::string START_INFO[] = {"Click on a coordinate to define the starting",
                                  "azimuth of the region to be transformed to",
                                  "2-theta or other scans. If you click in the",
                                  "message box (yellow, therefore active), then",
                                  "the X-axis (azimuth 0.0) will be used as the",
                                  "start of the region."};
const std::string END_INFO[] = {"Click on a coordinate to define the end",
                                "azimuth of the region to be transformed to",
                                "2-theta or other scans. If you click in the",
                                "message box (yellow, therefore active), then",
                                "the complete 360.0 of data will be used."};
const std::string INNER_INFO[] = {"Click on a coordinate to define the inner radius",
                                  "of the \"CAKE\" region to be transformed. By clicking",
                                  "in the prompt box (yellow therefore active) the beam",
                                  "centre will be used and the output scans will be",
                                  "defined starting from 0.0 angle or radius in the",
                                  "2-theta / radial direction."};
const std::string OUTER_INFO[] = {"Click on coordinate to define outer limit",
                                  "of \"cake\" region to be transformed."};

} // namespace

bool qto_cake_ask_start(const QtoCakeClicks& k, float x_beam, float y_beam, float& azimuth, float& x_line,
                        float& y_line, std::int32_t& status)
{
    // The band runs from the beam centre during the click and is switched off whether or not a
    // point was clicked, before STATUS is checked.
    k.rubberband(true, x_beam, y_beam, status);
    float x = 0.0f, y = 0.0f;
    const bool clicked = k.ask("STARTING AZIMUTH (CLICK HERE FOR 0.0)", 6, START_INFO, x, y, status);
    k.rubberband(false, 0.0f, 0.0f, status);
    if (status != STATUS_GOOD) return false;
    if (clicked) {
        azimuth = qto_cake_azimuth(x, y, x_beam, y_beam, k.x_pixel_size, k.y_pixel_size);
        x_line = x;
        y_line = y;
    } else {
        // Prompt box: azimuth 0 and a line end 2000 pixels along +X, which the clip window cuts at
        // the data's edge.
        azimuth = 0.0f;
        x_line = x_beam + 2000.0f;
        y_line = y_beam;
    }
    return true;
}

bool qto_cake_ask_end(const QtoCakeClicks& k, float x_beam, float y_beam, float start, float& azimuth,
                      float& x_line, float& y_line, std::int32_t& status)
{
    k.rubberband(true, x_beam, y_beam, status);
    float x = 0.0f, y = 0.0f;
    const bool clicked = k.ask("END AZIMUTH (CLICK HERE FOR START + 360.0)", 5, END_INFO, x, y, status);
    k.rubberband(false, 0.0f, 0.0f, status);
    if (status != STATUS_GOOD) return false;
    if (clicked) {
        // The clicked end azimuth is in -pi..pi and is not adjusted against START here.
        azimuth = qto_cake_azimuth(x, y, x_beam, y_beam, k.x_pixel_size, k.y_pixel_size);
        x_line = x;
        y_line = y;
    } else {
        // Prompt box: START plus 2 pi, so full_circle holds; the line end is the beam centre
        // itself and that line is never drawn.
        azimuth = start + TWO_PI;
        x_line = x_beam;
        y_line = y_beam;
    }
    return true;
}

bool qto_cake_ask_inner(const QtoCakeClicks& k, float x_beam, float y_beam, float& limit, std::int32_t& status)
{
    float x = 0.0f, y = 0.0f;
    const bool clicked = k.ask("INNER LIMIT (CLICK HERE FOR BEAM CENTRE)", 6, INNER_INFO, x, y, status);
    if (status != STATUS_GOOD) return false;
    // A prompt-box answer gives radius 0, a region reaching the beam centre.
    limit = clicked ? qto_cake_radius(x, y, x_beam, y_beam, k.x_pixel_size, k.y_pixel_size) : 0.0f;
    return true;
}

bool qto_cake_ask_outer(const QtoCakeClicks& k, float x_beam, float y_beam, float& limit, std::int32_t& status)
{
    float x = 0.0f, y = 0.0f;
    const bool clicked = k.ask("CLICK TO DEFINE OUTER LIMIT", 2, OUTER_INFO, x, y, status);
    if (status != STATUS_GOOD) return false;
    // The prompt box gives no radius: an outer limit of 0, which the
    // caller refuses.
    limit = clicked ? qto_cake_radius(x, y, x_beam, y_beam, k.x_pixel_size, k.y_pixel_size) : 0.0f;
    return true;
}

void qto_inp_cake(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, QtoGeometry& geometry,
                  QtoCakeRegion& region, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_CAKE V0.7 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data.xstrelm, ystrelm = data.ystrelm, xendelm = data.xendelm, yendelm = data.yendelm;
    const float x_pixel_size = data.x_pixel_size, y_pixel_size = data.y_pixel_size;
    float& x_beam = geometry.x_beam_centre;
    float& y_beam = geometry.y_beam_centre;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The element range must lie inside the declared array, 1-based, with end not before start.
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    if (x_pixel_size <= 0.0f || y_pixel_size <= 0.0f) return st_error(status, ST_QTO + 3, pos);

    // Masked pixels are not shown while clicking (mask_on false).
    const QtoCakeClicks k{false,       xmaxdat,     ymaxdat,     xstrelm,      ystrelm,     xendelm,
                          yendelm,     data.data,   mask,        data.xaxis,   data.yaxis,  data.title,
                          data.xlabel, data.ylabel, data.zlabel, x_pixel_size, y_pixel_size};

    // The current beam centre is marked before the beam-centre menu may move it.
    qto_cake_clip(true, status);
    gs_mark(x_beam, y_beam, 4.0f, status);
    qto_cake_clip(false, status);

    // The beam centre, perhaps changed (the menu only reads the image).
    QtoDataSet shown = data;
    QtoGeometry g;
    g.x_beam_centre = x_beam;
    g.y_beam_centre = y_beam;
    QtoBeamCentreFit fit;
    qto_beamcentre(true, false, sizes, shown, mask, true, g, fit, status);
    if (status != STATUS_GOOD) return;
    x_beam = g.x_beam_centre;
    y_beam = g.y_beam_centre;

    // Each temporary figure is drawn clipped in inverse colour, so drawing the same figure again
    // erases it.
    auto figure = [&](auto draw) {
        qto_cake_clip(true, status);
        gs_linestyle(1, 1.0f, INVERSE, status);
        draw();
        std::int32_t own = STATUS_GOOD;
        qto_cake_clip(false, own);
    };

    float start = 0.0f, end = 0.0f, inner = 0.0f, outer = 0.0f;
    float xs = 0.0f, ys = 0.0f, xe = 0.0f, ye = 0.0f;
    if (!qto_cake_ask_start(k, x_beam, y_beam, start, xs, ys, status)) return;
    // Temporary start line from the beam centre to the click, removed again after the loop.
    figure([&] { gs_line(x_beam, y_beam, xs, ys, status); });
    if (!qto_cake_ask_end(k, x_beam, y_beam, start, end, xe, ye, status)) return;
    const bool full = full_circle(start, end);
    // Skipped for a full circle, and the erase after the loop applies the same test.
    if (!full) figure([&] { gs_line(x_beam, y_beam, xe, ye, status); });

    auto inner_arc = [&] {
        if (inner > 0.0f) figure([&] { arc(x_beam, y_beam, inner, x_pixel_size, y_pixel_size, start, end, status); });
    };
    auto outer_arc = [&] { figure([&] { arc(x_beam, y_beam, outer, x_pixel_size, y_pixel_size, start, end, status); }); };
    // Repeats until inner < outer; a prompt-box outer gives 0, which never passes.
    for (;;) {
        if (!qto_cake_ask_inner(k, x_beam, y_beam, inner, status)) return;
        inner_arc();
        if (!qto_cake_ask_outer(k, x_beam, y_beam, outer, status)) return;
        outer_arc();
        if (inner < outer) break;
        // Both arcs are drawn again to erase them before the limits are asked again; inner_arc
        // tests the current INNER, so it matches what was drawn.
        inner_arc();
        outer_arc();
        const std::string warning[] = {"WARNING: Outer radial limit is less than inner limit"};
        gs_fwarning(1, 1, warning, status);
        if (status != STATUS_GOOD) return;
    }

    // The temporary figures away, the outline drawn.
    figure([&] { gs_line(x_beam, y_beam, xs, ys, status); });
    if (!full) figure([&] { gs_line(x_beam, y_beam, xe, ye, status); });
    inner_arc();
    outer_arc();
    // REGION is set before the drawing and storing, whose failures only show in STATUS.
    region = QtoCakeRegion{start, end, inner, outer};
    qto_draw_cake(false, x_pixel_size, y_pixel_size, x_beam, y_beam, start, end, inner, outer, status);
    // The keys let DRAW CAKE and later menus find the region.
    qto_cake_store_keys(QtoCakeRegion{start, end, inner, outer}, status);
}
