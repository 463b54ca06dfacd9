// The projection line and band clicked on the displayed image
// (qto_inp_projection) and the corners of the band (qto_cal_projection):
// the input the display's projection and the beam-centre methods share.
// No state survives a call.
#include "ops/display/qto_projection_input.hpp"

#include "gs/gs_device.hpp"
#include "gs/gs_primitives.hpp"
#include "gs/plots/gs_plots.hpp"
#include "gs/widgets/gs_coordinates.hpp"
#include "gs/widgets/gs_input.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"
#include "ma/ma_geometry.hpp"
#include "tg/tg.hpp"

#include <string>

// The corners are the line's two ends shifted by each click's offset from the point that
// ma_perintersect gives back on the line START -> END. For example, with the line (0,0) -> (10,0),
// a first click at (3,2) whose point comes back at (3,0) gives an offset of (0,2). A second click
// at (6,-1) whose point comes back at (6,0) gives (0,-1). The corners are then (0,2), (10,2),
// (10,-1), (0,-1) and (0,2).
void qto_cal_projection(float x_start, float y_start, float x_end, float y_end, float x_click1, float y_click1,
                        float x_click2, float y_click2, float x_region[5], float y_region[5], std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CAL_PROJECTION V0.1 ")) return;
    // The output point starts as the click itself. The offset is the click minus whatever point is
    // given back.
    float fx = x_click1, fy = y_click1;
    ma_perintersect(x_start, y_start, x_end, y_end, x_click1, y_click1, fx, fy, status);
    const float d1x = x_click1 - fx, d1y = y_click1 - fy;
    fx = x_click2;
    fy = y_click2;
    ma_perintersect(x_start, y_start, x_end, y_end, x_click2, y_click2, fx, fy, status);
    const float d2x = x_click2 - fx, d2y = y_click2 - fy;
    // The corners go start+d1, end+d1, end+d2, start+d2. This walks round the band, so the closed
    // outline drawn from them does not cross itself.
    x_region[0] = x_start + d1x;
    y_region[0] = y_start + d1y;
    x_region[1] = x_end + d1x;
    y_region[1] = y_end + d1y;
    x_region[2] = x_end + d2x;
    y_region[2] = y_end + d2y;
    x_region[3] = x_start + d2x;
    y_region[3] = y_start + d2y;
    // The fifth corner repeats the first, so a five-point polyline closes the band.
    x_region[4] = x_region[0];
    y_region[4] = y_region[0];
}

