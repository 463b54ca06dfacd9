// Powder-ring coordinates (qto_findrings, qto_ringcoords), outlier
// rejection after a ring fit (qto_ringoutliers) and the drawing and printing
// of rings and positions (qto_ellipse, qto_tiltinfo, qto_tiltdisplay).
// Keeps no state.
#include "ops/diffraction/qto_powderrings.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Full turn and half turn in radians. They set the section widths and the degree conversion.
constexpr double TWOPI = 6.283185;
constexpr double PI = 3.1415925;

// Region check shared by the ring search and the coordinate routine. It sets the error and returns
// true. A max_coordinates below 5 shares ST_QTO + 1 with an xmaxdat below 1.
bool region_bad(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int max_coordinates,
                std::string_view pos, std::int32_t& status)
{
    if (xmaxdat < 1 || max_coordinates < 5) return st_error(status, ST_QTO + 1, pos), true;
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos), true;
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos), true;
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos), true;
    return false;
}

} // namespace

// Checks the request and sizes one pair of work arrays. It then runs qto_ringcoords once per ring,
// from ring 1 to num_rings. With cones given, each section gets its own search radius from that
// ring's cone.
void qto_findrings(bool info, const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask,
                   const QtoRingSearch& search, QtoRingStore& rings, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FINDRINGS V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = data.xstrelm, ystrelm = data.ystrelm, xendelm = data.xendelm, yendelm = data.yendelm;
    const float x_pixel_size = data.x_pixel_size, y_pixel_size = data.y_pixel_size;
    const int max_rings = search.max_rings, num_rings = search.num_rings, ns = search.ns;
    const int max_coordinates = search.max_coordinates;
    const bool integrated = search.integrated;
    const QtoRingCones* cones = search.cones;
    const float w = search.w;
    if (region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, max_coordinates, pos, status)) return;
    // The ring is cut into ns azimuth sections, each giving at most one coordinate, so ns must lie
    // between 4 and max_coordinates.
    if (ns < 4 || ns > max_coordinates) {
        io_write("ERROR: num_sections, max_coordinates = " + io_fmt_i(ns, 8) + io_fmt_i(max_coordinates, 8),
                 status);
        return st_error(status, ST_QTO + 17, pos);
    }
    if (!(x_pixel_size > 0.0f)) return st_error(status, ST_QTO + 21, pos);
    if (!(y_pixel_size > 0.0f)) return st_error(status, ST_QTO + 22, pos);
    // The store holds 15 rings of 360 coordinates.
    if (max_rings < 1 || max_rings > QTO_MAX_RINGS || num_rings < 1 || num_rings > max_rings ||
        max_coordinates > QTO_MAX_RING_COORDINATES)
        return st_error(status, ST_QTO + 9, pos);

    // Counts the bins of mean-pixel width across the search band of 2w. For example, w = 1 mm with
    // 0.1 mm pixels gives 20, so nb = 21.
    const double mean_pixel = (static_cast<double>(x_pixel_size) + y_pixel_size) / 2.0;
    const double bins = 2.0 * w / mean_pixel;
    // A search width far beyond the image would ask for absurd work arrays.
    if (!(bins >= 0.0) || bins > 1.0e6) return st_error(status, ST_QTO + 9, pos);
    const int nb = static_cast<int>(bins) + 1;
    // One nb-by-ns pair of work arrays serves every ring; qto_ringcoords clears them at each call.
    std::vector<float> sums(static_cast<std::size_t>(nb) * ns), weights(sums.size());
    std::vector<float> section_radii(cones != nullptr ? static_cast<std::size_t>(ns) : 0);

    if (info) {
        io_write(" ", status);
        if (integrated)
            io_write(num_rings == 1 ? "INFO: Calculating integrated intensities on 1 powder ring"
                                    : "INFO: Calculating integrated intensities on powder rings",
                     status);
        else
            io_write(num_rings == 1 ? "INFO: Calculating centre of gravity coordinates on 1 powder ring"
                                    : "INFO: Calculating centre of gravity coordinates on powder rings",
                     status);
    }
    // Stops at the first ring that leaves the status bad.
    for (int i = 1; i <= num_rings && status == STATUS_GOOD; ++i) {
        // On a tilted detector each section is searched where the ring's cone
        // meets the detector at the section's central azimuth.
        if (cones != nullptr)
            for (int s = 1; s <= ns; ++s)
                section_radii[static_cast<std::size_t>(s - 1)] = static_cast<float>(
                    qto_tilted_radius(cones->distance, cones->tan_two_theta[static_cast<std::size_t>(i - 1)],
                                      cones->tilt, (s - 0.5) * (TWOPI / ns)));
        // The work arrays are exactly nb rows deep, so nb is passed as both the work size and the
        // bin count.
        qto_ringcoords(sizes, data, mask, search, i, cones != nullptr ? section_radii.data() : nullptr,
                       {nb, nb, sums.data(), weights.data()}, rings, status);
        if (info && status == STATUS_GOOD)
            io_write("INFO: Ring " + io_fmt_i(i, 2) + ", Number of coordinates = " + io_fmt_i(rings.count(i), 3),
                     status);
    }
}

