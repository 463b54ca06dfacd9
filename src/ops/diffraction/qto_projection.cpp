// The projection line and band clicked on the image (qto_inp_projection,
// with its corner arithmetic qto_cal_projection) and the symmetry centre
// of a projection (qto_projectfit). No state survives a call.
#include "ops/diffraction/qto_beamcentre.hpp"

#include "gs/gs_device.hpp"
#include "gs/gs_primitives.hpp"
#include "gs/plots/gs_plots.hpp"
#include "gs/widgets/gs_coordinates.hpp"
#include "gs/widgets/gs_input.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"
#include "ma/ma_filter.hpp"
#include "ma/ma_geometry.hpp"
#include "ma/ma_slice.hpp"
#include "ops/diffraction/qto_beamfits.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

void qto_cal_projection(float x_start, float y_start, float x_end, float y_end, float x_click1, float y_click1,
                        float x_click2, float y_click2, float x_region[5], float y_region[5], std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CAL_PROJECTION V0.1 ")) return;
    float fx = x_click1, fy = y_click1;
    ma_perintersect(x_start, y_start, x_end, y_end, x_click1, y_click1, fx, fy, status);
    const float d1x = x_click1 - fx, d1y = y_click1 - fy;
    fx = x_click2;
    fy = y_click2;
    ma_perintersect(x_start, y_start, x_end, y_end, x_click2, y_click2, fx, fy, status);
    const float d2x = x_click2 - fx, d2y = y_click2 - fy;
    x_region[0] = x_start + d1x;
    y_region[0] = y_start + d1y;
    x_region[1] = x_end + d1x;
    y_region[1] = y_end + d1y;
    x_region[2] = x_end + d2x;
    y_region[2] = y_end + d2y;
    x_region[3] = x_start + d2x;
    y_region[3] = y_start + d2y;
    x_region[4] = x_region[0];
    y_region[4] = y_region[0];
}

void qto_inp_projection(bool mask_on, bool centred, float x_beam, float y_beam, int xmaxdat, int ymaxdat, int xstrelm,
                        int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                        const float* data, const MaskByte* mask, std::string_view title, std::string_view xlabel,
                        std::string_view ylabel, std::string_view zlabel, float /*x_pixel_size*/,
                        float /*y_pixel_size*/, float x_region[5], float y_region[5], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INP_PROJECTION V0.5 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    bool window = false;
    gs_inq_window(window, status);
    auto clicks = [&](std::string_view prompt, int num_info, const std::string info[], bool join, int wanted, float x[],
                      float y[]) {
        int num = wanted;
        gs_inps_fcoordinates(mask_on, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis,
                             y_axis, title, xlabel, ylabel, zlabel, prompt, num_info, info, join, wanted, num, x, y,
                             status);
        // Fewer points than asked for is a question given up.
        if (status == STATUS_GOOD && num < wanted) status = STATUS_ESCAPE;
    };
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
        if (centred) {
            if (window) {
                gs_mark(x_beam, y_beam, 2.0f, status);
                tg_set_rubberband(1, 1, x_beam, y_beam, status);
            }
            const std::string info[] = {"Click on a coordinates to define the end of the",
                                        "projection line of the 1-D scan."};
            float ex[1] = {0.0f}, ey[1] = {0.0f};
            clicks("ENTER END OF PROJECTION LINE (ONE COORDINATE)", 2, info, false, 1, ex, ey);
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
        to_pixels(lx[0], ly[0]);
        to_pixels(lx[1], ly[1]);

        const std::string info[] = {
            "Click on two coordinates to define the extent", "of the region to be projected onto the line.",
            "These two coordinates should normally define", "a line roughly perpendicular to the projection", "line."};
        float rx[2] = {0.0f, 0.0f}, ry[2] = {0.0f, 0.0f};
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
        if (status != STATUS_GOOD) return st_save(pos);

        const std::string help[] = {"A rectangle has been drawn around the", "projection region.",
                                    "Press the \"YES\" button to proceed, or the",
                                    "\"NO\" button to re-define the region"};
        const std::string error[] = {"Enter \"YES\" or \"NO\" only"};
        ok = false;
        gs_inpl(false, false, true, true, "IS THE DEFINED PROJECTION REGION O.K.", 4, help, 1, error, ok, status);
        if (status != STATUS_GOOD) return st_save(pos);
        if (!ok && window)
            gs_mplot(mask_on, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
                     xlabel, ylabel, zlabel, status);
    }
}

