// The distortion look-up table: its build from the spline set
// (qto_sdlut, qto_sdlutsub), the fast correction by it (qto_corr_fast,
// qto_corr_fastc) and the folding of a flat field into its fractions
// (qto_ffdclutc). Keeps no state: the table belongs to its caller.
#include "ops/corrections/qto_dclut.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"

#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Edge rows evaluated per pass of the spline. Each pass fills rows - 1 table rows, because
// neighbouring passes share one edge row.
constexpr int BLOCK_ROWS = 40;
// Largest shift magnitude, so that every shift fits the int8 shift tables; -128 is never stored.
constexpr int MAX_SHIFT = 127;

using Bytes = std::array<std::uint8_t, 9>;
using Shares = std::array<float, 9>;

// Zero-based index of the 1-based table cell (x, y) in rows of xmax_lut cells. It is computed in
// 64 bits so that large tables cannot overflow int. Example: x=3, y=2, xmax_lut=1024 gives 1024 +
// 2 = 1026.
std::int64_t cell(int x, int y, int xmax_lut)
{
    return std::int64_t{y - 1} * xmax_lut + (x - 1);
}

// The shift of the smallest corner coordinate V: its integer part, less
// one when V is negative; held to -127..127 (CLAMPED set when it was).
int shift_of(float v, bool& clamped)
{
    // The range tests come before the cast, since converting a float beyond int's range is
    // undefined. Callers pass only finite values.
    if (v <= -static_cast<float>(MAX_SHIFT + 1)) {
        clamped = true;
        return -MAX_SHIFT;
    }
    if (v >= static_cast<float>(MAX_SHIFT + 1)) {
        clamped = true;
        return MAX_SHIFT;
    }
    // Example: 2.7 gives 2 and -0.3 gives -1. -127.5 casts to -127 and drops to -128, which the
    // test below clamps to -127.
    int s = static_cast<int>(v);
    if (v < 0.0f) --s;
    if (s < -MAX_SHIFT || s > MAX_SHIFT) {
        clamped = true;
        s = std::clamp(s, -MAX_SHIFT, MAX_SHIFT);
    }
    return s;
}

