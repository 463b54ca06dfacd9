// The shapes plots and widgets draw, on top of the kernel's primitives:
// lines, marked points, rectangles, triangles, kites, ellipses and arcs,
// arrows, text in a box, the page background and the flush of the window.
// Keeps no state of its own (the background and glyph scale are style
// records).
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Upper limit on the vertex count N that ellipse_ok accepts for ellipses and arcs.
constexpr int MAX_VERTICES = 199;

// Fills the N points and outlines them, closed with the first point again
// when CLOSED.
void fill_and_outline(int n, const float* x, const float* y, bool outline, bool fill, bool closed,
                      std::int32_t& status)
{
    // The fill is drawn before the outline, so the outline lies on top of it.
    if (fill) tg_fillarea(n, x, y, status);
    if (!outline) return;
    if (!closed) return tg_polyline(n, x, y, status);
    // A closed outline copies the points and repeats the first, so a rectangle's 4 corners become
    // a 5-point polyline. X[0] is read, so N must be at least 1.
    std::vector<float> xs(x, x + n), ys(y, y + n);
    xs.push_back(x[0]);
    ys.push_back(y[0]);
    tg_polyline(n + 1, xs.data(), ys.data(), status);
}

// Checks RX, then RY, then N in 2 to 199, reporting ST_GS + 21, + 22 or + 9 for the first failure
// only.
bool ellipse_ok(float rx, float ry, int n, std::string_view pos, std::int32_t& status)
{
    if (rx <= 0.0f) {
        st_error(status, ST_GS + 21, pos);
        return false;
    }
    if (ry <= 0.0f) {
        st_error(status, ST_GS + 22, pos);
        return false;
    }
    if (n > MAX_VERTICES || n < 2) {
        st_error(status, ST_GS + 9, pos);
        return false;
    }
    return true;
}

// N vertices of the ellipse about its centre, the first at (-RX, 0), by
// rotating a step vector.
void ellipse_vertices(float rx, float ry, int n, std::vector<float>& x, std::vector<float>& y)
{
    // Starts at angle pi, the point (-1, 0), and turns each step by 2 pi / N with the angle-sum
    // formulas rather than one cos and sin per vertex. With N = 4 the vertices are (-RX, 0), (0,
    // -RY), (RX, 0), (0, RY).
    const double step = 2.0 * 3.14159265358979 / n;
    const double cs = std::cos(step), sn = std::sin(step);
    double c = -1.0, s = 0.0;
    x.resize(static_cast<std::size_t>(n));
    y.resize(static_cast<std::size_t>(n));
    // Exactly N points with no repeat; closing is done by fill_and_outline.
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        x[k] = static_cast<float>(rx * c);
        y[k] = static_cast<float>(ry * s);
        const double c2 = c * cs - s * sn;
        s = c * sn + s * cs;
        c = c2;
    }
}

} // namespace

void gs_line(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_LINE V0.1 ")) return;
    const float x[2] = {x1, x2};
    const float y[2] = {y1, y2};
    tg_polyline(2, x, y, status);
}

void gs_mark(float x, float y, float size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_MARK V0.2 ";
    if (st_bad(status, pos)) return;
    // A size of zero or less sets ST_GS + 21 and draws nothing.
    if (size <= 0.0f) return st_error(status, ST_GS + 21, pos);
    tg_markerwidth(1.0f, status);
    // Both markers sit on the same point, the black one first and the white one over it. The white
    // marker style is still in force on return.
    gs_markerstyle(2, size, GS_BLACK, status);
    tg_polymarker(1, &x, &y, status);
    gs_markerstyle(5, size, GS_WHITE, status);
    tg_polymarker(1, &x, &y, status);
}

void gs_rectangle(float x1, float y1, float x2, float y2, bool outline, bool fill, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_RECTANGLE V0.1 ")) return;
    // Corners taken in turn round the rectangle: (x1, y1), (x2, y1), (x2, y2), (x1, y2).
    const float x[4] = {x1, x2, x2, x1};
    const float y[4] = {y1, y1, y2, y2};
    fill_and_outline(4, x, y, outline, fill, true, status);
}

void gs_triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline, bool fill,
                 std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_TRIANGLE V0.1 ")) return;
    const float x[3] = {x1, x2, x3};
    const float y[3] = {y1, y2, y3};
    fill_and_outline(3, x, y, outline, fill, true, status);
}

