// Shared pieces of the image transforms of the mathematics library (rotation,
// translation, reflection, scaling): the check of an output region, the
// test for whole values, pixel indices from coordinates that may lie far
// off, the placement of pixels from an origin and two step vectors, and the
// report of triangles left out by the re-binning.
#pragma once

#include "io/io_arrays.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Code (to be added to ST_MA) for the input sizes and region and the output
// sizes and region together: 1 X size, 2 Y size, 5 input or output X
// range, 6 likewise Y; 0 when all are good.
int ma_check_transform(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int xmaxout,
                       int ymaxout, int xstrout, int ystrout, int xendout, int yendout);

// V counts as whole when |NINT(V) - V| < max(V / 1e6, 1e-30).
bool ma_whole(double v);

// Writes the warning lines for triangles left out because they span more
// than three output pixels along X (X_WIDE) or Y (Y_WIDE).
void ma_report_wide(int x_wide, int y_wide, std::int32_t& status);

// A pixel index from a coordinate-derived real, held in a range no region
// reaches beyond (an index that far off is only ever compared and dropped).
inline int ma_index(double v)
{
    if (!(v > -1.0e9)) return -1000000000; // also NaN
    if (v > 1.0e9) return 1000000000;
    return static_cast<int>(v);
}

// The pixel whose span contains coordinate P: floor(P) + 1.
inline int ma_pixel_floor(double p)
{
    return ma_index(std::floor(p) + 1.0);
}

// A point or displacement in pixel coordinates.
struct MaPoint {
    double x, y;
};
inline MaPoint operator+(MaPoint a, MaPoint b) { return {a.x + b.x, a.y + b.y}; }
inline MaPoint operator-(MaPoint a, MaPoint b) { return {a.x - b.x, a.y - b.y}; }
inline MaPoint operator*(double k, MaPoint a) { return {k * a.x, k * a.y}; }

// Where pixel (i, j) of a region lands: ORIGIN for the first pixel, plus
// DX per step along X and DY per step along Y. The steps are those of the
// (affine) map between neighbouring pixels, so a region of one column or
// row keeps the shape of its pixels.
struct MaPlacement {
    MaPoint origin, dx, dy;
    int xstrelm, ystrelm;
    MaPoint at(int i, int j) const
    {
        return origin + static_cast<double>(i - xstrelm) * dx + static_cast<double>(j - ystrelm) * dy;
    }
};

// The placement of the pixel corners (OFFSET 0) or of a point inside the
// first pixel (OFFSET its position from the lower corner) under MAP.
template <class Map>
MaPlacement ma_placement(Map map, int xstrelm, int ystrelm, double xoffset, double yoffset)
{
    const double x0 = xstrelm - 1.0;
    const double y0 = ystrelm - 1.0;
    const MaPoint base = map(x0 + 0.5, y0 + 0.5);
    MaPlacement p;
    p.dx = map(x0 + 1.5, y0 + 0.5) - base;
    p.dy = map(x0 + 0.5, y0 + 1.5) - base;
    p.origin = map(x0 + xoffset, y0 + yoffset);
    p.xstrelm = xstrelm;
    p.ystrelm = ystrelm;
    return p;
}

// Adds V to OUT(X, Y) when (X, Y) lies in the output region.
inline void ma_add_in(Array2<float> out, int xstrout, int ystrout, int xendout, int yendout, int x, int y, double v)
{
    if (x >= xstrout && x <= xendout && y >= ystrout && y <= yendout) out(x, y) += static_cast<float>(v);
}

// The ratio Y_PIXEL_SIZE / X_PIXEL_SIZE; 1 (square) when it is not a
// positive finite number.
inline double ma_pixel_ratio(float x_pixel_size, float y_pixel_size)
{
    const double r = static_cast<double>(y_pixel_size) / static_cast<double>(x_pixel_size);
    return std::isfinite(r) && r > 0.0 ? r : 1.0;
}

// The rotation about (XC, YC) by the angle whose cosine and sine (single
// precision) are C and S, followed by the shift, for pixels whose Y size is
// RATIO times their X size (1 for square pixels).
struct MaRotation {
    double xc, yc, c, s, xshift, yshift, ratio;
    MaRotation(float xc_, float yc_, float angle, float xshift_, float yshift_, double ratio_ = 1.0)
        : xc(xc_), yc(yc_), c(std::cos(angle)), s(std::sin(angle)), xshift(xshift_), yshift(yshift_),
          ratio(ratio_)
    {
    }
    MaPoint operator()(double x, double y) const
    {
        const double dx = x - xc;
        const double dy = (y - yc) * ratio;
        return {xc + c * dx - s * dy + xshift, yc + (s * dx + c * dy) / ratio + yshift};
    }
};