// Brings the sum of the rounded bytes B to 255, choosing the bytes by the
// unrounded shares F.
void repair_sum(Bytes& b, const Shares& f)
{
    int sum = 0;
    // Rounding each share on its own can leave the nine bytes a few 255ths off. Example: nine
    // shares of 1/9 round to 28 each, summing to 252, so excess = -3.
    for (const std::uint8_t v : b) sum += v;
    const int excess = sum - 255;
    if (excess == 0) return;
    // Bytes by decreasing share; the lower byte first among equal shares.
    std::array<int, 9> order{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::stable_sort(order.begin(), order.end(), [&](int a, int c) { return f[a] > f[c]; });
    // A small excess moves one 255th into or out of each of the |excess| largest shares. In the
    // example above, bytes 0, 1 and 2 (equal shares, lower index first) become 29, giving 255.
    if (excess >= -3 && excess <= 3) {
        for (int i = 0; i < std::abs(excess); ++i) {
            std::uint8_t& byte = b[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
            if (excess < 0) qto_sdadd1(byte);
            else if (byte > 0) qto_sdsub1(byte);
        }
        return;
    }
    // Deficits of four and five go to fixed bytes whatever the shares: the window's lower-left 2x2
    // (bytes 0, 1, 3, 4), plus byte 5 for five.
    if (excess == -4) {
        for (const int k : {0, 1, 3, 4}) qto_sdadd1(b[static_cast<std::size_t>(k)]);
        return;
    }
    if (excess == -5) {
        for (const int k : {0, 1, 3, 4, 5}) qto_sdadd1(b[static_cast<std::size_t>(k)]);
        return;
    }
    // Example: excess = -12 raises bytes 0..8 once, then bytes 0, 1 and 2 a second time.
    if (excess < 0) {
        // Bytes 1, 2, ... raised in turn, round the nine again when the
        // deficit is larger than nine (area lost outside the window).
        for (int i = 0; i < -excess; ++i) qto_sdadd1(b[static_cast<std::size_t>(i % 9)]);
        return;
    }
    // Non-zero bytes lowered in turn from byte 1; the sum exceeds 255, so
    // there are always such bytes.
    int lowered = 0;
    // Example: excess = 5 with only bytes 4 and 7 non-zero lowers byte 4 three times and byte 7
    // twice, cycling through the zero bytes.
    for (int i = 0; lowered < excess; i = (i + 1) % 9) {
        std::uint8_t& byte = b[static_cast<std::size_t>(i)];
        if (byte == 0) continue;
        qto_sdsub1(byte);
        ++lowered;
    }
}

// An empty left column or bottom row of the window moves it along.
void compact(Bytes& b, int& sx, int& sy)
{
    // Byte k covers window column k % 3 and row k / 3, as qto_corr_fastc reads it. Moving each
    // row's bytes one column lower while raising sx keeps every output pixel the same. Each axis
    // moves at most one step per call. The sx < MAX_SHIFT test keeps the shift storable.
    if (b[0] == 0 && b[3] == 0 && b[6] == 0 && sx < MAX_SHIFT) {
        ++sx;
        for (const int row : {0, 3, 6}) {
            b[static_cast<std::size_t>(row)] = b[static_cast<std::size_t>(row + 1)];
            b[static_cast<std::size_t>(row + 1)] = b[static_cast<std::size_t>(row + 2)];
            b[static_cast<std::size_t>(row + 2)] = 0;
        }
    }
    // The same move for rows: bytes 3..8 become 0..5 and sy rises by one, so the top row is
    // emptied.
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && sy < MAX_SHIFT) {
        ++sy;
        for (std::size_t k = 0; k < 6; ++k) b[k] = b[k + 3];
        for (std::size_t k = 6; k < 9; ++k) b[k] = 0;
    }
}

// Printed once per axis, however many cells were clamped.
void write_clamped(char direction, std::int32_t& status)
{
    io_write(std::string("WARNING: At one or more positions the ") + direction +
                 "-distortion was too large to be",
             status);
    io_write("         stored in the look-up table (+-127 pixels). At these points", status);
    io_write("         the distortion is set to the maximum storable value. If this", status);
    io_write("         only affects the extremes of the detector it is probably not", status);
    io_write("         important.", status);
}

void write_skipped(int count, char direction, std::int32_t& status)
{
    // Nothing is printed when no triangle was counted in that direction.
    if (count == 0) return;
    io_write("WARNING: " + io_fmt_i(count, 10) + " triangles have been ignored, because they require",
             status);
    io_write(std::string("         re-binning into more than three output pixels (") + direction +
                 "-direction).",
             status);
}

// Elapsed and CPU seconds since the start readings taken from io_times by the caller.
void write_times(std::string_view what, float elapsed0, float cpu0, std::int32_t& status)
{
    float elapsed = 0.0f, cpu = 0.0f;
    io_times(elapsed, cpu, status);
    io_write("INFO: Time for " + std::string(what) + " = " + io_fmt_f(elapsed - elapsed0, 12, 2) +
                 " seconds",
             status);
    io_write("INFO: CPU Time for " + std::string(what) + " = " + io_fmt_f(cpu - cpu0, 12, 2) +
                 " seconds",
             status);
}

// The table's checks shared by the build; zero when good.
int check_build(int xmaxdat, int ymaxdat, int xmax_lut, int ymax_lut, int xnum_lut, int ynum_lut)
{
    // Codes added to ST_QTO by the callers: 1 and 2 for bad array sizes in X and Y, 5 and 6 for a
    // bad defined extent.
    if (xmaxdat < 1 || xmax_lut < 1) return 1;
    if (ymaxdat < 1 || ymax_lut < 1) return 2;
    // A single column or row has no half width.
    if (xnum_lut < 2 || xnum_lut > xmax_lut || xnum_lut > xmaxdat) return 5;
    if (ynum_lut < 2 || ynum_lut > ymax_lut || ynum_lut > ymaxdat) return 6;
    return 0;
}

} // namespace

// One 255th more on the chosen share, in 8-bit arithmetic through the cast; qto_sdsub1 is the
// matching step down.
void qto_sdadd1(std::uint8_t& byte)
{
    byte = static_cast<std::uint8_t>(byte + 1);
}

void qto_sdsub1(std::uint8_t& byte)
{
    byte = static_cast<std::uint8_t>(byte - 1);
}

