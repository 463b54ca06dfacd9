// The banner font: filled glyphs of the lower-case letters, the digit "2"
// and the Greek chi, drawn by gs_draw_character. Glyph units: a cell with
// the base line at 0, the x-height at 0.6 and the top at 1; descenders
// reach down to -0.35. Letters are block strokes 0.1 wide in a body 0.36
// wide. Keeps no state (the scale is the style record of gs_set_char_scaling).
#include "gs/gs.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace {

// A vertex in glyph units, u across from the left of the cell and v up from the base line;
// gs_draw_character places it at (x + sx*u, y + sy*v).
struct Point {
    float u, v;
};
using Polygon = std::vector<Point>;

// NAME is matched exactly against the argument after io_used; ADVANCE is multiplied by the
// horizontal scale and added to x after drawing; each polygon is filled by its own tg_fillarea
// call, so strokes may overlap.
struct Glyph {
    std::string_view name;
    float advance;
    std::vector<Polygon> polygons;
};

// A rectangle of the cell.
Polygon r(float u1, float v1, float u2, float v2) { return {{u1, v1}, {u2, v1}, {u2, v2}, {u1, v2}}; }
// A free polygon for slanted strokes that r cannot express; the points are passed to the fill in
// the order listed.
Polygon q(std::initializer_list<Point> points) { return Polygon(points); }

// A right-hand stem runs from R to W, 0.26 to 0.36, the same 0.1 stroke width as a left stem from
// 0 to 0.1.
constexpr float W = 0.36f; // body width
constexpr float R = 0.26f; // left edge of a right-hand stem
// The body width 0.36 plus a gap of 0.1 before the next glyph.
constexpr float A = 0.46f; // usual advance