void gs_kite(float xc, float yc, float x1, float y1, float x2, float y2, bool outline, bool fill,
             std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_KITE V0.1 ")) return;
    // The last two corners are the first two reflected through the centre. With centre (0, 0) and
    // corners (1, 0) and (0, 2), the corners added are (-1, 0) and (0, -2).
    const float x[4] = {x1, x2, 2.0f * xc - x1, 2.0f * xc - x2};
    const float y[4] = {y1, y2, 2.0f * yc - y1, 2.0f * yc - y2};
    fill_and_outline(4, x, y, outline, fill, true, status);
}

void gs_ellipse(float xc, float yc, float rx, float ry, bool outline, bool fill, int n, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_ELLIPSE V0.2 ";
    // The || short-circuits, so the ellipse checks run only when status is good.
    if (st_bad(status, pos) || !ellipse_ok(rx, ry, n, pos, status)) return;
    std::vector<float> x, y;
    ellipse_vertices(rx, ry, n, x, y);
    for (std::size_t k = 0; k < x.size(); ++k) {
        x[k] += xc;
        y[k] += yc;
    }
    fill_and_outline(n, x.data(), y.data(), outline, fill, true, status);
}

void gs_rellipse(float xc, float yc, float rx, float ry, float angle, bool outline, bool fill, int n,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_RELLIPSE V0.1 ";
    if (st_bad(status, pos) || !ellipse_ok(rx, ry, n, pos, status)) return;
    std::vector<float> x, y;
    ellipse_vertices(rx, ry, n, x, y);
    // The axis-aligned vertices are rotated about the centre by ANGLE in radians before being
    // moved to it.
    const float ca = std::cos(angle), sa = std::sin(angle);
    for (std::size_t k = 0; k < x.size(); ++k) {
        const float u = x[k], v = y[k];
        x[k] = xc + u * ca - v * sa;
        y[k] = yc + u * sa + v * ca;
    }
    fill_and_outline(n, x.data(), y.data(), outline, fill, true, status);
}

void gs_arcellipse(float xc, float yc, float rx, float ry, float start, float end, bool outline, bool fill, int n,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_ARCELLIPSE V0.1 ";
    if (st_bad(status, pos) || !ellipse_ok(rx, ry, n, pos, status)) return;
    // When END is not after START, START is moved back a full turn so the arc still runs
    // anticlockwise. With START 3 and END 1 the sweep is 4.283; with END equal to START the arc is
    // a full circle.
    if (end <= start) start -= 6.283185f;
    const double step = (static_cast<double>(end) - start) / n;
    const double cs = std::cos(step), sn = std::sin(step);
    double c = std::cos(static_cast<double>(start)), s = std::sin(static_cast<double>(start));
    // N + 1 points, so both end points of the sweep are included, each STEP apart.
    std::vector<float> x(static_cast<std::size_t>(n) + 1), y(static_cast<std::size_t>(n) + 1);
    for (std::size_t k = 0; k < x.size(); ++k) {
        x[k] = static_cast<float>(xc + rx * c);
        y[k] = static_cast<float>(yc + ry * s);
        const double c2 = c * cs - s * sn;
        s = c * sn + s * cs;
        c = c2;
    }
    // The outline is not closed back to the first point, so an arc's outline has no chord.
    fill_and_outline(n + 1, x.data(), y.data(), outline, fill, false, status);
}

void gs_arrow(float x1, float y1, float x2, float y2, int head_style, float length_scale, float width_scale,
              std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_ARROW V0.2 ";
    if (st_bad(status, pos)) return;
    // Only head styles 0 and 1 are accepted; the unsigned cast also rejects negative styles.
    if (static_cast<unsigned>(head_style) > 1u) return st_error(status, ST_GS + 17, pos);
    // Directions are measured on the page, so that the head keeps its size.
    const float px1 = tg_wc2pc(true, x1, status), py1 = tg_wc2pc(false, y1, status);
    const float px2 = tg_wc2pc(true, x2, status), py2 = tg_wc2pc(false, y2, status);
    // The four conversions share status, so it is checked once after all of them.
    if (status != STATUS_GOOD) return;
    // The vector runs from the tail (x2, y2) to the tip (x1, y1); U is its unit vector and N is U
    // turned a quarter turn. With both scales 1, the base of the head lies 0.01 back from the tip
    // and reaches 0.005 to each side, in page units.
    const double dx = static_cast<double>(px1) - px2, dy = static_cast<double>(py1) - py2;
    const double length = std::hypot(dx, dy);
    // Coincident ends, or a NaN or infinite length, return without an error and without drawing
    // even the shaft.
    if (!(length > 0.0) || !std::isfinite(length)) return; // no direction: nothing to draw
    const double ux = dx / length, uy = dy / length;
    const double nx = -uy, ny = ux;
    const double h = 0.01 * length_scale, w = 0.005 * width_scale;
    const float b1x = tg_pc2wc(true, static_cast<float>(px1 - h * ux + w * nx), status);
    const float b1y = tg_pc2wc(false, static_cast<float>(py1 - h * uy + w * ny), status);
    const float b2x = tg_pc2wc(true, static_cast<float>(px1 - h * ux - w * nx), status);
    const float b2y = tg_pc2wc(false, static_cast<float>(py1 - h * uy - w * ny), status);
    gs_line(x2, y2, x1, y1, status);
    // The points run base, tip, other base, first base again. Style 0 draws only the first three,
    // two lines meeting at the tip; style 1 fills the triangle and outlines it closed.
    const float hx[4] = {b1x, x1, b2x, b1x};
    const float hy[4] = {b1y, y1, b2y, b1y};
    if (head_style == 0) return tg_polyline(3, hx, hy, status);
    tg_fillarea(3, hx, hy, status);
    tg_polyline(4, hx, hy, status);
}

