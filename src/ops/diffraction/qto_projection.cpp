// The symmetry centre of a projection (qto_projectfit); the line and band
// are clicked with qto_inp_projection (ops/display/qto_projection_input).
// No state survives a call.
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
#include "ops/display/qto_mask.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Finds the beam centre as the symmetry point of a projection. The user draws a line and band, the
// band is projected along the line and smoothed, and, when a window is open, unwanted points can
// be masked. The symmetry fit gives a position along the line, which is turned into data
// coordinates, offered for confirmation and stored as the beam centre.
void qto_projectfit(bool mask_on, const QtoSizes& sizes, const QtoDataSet& set, const MaskByte* mask,
                    QtoGeometry& geometry, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PROJECTFIT V0.4 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float *data = set.data, *x_axis = set.xaxis, *y_axis = set.yaxis;
    const std::string_view title = set.title, xlabel = set.xlabel, ylabel = set.ylabel, zlabel = set.zlabel;
    const float x_pixel_size = set.x_pixel_size, y_pixel_size = set.y_pixel_size;
    // Only the declared sizes are checked; the region is used as given.
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    float xr[5], yr[5];
    QtoDataSet shown;
    shown.set_roi({xstrelm, ystrelm, xendelm, yendelm});
    shown.title = title;
    shown.xlabel = xlabel;
    shown.ylabel = ylabel;
    shown.zlabel = zlabel;
    // The cast lets the read-only image fill a display data set.
    shown.data = const_cast<float*>(data); // only read
    shown.xaxis = const_cast<float*>(x_axis);
    shown.yaxis = const_cast<float*>(y_axis);
    // xr and yr receive the four corners of the band.
    qto_inp_projection(false, false, 0.0f, 0.0f, {xmaxdat, ymaxdat}, shown, mask, xr, yr, status);
    if (status != STATUS_GOOD) return st_save(pos);

    // The projection can hold at most XMAXDAT points.
    const int maxproj = xmaxdat;
    IoBlock<float> positions(maxproj, status), projection(maxproj, status), smoothed(maxproj, status),
        weights(maxproj, status), squares(maxproj, status);
    IoBlock<MaskByte> mask1d(maxproj, status);
    // One test after all the allocations catches a failure in any of them.
    if (status != STATUS_GOOD) return st_save(pos);
    bool window = false;
    gs_inq_window(window, status);
    const std::string wait[] = {"CALCULATING PROJECTION (this may take a while)"};
    if (window) gs_fprompt(1, 1, wait, status);

    // Projection bins are the mean pixel side, in metres.
    const float binsize = (x_pixel_size + y_pixel_size) / 2.0f;
    bool truncated = false;
    int numproj = 0;
    ma_projection(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr, x_pixel_size, y_pixel_size, xr,
                  yr, 0, false, binsize, maxproj, truncated, numproj, positions.data(), projection.data(),
                  squares.data(), weights.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);
    // The projection is smoothed into its own array, and the fit then works on the smoothed
    // profile.
    ma_tophatcon(maxproj, 1, projection.data(), 1, 1, numproj, 1, 5, 1, true, maxproj, 1, smoothed.data(), status);
    if (status != STATUS_GOOD) return st_save(pos);

    // With no window no points are masked, so the fit uses every projected point.
    std::fill(mask1d.data(), mask1d.data() + maxproj, MaskByte{0});
    if (window) {
        // The profile as a graph, on which the user masks the points the
        // fit is to ignore.
        gs_xysgraph(maxproj, 1, numproj, positions.data(), smoothed.data(), "Projection", "Pixels", zlabel, status);
        const std::string mask_prompt[] = {"MASK OUT POINTS TO IGNORE"};
        gs_fprompt(1, 1, mask_prompt, status);
        // The one-row profile needs a Y axis of a single value.
        float row_axis = 0.5f;
        QtoDataSet profile;
        profile.xnumdat = numproj;
        profile.ynumdat = 1;
        profile.set_roi({1, 1, numproj, 1});
        profile.title = "Projection";
        profile.xlabel = "Pixels";
        profile.ylabel = profile.zlabel = zlabel;
        profile.x_pixel_size = x_pixel_size;
        profile.y_pixel_size = y_pixel_size;
        profile.data = smoothed.data();
        profile.xaxis = positions.data();
        profile.yaxis = &row_axis;
        qto_1dmask(true, {maxproj, 1}, profile, mask1d.data(), status);
    }
    if (status != STATUS_GOOD) return st_save(pos);

    const std::string optimising[] = {"OPTIMISING SYMMETRY POINT"};
    if (window) gs_fprompt(1, 1, optimising, status);
    float centre = 0.0f;
    // The centre is found in projection bins along the line.
    qto_lsq1dsymmetry(numproj, 1, numproj, smoothed.data(), mask1d.data(), centre, status);
    if (status != STATUS_GOOD) return st_save(pos);

    if (window) {
        // The centre line and the mirrored profile over the graph.
        float ymin = smoothed.data()[0], ymax = ymin;
        // The lowest and highest smoothed values set the height of the centre line.
        for (int i = 0; i < numproj; ++i) {
            ymin = std::min(ymin, smoothed.data()[i]);
            ymax = std::max(ymax, smoothed.data()[i]);
        }
        gs_linestyle(4, 1.0f, 3, status);
        gs_line(centre, ymin, centre, ymax, status);
        std::vector<float> mirrored(static_cast<std::size_t>(numproj));
        // The mirrored positions are marked against the same values, so a poor fit shows as marks
        // off the profile.
        qto_subprojectfit(numproj, 1, numproj, centre, mirrored.data());
        gs_markerstyle(2, 1.0f, 3, status);
        for (int i = 0; i < numproj; ++i)
            gs_mark(mirrored[static_cast<std::size_t>(i)], smoothed.data()[i], 1.0f, status);
        const std::string cont[] = {"CLICK TO CONTINUE"};
        gs_continue(1, 1, cont, status);
        // The image is redrawn after the graph.
        gs_mplot(mask_on, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
                 xlabel, ylabel, zlabel, status);
    }
    if (status != STATUS_GOOD) return st_save(pos);

    // The centre along the line, from the mid-points of the band's ends:
    // CENTRE bins of BINSIZE metres from the start.
    const float sx = (xr[0] + xr[3]) / 2.0f, sy = (yr[0] + yr[3]) / 2.0f;
    const float ex = (xr[1] + xr[2]) / 2.0f, ey = (yr[1] + yr[2]) / 2.0f;
    // The band length in metres. For example, a centre of 50 bins of 100e-6 m is 5e-3 m, which on
    // a 0.01 m line gives a fraction of 0.5, the mid-point. A zero length gives the start point.
    const float length = std::hypot((ex - sx) * x_pixel_size, (ey - sy) * y_pixel_size);
    const float fraction = length > 0.0f ? centre * binsize / length : 0.0f;
    float px = sx + (ex - sx) * fraction, py = sy + (ey - sy) * fraction;
    float dx = 0.0f, dy = 0.0f;
    // Pixel positions are converted to data coordinates through the axes.
    ma_pc2dc(xmaxdat, xendelm, x_axis, px, dx, status);
    ma_pc2dc(ymaxdat, yendelm, y_axis, py, dy, status);
    // The user can accept or change the centre found, and geometry is changed only if this step
    // succeeds.
    qto_inp_beamcentre(true, dx, dy, status);
    if (status != STATUS_GOOD) return st_save(pos);
    geometry.x_beam_centre = dx;
    geometry.y_beam_centre = dy;
}