// The table is a function-local static built on the first call; lookup walks it in order and stops
// at the first matching name, so a repeated name would hide any later entry.
const std::vector<Glyph>& glyphs()
{
    static const std::vector<Glyph> table = {
        {"a", A, {r(0, 0.5f, W, 0.6f), r(R, 0, W, 0.6f), r(0, 0, W, 0.1f), r(0, 0, 0.1f, 0.33f), r(0, 0.25f, W, 0.33f)}},
        {"b", A, {r(0, 0, 0.1f, 1), r(0, 0, W, 0.1f), r(R, 0, W, 0.6f), r(0, 0.5f, W, 0.6f)}},
        {"c", A, {r(0, 0, 0.1f, 0.6f), r(0, 0, W, 0.1f), r(0, 0.5f, W, 0.6f)}},
        {"d", A, {r(R, 0, W, 1), r(0, 0, W, 0.1f), r(0, 0, 0.1f, 0.6f), r(0, 0.5f, W, 0.6f)}},
        {"e", A, {r(0, 0, 0.1f, 0.6f), r(0, 0, W, 0.1f), r(0, 0.5f, W, 0.6f), r(R, 0.26f, W, 0.6f), r(0, 0.26f, W, 0.35f)}},
        {"f", 0.4f, {r(0.08f, 0, 0.18f, 1), r(0.08f, 0.9f, W, 1), r(0, 0.5f, 0.3f, 0.6f)}},
        {"g", A, {r(0, 0.5f, W, 0.6f), r(0, 0.15f, 0.1f, 0.6f), r(0, 0.15f, W, 0.25f), r(R, -0.35f, W, 0.6f), r(0, -0.35f, W, -0.25f)}},
        {"h", A, {r(0, 0, 0.1f, 1), r(0, 0.5f, W, 0.6f), r(R, 0, W, 0.6f)}},
        {"i", 0.3f, {q({{0, 0}, {0.1f, 0.4f}, {0.2f, 0.5f}}), q({{0.2f, 0.5f}, {0.2f, 0.6f}, {0.3f, 0.7f}, {0.25f, 0.6f}})}},
        {"j", 0.36f, {r(0.16f, -0.35f, R, 0.5f), r(0, -0.35f, R, -0.25f), r(0.16f, 0.62f, R, 0.74f)}},
        {"k", A, {r(0, 0, 0.1f, 1), q({{0.1f, 0.22f}, {0.24f, 0.6f}, {W, 0.6f}, {0.2f, 0.22f}}), q({{0.14f, 0.34f}, {0.24f, 0.34f}, {W, 0}, {0.24f, 0}})}},
        {"l", 0.3f, {r(0.08f, 0, 0.18f, 1)}},
        {"m", 0.56f, {r(0, 0, 0.1f, 0.6f), r(0, 0.5f, 0.46f, 0.6f), r(0.18f, 0, 0.28f, 0.6f), r(0.36f, 0, 0.46f, 0.6f)}},
        {"n", A, {r(0, 0, 0.1f, 0.6f), r(0, 0.5f, W, 0.6f), r(R, 0, W, 0.6f)}},
        {"o", A, {r(0, 0, 0.1f, 0.6f), r(R, 0, W, 0.6f), r(0, 0, W, 0.1f), r(0, 0.5f, W, 0.6f)}},
        {"p", A, {r(0, -0.35f, 0.1f, 0.6f), r(0, 0.5f, W, 0.6f), r(R, 0.1f, W, 0.6f), r(0, 0.1f, W, 0.2f)}},
        {"q", 0.5f, {r(R, -0.35f, W, 0.6f), r(0, 0.5f, W, 0.6f), r(0, 0.1f, 0.1f, 0.6f), r(0, 0.1f, W, 0.2f), r(R, -0.35f, 0.44f, -0.25f)}},
        {"r", 0.4f, {r(0, 0, 0.1f, 0.6f), r(0, 0.5f, 0.32f, 0.6f), r(0.24f, 0.4f, 0.32f, 0.6f)}},
        {"s", A, {r(0, 0.5f, W, 0.6f), r(0, 0.25f, 0.1f, 0.6f), r(0, 0.25f, W, 0.35f), r(R, 0, W, 0.35f), r(0, 0, W, 0.1f)}},
        {"t", 0.4f, {r(0.1f, 0, 0.2f, 0.9f), r(0, 0.5f, 0.32f, 0.6f), r(0.1f, 0, 0.32f, 0.1f)}},
        {"u", A, {r(0, 0, 0.1f, 0.6f), r(R, 0, W, 0.6f), r(0, 0, W, 0.1f)}},
        {"v", A, {q({{0, 0.6f}, {0.1f, 0.6f}, {0.23f, 0}, {0.13f, 0}}), q({{R, 0.6f}, {W, 0.6f}, {0.23f, 0}, {0.13f, 0}})}},
        {"w", 0.56f, {r(0, 0, 0.1f, 0.6f), r(0, 0, 0.46f, 0.1f), r(0.18f, 0, 0.28f, 0.5f), r(0.36f, 0, 0.46f, 0.6f)}},
        {"x", A, {q({{0, 0}, {0.1f, 0}, {W, 0.6f}, {R, 0.6f}}), q({{R, 0}, {W, 0}, {0.1f, 0.6f}, {0, 0.6f}})}},
        {"y", A, {r(0, 0.15f, 0.1f, 0.6f), r(0, 0.15f, W, 0.25f), r(R, -0.35f, W, 0.6f), r(0, -0.35f, W, -0.25f)}},
        {"z", A, {r(0, 0.5f, W, 0.6f), r(0, 0, W, 0.1f), q({{0, 0.1f}, {0.12f, 0.1f}, {W, 0.5f}, {0.24f, 0.5f}})}},
        {"2", A, {r(0, 0.9f, W, 1), r(R, 0.45f, W, 1), r(0, 0.45f, W, 0.55f), r(0, 0, 0.1f, 0.55f), r(0, 0, W, 0.1f)}},
        {"chi", A, {q({{0, 0.6f}, {0.1f, 0.6f}, {W, -0.35f}, {R, -0.35f}}), q({{R, 0.6f}, {W, 0.6f}, {0.1f, -0.35f}, {0, -0.35f}})}},
    };
    return table;
}

} // namespace

// Draws only the first glyph whose name matches; the scale is read for each call, so a change of
// glyph scale takes effect on the next character.
void gs_draw_character(std::string_view glyph, float& x, float y, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DRAW_CHARACTER V0.2 ")) return;
    const std::string_view name = io_used(glyph);
    for (const Glyph& g : glyphs()) {
        if (g.name != name) continue;
        float sx = 0.0f, sy = 0.0f;
        gs_inq_char_scaling(sx, sy, status);
        for (const Polygon& p : g.polygons) {
            std::vector<float> xs, ys;
            for (const Point& pt : p) {
                // With x = 1, sx = 0.5 and u = 0.36 (W), the vertex lands at x = 1.18.
                xs.push_back(x + sx * pt.u);
                ys.push_back(y + sy * pt.v);
            }
            tg_fillarea(static_cast<int>(xs.size()), xs.data(), ys.data(), status);
        }
        // With sx = 0.5 and the usual advance A = 0.46, x moves on by 0.23 for the next glyph.
        x += sx * g.advance;
        return;
    }
    // An unknown name draws nothing and leaves x where it was; only the warning is written.
    io_write("WARNING: Letter not available", status);
}