void qto_sdlut(const QtoDistortion& set, const QtoSizes& sizes, const QtoDataSet& data, const QtoLutView& lut,
               bool& defined, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SDLUT V0.4 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xmax_lut = lut.xmax_lut, ymax_lut = lut.ymax_lut, xnum_lut = lut.xnum_lut, ynum_lut = lut.ynum_lut;
    const float x_maximum = set.x_maximum;
    if (const int code = check_build(xmaxdat, ymaxdat, xmax_lut, ymax_lut, xnum_lut, ynum_lut))
        return st_error(status, ST_QTO + code, pos);

    // The work arrays follow the valid region, but always hold the table.
    int n = xmaxdat;
    // n counts the columns reaching x_maximum. Example: x_maximum = 10.0 gives 10 and 10.5 gives
    // 11. A non-finite maximum, or one at or past xmaxdat, keeps all xmaxdat.
    if (std::isfinite(x_maximum) && x_maximum < static_cast<float>(xmaxdat))
        n = std::max(1, static_cast<int>(x_maximum - 1.0e-5f) + 1);
    // A table of xnum_lut columns needs xnum_lut + 1 edges, which qto_sdlutsub checks against
    // work.columns.
    const int max_edges = std::max(n, xnum_lut) + 1;
    IoBlock<float> x_edges(max_edges, status);
    IoBlock<float> y_edges(BLOCK_ROWS, status);
    IoBlock<float> x_distortion(std::int64_t{max_edges} * BLOCK_ROWS, status);
    IoBlock<float> y_distortion(std::int64_t{max_edges} * BLOCK_ROWS, status);
    // Any failed allocation shows in status. defined is cleared only here, and not when a check
    // above fails.
    if (status != STATUS_GOOD) {
        defined = false;
        return;
    }
    const QtoDistortionBlock work{.columns = max_edges,
                                  .rows = BLOCK_ROWS,
                                  .x_positions = x_edges.data(),
                                  .y_positions = y_edges.data(),
                                  .x_distortion = x_distortion.data(),
                                  .y_distortion = y_distortion.data()};
    // The work blocks live only for this call; their pointers are handed to qto_sdlutsub through
    // the view.
    qto_sdlutsub(set, sizes, data, work, lut, defined, status);
}

