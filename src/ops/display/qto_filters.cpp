// Filters of the region of interest into the memory (qto_medianfilter,
// qto_blur, qto_spatialfilter) and the transforms into frequency space
// (qto_powerspec, qto_autocorrelation). Owns the block of their remembered
// answers: the median window, the blur box, the spatial filter's choice
// and kernel, the centring of the autocorrelation.
#include "ops/display/qto_filters_internal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <array>

namespace {

// The answers each operation offers again at its next call.
struct QtoFilterState {
    int median_x = 3, median_y = 3;
    int blur_x = 2, blur_y = 2;
    bool low_pass = true;
    int filter_type = 3;
    std::array<float, 9> kernel = {0.11111111f, 0.11111111f, 0.11111111f, 0.11111111f, 0.11111111f,
                                   0.11111111f, 0.11111111f, 0.11111111f, 0.11111111f};
    bool centre = true;
};

QtoFilterState filters;

const std::string yes_no_error[] = {"Enter \"YES\" or \"NO\""};

// An integer question with one help line and one error line; a remembered
// value beyond the present range is offered at the range's nearer end.
void ask_size(bool gui, int maximum, std::string_view prompt, std::string_view help,
              std::string_view error, int& value, std::int32_t& status)
{
    const std::string h[] = {std::string(help)};
    const std::string e[] = {std::string(error)};
    value = std::clamp(value, 1, std::max(maximum, 1));
    gs_ask(gui, true, 1, maximum, true, prompt, 1, h, 1, e, value, status);
}

bool power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The kernel of low-pass or high-pass filter TYPE (1 to 3): centre, the
// four side neighbours, the four corners.
std::array<float, 9> fixed_kernel(bool low_pass, int type)
{
    struct Weights {
        float centre, side, corner;
    };
    constexpr Weights low[3] = {{0.25f, 0.125f, 0.0625f}, {0.2f, 0.1f, 0.1f},
                                {0.11111111f, 0.11111111f, 0.11111111f}};
    constexpr Weights high[3] = {{5.0f, -2.0f, 1.0f},
                                 {2.7142856f, -0.2857143f, -0.14285715f},
                                 {5.0f, -1.0f, 0.0f}};
    const Weights w = (low_pass ? low : high)[type - 1];
    return {w.corner, w.side, w.corner, w.side, w.centre, w.side, w.corner, w.side, w.corner};
}

// The start of both transforms: the memory's extent becomes the region's
// size; false (with the warnings written) when a side is not a power of
// two.
bool sides_fit(int nx, int ny, bool one_warning, int& mxnumdat, int& mynumdat, std::int32_t& status)
{
    mxnumdat = nx;
    mynumdat = ny;
    if (power_of_two(nx) && power_of_two(ny)) return true;
    if (one_warning) {
        io_write("WARNING: The array sizes must be powers of two in size.", status);
    } else {
        for (const auto& [fits, direction] : {std::pair{power_of_two(nx), "X"}, std::pair{power_of_two(ny), "Y"}}) {
            if (fits) continue;
            io_write(std::string("WARNING: The number of elements in the ADR in the ") + direction + "-direction",
                     status);
            io_write("         is not a power of two, which is a requirement of the", status);
            io_write("         Radix-2 FFT", status);
        }
    }
    io_write("INFO: Number of elements in the ADR = " + io_fmt("(i10, ', ', i10)", {nx, ny}), status);
    return false;
}

// The memory after a transform: pixel-centre axes, region 1 .. NX by
// 1 .. NY, its texts, defined.
void describe_memory(int nx, int ny, std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, QtoDataSet& memory)
{
    for (int i = 1; i <= nx; ++i) memory.xaxis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ny; ++j) memory.yaxis[j - 1] = static_cast<float>(j) - 0.5f;
    memory.set_roi({1, 1, nx, ny});
    memory.title = title;
    memory.xlabel = xlabel;
    memory.ylabel = ylabel;
    memory.zlabel = zlabel;
    memory.defined = true;
}

// The squared modulus of X(K), K = 0 .. N/2, from the half-complex layout
// B(0 .. N-1) of a real analysis of N values.
float halfcomplex_power(const float* b, int n, int k)
{
    if (k == 0) return b[0] * b[0];
    if (2 * k == n) return b[1] * b[1];
    return b[2 * k] * b[2 * k] + b[2 * k + 1] * b[2 * k + 1];
}