// Finds at most one coordinate per azimuth section of one ring. Pixels within w of the ring radius
// are shared out by radius into nb bins per section. A straight background is taken off each
// section's profile, and the profile's centroid radius is placed at the section's central azimuth.
// Positions are in metres, in the frame of the beam centre.
void qto_ringcoords(const QtoSizes& sizes, const QtoDataSet& set, const MaskByte* mask, const QtoRingSearch& search,
                    int ring, const float* section_radii, const QtoRingWork& work, QtoRingStore& rings,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_RINGCOORDS V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float* data = set.data;
    const float x_pixel_size = set.x_pixel_size, y_pixel_size = set.y_pixel_size;
    const float x_beam_centre = search.x_beam_centre, y_beam_centre = search.y_beam_centre;
    const int ns = search.ns, max_coordinates = search.max_coordinates;
    const bool integrated = search.integrated;
    const float w = search.w;
    const int max_work = work.max_work, nb = work.nb;
    float *work_sums = work.sums, *work_weights = work.weights;
    if (region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, max_coordinates, pos, status)) return;
    if (ns < 4 || ns > max_coordinates) return st_error(status, ST_QTO + 17, pos);
    if (!(x_pixel_size > 0.0f)) return st_error(status, ST_QTO + 21, pos);
    if (!(y_pixel_size > 0.0f)) return st_error(status, ST_QTO + 22, pos);
    if (nb < 1 || max_work < nb) return st_error(status, ST_QTO + 9, pos);
    if (ring < 1 || ring > QTO_MAX_RINGS) return st_error(status, ST_QTO + 9, pos);
    // The ring's radius, used for every section when no per-section radii are given. first is
    // where the ring's slot starts in the store.
    const float r = search.radii[ring - 1];
    const std::size_t first = QtoRingStore::at(1, ring);
    int& num = rings.count(ring);
    float* x = &rings.x_coordinates[first];
    float* y = &rings.y_coordinates[first];
    float* intensity = &rings.intensities[first];
    float* azimuth = &rings.azimuths[first];

    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<const MaskByte> m(mask, xmaxdat, ymaxdat);
    Array2<float> sum(work_sums, max_work, ns);
    Array2<float> weight(work_weights, max_work, ns);
    // Clears the ring's count, so any coordinates it held before are discarded.
    num = 0;

    const double xps = x_pixel_size, yps = y_pixel_size;
    const double xb = x_beam_centre, yb = y_beam_centre;
    // Radius of a circle with the mean pixel's area, since pi h^2 = s^2 when h = s * sqrt(1/pi).
    // For a 0.1 mm pixel, h is about 0.0564 mm.
    const double h = (xps + yps) / 2.0 * std::sqrt(0.3183099);
    const double section = TWOPI / ns;

    // The inner and outer radius of each section's annulus (one radius for
    // all, or each section's own), and the annulus that holds them all.
    std::vector<char> valid(static_cast<std::size_t>(ns), 1);
    std::vector<double> inner(static_cast<std::size_t>(ns)), outer(inner.size());
    double ri = 0.0, ro = 0.0;
    bool any = false;
    // Builds each section's band as radius ± w, and the union band from ri to ro that bounds the
    // pixel scan.
    for (int s = 1; s <= ns; ++s) {
        const std::size_t sk = static_cast<std::size_t>(s - 1);
        const double rs = section_radii != nullptr ? static_cast<double>(section_radii[sk]) : static_cast<double>(r);
        // A per-section radius that is not positive, or is not finite, drops that section before
        // any pixel is read.
        if (section_radii != nullptr && !(rs > 0.0 && std::isfinite(rs))) {
            valid[sk] = 0;
            continue;
        }
        inner[sk] = rs - w;
        outer[sk] = rs + w;
        ri = any ? std::min(ri, inner[sk]) : inner[sk];
        ro = any ? std::max(ro, outer[sk]) : outer[sk];
        any = true;
    }
    // When no section has a usable radius, the ring keeps zero coordinates.
    if (!any) return; // no section has a radius
    // Radial width of one bin. For example, w = 1 mm with nb = 21 gives about 0.0952 mm.
    const double bw = 2.0 * static_cast<double>(w) / nb;

    // Pixel limits, clipped to the region; the square inscribed in the inner
    // circle (less a pixel each side) is skipped.
    auto clip = [](double v, int lo, int hi) {
        // Clamps to one pixel beyond the region before the cast, so an annulus far off the image
        // cannot overflow the int conversion.
        return static_cast<int>(std::clamp(v, static_cast<double>(lo) - 1.0, static_cast<double>(hi) + 1.0));
    };
    // The bounding box of the outer circle, in pixels. Pixel i spans (i - 1) to i pixel sizes,
    // hence the +1 on the upper side.
    const int x1 = std::max(xstrelm, clip((xb - ro) / xps, xstrelm, xendelm));
    const int x2 = std::min(xendelm, clip((xb + ro) / xps, xstrelm, xendelm) + 1);
    const int y1 = std::max(ystrelm, clip((yb - ro) / yps, ystrelm, yendelm));
    const int y2 = std::min(yendelm, clip((yb + ro) / yps, ystrelm, yendelm) + 1);
    // The square of half-side ri / sqrt(2) lies inside the inner circle. Its pixels would all fail
    // the radius test, so the scan skips them outright.
    const int ix1 = std::max(xstrelm, clip((xb - 0.7071 * ri) / xps, xstrelm, xendelm) + 1);
    const int ix2 = std::min(xendelm, clip((xb + 0.7071 * ri) / xps, xstrelm, xendelm) - 1);
    const int iy1 = std::max(ystrelm, clip((yb - 0.7071 * ri) / yps, ystrelm, yendelm) + 1);
    const int iy2 = std::min(yendelm, clip((yb + 0.7071 * ri) / yps, ystrelm, yendelm) - 1);

    // Clears the shared work arrays, which still hold the previous ring's sums.
    for (int s = 1; s <= ns; ++s)
        for (int b = 1; b <= nb; ++b) sum(b, s) = weight(b, s) = 0.0f;
    std::vector<int> pixels(static_cast<std::size_t>(ns), 0);
    const double ri2 = ri * ri, ro2 = ro * ro;
    // A pixel's diameter measured in bins. Each bin gets the covered length over this, so a pixel
    // wholly inside the band adds a total share of 1.
    const double extent = 2.0 * h / bw;

    for (int yy = y1; yy <= y2; ++yy) {
        const bool inner_row = yy >= iy1 && yy <= iy2;
        // Offset of the pixel centre from the beam centre, in metres.
        const double dy = (yy - 0.5) * yps - yb;
        for (int xx = x1; xx <= x2; ++xx) {
            if (inner_row && xx >= ix1 && xx <= ix2) continue;
            const double dx = (xx - 0.5) * xps - xb;
            const double r2 = dx * dx + dy * dy;
            if (r2 < ri2 || r2 > ro2) continue;
            // Folds the azimuth into 0..2 pi and picks its section. With ns = 36, 0.2 radians
            // gives s = 2. The min keeps a = 2 pi exactly in section ns.
            double a = std::atan2(dy, dx);
            if (a < 0.0) a += TWOPI;
            const int s = std::min(ns, static_cast<int>(a / section) + 1);
            const std::size_t sk = static_cast<std::size_t>(s - 1);
            // With per-section radii the union band is wider than the section's own band, so the
            // section's band is tested again here.
            if (section_radii != nullptr &&
                (!valid[sk] || r2 < inner[sk] * inner[sk] || r2 > outer[sk] * outer[sk]))
                continue;
            // A single masked pixel inside the band discards the whole section, so no coordinate
            // comes from a partly masked section.
            if (mask != nullptr && m(xx, yy)) {
                valid[sk] = 0;
                continue;
            }
            const double rr = std::sqrt(r2);
            // The pixel's radial span rr ± h in bin units from the section's inner edge, and the
            // bins it overlaps, clipped to 1..nb. For example, u1 = 2.3, u2 = 3.5 and extent = 1.2
            // give shares of 0.583 to bin 3 and 0.417 to bin 4.
            const double u1 = (rr - inner[sk] - h) / bw, u2 = (rr - inner[sk] + h) / bw;
            const int b1 = std::max(1, static_cast<int>(u1) + 1);
            const int b2 = std::min(nb, static_cast<int>(u2) + 1);
            for (int b = b1; b <= b2; ++b) {
                double f;
                if (b == b1) f = (b - u1) / extent;
                else if (b == b2) f = (u2 - (b - 1)) / extent;
                else f = 1.0 / extent;
                // When both ends fall in one bin, the first-bin formula can exceed 1. For example,
                // u1 = 2.1 and u2 = 2.9 with extent 0.8 give 1.125, so the share is capped.
                f = std::min(f, 1.0);
                sum(b, s) += static_cast<float>(f * d(xx, yy));
                weight(b, s) += static_cast<float>(f);
            }
            // Pixels taken per section; a section with 9 or fewer gives no coordinate.
            ++pixels[sk];
        }
    }

    // Indexed from 1 (element 0 unused): p is each bin's mean value, and v is p less the
    // background.
    std::vector<double> p(static_cast<std::size_t>(nb) + 1), v(p.size());
    for (int s = 1; s <= ns; ++s) {
        const std::size_t sk = static_cast<std::size_t>(s - 1);
        if (!valid[sk] || pixels[sk] <= 9 || nb < 3) continue;
        bool ok = true;
        // Every bin must have a positive weight; one empty bin skips the section.
        for (int b = 1; b <= nb && ok; ++b) {
            if (!(weight(b, s) > 0.0f)) ok = false;
            else p[static_cast<std::size_t>(b)] = static_cast<double>(sum(b, s)) / weight(b, s);
        }
        if (!ok) continue;
        double left, c, slope;
        // The background is a straight line through the two ends, with positions measured in bin
        // centres (b - 0.5). With fewer than 9 bins it runs from p[1] at 0.5 to p[nb] at nb - 0.5.
        // Otherwise it uses the means of the first three bins (at 1.5) and the last three bins (at
        // nb - 1.5).
        if (nb < 9) {
            left = p[1];
            c = 0.5;
            slope = (p[static_cast<std::size_t>(nb)] - p[1]) / (nb - 1);
        } else {
            const std::size_t n = static_cast<std::size_t>(nb);
            left = (p[1] + p[2] + p[3]) / 3.0;
            c = 1.5;
            slope = ((p[n - 2] + p[n - 1] + p[n]) / 3.0 - left) / (nb - 3);
        }
        double total = 0.0, moment = 0.0;
        // Worked example with nb = 5, p = 10, 12, 20, 12, 10, inner edge 0 and bw = 1. The
        // background is flat at 10, so v = 0, 2, 10, 2, 0. The total is 14 and the moment is 35,
        // so rc = 2.5.
        for (int b = 1; b <= nb; ++b) {
            const std::size_t bk = static_cast<std::size_t>(b);
            v[bk] = p[bk] - (left + slope * ((b - 0.5) - c));
            total += v[bk];
            moment += v[bk] * (inner[sk] + bw * (b - 0.5));
        }
        // Skips the section when nothing lies above the background in total.
        if (!(total > 0.0)) continue;
        const double rc = moment / total;
        // k is the bin holding the centroid; it must be an inner bin so that k - 1 and k + 1
        // exist. In the example, rc = 2.5 gives k = 3.
        const int k = static_cast<int>((rc - inner[sk]) / bw) + 1;
        if (k <= 1 || k >= nb) continue;
        const std::size_t kk = static_cast<std::size_t>(k);
        if (!(v[kk] > 0.0)) continue;
        double value = 0.0;
        // Integrated mode sums bins 2..nb-1 (14 in the example); otherwise the value is the mean
        // over k - 1..k + 1 (about 4.67).
        if (integrated)
            for (std::size_t b = 2; b + 1 <= static_cast<std::size_t>(nb); ++b) value += v[b];
        else
            value = (v[kk - 1] + v[kk] + v[kk + 1]) / 3.0;
        // Once the ring holds max_coordinates entries, later sections are dropped.
        if (!(value > 0.0) || num >= max_coordinates) continue;
        // The coordinate lies at the section's central azimuth, not at the mean azimuth of its
        // pixels.
        const double as = (s - 0.5) * section;
        x[num] = static_cast<float>(xb + rc * std::cos(as));
        y[num] = static_cast<float>(yb + rc * std::sin(as));
        intensity[num] = static_cast<float>(value);
        azimuth[num] = static_cast<float>(as);
        ++num;
    }
}

