// Fast Fourier transforms: ma_expnt (twiddle tables), ma_ffa8 and ma_ffs8
// (1-D real analysis and synthesis), ma_2dfrfft and ma_2dihfft (2-D real
// forward and inverse), their passes ma_frclfft, ma_ihclfft, ma_frowfft and
// ma_irowfft, and ma_autocorrelation. No state: the tables belong to the
// caller.
//
// A real sequence of N points is transformed as N/2 complex points
// (even + i odd) by an iterative radix-2 transform, then split into the
// half-complex row layout; the synthesis runs the same steps backwards.
// The transform along Y works on whole rows at a time, so that memory is
// read along rows. Every twiddle is read from the caller's table.
#include "ma/ma_fft.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_arrays.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace {

bool power_of_two(long n) { return n > 0 && (n & (n - 1)) == 0; }

// In-place complex transform of the M points C (interleaved real and
// imaginary parts), M a power of two. The twiddle of angle 2 pi j / M is
// entry j * STRIDE of TABLE; SIGN -1 conjugates it (inverse kernel).
// Decimation in time: bit reversal, then radix-2 levels.
void complex_fft(float* c, int m, const float* table, int stride, float sign)
{
    if (m < 2) return;
    for (int i = 0, j = 0; i < m - 1; ++i) { // bit reversal of the points
        if (i < j) {
            std::swap(c[2 * i], c[2 * j]);
            std::swap(c[2 * i + 1], c[2 * j + 1]);
        }
        int k = m / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    for (int i = 0; i < 2 * m; i += 4) { // first level: twiddle 1
        const float ar = c[i], ai = c[i + 1], br = c[i + 2], bi = c[i + 3];
        c[i] = ar + br, c[i + 1] = ai + bi;
        c[i + 2] = ar - br, c[i + 3] = ai - bi;
    }
    for (int len = 4; len <= m; len *= 2) {
        const int half = len / 2;
        const int step = stride * (m / len);
        for (int start = 0; start < m; start += len) {
            float* a = c + 2 * start;
            float* b = a + 2 * half;
            for (int j = 0; j < half; ++j) {
                const float wr = table[2 * j * step], wi = sign * table[2 * j * step + 1];
                const float br = b[2 * j], bi = b[2 * j + 1];
                const float tr = wr * br - wi * bi, ti = wr * bi + wi * br;
                const float ar = a[2 * j], ai = a[2 * j + 1];
                a[2 * j] = ar + tr, a[2 * j + 1] = ai + ti;
                b[2 * j] = ar - tr, b[2 * j + 1] = ai - ti;
            }
        }
    }
}

// Real analysis of B(0..N-1) into the half-complex layout; TABLE holds the
// N twiddles for n = N.
void real_analysis(float* b, int n, const float* table)
{
    if (n < 2) return;
    if (n == 2) {
        const float x0 = b[0], x1 = b[1];
        b[0] = x0 + x1, b[1] = x0 - x1;
        return;
    }
    const int m = n / 2;
    complex_fft(b, m, table, 2, 1.0f);
    const float zr = b[0], zi = b[1];
    b[0] = zr + zi;
    b[1] = zr - zi;
    for (int k = 1; k <= m / 2; ++k) {
        float* p = b + 2 * k;
        float* q = b + 2 * (m - k);
        // E = (Z(k) + conj Z(m-k)) / 2, O = (Z(k) - conj Z(m-k)) / 2i.
        const float er = 0.5f * (p[0] + q[0]), ei = 0.5f * (p[1] - q[1]);
        const float orr = 0.5f * (p[1] + q[1]), oi = -0.5f * (p[0] - q[0]);
        // w(N/4) is i exactly.
        const float wr = 2 * k == m ? 0.0f : table[2 * k], wi = 2 * k == m ? 1.0f : table[2 * k + 1];
        const float tr = wr * orr - wi * oi, ti = wr * oi + wi * orr;
        q[0] = er - tr, q[1] = -(ei - ti); // X(m-k) = conj(E - w O)
        p[0] = er + tr, p[1] = ei + ti;    // X(k) = E + w O
    }
}

// Real synthesis of the half-complex layout B(0..N-1): N times the
// sequence whose analysis it is.
void real_synthesis(float* b, int n, const float* table)
{
    if (n < 2) return;
    if (n == 2) {
        const float x0 = b[0], x1 = b[1];
        b[0] = x0 + x1, b[1] = x0 - x1;
        return;
    }
    const int m = n / 2;
    const float x0 = b[0], xm = b[1];
    b[0] = x0 + xm;
    b[1] = x0 - xm;
    for (int k = 1; k <= m / 2; ++k) {
        float* p = b + 2 * k;
        float* q = b + 2 * (m - k);
        // 2E = X(k) + conj X(m-k), 2O = conj(w) (X(k) - conj X(m-k)).
        const float er = p[0] + q[0], ei = p[1] - q[1];
        const float dr = p[0] - q[0], di = p[1] + q[1];
        const float wr = 2 * k == m ? 0.0f : table[2 * k], wi = 2 * k == m ? 1.0f : table[2 * k + 1];
        const float orr = wr * dr + wi * di, oi = wr * di - wi * dr;
        q[0] = er + oi, q[1] = -ei + orr; // Z(m-k) = conj E + i conj O
        p[0] = er - oi, p[1] = ei + orr;  // Z(k) = E + i O
    }
    complex_fft(b, m, table, 2, -1.0f);
}

// Complex transform along Y of the NX/2 column pairs of rows 1..NY, by
// decimation in time (one radix-2 level when log2 NY is odd, then radix-4
// levels), every butterfly running across whole rows.
// Its inner loops (and the division after the inverse) run along rows:
// they are vectorised even where the general optimisation level would not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("vect-cost-model=dynamic")
#endif
void column_fft(float* data, int xmaxdat, int nx, int ny, const float* table, float sign)
{
    if (ny < 2) return;
    auto row = [data, xmaxdat](int y) { return data + static_cast<std::ptrdiff_t>(y) * xmaxdat; };
    for (int i = 0, j = 0; i < ny - 1; ++i) {
        if (i < j) std::swap_ranges(row(i), row(i) + nx, row(j));
        int k = ny / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    int h = 1;
    int levels = 0;
    for (int t = ny; t > 1; t /= 2) ++levels;
    if (levels % 2 == 1) {
        for (int start = 0; start < ny; start += 2) {
            float* a = row(start);
            float* b = row(start + 1);
            for (int c = 0; c < nx; ++c) {
                const float av = a[c], bv = b[c];
                a[c] = av + bv;
                b[c] = av - bv;
            }
        }
        h = 2;
    }
    for (; 4 * h <= ny; h *= 4) {
        const int step = ny / (4 * h);
        for (int start = 0; start < ny; start += 4 * h) {
            for (int j = 0; j < h; ++j) {
                const float w1r = table[2 * j * step], w1i = sign * table[2 * j * step + 1];
                const float w2r = table[4 * j * step], w2i = sign * table[4 * j * step + 1];
                float* pa = row(start + j);
                float* pb = row(start + j + h);
                float* pc = row(start + j + 2 * h);
                float* pd = row(start + j + 3 * h);
                for (int c = 0; c < nx; c += 2) {
                    const float ar = pa[c], ai = pa[c + 1], br = pb[c], bi = pb[c + 1];
                    const float cr = pc[c], ci = pc[c + 1], dr = pd[c], di = pd[c + 1];
                    const float t1r = w2r * br - w2i * bi, t1i = w2r * bi + w2i * br;
                    const float t2r = w2r * dr - w2i * di, t2i = w2r * di + w2i * dr;
                    const float a1r = ar + t1r, a1i = ai + t1i, b1r = ar - t1r, b1i = ai - t1i;
                    const float c1r = cr + t2r, c1i = ci + t2i, d1r = cr - t2r, d1i = ci - t2i;
                    const float ur = w1r * c1r - w1i * c1i, ui = w1r * c1i + w1i * c1r;
                    const float er = w1r * d1r - w1i * d1i, ei = w1r * d1i + w1i * d1r;
                    const float vr = -sign * ei, vi = sign * er;
                    pa[c] = a1r + ur, pa[c + 1] = a1i + ui;
                    pc[c] = a1r - ur, pc[c + 1] = a1i - ui;
                    pb[c] = b1r + vr, pb[c + 1] = b1i + vi;
                    pd[c] = b1r - vr, pd[c + 1] = b1i - vi;
                }
            }
        }
    }
}

// Divides each of the NX by NY values by DIVISOR (one division per value).
void divide_region(float* data, int xmaxdat, int nx, int ny, float divisor)
{
    for (int y = 0; y < ny; ++y) {
        float* row = data + static_cast<std::ptrdiff_t>(y) * xmaxdat;
        for (int x = 0; x < nx; ++x) row[x] /= divisor;
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

// The checks of the 2-D transforms (NROWS only when ROWS is true).
int check_2d(int xmaxdat, int ymaxdat, int nx, int ny, bool rows, int nrows)
{
    if (xmaxdat < 1) return 1;
    if (ymaxdat < 1) return 2;
    if (nx < 2 || nx > xmaxdat) return 5;
    if (ny < 1 || ny > ymaxdat || (rows && (nrows < 0 || nrows > ny))) return 6;
    if (!power_of_two(ny)) return 26;
    if (!power_of_two(nx) || nx > MA_FFT_MAX_LENGTH) return 25;
    return 0;
}

int check_1d(int maxdat, int n, int maxexp)
{
    if (maxdat < 1 || maxexp < 2) return 1;
    if (n < 1 || n > maxdat) return 5;
    if (2L * n > maxexp) return 13;
    if (!power_of_two(n) || n > MA_FFT_MAX_LENGTH) return 25;
    return 0;
}

// EXPNTY from every (NX/NY)-th entry of EXPNTX (NY <= NX), or the reverse.
void take_every(const float* from, int n_from, float* to, int n_to)
{
    const int step = n_from / n_to;
    for (int k = 0; k < n_to; ++k) {
        to[2 * k] = from[2 * k * step];
        to[2 * k + 1] = from[2 * k * step + 1];
    }
}

int table_size(int declared) { return declared > 1073741823 ? 2147483647 : 2 * declared; }

} // namespace

void ma_expnt(int maxdim, int nreal, int interval, float* table, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_EXPNT V0.1 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (maxdim < 1)
        code = 1;
    else if (nreal > maxdim)
        code = 5;
    else if (interval < 1)
        code = 17;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    const int n = nreal / 2;
    if (n < 1) return;
    auto re = [table](int k) -> float& { return table[2 * k]; };
    auto im = [table](int k) -> float& { return table[2 * k + 1]; };
    const float delta = 6.2831855f / static_cast<float>(n);
    re(0) = 1.0f, im(0) = 0.0f;
    const float c = static_cast<float>(std::cos(static_cast<double>(delta)));
    const float s = static_cast<float>(std::sin(static_cast<double>(delta)));
    const float c_plus_s = c + s, s_minus_c = s - c;
    const int quarter = n / 4;
    for (int k = 1; k <= quarter; k += interval) {
        const double angle = static_cast<double>(static_cast<float>(k) * delta);
        re(k) = static_cast<float>(std::cos(angle));
        im(k) = static_cast<float>(std::sin(angle));
        for (int j = k + 1; j < k + interval && j <= quarter; ++j) {
            const float a = re(j - 1), b = im(j - 1);
            const float t = (a + b) * c;
            re(j) = t - b * c_plus_s;
            im(j) = t + a * s_minus_c;
        }
    }
    for (int k = quarter + 1; k <= n / 2 - 1; ++k) {
        re(k) = -re(n / 2 - k);
        im(k) = im(n / 2 - k);
    }
    for (int k = n / 2; k <= n - 1; ++k) {
        re(k) = -re(k - n / 2);
        im(k) = -im(k - n / 2);
    }
}

void ma_ffa8(int maxdat, int n, int maxexp, const float* expnts, bool order, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_FFA8 V0.2 ";
    if (st_bad(status, pos)) return;
    (void)order;
    if (const int code = check_1d(maxdat, n, maxexp); code != 0) return st_error(status, ST_MA + code, pos);
    real_analysis(data, n, expnts);
}

void ma_ffs8(int maxdat, int n, int maxexp, const float* expnts, bool order, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_FFS8 V0.2 ";
    if (st_bad(status, pos)) return;
    (void)order;
    if (const int code = check_1d(maxdat, n, maxexp); code != 0) return st_error(status, ST_MA + code, pos);
    real_synthesis(data, n, expnts);
}

void ma_frclfft(int xmaxdat, int ymaxdat, int nx, int nrows, bool order, const float* expntx, float* data,
                std::int32_t& status)
{
    (void)ymaxdat, (void)order;
    if (!power_of_two(nx)) {
        status = ST_MA + 25;
        st_save("Subroutine MA_FRCLFFT V0.2 ");
        return;
    }
    for (int y = 0; y < nrows; ++y) real_analysis(data + static_cast<std::ptrdiff_t>(y) * xmaxdat, nx, expntx);
}

void ma_ihclfft(int xmaxdat, int ymaxdat, int nx, int ny, bool order, const float* expntx, float* data,
                std::int32_t& status)
{
    (void)ymaxdat, (void)order;
    if (!power_of_two(nx)) {
        status = ST_MA + 25;
        st_save("Subroutine MA_IHCLFFT V0.2 ");
        return;
    }
    for (int y = 0; y < ny; ++y) real_synthesis(data + static_cast<std::ptrdiff_t>(y) * xmaxdat, nx, expntx);
}

void ma_frowfft(int xmaxdat, int ymaxdat, int nx, int ny, bool order, const float* expnty, float* data,
                std::int32_t& status)
{
    (void)ymaxdat, (void)order;
    if (!power_of_two(ny)) {
        status = ST_MA + 26;
        st_save("Subroutine MA_FROWFFT V0.1 ");
        return;
    }
    column_fft(data, xmaxdat, nx, ny, expnty, 1.0f);
}

void ma_irowfft(int xmaxdat, int ymaxdat, int nx, int ny, bool order, const float* expnty, float* data,
                std::int32_t& status)
{
    (void)ymaxdat, (void)order;
    if (!power_of_two(ny)) {
        status = ST_MA + 26;
        st_save("Subroutine MA_IROWFFT V0.1 ");
        return;
    }
    column_fft(data, xmaxdat, nx, ny, expnty, -1.0f);
}

void ma_2dfrfft(int xmaxdat, int ymaxdat, int nx, int ny, int nrows, bool order, int& first, float* expntx,
                float* expnty, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DFRFFT V0.1 ";
    if (st_bad(status, pos)) return;
    if (const int code = check_2d(xmaxdat, ymaxdat, nx, ny, true, nrows); code != 0)
        return st_error(status, ST_MA + code, pos);
    if (first == 0) ma_expnt(table_size(xmaxdat), 2 * nx, 16, expntx, status);
    ma_frclfft(xmaxdat, ymaxdat, nx, nrows, order, expntx, data, status);
    if (status != STATUS_GOOD) return;
    if (ny > 1) {
        if (first == 0) {
            if (ny > nx)
                ma_expnt(table_size(ymaxdat), 2 * ny, 16, expnty, status);
            else
                take_every(expntx, nx, expnty, ny);
        }
        ma_frowfft(xmaxdat, ymaxdat, nx, ny, order, expnty, data, status);
        if (status != STATUS_GOOD) return;
        // The first column pair holds A + iB, A and B the transforms of the
        // rows' X(0) and X(NX/2) columns: separate them.
        Array2<float> d(data, xmaxdat, ymaxdat);
        std::swap(d(1, ny / 2 + 1), d(2, 1));
        for (int k = 1; k <= ny / 2 - 1; ++k) {
            const float a = d(1, k + 1), b = d(2, k + 1);
            const float c = d(1, ny - k + 1), e = d(2, ny - k + 1);
            d(1, k + 1) = (a + c) / 2.0f, d(2, k + 1) = (b - e) / 2.0f;
            d(1, ny - k + 1) = (b + e) / 2.0f, d(2, ny - k + 1) = (c - a) / 2.0f;
        }
    }
    first = 1;
}

void ma_2dihfft(int xmaxdat, int ymaxdat, int nx, int ny, bool order, int& first, float* expntx, float* expnty,
                float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DIHFFT V0.1 ";
    if (st_bad(status, pos)) return;
    if (const int code = check_2d(xmaxdat, ymaxdat, nx, ny, false, 0); code != 0)
        return st_error(status, ST_MA + code, pos);
    if (first == 0) ma_expnt(table_size(ymaxdat), 2 * ny, 16, expnty, status);
    if (status != STATUS_GOOD) return;
    if (ny > 1) {
        Array2<float> d(data, xmaxdat, ymaxdat);
        std::swap(d(1, ny / 2 + 1), d(2, 1));
        for (int k = 1; k <= ny / 2 - 1; ++k) {
            const float a = d(1, k + 1), b = d(2, k + 1);
            const float c = d(1, ny - k + 1), e = d(2, ny - k + 1);
            d(1, k + 1) = a - e, d(2, k + 1) = b + c;
            d(1, ny - k + 1) = a + e, d(2, ny - k + 1) = c - b;
        }
        ma_irowfft(xmaxdat, ymaxdat, nx, ny, order, expnty, data, status);
        if (status != STATUS_GOOD) return;
    }
    if (first == 0) {
        if (nx > ny)
            ma_expnt(table_size(xmaxdat), 2 * nx, 16, expntx, status);
        else
            take_every(expnty, ny, expntx, nx);
    }
    ma_ihclfft(xmaxdat, ymaxdat, nx, ny, order, expntx, data, status);
    if (status != STATUS_GOOD) return;
    divide_region(data, xmaxdat, nx, ny, static_cast<float>(static_cast<std::int64_t>(nx) * ny));
    first = 1;
}

void ma_autocorrelation(bool centre, int xmaxdat, int ymaxdat, int nx, int ny, int nrows, float* data,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_AUTOCORRELATION V0.3 ";
    if (st_bad(status, pos)) return;
    if (const int code = check_2d(xmaxdat, ymaxdat, nx, ny, false, 0); code != 0)
        return st_error(status, ST_MA + code, pos);
    IoBlock<float> expntx(2 * static_cast<std::int64_t>(nx), status);
    IoBlock<float> expnty(2 * static_cast<std::int64_t>(ny), status);
    if (status != STATUS_GOOD) return;
    int first = 0;
    ma_2dfrfft(xmaxdat, ymaxdat, nx, ny, nrows, true, first, expntx.data(), expnty.data(), data, status);
    if (status != STATUS_GOOD) return;

    // The power spectrum: |F|^2 in every pair, the four real-only values
    // squared in their places.
    Array2<float> d(data, xmaxdat, ymaxdat);
    const float r1 = d(1, 1), r2 = d(2, 1), r3 = d(1, ny / 2 + 1), r4 = d(2, ny / 2 + 1);
    for (int y = 1; y <= ny; ++y) {
        float* row = d.row(y);
        for (int x = 0; x < nx; x += 2) {
            row[x] = row[x] * row[x] + row[x + 1] * row[x + 1];
            row[x + 1] = 0.0f;
        }
    }
    d(1, 1) = r1 * r1, d(2, 1) = r2 * r2, d(1, ny / 2 + 1) = r3 * r3, d(2, ny / 2 + 1) = r4 * r4;

    ma_2dihfft(xmaxdat, ymaxdat, nx, ny, true, first, expntx.data(), expnty.data(), data, status);
    if (status != STATUS_GOOD || !centre) return;
    for (int r = 1; r <= ny / 2; ++r) {
        for (int c = 1; c <= nx / 2; ++c) std::swap(d(c, r), d(nx / 2 + c, ny / 2 + r));
        for (int c = nx / 2 + 1; c <= nx; ++c) std::swap(d(c, r), d(c - nx / 2, ny / 2 + r));
    }
}