// Real analysis (SYNTHESIS false) or synthesis of the N values of V in
// place, with a table of its own.
void transform_1d(bool synthesis, int n, float* v, std::int32_t& status)
{
    if (n < 2) return;
    IoBlock<float> table(2 * static_cast<std::int64_t>(n), status);
    if (status != STATUS_GOOD) return;
    ma_expnt(2 * n, 2 * n, 1, table.data(), status);
    if (synthesis)
        ma_ffs8(n, n, 2 * n, table.data(), true, v, status);
    else
        ma_ffa8(n, n, 2 * n, table.data(), true, v, status);
}

// The region of one row or one column, as a line of N values V, and back.
// WRITE false reads the line out of ARRAY from (XSTART, YSTART).
void line_io(bool write, int xmaxdat, int ymaxdat, int xstart, int ystart, bool along_x, int n, float* array,
             float* v)
{
    Array2<float> a(array, xmaxdat, ymaxdat);
    for (int k = 0; k < n; ++k) {
        float& element = along_x ? a(xstart + k, ystart) : a(xstart, ystart + k);
        if (write)
            element = v[k];
        else
            v[k] = element;
    }
}

// Power spectrum of a region NX by NY with NX >= 2 and NY >= 2, packed by
// ma_2dfrfft in MDATA(1 .. NX, 1 .. NY): the squared modulus of F(KX, KY),
// KX = 0 .. NX/2, KY = 0 .. NY-1, read from a copy of the packed block.
float packed_power(const Array2<const float>& p, int nx, int ny, int kx, int ky)
{
    auto sq = [&](int i, int j) { return p(i, j) * p(i, j); };
    if (kx >= 1 && 2 * kx < nx) return sq(2 * kx + 1, ky + 1) + sq(2 * kx + 2, ky + 1);
    // Columns 0 and NX/2: a real column's spectrum, F(kx, -ky) = conj F(kx, ky).
    if (2 * ky > ny) ky = ny - ky;
    const int zero_row = kx == 0 ? 1 : ny / 2 + 1;
    if (ky == 0) return sq(1, zero_row);
    if (2 * ky == ny) return sq(2, zero_row);
    const int row = kx == 0 ? ky + 1 : ny + 1 - ky;
    return sq(1, row) + sq(2, row);
}

} // namespace

void qto_filters_reset_for_tests()
{
    filters = QtoFilterState{};
}

// ---- Filters ------------------------------------------------------------------

void qto_medianfilter(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, const float* data, float* mdata, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_MEDIANFILTER V0.3 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const std::string_view error = "Enter integer within given range";
    ask_size(gui, xendelm - xstrelm + 1, "MEDIAN FILTER X-SIZE", "Size of filter window in X-direction", error,
             filters.median_x, status);
    ask_size(gui, yendelm - ystrelm + 1, "MEDIAN FILTER Y-SIZE", "Size of filter window in Y-direction", error,
             filters.median_y, status);
    if (status != STATUS_GOOD) return;
    const int xbox = filters.median_x, ybox = filters.median_y;
    const std::int64_t window = static_cast<std::int64_t>(xbox) * ybox;
    IoBlock<float> column(ybox, status);
    IoBlock<float> sorted(window, status);
    IoBlock<int> column_index(window, status);
    if (status != STATUS_GOOD) return;
    ma_medfilter(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbox, ybox, static_cast<int>(window),
                 ybox, xmaxdat, ymaxdat, column.data(), sorted.data(), column_index.data(), mdata, status);
}

