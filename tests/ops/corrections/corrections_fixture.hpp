// Shared helpers of the correction tests: spline sets held in vectors of a
// given knot capacity, the hand-written spline file of a constant shift,
// and the dialogue reset with answers and terminal capture.
#pragma once

#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"
#include "support/dialogue_probe.hpp"
#include "support/qalto_test.hpp"
#include "support/spline_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace corrtest {

// One spline held in arrays of the capacity, filled with SENTINEL.
struct Spline {
    int nx = -7, ny = -7;
    std::vector<float> tx, ty, c;
    Spline(int cap_x, int cap_y, float sentinel)
        : tx(static_cast<std::size_t>(cap_x), sentinel), ty(static_cast<std::size_t>(cap_y), sentinel),
          c(static_cast<std::size_t>((cap_x - 4) * (cap_y - 4)), sentinel)
    {
    }
    bool operator==(const Spline&) const = default;
};

// A set and its holder's capacity.
struct Set {
    int cap_x, cap_y;
    float xmin = -7, ymin = -7, xmax = -7, ymax = -7, spacing = -7, xsize = -7, ysize = -7;
    Spline xd, yd;
    Set(int cx = 200, int cy = 200, float sentinel = -7.0f)
        : cap_x(cx), cap_y(cy), xd(cx, cy, sentinel), yd(cx, cy, sentinel)
    {
    }
    bool operator==(const Set&) const = default;
};

// A cubic spline of NX by NY knots over 0..SIZE (four end knots each side,
// the inner knots evenly between) with every coefficient VALUE.
inline void uniform_spline(Spline& s, int nx, int ny, float size, float value)
{
    s.nx = nx;
    s.ny = ny;
    auto knots = [&](std::vector<float>& t, int n) {
        for (int i = 0; i < n; ++i) {
            const int inner = i - 3;
            t[static_cast<std::size_t>(i)] =
                i < 4 ? 0.0f : i >= n - 4 ? size : size * static_cast<float>(inner) / static_cast<float>(n - 7);
        }
    };
    knots(s.tx, nx);
    knots(s.ty, ny);
    for (int i = 0; i < (nx - 4) * (ny - 4); ++i) s.c[static_cast<std::size_t>(i)] = value;
}

// A set over 0..SIZE of 8 x 8 knots shifting by DX and DY pixels.
inline Set shift_set(float size, float dx, float dy, float xmin = 0.0f, float ymin = 0.0f,
                     float xmax = -1.0f, float ymax = -1.0f)
{
    Set s;
    s.xmin = xmin;
    s.ymin = ymin;
    s.xmax = xmax < 0 ? size : xmax;
    s.ymax = ymax < 0 ? size : ymax;
    s.spacing = 5000.0f;
    s.xsize = s.ysize = 1.0e-4f;
    uniform_spline(s.xd, 8, 8, size, dx);
    uniform_spline(s.yd, 8, 8, size, dy);
    return s;
}

// The set seen through its arrays, as the operations take it (they only
// read through a const record).
inline QtoSplineSurface surface(const Spline& s)
{
    auto at = [](const std::vector<float>& v) { return const_cast<float*>(v.data()); };
    return {s.nx, s.ny, at(s.tx), at(s.ty), at(s.c)};
}
inline QtoDistortion view(const Set& s)
{
    return {s.xmin, s.ymin, s.xmax, s.ymax, s.spacing, s.xsize, s.ysize, surface(s.xd), surface(s.yd)};
}

// A data set over the caller's arrays with the region REGION, and the
// region of one copied out.
inline QtoDataSet data_set(float* xaxis, float* yaxis, float* data, const QtoRegion& region)
{
    QtoDataSet d;
    d.xaxis = xaxis;
    d.yaxis = yaxis;
    d.data = data;
    d.set_roi(region);
    return d;
}
inline void region_of(const QtoDataSet& d, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm)
{
    xstrelm = d.xstrelm;
    ystrelm = d.ystrelm;
    xendelm = d.xendelm;
    yendelm = d.yendelm;
}

inline void read_set(Set& s, const std::string& name, int& return_code, std::int32_t& status)
{
    std::string file_name = name;
    QtoDistortion v = view(s);
    qto_in_spatial(true, s.cap_x, s.cap_y, file_name, return_code, v, status);
    s.xmin = v.x_minimum;
    s.ymin = v.y_minimum;
    s.xmax = v.x_maximum;
    s.ymax = v.y_maximum;
    s.spacing = v.grid_spacing;
    s.xsize = v.x_pixel_size;
    s.ysize = v.y_pixel_size;
    s.xd.nx = v.xdis.xnumknots;
    s.xd.ny = v.xdis.ynumknots;
    s.yd.nx = v.ydis.xnumknots;
    s.yd.ny = v.ydis.ynumknots;
}

// Writes S under NAME (given as the answer to "FILE NAME").
inline void write_set(const Set& s, bool distorted_space, const std::string& name,
                      std::int32_t& status)
{
    qtest::Answers answers(name + "\n");
    qto_out_spatial(distorted_space, view(s), s.cap_x, s.cap_y, status);
}

inline void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The file of an 8 x 8-knot set over 0..100 pixels: X-distortion 1.0,
// Y-distortion 0.0, pixels of 100 microns, as the writer lays it out.
inline std::string shift_file_text()
{
    return qtest::shift_spline_text();
}

// Every test starts from a fresh dialogue, database and sub-menu state.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtest::reset_dialogue();
        qto_calibration_reset_for_tests();
        qto_spatial_file_reset_for_tests();
        qto_dclut_file_reset_for_tests();
    }
    void TearDown() override
    {
        qto_calibration_reset_for_tests();
        qtest::reset_dialogue();
    }
    std::int32_t status = STATUS_GOOD;
    qtest::TempDir dir;
};

} // namespace corrtest