// Drops every coordinate whose distance from the fitted cone exceeds sigma times limit. For
// example, sigma 0.05 mm and limit 3 give a bound of 0.15 mm. Survivors are packed down in their
// original order, and each ring's count is cut to match.
void qto_ringoutliers(bool info, int max_rings, int num_rings, const QtoRingGeometry& fit, float limit,
                      QtoRingStore& rings, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_RINGOUTLIERS V0.2 ";
    if (st_bad(status, pos)) return;
    if (max_rings < 1) return st_error(status, ST_QTO + 1, pos);
    if (num_rings > max_rings || num_rings > QTO_MAX_RINGS) return st_error(status, ST_QTO + 9, pos);
    const float distance = fit.distance, x_beam_centre = fit.x_beam, y_beam_centre = fit.y_beam, sigma = fit.sigma;
    const float* two_theta = fit.two_theta;
    const QtoConeTilt tilt = qto_cone_tilt(fit.tilt_rotation, fit.tilt_angle);
    const double bound = static_cast<double>(sigma) * limit;
    int rejected = 0;
    for (int i = 1; i <= num_rings; ++i) {
        const double t = std::tan(static_cast<double>(two_theta[i - 1]));
        int kept = 0;
        for (int j = 1; j <= rings.count(i); ++j) {
            const double residual =
                qto_cone_residual(distance, t, x_beam_centre, y_beam_centre, tilt, rings.x(j, i), rings.y(j, i));
            if (residual > bound) {
                ++rejected;
                continue;
            }
            ++kept;
            // Copies only once an earlier entry has been dropped; until then each kept entry is
            // already in place.
            if (kept != j) {
                rings.x(kept, i) = rings.x(j, i);
                rings.y(kept, i) = rings.y(j, i);
                rings.intensity(kept, i) = rings.intensity(j, i);
                rings.azimuth(kept, i) = rings.azimuth(j, i);
            }
        }
        rings.count(i) = kept;
    }
    if (info) io_write("INFO: Number of rejected coordinates = " + io_fmt_i(rejected, 5), status);
}