void qto_sdlutsub(const QtoDistortion& set, const QtoSizes& sizes, const QtoDataSet& data,
                  const QtoDistortionBlock& work, const QtoLutView& lut, bool& defined, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SDLUTSUB V0.4 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xmax_lut = lut.xmax_lut, ymax_lut = lut.ymax_lut, xnum_lut = lut.xnum_lut, ynum_lut = lut.ynum_lut;
    const int max_edges = work.columns, rows = work.rows;
    const float *xaxis = data.xaxis, *yaxis = data.yaxis;
    float *x_edges = work.x_positions, *y_edges = work.y_positions;
    float *x_distortion = work.x_distortion, *y_distortion = work.y_distortion;
    std::int8_t *x_shifts = lut.x_shifts, *y_shifts = lut.y_shifts;
    std::uint8_t* fractions = lut.fractions;
    if (int code = check_build(xmaxdat, ymaxdat, xmax_lut, ymax_lut, xnum_lut, ynum_lut)) {
        return st_error(status, ST_QTO + code, pos);
    }
    // The edge arrays must hold the xnum_lut + 1 pixel edges, and the block needs at least two
    // edge rows to span one table row.
    if (max_edges < xnum_lut + 1) return st_error(status, ST_QTO + 5, pos);
    if (rows < 2) return st_error(status, ST_QTO + 6, pos);

    // Half the mean axis step. Example: xaxis 0.5..1023.5 over 1024 columns gives hx = 1023 / 2046
    // = 0.5.
    const float hx = (xaxis[xnum_lut - 1] - xaxis[0]) / (2.0f * static_cast<float>(xnum_lut - 1));
    const float hy = (yaxis[ynum_lut - 1] - yaxis[0]) / (2.0f * static_cast<float>(ynum_lut - 1));
    const int nx = xnum_lut + 1;
    // Pixel edges are each axis position less the half width, plus one last edge past the final
    // pixel. In the example above, the edges are 0, 1, ..., 1024.
    for (int i = 1; i <= xnum_lut; ++i) x_edges[i - 1] = xaxis[i - 1] - hx;
    x_edges[nx - 1] = xaxis[xnum_lut - 1] + hx;

    // The basis and interval arrays give four entries per position, matching the 4 * max_edges and
    // 4 * rows dimensions passed to the spline evaluation.
    IoBlock<float> xbasis(4 * std::int64_t{max_edges}, status);
    IoBlock<float> ybasis(4 * std::int64_t{rows}, status);
    IoBlock<int> xinterval(max_edges, status);
    IoBlock<int> yinterval(rows, status);
    if (status != STATUS_GOOD) return;

    io_write("INFO: Starting to create spatial distortion look-up table", status);
    float elapsed0 = 0.0f, cpu0 = 0.0f;
    io_times(elapsed0, cpu0, status);

    // Evaluates one distortion surface on the nx by nb grid of edges. Its output rows are
    // max_edges long.
    auto evaluate = [&](const QtoSplineSurface& surface, int nb, float* out) {
        const int knots_x = surface.xnumknots, knots_y = surface.ynumknots;
        const float *tx = surface.xknots, *ty = surface.yknots, *c = surface.coefficients;
        // The coefficient count is (knots - 4) in each direction, zero when either side has four
        // knots or fewer, and capped to int range for the call.
        const std::int64_t count =
            knots_x > 4 && knots_y > 4 ? std::int64_t{knots_x - 4} * (knots_y - 4) : 0;
        const int max_coefficients = static_cast<int>(std::min<std::int64_t>(count, INT32_MAX));
        ma_cal_2dncubspline(1, knots_x, knots_x, tx, knots_y, knots_y, ty, max_coefficients, c,
                            max_edges, x_edges, rows, y_edges, 1, 1, nx, nb, 4 * max_edges,
                            4 * rows, out, xbasis.data(), ybasis.data(), xinterval.data(),
                            yinterval.data(), status);
    };

    // Distortions are indexed by edge column and block row, as the loops' x and l count them.
    const Array2<float> dx(x_distortion, max_edges, rows);
    const Array2<float> dy(y_distortion, max_edges, rows);
    bool clamped_x = false, clamped_y = false;
    int wide_x = 0, wide_y = 0;
    // Example: ynum_lut = 100 with 40 rows gives passes at first = 1, 40 and 79, filling rows
    // 1-39, 40-78 and 79-100 (nb = 40, 40, 23).
    for (int first = 1; first <= ynum_lut; first += rows - 1) {
        const int nb = std::min(rows, ynum_lut - first + 2);
        // Lower edges of the pass's table rows, then the upper edge of its last row.
        for (int k = 1; k < nb; ++k) y_edges[k - 1] = yaxis[first + k - 2] - hy;
        y_edges[nb - 1] = yaxis[first + nb - 3] + hy;
        evaluate(set.xdis, nb, x_distortion);
        evaluate(set.ydis, nb, y_distortion);
        // Status is checked once both surfaces are evaluated, so a failure in either ends the
        // build before the table is written.
        if (status != STATUS_GOOD) return;

        for (int y = first; y <= first + nb - 2; ++y) {
            const int l = y - first + 1;
            for (int x = 1; x <= xnum_lut; ++x) {
                // The corners relative to the raw lower-left corner.
                float cx[4] = {dx(x, l), 1.0f + dx(x + 1, l), dx(x, l + 1),
                               1.0f + dx(x + 1, l + 1)};
                float cy[4] = {dy(x, l), dy(x + 1, l), 1.0f + dy(x, l + 1),
                               1.0f + dy(x + 1, l + 1)};
                bool finite = true;
                for (int i = 0; i < 4; ++i)
                    finite = finite && std::isfinite(cx[i]) && std::isfinite(cy[i]);
                int sx = 0, sy = 0;
                float area = 0.0f, a1 = 0.0f, a2 = 0.0f;
                if (finite) {
                    // The cell is split along its corner 1 to corner 2 diagonal: (lower-left,
                    // lower-right, upper-left) and (upper-right, lower-right, upper-left). The two
                    // areas sum to the cell's area.
                    a1 = qto_triangle_area(cx[0], cy[0], cx[1], cy[1], cx[2], cy[2]);
                    a2 = qto_triangle_area(cx[3], cy[3], cx[1], cy[1], cx[2], cy[2]);
                    area = a1 + a2;
                    // Shifts come from the smallest corner coordinates, so that after subtraction
                    // every corner lies at or above the window's origin.
                    sx = shift_of(std::min({cx[0], cx[1], cx[2], cx[3]}), clamped_x);
                    sy = shift_of(std::min({cy[0], cy[1], cy[2], cy[3]}), clamped_y);
                }
                Bytes b{};
                // A non-finite cell, or one whose area is zero, negative or NaN, gives its whole
                // value to the window's centre byte.
                if (!(area > 1.0e-6f)) {
                    b[4] = 255;
                } else {
                    for (int i = 0; i < 4; ++i) {
                        cx[i] -= static_cast<float>(sx);
                        cy[i] -= static_cast<float>(sy);
                    }
                    Shares f{};
                    // Dividing by the area makes the nine shares sum to 1 when the cell falls
                    // wholly inside the 3x3 window. Triangles needing more than three output
                    // pixels either way are counted in wide_x and wide_y.
                    const float density = 1.0f / area;
                    ma_trirebin(cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], density, a1, 3, 3, 1, 1, 3,
                                3, wide_x, wide_y, f.data(), status);
                    ma_trirebin(cx[3], cy[3], cx[1], cy[1], cx[2], cy[2], density, a2, 3, 3, 1, 1, 3,
                                3, wide_x, wide_y, f.data(), status);
                    // Shares become 255ths. Example: 0.5 gives lround(127.5) = 128.
                    for (std::size_t k = 0; k < 9; ++k)
                        b[k] = static_cast<std::uint8_t>(
                            std::clamp(std::lround(f[k] * 255.0f), 0L, 255L));
                    repair_sum(b, f);
                }
                // The window is moved even for a centre-only cell, so stored shifts can differ
                // from the corner floors.
                compact(b, sx, sy);
                const std::int64_t at = cell(x, y, xmax_lut);
                x_shifts[at] = static_cast<std::int8_t>(sx);
                y_shifts[at] = static_cast<std::int8_t>(sy);
                // Each cell stores nine bytes, in the same order as the window.
                std::copy(b.begin(), b.end(), fractions + 9 * at);
            }
            if (status != STATUS_GOOD) return;
            // Progress is reported every 200 rows. Example: row 200 of 1000 prints 20%.
            if (y % 200 == 0)
                io_write("INFO: Number of rows calculated = " + io_fmt_i(y, 6) + " (" +
                             io_fmt_i(static_cast<int>(100.0 * y / ynum_lut), 3) + "%)",
                         status);
        }
    }
    write_times("creation of LUT", elapsed0, cpu0, status);
    if (clamped_x) write_clamped('X', status);
    if (clamped_y) write_clamped('Y', status);
    write_skipped(wide_x, 'X', status);
    write_skipped(wide_y, 'Y', status);
    // defined becomes true only after the whole table was written without error. Otherwise it is
    // left as passed in.
    if (status == STATUS_GOOD) defined = true;
}