void gs_text(int max_lines, int num_lines, const std::string text[], float x1, float y1, float x2, float y2,
             std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_TEXT V0.3 ";
    if (st_bad(status, pos)) return;
    if (max_lines < 1) return st_error(status, ST_GS + 1, pos);
    if (num_lines < 0 || num_lines > max_lines) return st_error(status, ST_GS + 5, pos);
    if (x1 > x2) return st_error(status, ST_GS + 13, pos);
    if (y1 > y2) return st_error(status, ST_GS + 14, pos);
    // S is the line pitch. A box of height 1 with 3 lines gives S = 0.25, and the lines sit at y2
    // - 0.125, y2 - 0.375 and y2 - 0.625. With no lines S is the whole height and nothing is
    // written.
    const float s = (y2 - y1) / static_cast<float>(num_lines + 1);
    int longest = 0;
    for (int k = 0; k < num_lines; ++k) longest = std::max(longest, slen(text[k]));
    int font = 1;
    tg_inq_textfont(font, status);
    float reference = 0.0f;
    int dform = 0, dmenu = 0;
    gs_inq_doc_control(dform, dmenu, reference, status);
    constexpr std::array<float, 4> proportional = {1.7f, 1.6f, 1.4f, 1.2f};
    constexpr std::array<float, 4> fixed = {1.5f, 1.4f, 1.0f, 1.0f};
    const std::size_t band = static_cast<std::size_t>(gs_text_band(reference) - 1);
    // Font 2 takes the fixed table and any other font the proportional one, indexed by the band of
    // the reference text width.
    const float factor = font == 2 ? fixed[band] : proportional[band];
    // For a box 1 wide, a longest line of 8 and band 1 with a proportional font, the width gives
    // 1.7 / 10 = 0.17, under the cap 0.8 * S. The floor of 3 in the divisor keeps empty lines from
    // dividing by 2 or less.
    const float height = std::min(factor * (x2 - x1) / static_cast<float>(std::max(longest + 2, 3)), 0.8f * s);
    gs_linestyle(1, 1.0f, GS_BLUE, status);
    gs_fillstyle(1, GS_WHITE, status);
    tg_textalignment(1, 1, status);
    if (status != STATUS_GOOD) return;
    // A zero-width box gives a height of zero, and the kernel's text height is then left
    // unchanged.
    if (height > 0.0f) tg_textheight(height, status);
    for (int k = 1; k <= num_lines; ++k)
        tg_text(x1 + height, y2 - s / 2.0f - static_cast<float>(k - 1) * s, io_used(text[k - 1]), status);
}

void gs_background(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_BACKGROUND V0.2 ")) return;
    bool fill = false;
    int colour = GS_WHITE;
    gs_inq_background(fill, colour, status);
    // With background filling off, the workstations are not cleared either.
    if (!fill || status != STATUS_GOOD) return;
    tg_clear(status);
    float xmax = 0.0f, ymax = 0.0f;
    // The page's extent in page coordinates is converted to world coordinates at its corners, so
    // the rectangle covers the page under the current transform.
    tg_inq_maxpc(1, xmax, ymax, status);
    const float x1 = tg_pc2wc(true, 0.0f, status), y1 = tg_pc2wc(false, 0.0f, status);
    const float x2 = tg_pc2wc(true, xmax, status), y2 = tg_pc2wc(false, ymax, status);
    gs_fillstyle(1, colour, status);
    // Filled only, with no outline, in the background colour.
    gs_rectangle(x1, y1, x2, y2, false, true, status);
}

void gs_update(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_UPDATE V0.1 ")) return;
    tg_update(1, status);
}