// Draws an ellipse given in metres, with semi-axes a and b and axis 1 at angle from X. Pixel sizes
// can differ in X and Y, so each axis vector is scaled to pixels separately, then its length and
// direction are recomputed. For example, a = 1 mm at angle 0 with 0.1 mm X pixels gives 10 pixels.
void qto_ellipse(float x_pixel_size, float y_pixel_size, float xc, float yc, float a, float b, float angle,
                 int colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ELLIPSE V0.1 ";
    if (st_bad(status, pos)) return;
    const double ax = a * std::cos(angle) / x_pixel_size, ay = a * std::sin(angle) / y_pixel_size;
    const double bx = b * std::cos(angle + 1.5707963) / x_pixel_size;
    const double by = b * std::sin(angle + 1.5707963) / y_pixel_size;
    gs_linestyle(1, 1.0f, colour, status);
    gs_rellipse(xc / x_pixel_size, yc / y_pixel_size, static_cast<float>(std::hypot(ax, ay)),
                static_cast<float>(std::hypot(bx, by)), static_cast<float>(std::atan2(ay, ax)), true, false, 199,
                status);
}

// Prints an ellipse fit in millimetres and in pixels; radius 2 is given in Y pixels, the rest in
// X.
void qto_tiltinfo(float x_pixel_size, float y_pixel_size, int num_coordinates, float xc, float yc, float radius1,
                  float radius2, float angle, float error, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_TILTINFO V0.1 ")) return;
    io_write("INFO: Number of coordinates = " + io_fmt_i(num_coordinates, 3), status);
    io_write("INFO: Best fit ellipse centre (X/Y mm) = " + io_fmt_g(xc * 1000.0f, 14, 7) +
                 io_fmt_g(yc * 1000.0f, 14, 7),
             status);
    io_write("INFO: Best fit ellipse centre (X/Y pixels) = " + io_fmt_g(xc / x_pixel_size, 14, 7) +
                 io_fmt_g(yc / y_pixel_size, 14, 7),
             status);
    io_write("INFO: Best fit radius 1, radius 2 (mm) = " + io_fmt_g(radius1 * 1000.0f, 14, 7) +
                 io_fmt_g(radius2 * 1000.0f, 14, 7),
             status);
    io_write("INFO: Best fit radius 1 (X pixels) = " + io_fmt_g(radius1 / x_pixel_size, 14, 7), status);
    io_write("INFO: Best fit radius 2 (Y pixels) = " + io_fmt_g(radius2 / y_pixel_size, 14, 7), status);
    io_write("INFO: Best fit angle of axis 1 (degrees) = " +
                 io_fmt_g(static_cast<float>(angle * 180.0 / PI), 14, 7),
             status);
    // The ellipse has five parameters (centre X and Y, two radii, angle), so fewer than six
    // coordinates leave no residual to estimate the error from.
    if (num_coordinates < 6) {
        io_write("INFO: The coordinate radial position error is totally undetermined", status);
    } else {
        io_write("INFO: Estimated coordinate radial position error (mm) = " + io_fmt_g(error * 1000.0f, 14, 7),
                 status);
        io_write("INFO: Estimated coordinate radial position error (X pixels) = " +
                     io_fmt_g(error / x_pixel_size, 14, 7),
                 status);
    }
}