// The loop repeats the whole input (line, then band, then the question) until the user accepts the
// drawn band or a status other than good ends it. The result is left in X_REGION and Y_REGION only
// after an accepted band.
void qto_inp_projection(bool mask_on, bool centred, float x_beam, float y_beam, const QtoSizes& sizes,
                        const QtoDataSet& d, const MaskByte* mask, float x_region[5], float y_region[5],
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_PROJECTION V0.5 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = d.xstrelm, ystrelm = d.ystrelm, xendelm = d.xendelm, yendelm = d.yendelm;
    const float* x_axis = d.xaxis;
    const float* y_axis = d.yaxis;
    // The entry checks raise error codes ST_QTO + 1 and ST_QTO + 2 for empty array sizes.
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    bool window = false;
    // WINDOW decides whether the beam mark, the rubber band and the drawn line and band appear.
    // The clicks are asked for either way.
    gs_inq_window(window, status);
    // This lambda asks for WANTED points on the displayed region (JOIN links them while clicking).
    // It turns a short answer into STATUS_ESCAPE, so callers only test status.
    auto clicks = [&](std::string_view prompt, int num_info, const std::string info[], bool join, int wanted, float x[],
                      float y[]) {
        int num = wanted;
        gs_inps_fcoordinates(mask_on, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, d.data, mask, x_axis,
                             y_axis, d.title, d.xlabel, d.ylabel, d.zlabel, prompt, num_info, info, join, wanted, num,
                             x, y, status);
        // Fewer points than asked for is a question given up.
        if (status == STATUS_GOOD && num < wanted) status = STATUS_ESCAPE;
    };
    // Converts one data coordinate pair to pixel coordinates in place, over the first XENDELM and
    // YENDELM axis values.
    auto to_pixels = [&](float& x, float& y) {
        float px = 0.0f, py = 0.0f;
        ma_dc2pixc(xmaxdat, xendelm, x_axis, x, px, status);
        ma_dc2pixc(ymaxdat, yendelm, y_axis, y, py, status);
        x = px;
        y = py;
    };

    bool ok = false;
    while (!ok) {
        float lx[2] = {0.0f, 0.0f}, ly[2] = {0.0f, 0.0f};
        // With CENTRED, only one end is clicked. The other end is its mirror through the beam
        // centre: with the beam at (100,100) and a click at (130,90), the line runs from (70,110)
        // to (130,90).
        if (centred) {
            if (window) {
                gs_mark(x_beam, y_beam, 2.0f, status);
                // The rubber band is anchored at the beam centre while the end is chosen.
                tg_set_rubberband(1, 1, x_beam, y_beam, status);
            }
            const std::string info[] = {"Click on a coordinates to define the end of the",
                                        "projection line of the 1-D scan."};
            float ex[1] = {0.0f}, ey[1] = {0.0f};
            clicks("ENTER END OF PROJECTION LINE (ONE COORDINATE)", 2, info, false, 1, ex, ey);
            // The rubber band is switched off with a separate status. This happens even after a
            // failed click and leaves the input's status unchanged.
            std::int32_t own = STATUS_GOOD;
            if (window) tg_set_rubberband(1, 0, 0.0f, 0.0f, own);
            if (status != STATUS_GOOD) return st_save(pos);
            lx[1] = ex[0];
            ly[1] = ey[0];
            lx[0] = 2.0f * x_beam - ex[0];
            ly[0] = 2.0f * y_beam - ey[0];
            if (window) {
                gs_linestyle(1, 1.0f, 3, status);
                gs_line(lx[0], ly[0], lx[1], ly[1], status);
            }
        } else {
            const std::string info[] = {"Click on two coordinates to define the projection",
                                        "line i.e. the line to form the X-axis of the", "1-D output."};
            clicks("ENTER ENDS OF PROJECTION LINE (TWO COORDINATES)", 3, info, true, 2, lx, ly);
        }
        if (status != STATUS_GOOD) return st_save(pos);
        // The line ends become pixel coordinates before the band is computed, so
        // qto_cal_projection works wholly in pixels.
        to_pixels(lx[0], ly[0]);
        to_pixels(lx[1], ly[1]);

        const std::string info[] = {
            "Click on two coordinates to define the extent", "of the region to be projected onto the line.",
            "These two coordinates should normally define", "a line roughly perpendicular to the projection", "line."};
        float rx[2] = {0.0f, 0.0f}, ry[2] = {0.0f, 0.0f};
        // The two band clicks are still in data coordinates here and are converted just below.
        clicks("ENTER LIMITS OF PROJECTION REGION", 5, info, true, 2, rx, ry);
        if (status != STATUS_GOOD) return st_save(pos);
        to_pixels(rx[0], ry[0]);
        to_pixels(rx[1], ry[1]);
        qto_cal_projection(lx[0], ly[0], lx[1], ly[1], rx[0], ry[0], rx[1], ry[1], x_region, y_region, status);

        // Drawn in data coordinates; the values returned are the pixel
        // coordinates those give back.
        float dx[5], dy[5];
        for (int i = 0; i < 5; ++i) {
            ma_pc2dc(xmaxdat, xendelm, x_axis, x_region[i], dx[i], status);
            ma_pc2dc(ymaxdat, yendelm, y_axis, y_region[i], dy[i], status);
        }
        if (window) {
            gs_linestyle(1, 1.0f, 3, status);
            tg_polyline(5, dx, dy, status);
        }
        for (int i = 0; i < 5; ++i) {
            x_region[i] = dx[i];
            y_region[i] = dy[i];
            to_pixels(x_region[i], y_region[i]);
        }
        // This single test covers every conversion and drawing call above, since those calls ran
        // without checks between them.
        if (status != STATUS_GOOD) return st_save(pos);

        const std::string help[] = {"A rectangle has been drawn around the", "projection region.",
                                    "Press the \"YES\" button to proceed, or the",
                                    "\"NO\" button to re-define the region"};
        const std::string error[] = {"Enter \"YES\" or \"NO\" only"};
        // OK is reset before each question.
        ok = false;
        gs_inpl(false, false, true, true, "IS THE DEFINED PROJECTION REGION O.K.", 4, help, 1, error, ok, status);
        if (status != STATUS_GOOD) return st_save(pos);
        // A refused band redraws the image (masked while MASK_ON), which clears the drawn line and
        // rectangle before the loop asks again.
        if (!ok && window)
            gs_mplot(mask_on, xmaxdat, ymaxdat, d.data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm,
                     d.title, d.xlabel, d.ylabel, d.zlabel, status);
    }
}