void qto_blur(bool gui, const QtoSizes& sizes, const QtoDataSet& d, bool variances_exist, QtoDataSet& memory,
              std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_BLUR V0.3 ";
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = d.xstrelm, ystrelm = d.ystrelm, xendelm = d.xendelm, yendelm = d.yendelm;
    const std::string_view error = "Number of pixels must be postive";
    ask_size(gui, xmaxdat, "X BLUR SIZE", "Number of pixels in \"top-hat\" in X-direction", error, filters.blur_x,
             status);
    ask_size(gui, ymaxdat, "Y BLUR SIZE", "Number of pixels in \"top-hat\" in Y-direction", error, filters.blur_y,
             status);
    if (status != STATUS_GOOD) return;
    const int xbox = filters.blur_x, ybox = filters.blur_y;
    ma_tophatcon(xmaxdat, ymaxdat, d.data, xstrelm, ystrelm, xendelm, yendelm, xbox, ybox, true, xmaxdat, ymaxdat,
                 memory.data, status);
    if (!variances_exist || status != STATUS_GOOD) return;
    ma_tophatcon(xmaxdat, ymaxdat, d.variances, xstrelm, ystrelm, xendelm, yendelm, xbox, ybox, true, xmaxdat, ymaxdat,
                 memory.variances, status);
    ma_rcmult(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
              1.0f / (static_cast<float>(xbox) * static_cast<float>(ybox)), memory.variances, status);
}

void qto_spatialfilter(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       const float* data, float* mdata, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SPATIALFILTER V0.2 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const std::string low_help[] = {"\"YES\" for low-pass filtering, \"NO\" for high-pass filtering"};
    gs_ask(false, false, false, true, true, "LOW-PASS FILTER", 1, low_help, 1, yes_no_error, filters.low_pass,
            status);
    const std::string type_help[] = {"Type 1 filters the least, type 3 the most: (4 =user defined)"};
    const std::string type_error[] = {"Enter integer within given range"};
    gs_ask(false, true, 1, 4, true, "FILTER TYPE", 1, type_help, 1, type_error, filters.filter_type, status);
    if (status != STATUS_GOOD) return;
    if (filters.filter_type == 4) {
        const std::string error[] = {"Enter real value"};
        for (int b = 1; b <= 3; ++b)
            for (int a = 1; a <= 3; ++a) {
                const std::string ab = io_fmt("(2i2)", {a, b});
                const std::string help[] = {"Enter value of convolution coefficient " + ab};
                float& element = filters.kernel[static_cast<std::size_t>((b - 1) * 3 + (a - 1))];
                gs_ask(false, false, 0.0f, 0.0f, true, "ENTER COEFFICIENT " + ab, 1, help, 1, error, element,
                        status);
                if (status != STATUS_GOOD) return;
            }
    } else {
        filters.kernel = fixed_kernel(filters.low_pass, filters.filter_type);
    }
    ma_sconvolution(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, 3, 3, 3, 3, filters.kernel.data(),
                    xmaxdat, ymaxdat, mdata, status);
}

// ---- Transforms ---------------------------------------------------------------------

// A region of one row or one column goes through the 1-D transform; any
// other through the 2-D transform, whose packed result is spread into the
// full spectrum. Pixel (i, j) holds |F(i - 1, j - 1)|^2 (indices modulo
// the sides); for i above NX/2 + 1 this is |F(NX + 1 - i, NY + 1 - j)|^2
// (J = 1 staying), the spectrum of real data being symmetric about the
// origin.
void qto_powerspec(bool gui, const QtoSizes& sizes, const QtoDataSet& d, QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_POWERSPEC V0.1 ";
    (void)gui;
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = d.xstrelm, ystrelm = d.ystrelm, xendelm = d.xendelm, yendelm = d.yendelm;
    float* mdata = memory.data;
    const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
    if (!sides_fit(nx, ny, false, memory.xnumdat, memory.ynumdat, status)) return;
    ma_rmove(xmaxdat, ymaxdat, d.data, xstrelm, ystrelm, xendelm, yendelm, xmaxdat, ymaxdat, 1, 1, mdata, status);
    if (status != STATUS_GOOD) return;

    if (nx == 1 || ny == 1) {
        const int n = nx * ny;
        IoBlock<float> line(n, status);
        if (status != STATUS_GOOD) return;
        line_io(false, xmaxdat, ymaxdat, 1, 1, ny == 1, n, mdata, line.data());
        transform_1d(false, n, line.data(), status);
        if (status != STATUS_GOOD) return;
        IoBlock<float> power(n, status);
        if (status != STATUS_GOOD) return;
        for (int k = 0; k < n; ++k) power[k] = halfcomplex_power(line.data(), n, std::min(k, n - k));
        line_io(true, xmaxdat, ymaxdat, 1, 1, ny == 1, n, mdata, power.data());
    } else {
        {
            IoBlock<float> expntx(2 * static_cast<std::int64_t>(nx), status);
            IoBlock<float> expnty(2 * static_cast<std::int64_t>(ny), status);
            if (status != STATUS_GOOD) return;
            int first = 0;
            ma_2dfrfft(xmaxdat, ymaxdat, nx, ny, ny, true, first, expntx.data(), expnty.data(), mdata, status);
            if (status != STATUS_GOOD) return;
        }
        IoBlock<float> packed(static_cast<std::int64_t>(nx) * ny, status);
        if (status != STATUS_GOOD) return;
        ma_rmove(xmaxdat, ymaxdat, mdata, 1, 1, nx, ny, nx, ny, 1, 1, packed.data(), status);
        if (status != STATUS_GOOD) return;
        const Array2<const float> p(packed.data(), nx, ny);
        Array2<float> m(mdata, xmaxdat, ymaxdat);
        for (int j = 1; j <= ny; ++j)
            for (int i = 1; i <= nx; ++i) {
                int kx = i - 1, ky = j - 1;
                if (2 * kx > nx) kx = nx - kx, ky = (ny - ky) % ny;
                m(i, j) = packed_power(p, nx, ny, kx, ky);
            }
    }
    describe_memory(nx, ny, "Power Spectrum", "Frequencies (X)", "Frequencies (Y)", "Power", memory);
}

