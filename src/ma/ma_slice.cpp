// Profiles along a straight line (ma_slice) and along a circular arc
// (ma_arcslice), each sample taking the value of its nearest pixel.
#include "ma/ma_slice.hpp"
#include "ma/ma_image_internal.hpp"

#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.1415925f;
constexpr float TWO_PI = 6.283185f;

// The nearest pixel index of coordinate V along an axis of SIZE pixels.
int nearest(float v, int size)
{
    return std::clamp(ma_index(v) + 1, 1, size);
}

// Codes 1, 2, 21, 22 shared by both profiles; 0 when good.
int check_ends(int xmaxdat, int ymaxdat, int maxslice, float xstart, float ystart, float xend, float yend)
{
    if (xmaxdat < 1 || maxslice < 1) return 1;
    if (ymaxdat < 1) return 2;
    const auto inside = [](float v, int size) { return v >= 0.0f && v <= static_cast<float>(size); };
    if (!inside(xstart, xmaxdat) || !inside(xend, xmaxdat)) return 21;
    if (!inside(ystart, ymaxdat) || !inside(yend, ymaxdat)) return 22;
    return 0;
}

// Sample count N held to MAXSLICE.
int limit(double n, int maxslice, bool& truncated)
{
    truncated = !(n <= maxslice);
    return truncated ? maxslice : static_cast<int>(n);
}

// Writes sample K (1-based) from the pixel nearest (X, Y).
struct Sampler {
    Array2<const float> data;
    const float* variances;
    bool variances_exist;
    float *positions, *slice, *errors;
    void operator()(int k, float x, float y) const
    {
        const int i = nearest(x, data.xmax());
        const int j = nearest(y, data.ymax());
        positions[k - 1] = static_cast<float>(k) - 0.5f;
        slice[k - 1] = data(i, j);
        if (variances_exist) {
            const Array2<const float> var(variances, data.xmax(), data.ymax());
            errors[k - 1] = std::sqrt(var(i, j));
        }
    }
};

} // namespace

void ma_slice(int xmaxdat, int ymaxdat, const float* data, const float* variances, float xstart, float ystart,
              float xend, float yend, int, bool variances_exist, int maxslice, bool& truncated, int& numslice,
              float* positions, float* slice, float* errors, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_SLICE V0.1 ";
    if (st_bad(status, pos)) return;
    const int code = check_ends(xmaxdat, ymaxdat, maxslice, xstart, ystart, xend, yend);
    if (code != 0) return st_error(status, ST_MA + code, pos);

    const float dx = xend - xstart;
    const float dy = yend - ystart;
    const float length = std::sqrt(dx * dx + dy * dy);
    numslice = limit(std::floor(length), maxslice, truncated);
    if (numslice < 1) return;
    const float ux = dx / length;
    const float uy = dy / length;
    const Sampler sample{Array2<const float>(data, xmaxdat, ymaxdat), variances, variances_exist, positions, slice,
                         errors};
    for (int k = 1; k <= numslice; ++k) {
        const float t = static_cast<float>(k) - 0.5f;
        sample(k, xstart + t * ux, ystart + t * uy);
    }
}

void ma_arcslice(int xmaxdat, int ymaxdat, const float* data, const float* variances, float xstart, float ystart,
                 float xmiddle, float ymiddle, float xend, float yend, float xcentre, float ycentre, int,
                 bool variances_exist, int maxslice, bool& truncated, int& numslice, float* positions, float* slice,
                 float* errors, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_ARCSLICE V0.1 ";
    if (st_bad(status, pos)) return;
    int code = check_ends(xmaxdat, ymaxdat, maxslice, xstart, ystart, xend, yend);
    const float radius = std::hypot(xstart - xcentre, ystart - ycentre);
    if (code == 0 && (!(radius >= 1.0e-36f) || !(std::hypot(xend - xcentre, yend - ycentre) >= 1.0e-36f)))
        code = 9999;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    // Angles seen from the centre, measured anticlockwise from the start.
    const float a_start = std::atan2(ystart - ycentre, xstart - xcentre);
    float d_middle = std::atan2(ymiddle - ycentre, xmiddle - xcentre) - a_start;
    float d_end = std::atan2(yend - ycentre, xend - xcentre) - a_start;
    if (d_middle < 0.0f) d_middle += TWO_PI;
    if (d_end <= 0.0f) d_end += TWO_PI;
    const bool clockwise = d_end <= d_middle;
    const float angle = clockwise ? TWO_PI - d_end : d_end;

    numslice = limit(std::floor(static_cast<double>(angle) * radius + 0.5) + 1.0, maxslice, truncated);

    // Chords of length 1: the first leaves the start at right angles to the
    // radius, turned by half the angular step towards the travel.
    const float delta = (clockwise ? -1.0f : 1.0f) / radius;
    float direction = a_start + (clockwise ? -PI / 2.0f : PI / 2.0f) + delta / 2.0f;
    float x = xstart;
    float y = ystart;
    const Sampler sample{Array2<const float>(data, xmaxdat, ymaxdat), variances, variances_exist, positions, slice,
                         errors};
    for (int k = 1; k <= numslice; ++k) {
        sample(k, x, y);
        x += std::cos(direction);
        y += std::sin(direction);
        direction += delta;
    }
}