// Adds each input pixel's value, times its nine bytes, into output pixel (x + shift + i, y + shift
// + j), skipping pixels outside the output region. Results are in 255ths and accumulate, so mdata
// must hold zeros first. The input region must lie within the table's defined extent.
void qto_corr_fastc(const QtoLutView& lut, float overload_value, int xmaxdat, const QtoRegion& in, const float* data,
                    const QtoRegion& out, float* mdata)
{
    const int xmax_lut = lut.xmax_lut;
    const std::int8_t *x_shifts = lut.x_shifts, *y_shifts = lut.y_shifts;
    const std::uint8_t* fractions = lut.fractions;
    const int x_first = in.xstrelm, y_first = in.ystrelm, x_last = in.xendelm, y_last = in.yendelm;
    const int xout_first = out.xstrelm, yout_first = out.ystrelm, xout_last = out.xendelm, yout_last = out.yendelm;
    for (int y = y_first; y <= y_last; ++y) {
        const float* row = data + std::int64_t{y - 1} * xmaxdat;
        for (int x = x_first; x <= x_last; ++x) {
            const std::int64_t at = cell(x, y, xmax_lut);
            const float v = row[x - 1];
            const std::uint8_t* b = fractions + 9 * at;
            // A NaN counts as overloaded, since it fails the comparison.
            const bool over = !(v < overload_value);
            const int ox = x + x_shifts[at], oy = y + y_shifts[at];
            for (int j = 0; j < 3; ++j) {
                const int out_y = oy + j;
                if (out_y < yout_first || out_y > yout_last) continue;
                float* out_row = mdata + std::int64_t{out_y - 1} * xmaxdat;
                for (int i = 0; i < 3; ++i) {
                    const std::uint8_t byte = b[3 * j + i];
                    const int out_x = ox + i;
                    if (byte == 0 || out_x < xout_first || out_x > xout_last) continue;
                    // Example: v = 10 with byte 128 adds 1280, which becomes about 5.02 after
                    // division by 255. An overloaded pixel adds v * 255 to each pixel it touches,
                    // so each keeps the full value.
                    out_row[out_x - 1] += over ? v * 255.0f : v * static_cast<float>(byte);
                }
            }
        }
    }
}