// Marks every stored coordinate, converted from metres to pixel units, stopping at the first
// error, then refreshes the display.
void qto_tiltdisplay(float x_pixel_size, float y_pixel_size, int max_coordinates, int max_rings, int num_rings,
                     const QtoRingStore& rings, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_TILTDISPLAY V0.1 ";
    if (st_bad(status, pos)) return;
    if (max_coordinates < 1) return st_error(status, ST_QTO + 1, pos);
    if (max_rings < 1) return st_error(status, ST_QTO + 2, pos);
    if (num_rings < 1 || num_rings > max_rings || num_rings > QTO_MAX_RINGS) return st_error(status, ST_QTO + 6, pos);
    gs_markerstyle(5, 1.0f, 1, status); // cross-hair
    for (int i = 1; i <= num_rings && status == STATUS_GOOD; ++i)
        for (int j = 1; j <= rings.count(i) && status == STATUS_GOOD; ++j)
            gs_mark(rings.x(j, i) / x_pixel_size, rings.y(j, i) / y_pixel_size, 1.0f, status);
    gs_update(status);
}

// Draws the first ring's ellipse (colour 3) with its search band of ± w (colour 2). It then lets
// the user click up to min(14, max_rings - 1) further rings. Ring 1 keeps radius1, and each
// click's radius is its distance from the beam centre, so clicked rings are taken as circles. For
// example, max_rings 1 asks nothing and gives num_rings 1.
void qto_inpradia(const QtoSizes& sizes, const QtoDataSet& set, const MaskByte* mask, bool info,
                  const QtoRingEllipse& first, int max_rings, int& num_rings, float* radii, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_INPRADIA V0.2 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float *data = set.data, *x_axis = set.xaxis, *y_axis = set.yaxis;
    const std::string_view title = set.title, xlabel = set.xlabel, ylabel = set.ylabel, zlabel = set.zlabel;
    const float x_pixel_size = set.x_pixel_size, y_pixel_size = set.y_pixel_size;
    const float x_beam_centre = first.x_centre, y_beam_centre = first.y_centre;
    const float radius1 = first.radius1, radius2 = first.radius2, angle = first.angle, w = first.w;
    if (max_rings < 1) return st_error(status, ST_QTO + 1, pos);
    if (!(radius1 > 0.0f)) return st_error(status, ST_QTO + 21, pos);
    qto_ellipse(x_pixel_size, y_pixel_size, x_beam_centre, y_beam_centre, radius1, radius2, angle, 3, status);
    qto_ellipse(x_pixel_size, y_pixel_size, x_beam_centre, y_beam_centre, radius1 - w, radius2 - w, angle, 2, status);
    qto_ellipse(x_pixel_size, y_pixel_size, x_beam_centre, y_beam_centre, radius1 + w, radius2 + w, angle, 2, status);
    const int most = std::min(14, max_rings - 1);
    const std::string lines[] = {"Click on any other rings to be used in fitting",
                                 "the tilt / beam centre.  It is possible to",
                                 "continue without further rings, but generally",
                                 "it is better to use several rings."};
    std::array<float, 14> cx{}, cy{};
    int clicks = 0;
    if (most > 0)
        gs_inps_fcoordinates(true, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis,
                             y_axis, title, xlabel, ylabel, zlabel, "CLICK ON OTHER RINGS TO USE IN FITTING TILT ", 4,
                             lines, false, most, clicks, cx.data(), cy.data(), status);
    if (status != STATUS_GOOD) return;
    // Keeps the count within the 14-entry click arrays and the rings allowed.
    clicks = std::clamp(clicks, 0, most);
    radii[0] = radius1;
    for (int k = 0; k < clicks; ++k) {
        float px = 0.0f, py = 0.0f;
        ma_dc2pixc(xmaxdat, xendelm, x_axis, cx[static_cast<std::size_t>(k)], px, status);
        ma_dc2pixc(ymaxdat, yendelm, y_axis, cy[static_cast<std::size_t>(k)], py, status);
        // Turns the click's data coordinate into a pixel coordinate, then into metres about the
        // beam centre. For example, pixel (600, 500) with 0.1 mm pixels and a beam centre of
        // (0.05, 0.05) m gives 0.01 m.
        radii[k + 1] = static_cast<float>(std::hypot(px * x_pixel_size - x_beam_centre, py * y_pixel_size - y_beam_centre));
    }
    num_rings = clicks + 1;
    if (!info) return;
    io_write(" ", status);
    for (int k = 1; k <= num_rings; ++k)
        io_write("INFO: Radius of powder ring " + io_fmt_i(k, 2) + " (mm) = " + io_fmt_f(radii[k - 1] * 1000.0, 10, 3),
                 status);
    for (int k = 1; k <= num_rings; ++k)
        io_write("INFO: Radius of powder ring " + io_fmt_i(k, 2) + " (X-pixels) = " +
                     io_fmt_f(radii[k - 1] / x_pixel_size, 10, 3),
                 status);
}