// Shares an interval of LEN pixels starting at LO among the pixels it
// overlaps between FIRST and LAST: F(pixel, overlap / LEN) for each.
template <class F>
void ma_spread(double lo, double len, int first, int last, F f)
{
    if (!std::isfinite(lo) || !(len > 0.0)) return;
    const double hi = lo + len;
    const double a = std::max(std::floor(lo) + 1.0, static_cast<double>(first));
    const double b = std::min(std::floor(hi) + 1.0, static_cast<double>(last));
    if (!(a <= b)) return;
    for (int k = static_cast<int>(a); k <= static_cast<int>(b); ++k) {
        const double overlap = std::min(hi, static_cast<double>(k)) - std::max(lo, k - 1.0);
        if (overlap > 0.0) f(k, overlap / len);
    }
}

// Shares V among the output pixels that a unit square with its lower left
// corner at (GX, GY) overlaps, by overlap area.
inline void ma_share_unit(Array2<float> out, int xstrout, int ystrout, int xendout, int yendout, double gx,
                          double gy, double v)
{
    if (!std::isfinite(gx) || !std::isfinite(gy)) return;
    const double flx = std::floor(gx);
    const double fly = std::floor(gy);
    const double fx = gx - flx;
    const double fy = gy - fly;
    const int x0 = ma_index(flx + 1.0);
    const int y0 = ma_index(fly + 1.0);
    ma_add_in(out, xstrout, ystrout, xendout, yendout, x0, y0, (1.0 - fx) * (1.0 - fy) * v);
    if (fx > 0.0) ma_add_in(out, xstrout, ystrout, xendout, yendout, x0 + 1, y0, fx * (1.0 - fy) * v);
    if (fy > 0.0) ma_add_in(out, xstrout, ystrout, xendout, yendout, x0, y0 + 1, (1.0 - fx) * fy * v);
    if (fx > 0.0 && fy > 0.0) ma_add_in(out, xstrout, ystrout, xendout, yendout, x0 + 1, y0 + 1, fx * fy * v);
}

// How a pixel with corners P, P+dX, P+dY, P+dX+dY is cut into two triangles.
enum class MaDiagonal {
    across, // (P, P+dX, P+dY) and (P+dX+dY, P+dX, P+dY)
    along,  // (P, P+dX, P+dX+dY) and (P, P+dX+dY, P+dY)
};

// Whether a triangle whose first and last column are FX..LX and rows
// FY..LY adds to the output region: not when it misses the region, nor
// when it is more than three pixels wide (counted in X_WIDE) or, at most
// three wide, more than three high (counted in Y_WIDE).
inline bool ma_triangle_adds(double fx, double fy, double lx, double ly, int xstrout, int ystrout, int xendout,
                             int yendout, int& x_wide, int& y_wide)
{
    if (lx < xstrout || ly < ystrout || fx > xendout || fy > yendout) return false;
    if (lx - fx + 1.0 > 3.0) {
        ++x_wide;
        return false;
    }
    if (ly - fy + 1.0 > 3.0) {
        ++y_wide;
        return false;
    }
    return true;
}

// Triangles whose coordinates are all at least 0, re-binned as ma_trirebin
// does, several at a time: for triangle k its vertices (X[i][k], Y[i][k])
// (single-precision values) and VALUE; ma_triangle_parts gives its first
// and last column and row and ADD[3 c + r][k], VALUE times the part over the
// pixel c columns and r rows from the first (0.0 where the triangle has no
// part), each the value ma_trirebin adds. A triangle more than three
// pixels wide or high gives ADD values of no meaning. QUICK marks the
// triangles the caller hands to the kernel.
struct MaTriangles {
    std::vector<double> x[3], y[3], value;
    std::vector<double> first_x, first_y, last_x, last_y;
    std::vector<double> add[9];
    std::vector<unsigned char> quick;
    explicit MaTriangles(std::size_t n);
};
void ma_triangle_parts(MaTriangles& triangles, std::size_t n, double area);

// Re-bins every pixel of the region, placed by PLACE at its lower corner,
// as two triangles of area 0.5 into the output region (already cleared),
// counting the triangles left out in X_WIDE and Y_WIDE.
void ma_rebin_pixels(const float* data, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const MaPlacement& place, MaDiagonal diagonal, int xmaxout, int ymaxout,
                     int xstrout, int ystrout, int xendout, int yendout, float* output, int& x_wide, int& y_wide,
                     std::int32_t& status);