// Corrects the current data into the memory array through the look-up table. The overload value
// can be asked for, and the memory axes are continued beyond the data.
void qto_corr_fast(bool no_questions, float x_pixel_size, float y_pixel_size, const QtoLutView& lut,
                   const QtoSizes& sizes, const QtoDataSet& data, float& overload_value, QtoDataSet& memory,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CORR_FAST V0.4 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xmax_lut = lut.xmax_lut, ymax_lut = lut.ymax_lut, xnum_lut = lut.xnum_lut, ynum_lut = lut.ynum_lut;
    const int xstrelm = data.xstrelm, ystrelm = data.ystrelm, xendelm = data.xendelm, yendelm = data.yendelm;
    const float *xaxis = data.xaxis, *yaxis = data.yaxis;
    float *mxaxis = memory.xaxis, *myaxis = memory.yaxis, *mdata = memory.data;
    // The same codes as the build: 1 and 2 for sizes, 5 and 6 for the region or table extent in X
    // and Y.
    if (xmaxdat < 1 || xmax_lut < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1 || ymax_lut < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat || xnum_lut < 1 ||
        xnum_lut > xmax_lut)
        return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat || ynum_lut < 1 ||
        ynum_lut > ymax_lut)
        return st_error(status, ST_QTO + 6, pos);

    // Pixel sizes arrive in metres and are printed in microns.
    io_write("INFO: The corrected pixel dimension in X is " +
                 io_fmt_f(x_pixel_size * 1.0e6f, 12, 4) + " microns",
             status);
    io_write("INFO: The corrected pixel dimension in Y is " +
                 io_fmt_f(y_pixel_size * 1.0e6f, 12, 4) + " microns",
             status);
    io_write("", status);

    int retstat = 0;
    // The value held under #OVERLOAD_VALUE is looked up before any question. When the user is
    // asked, the answer is stored back under the same key.
    io_inq_rkeyvalue("#OVERLOAD_VALUE", overload_value, retstat, status);
    if (!no_questions) {
        const std::string help[] = {
            "In order to avoid over-loaded pixels being re-binned and their intensity",
            "spread out to an undetermined value, you can enter a \"over-loaded\" pixel",
            "value. All input pixels which have this value or more, will cause one or",
            "more output pixels to be incremented by the value regardless of the normal",
            "proportional are re-binning algorithm. Thus over-loaded pixels in the",
            "output image can be easily identified and ignored.",
            "(This can be turned-off by entering a very large value.)"};
        const std::string error[] = {"Enter a real value within given range"};
        // Answers are accepted from 0 to 1.7e38; a value near the top disables overload handling.
        io_inpr(true, 0.0f, 1.7e38f, true, "OVER-LOADED PIXEL VALUE", 7, help, 1, error,
                overload_value, status);
        if (status != STATUS_GOOD) return;
        io_set_rkeyvalue("#OVERLOAD_VALUE", overload_value, retstat, status);
    }

    // The whole memory array is zeroed, because qto_corr_fastc only adds to it.
    memory.set_roi({1, 1, xmaxdat, ymaxdat});
    ma_rvalue(xmaxdat, ymaxdat, 1, 1, xmaxdat, ymaxdat, 0.0f, mdata, status);
    float elapsed0 = 0.0f, cpu0 = 0.0f;
    io_times(elapsed0, cpu0, status);

    // The data region is clipped to the table's extent. Nothing is re-binned when the clipped
    // region is empty, and memory then stays zero.
    const int x_last = std::min(xendelm, xnum_lut), y_last = std::min(yendelm, ynum_lut);
    if (xstrelm <= x_last && ystrelm <= y_last)
        qto_corr_fastc(lut, overload_value, xmaxdat, {xstrelm, ystrelm, x_last, y_last}, data.data,
                       {1, 1, xmaxdat, ymaxdat}, mdata);
    // Shares are in 255ths: divided, so that a whole share gives the value back.
    const std::int64_t total = std::int64_t{xmaxdat} * ymaxdat;
    for (std::int64_t i = 0; i < total; ++i) mdata[i] /= 255.0f;
    write_times("correction", elapsed0, cpu0, status);

    // The memory axes: those of the data, continued by the last step.
    const float xstep = xendelm > 1 ? xaxis[xendelm - 1] - xaxis[xendelm - 2] : 1.0f;
    const float ystep = yendelm > 1 ? yaxis[yendelm - 1] - yaxis[yendelm - 2] : 1.0f;
    // Example: axis ending ..., 1022.5, 1023.5 at xendelm = 1024 with xmaxdat = 1030 continues
    // 1024.5, 1025.5, ... in steps of 1.
    for (int i = 1; i <= xmaxdat; ++i)
        mxaxis[i - 1] = i <= xendelm ? xaxis[i - 1]
                                     : xaxis[xendelm - 1] + static_cast<float>(i - xendelm) * xstep;
    for (int j = 1; j <= ymaxdat; ++j)
        myaxis[j - 1] = j <= yendelm ? yaxis[j - 1]
                                     : yaxis[yendelm - 1] + static_cast<float>(j - yendelm) * ystep;
    if (status != STATUS_GOOD) return;
    if (!no_questions) {
        io_write("NOTE: Corrected data is in the \"memory\" array. Use \"EXCHANGE\" in the",
                 status);
        io_write("      main menu to transfer to the working current data array.", status);
    }
}