// A region of one row or one column is correlated through the 1-D
// transform (centred by half its length), any other by
// ma_autocorrelation.
void qto_autocorrelation(bool gui, const QtoSizes& sizes, const QtoDataSet& d, QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_AUTOCORRELATION V0.1 ";
    (void)gui;
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = d.xstrelm, ystrelm = d.ystrelm, xendelm = d.xendelm, yendelm = d.yendelm;
    float* mdata = memory.data;
    io_write("", status);
    io_write("NOTE: At present only circular autocorrelation is offered, and", status);
    io_write("      this is restricted to numbers of elements which are powers", status);
    io_write("      of two in length. This restriction may be removed in a", status);
    io_write("      future version.", status);
    const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
    if (!sides_fit(nx, ny, true, memory.xnumdat, memory.ynumdat, status)) return;
    const std::string help[] = {"\"YES\" to move zero point to centre of output"};
    gs_ask(false, false, false, true, true, "CENTRE OUTPUT", 1, help, 1, yes_no_error, filters.centre, status);
    if (status != STATUS_GOOD) return;
    ma_rmove(xmaxdat, ymaxdat, d.data, xstrelm, ystrelm, xendelm, yendelm, xmaxdat, ymaxdat, 1, 1, mdata, status);
    if (status != STATUS_GOOD) return;

    if (nx == 1 || ny == 1) {
        const int n = nx * ny;
        IoBlock<float> line(n, status);
        IoBlock<float> result(n, status);
        if (status != STATUS_GOOD) return;
        line_io(false, xmaxdat, ymaxdat, 1, 1, ny == 1, n, mdata, line.data());
        if (n == 1) {
            line[0] = line[0] * line[0];
        } else {
            transform_1d(false, n, line.data(), status);
            if (status != STATUS_GOOD) return;
            // |X(k)|^2 in the half-complex layout: real, no imaginary parts.
            for (int k = 0; 2 * k <= n; ++k) {
                const float power = halfcomplex_power(line.data(), n, k);
                if (k == 0)
                    line[0] = power;
                else if (2 * k == n)
                    line[1] = power;
                else
                    line[2 * k] = power, line[2 * k + 1] = 0.0f;
            }
            transform_1d(true, n, line.data(), status);
            if (status != STATUS_GOOD) return;
            for (int k = 0; k < n; ++k) line[k] /= static_cast<float>(n);
        }
        const int shift = filters.centre ? n / 2 : 0;
        for (int k = 0; k < n; ++k) result[(k + shift) % n] = line[k];
        line_io(true, xmaxdat, ymaxdat, 1, 1, ny == 1, n, mdata, result.data());
    } else {
        ma_autocorrelation(filters.centre, xmaxdat, ymaxdat, nx, ny, ny, mdata, status);
        if (status != STATUS_GOOD) return;
    }
    describe_memory(nx, ny, "Autocorrelation Function", "X-direction", "Y-direction", "Autocorrelation", memory);
}
