// Image colour tables: the eleven built-in tables as control points from
// the lowest intensity to the highest, their interpolation over the image
// colour indices in a number of equal levels (gs_cal_colourtable), and the
// loading of the chosen table (gs_colours).
#include "gs/gs.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <array>
#include <cmath>
#include <vector>

namespace {

// A named table whose points are consecutive red, green, blue triples, so its number of control
// points is points.size() / 3.
struct Lut {
    std::string_view name;
    std::vector<float> points; // red, green, blue per control point
};

// Seven ramps of nine points each (k = 0..8), each rising from black to the ramp's colour in
// eighths, which makes 63 control points; the second ramp at k = 4 gives (0.5, 0, 0).
std::vector<float> repeating()
{
    const float ramps[7][3] = {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 1, 1}};
    std::vector<float> p;
    for (const auto& c : ramps)
        for (int k = 0; k <= 8; ++k)
            for (int j = 0; j < 3; ++j) p.push_back(c[j] * static_cast<float>(k) / 8.0f);
    return p;
}

std::vector<float> reversed(const std::vector<float>& p)
{
    std::vector<float> r;
    // Copies the triples from last to first, each keeping its red, green, blue order, so {a,b,c,
    // d,e,f} becomes {d,e,f, a,b,c}; with a size that is a multiple of three, i stops at 0.
    for (std::size_t i = p.size(); i >= 3; i -= 3) r.insert(r.end(), p.begin() + static_cast<long>(i - 3),
                                                             p.begin() + static_cast<long>(i));
    return r;
}

// Thirteen triples, shared by GEOGRAPHICAL and, reversed, by UPSIDE DOWN.
const std::vector<float> geographical = {0, 0, 0, 0, 0, 0.6f, 0, 0, 1, 0.78f, 0.78f, 1, 0.545f, 0.87f, 0.219f,
                                         0.757f, 0.925f, 0.384f, 1, 1, 0.475f, 1, 0.77f, 0.36f, 1, 0.749f, 0,
                                         0.78f, 0.509f, 0, 0.8666f, 0.235f, 1, 0.8666f, 0.61f, 1, 1, 1, 1};

const std::array<Lut, GS_NUM_LUTS>& luts()
{
    // Built once on the first call; a table's position in this list is its choice number minus
    // one, so choice 2, the fallback of gs_lut_points, is GEOGRAPHICAL.
    static const std::array<Lut, GS_NUM_LUTS> table = {{
        {"COLOUR WHEEL", {1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 0}},
        {"GEOGRAPHICAL", geographical},
        {"GREY-SCALE", {0, 0, 0, 1, 1, 1}},
        {"INVERSE GREY-SCALE", {1, 1, 1, 0, 0, 0}},
        {"ORIGINAL", {0, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1}},
        {"PSYCHOLOGIAL", {0, 0, 0, 0.35f, 0, 0.35f, 0, 0, 0.4f, 0, 0, 0.65f, 0, 0.5f, 0.5f, 0, 0.5f, 0.1f,
                          0.08f, 0.65f, 0.08f, 0.8f, 0.32f, 0.32f, 0.9f, 0, 0, 1, 0.57f, 0.14f, 1, 1, 0, 1, 1, 1}},
        {"REPEATING", repeating()},
        {"TEMPERATURE", {0, 0, 0, 0.9f, 0, 0, 1, 0.57f, 0.14f, 1, 1, 0, 1, 1, 1}},
        {"TRIAL", {0, 0, 0, 0.5176f, 0, 0.5176f, 0, 0, 0.6f, 0, 0.5f, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0.3333f,
                   0.3333f, 1, 1, 1}},
        {"UPSIDE DOWN", reversed(geographical)},
        {"BLACK-PURPLE-WHITE", {0, 0, 0, 0.35f, 0, 0.35f, 0.5176f, 0, 0.5176f, 0.7f, 0, 0.7f, 1, 0, 0.5f, 1, 0, 0,
                                1, 0.749f, 0, 1, 0.77f, 0.36f, 1, 1, 0, 1, 1, 1}},
    }};
    return table;
}

} // namespace

std::string_view gs_lut_name(int choice)
{
    if (choice < 1 || choice > GS_NUM_LUTS) return {};
    return luts()[static_cast<std::size_t>(choice - 1)].name;
}

void gs_lut_points(int choice, int& num_points, const float*& points)
{
    // A choice without a table of its own (0) shows the default table.
    if (choice < 1 || choice > GS_NUM_LUTS) choice = 2;
    const Lut& l = luts()[static_cast<std::size_t>(choice - 1)];
    num_points = static_cast<int>(l.points.size() / 3);
    // The pointer refers into the static table, so it stays valid for the rest of the run.
    points = l.points.data();
}

void gs_cal_colourtable(int max_points, int num_points, const float* points, int first, int last, int levels,
                        int table_size, float* table, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_CAL_COLOURTABLE V0.3 ";
    if (st_bad(status, pos)) return;
    if (max_points < 1) return st_error(status, ST_GS + 1, pos);
    if (num_points < 1 || num_points > max_points) return st_error(status, ST_GS + 5, pos);
    if (first > last) return st_error(status, ST_GS + 13, pos);
    if (first < 0 || last >= table_size) return st_error(status, ST_GS + 5, pos);
    // Each entry i of first..last takes its level from (i - first + 1) / n, so with two or more
    // levels the last entry always reaches level levels - 1 and hence the last control point.
    const int n = last - first + 1;
    for (int i = first; i <= last; ++i) {
        double q = 1.0;
        if (levels >= 2) {
            const double f = static_cast<double>(i - first + 1) / n * (levels - 1);
            const double l = std::round(f);
            // Level l maps to a 1-based fractional point q. Grey-scale (2 points), first 0, last
            // 3, levels 4: entry 0 has f = 0.75, l = 1, q = 1.333, j = 1, k = 2, giving 0.667 * 0
            // + 0.333 * 1 = 0.333; entry 3 has q = 2 and gives 1.
            q = l / (levels - 1) * (num_points - 1) + 1.0;
        } else {
            // One level: every entry shows the last control point.
            q = num_points;
        }
        const int j = static_cast<int>(q);
        // At q = num_points, k is held at the last point and its weight q - j is zero, so no
        // triple past the table is read.
        const int k = j + 1 > num_points ? num_points : j + 1;
        for (int c = 0; c < 3; ++c) {
            const double v = ((j + 1) - q) * points[(j - 1) * 3 + c] + (q - j) * points[(k - 1) * 3 + c];
            table[i * 3 + c] = static_cast<float>(v);
        }
    }
}

void gs_colours(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_COLOURS V0.4 ";
    if (st_bad(status, pos)) return;
    int choice = 2, levels = 0;
    gs_inq_lutchoice(choice, levels, status);
    int first = 0, last = -1;
    tg_inq_imagerange(first, last, status);
    if (status != STATUS_GOOD) return;
    int num_points = 0;
    const float* points = nullptr;
    gs_lut_points(choice, num_points, points);
    // Entries outside first..last stay zero, and the table is handed over as a flat array of 256
    // triples.
    TgRgb table[256] = {};
    gs_cal_colourtable(num_points, num_points, points, first, last, levels, 256, &table[0][0], status);
    if (status != STATUS_GOOD) return;
    tg_colours(256, first, last, table, status);
}