// Folds a flat field into the table: each byte is scaled by the flat value of the output pixel it
// feeds. return_code is 1 when the data size differs from the table extent, -1 when a share was
// capped, and 0 otherwise.
void qto_ffdclutc(int xmaxdat, int xnumdat, int ynumdat, const float* data, int xmax_lut,
                  int xnum_lut, int ynum_lut, const std::int8_t* x_shifts,
                  const std::int8_t* y_shifts, std::uint8_t* fractions, int& return_code)
{
    if (xnumdat != xnum_lut || ynumdat != ynum_lut || xnum_lut > xmaxdat || xnum_lut > xmax_lut) {
        return_code = 1;
        return;
    }
    return_code = 0;
    for (int y = 1; y <= ynum_lut; ++y)
        for (int x = 1; x <= xnum_lut; ++x) {
            const std::int64_t at = cell(x, y, xmax_lut);
            std::uint8_t* b = fractions + 9 * at;
            for (int k = 0; k < 9; ++k) {
                // Output pixels are found exactly as qto_corr_fastc finds them. Zero bytes, and
                // bytes feeding pixels outside the table extent, keep their value.
                const int ox = x + x_shifts[at] + k % 3, oy = y + y_shifts[at] + k / 3;
                if (b[k] == 0 || ox < 1 || ox > xnum_lut || oy < 1 || oy > ynum_lut) continue;
                const float flat = data[std::int64_t{oy - 1} * xmaxdat + ox - 1];
                // Rounded to the nearest byte. Example: byte 100 with flat 1.2 gives 120.49999,
                // stored as 120. Negative results are stored as 0.
                const double folded = static_cast<double>(b[k]) * flat + 0.49999;
                // Example: byte 100 with flat 3.0 gives 300.49999, which is capped at 255 and sets
                // return_code to -1.
                if (!(folded < 256.0)) {
                    // Too large (or not a number): the largest storable share.
                    b[k] = 255;
                    return_code = -1;
                } else {
                    b[k] = static_cast<std::uint8_t>(std::max(0.0, folded));
                }
            }
        }
}