void qto_projectfit(bool mask_on, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                    const float* x_axis, const float* y_axis, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                    float x_pixel_size, float y_pixel_size, float& x_beam_centre, float& y_beam_centre,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PROJECTFIT V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    float xr[5], yr[5];
    qto_inp_projection(false, false, 0.0f, 0.0f, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                       data, mask, title, xlabel, ylabel, zlabel, x_pixel_size, y_pixel_size, xr, yr, status);
    if (status != STATUS_GOOD) return st_save(pos);

    const int maxproj = xmaxdat;
    IoBlock<float> positions(maxproj, status), projection(maxproj, status), smoothed(maxproj, status),
        weights(maxproj, status), squares(maxproj, status);
    IoBlock<MaskByte> mask1d(maxproj, status);
    if (status != STATUS_GOOD) return st_save(pos);
    bool window = false;
    gs_inq_window(window, status);
    const std::string wait[] = {"CALCULATING PROJECTION (this may take a while)"};
    if (window) gs_fprompt(1, 1, wait, status);

    const float binsize = (x_pixel_size + y_pixel_size) / 2.0f;
    bool truncated = false;
    int numproj = 0;
    ma_projection(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr, x_pixel_size, y_pixel_size, xr,
                  yr, 0, false, binsize, maxproj, truncated, numproj, positions.data(), projection.data(),
                  squares.data(), weights.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);
    ma_tophatcon(maxproj, 1, projection.data(), 1, 1, numproj, 1, 5, 1, true, maxproj, 1, smoothed.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);

    if (window)
        gs_xysgraph(maxproj, 1, numproj, positions.data(), smoothed.data(), "Projection", "Pixels", zlabel, status);
    std::fill(mask1d.data(), mask1d.data() + maxproj, MaskByte{0});

    const std::string optimising[] = {"OPTIMISING SYMMETRY POINT"};
    if (window) gs_fprompt(1, 1, optimising, status);
    float centre = 0.0f;
    qto_lsq1dsymmetry(numproj, 1, numproj, smoothed.data(), mask1d.data(), centre, status);
    if (status != STATUS_GOOD) return st_save(pos);

    if (window) {
        // The centre line and the mirrored profile over the graph.
        float ymin = smoothed.data()[0], ymax = ymin;
        for (int i = 0; i < numproj; ++i) {
            ymin = std::min(ymin, smoothed.data()[i]);
            ymax = std::max(ymax, smoothed.data()[i]);
        }
        gs_linestyle(4, 1.0f, 3, status);
        gs_line(centre, ymin, centre, ymax, status);
        std::vector<float> mirrored(static_cast<std::size_t>(numproj));
        qto_subprojectfit(numproj, 1, numproj, centre, mirrored.data());
        gs_markerstyle(2, 1.0f, 3, status);
        for (int i = 0; i < numproj; ++i)
            gs_mark(mirrored[static_cast<std::size_t>(i)], smoothed.data()[i], 1.0f, status);
        const std::string cont[] = {"CLICK TO CONTINUE"};
        gs_continue(1, 1, cont, status);
        gs_mplot(mask_on, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
                 xlabel, ylabel, zlabel, status);
    }
    if (status != STATUS_GOOD) return st_save(pos);

    // The centre along the line, from the mid-points of the band's ends:
    // CENTRE bins of BINSIZE metres from the start.
    const float sx = (xr[0] + xr[3]) / 2.0f, sy = (yr[0] + yr[3]) / 2.0f;
    const float ex = (xr[1] + xr[2]) / 2.0f, ey = (yr[1] + yr[2]) / 2.0f;
    const float length = std::hypot((ex - sx) * x_pixel_size, (ey - sy) * y_pixel_size);
    const float fraction = length > 0.0f ? centre * binsize / length : 0.0f;
    float px = sx + (ex - sx) * fraction, py = sy + (ey - sy) * fraction;
    float dx = 0.0f, dy = 0.0f;
    ma_pc2dc(xmaxdat, xendelm, x_axis, px, dx, status);
    ma_pc2dc(ymaxdat, yendelm, y_axis, py, dy, status);
    qto_inp_beamcentre(true, dx, dy, status);
    if (status != STATUS_GOOD) return st_save(pos);
    x_beam_centre = dx * x_pixel_size;
    y_beam_centre = dy * y_pixel_size;
}
