// The rotations by triangle re-binning, which take the triangles of a run
// of pixels together, against every triangle handed to ma_trirebin one at
// a time: the same output to the last bit at every vector width, with
// parts landing outside the output region, below 0 and beyond three
// pixels.
#include "ma/ma.hpp"
#include "ma/ma_internal.hpp"
#include "ma/ma_image_internal.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int NIN = 24, NOUT = 60;

// Values of every size and sign, none alike, over the whole input.
std::vector<float> contrasting()
{
    std::vector<float> v(static_cast<std::size_t>(NIN) * NIN);
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = static_cast<float>(((k * 7919) % 1009) * 0.37) - 40.0f + (k % 11 == 0 ? 5000.0f : 0.0f);
    return v;
}

struct Turn {
    const char* what;
    float xc, yc, angle, xshift, yshift, ratio; // RATIO Y pixel size / X pixel size
    bool square;                                // ma_rtransform (else ma_2drotate)
};

// The rotation as it was built: the two triangles of every pixel, placed
// as ma_rebin_pixels places them, each through ma_trirebin.
std::vector<float> one_at_a_time(const std::vector<float>& in, const Turn& t, int& x_wide, int& y_wide)
{
    std::vector<float> out(static_cast<std::size_t>(NOUT) * NOUT, 0.0f);
    const MaRotation map(t.xc, t.yc, t.angle, t.xshift, t.yshift, t.square ? 1.0 : t.ratio);
    const MaPlacement place = ma_placement(map, 3, 2, 0.0, 0.0);
    std::int32_t status = STATUS_GOOD;
    const auto tri = [&](MaPoint a, MaPoint b, MaPoint c, float v) {
        ma_trirebin(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x), static_cast<float>(b.y),
                    static_cast<float>(c.x), static_cast<float>(c.y), v, 0.5f, NOUT, NOUT, 4, 5, NOUT - 2, NOUT - 1,
                    x_wide, y_wide, out.data(), status);
    };
    for (int j = 2; j <= NIN - 1; ++j)
        for (int i = 3; i <= NIN - 2; ++i) {
            const float v = in[static_cast<std::size_t>(i - 1 + (j - 1) * NIN)];
            const MaPoint p = place.at(i, j), px = p + place.dx, py = p + place.dy, pxy = px + place.dy;
            if (t.square) {
                tri(p, px, py, v);
                tri(pxy, px, py, v);
            } else {
                tri(p, px, pxy, v);
                tri(p, pxy, py, v);
            }
        }
    EXPECT_EQ(status, STATUS_GOOD);
    return out;
}

std::vector<float> rotated(const std::vector<float>& in, const Turn& t, std::string& report)
{
    std::vector<float> out(static_cast<std::size_t>(NOUT) * NOUT, 0.0f);
    std::int32_t status = STATUS_GOOD;
    qtest::TerminalCapture terminal;
    const float ypixel = t.square ? 1.0f : t.ratio;
    if (t.square)
        ma_rtransform(NIN, NIN, in.data(), 3, 2, NIN - 2, NIN - 1, t.xc, t.yc, t.angle, t.xshift, t.yshift, 1.0f, 1.0f,
                      NOUT, NOUT, 4, 5, NOUT - 2, NOUT - 1, out.data(), status);
    else
        ma_2drotate(NIN, NIN, in.data(), 3, 2, NIN - 2, NIN - 1, t.xc, t.yc, t.angle, t.xshift, t.yshift, 1.0f, ypixel,
                    NOUT, NOUT, 4, 5, NOUT - 2, NOUT - 1, out.data(), status);
    EXPECT_EQ(status, STATUS_GOOD);
    report = terminal.text();
    return out;
}

} // namespace

TEST(TriangleRuns, RotationsAddWhatEveryTriangleOneAtATimeAdds)
{
    const std::vector<float> in = contrasting();
    const Turn turns[] = {
        {"30 degrees about the middle", 12.0f, 12.0f, 0.5235988f, 18.0f, 18.5f, 1.0f, false},
        {"7 degrees, square pixels", 11.3f, 12.7f, 0.1221730f, 17.2f, 16.9f, 1.0f, true},
        {"100 degrees", 12.5f, 11.2f, 1.7453293f, 20.1f, 18.3f, 1.0f, false},
        {"just below a right angle", 12.0f, 12.0f, 1.5702963f, 18.0f, 18.0f, 1.0f, true},
        {"215 degrees", 10.0f, 13.0f, 3.7524579f, 24.4f, 21.0f, 1.0f, false},
        {"half of it below column 1 and row 1", 12.0f, 12.0f, 0.4f, -8.3f, -7.6f, 1.0f, false},
        {"beyond the region's last column and row", 12.0f, 12.0f, 5.9f, 42.6f, 44.1f, 1.0f, true},
        {"pixels 1.3 times higher than wide", 12.0f, 12.0f, 0.9f, 18.0f, 16.0f, 1.3f, false},
        {"pixels wider than three output pixels", 12.0f, 12.0f, 0.7854f, 18.0f, 3.0f, 6.0f, false},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        int x_wide = 0, y_wide = 0;
        const std::vector<float> expected = one_at_a_time(in, t, x_wide, y_wide);
        std::string lines; // the report of the triangles left out
        {
            std::int32_t status = STATUS_GOOD;
            qtest::TerminalCapture terminal;
            ma_report_wide(x_wide, y_wide, status);
            lines = terminal.text();
        }
        EXPECT_EQ(t.ratio > 3.0f, x_wide > 0);
        ASSERT_EQ(ma_set_lanes(1), 1);
        for (const int lanes : {1, 2, 4, 8}) {
            if (ma_set_lanes(lanes) != lanes) continue;
            std::string report;
            EXPECT_EQ(rotated(in, t, report), expected) << lanes << " lanes";
            EXPECT_EQ(report, lines) << lanes << " lanes";
        }
    }
    ma_lanes_reset_for_tests();
}
