// The building blocks of the spline surface fit: B-spline values (fpbspl),
// Givens rotations (fpgivs, fprota), band back substitution (fpback),
// derivative jumps at the knots (fpdisc), the sorting of points into panels
// (fporde), the minimum-norm solution of a rank-deficient band system
// (fprank) and the rational interpolation of the smoothing parameter
// (fprati). All in 32-bit reals; arrays are read 1-based through the small
// views below.
#include "ma/surface_fit/ma_surface.hpp"

#include <algorithm>
#include <cmath>

namespace {

// 1-based column-major view of a band or table declared (ld, *).
struct Mat {
    float* p;
    std::int64_t ld;
    float& operator()(std::int64_t i, std::int64_t j) const { return p[(i - 1) + (j - 1) * ld]; }
};
struct CMat {
    const float* p;
    std::int64_t ld;
    float operator()(std::int64_t i, std::int64_t j) const { return p[(i - 1) + (j - 1) * ld]; }
};

} // namespace

void fpbspl(const float* t, int n, int k, float x, int l, float* h)
{
    (void)n;
    float hh[5];
    h[0] = 1.0f;
    for (int j = 1; j <= k; ++j) {
        for (int i = 0; i < j; ++i) hh[i] = h[i];
        h[0] = 0.0f;
        for (int i = 1; i <= j; ++i) {
            const int li = l + i;
            const int lj = li - j;
            const float span = t[li - 1] - t[lj - 1];
            // Coincident knots (only possible in a sequence given from
            // outside) contribute nothing rather than a division by zero.
            const float f = span != 0.0f ? hh[i - 1] / span : 0.0f;
            h[i - 1] = h[i - 1] + f * (t[li - 1] - x);
            h[i] = f * (x - t[lj - 1]);
        }
    }
}

void fpgivs(float piv, float& ww, float& cos, float& sin)
{
    const float store = std::abs(piv);
    float dd;
    if (store >= ww) {
        const float r = ww / piv;
        dd = store * std::sqrt(1.0f + r * r);
    } else {
        const float r = piv / ww;
        dd = ww * std::sqrt(1.0f + r * r);
    }
    cos = ww / dd;
    sin = piv / dd;
    ww = dd;
}

void fprota(float cos, float sin, float& a, float& b)
{
    const float stor1 = a;
    const float stor2 = b;
    b = cos * stor2 + sin * stor1;
    a = cos * stor1 - sin * stor2;
}

void fpback(const float* a, const float* z, int n, int k, float* c, std::int64_t nest)
{
    const CMat A{a, nest};
    const int k1 = k - 1;
    c[n - 1] = z[n - 1] / A(n, 1);
    int i = n - 1;
    for (int j = 2; j <= n; ++j, --i) {
        float store = z[i - 1];
        const int i1 = j <= k1 ? j - 1 : k1;
        int m = i;
        for (int l = 1; l <= i1; ++l) {
            ++m;
            store = store - c[m - 1] * A(i, l + 1);
        }
        c[i - 1] = store / A(i, 1);
    }
}

void fpdisc(const float* t, int n, int k2, float* b, int nest)
{
    const Mat B{b, nest};
    auto T = [t](int i) { return t[i - 1]; };
    const int k1 = k2 - 1;
    const int k = k1 - 1;
    const int nk1 = n - k1;
    const float an = static_cast<float>(nk1 - k);
    const float fac = an / (T(nk1 + 1) - T(k1));
    float h[12];
    for (int l = k2; l <= nk1; ++l) {
        const int lmk = l - k1;
        for (int j = 1; j <= k1; ++j) {
            h[j - 1] = T(l) - T(l + j - k2);
            h[j + k1 - 1] = T(l) - T(l + j);
        }
        int lp = lmk;
        for (int j = 1; j <= k2; ++j, ++lp) {
            float prod = h[j - 1];
            for (int i = 1, jk = j; i <= k; ++i) {
                ++jk;
                prod = prod * h[jk - 1] * fac;
            }
            B(lmk, j) = (T(lp + k1) - T(lp)) / prod;
        }
    }
}

void fporde(const float* x, const float* y, int m, int kx, int ky, const float* tx, int nx, const float* ty, int ny,
            int* nummer, int* index, int nreg)
{
    const int kx1 = kx + 1;
    const int ky1 = ky + 1;
    const int nk1x = nx - kx1;
    const int nk1y = ny - ky1;
    const int nyy = nk1y - ky;
    std::fill(index, index + nreg, 0);
    // Taken from the last point back and put at the head of its panel's
    // list, so that every list keeps the points in their given order.
    for (int im = m; im >= 1; --im) {
        const float xi = x[im - 1];
        const float yi = y[im - 1];
        int l = kx1;
        while (!(xi < tx[l] || l == nk1x)) ++l;
        int k = ky1;
        while (!(yi < ty[k] || k == nk1y)) ++k;
        const int num = (l - kx1) * nyy + k - ky;
        nummer[im - 1] = index[num - 1];
        index[num - 1] = im;
    }
}

void fprank(float* a, float* f, int n, int m, std::int64_t na, float tol, float* c, float& sq, int& rank,
            float* aa, float* ff, float* h)
{
    const Mat A{a, na};
    const Mat AA{aa, std::max(n, 1)};
    auto F = [f](int i) -> float& { return f[i - 1]; };
    auto FF = [ff](int i) -> float& { return ff[i - 1]; };
    auto H = [h](int i) -> float& { return h[i - 1]; };
    const int m1 = m - 1;
    float co, si;

    // Each row whose diagonal element is not above TOL counts as deleted:
    // the rest of it (its diagonal taken as zero) is rotated into the rows
    // below, and what remains of its right-hand side adds to SQ.
    int nl = 0;
    sq = 0.0f;
    for (int i = 1; i <= n; ++i) {
        if (A(i, 1) > tol) continue;
        ++nl;
        if (i == n) continue;
        float yi = F(i);
        for (int j = 1; j <= m1; ++j) H(j) = A(i, j + 1);
        H(m) = 0.0f;
        for (int ii = i + 1; ii <= n; ++ii) {
            const int i2 = std::min(n - ii, m1);
            const float piv = H(1);
            if (piv != 0.0f) {
                fpgivs(piv, A(ii, 1), co, si);
                fprota(co, si, yi, F(ii));
                if (i2 == 0) break;
                for (int j = 1; j <= i2; ++j) {
                    fprota(co, si, H(j + 1), A(ii, j + 1));
                    H(j) = H(j + 1);
                }
            } else {
                if (i2 == 0) break;
                for (int j = 1; j <= i2; ++j) H(j) = H(j + 1);
            }
            H(i2 + 1) = 0.0f;
        }
        sq += yi * yi;
    }
    rank = n - nl;
    for (int i = 1; i <= n; ++i) c[i - 1] = 0.0f;
    if (rank == 0) return;

    // B, the kept rows, is (rank by n) of full row rank; its minimum-norm
    // solution is c = B' v with (B B') v = g. With B Q = (R 0) by rotations
    // from the right, B B' = R R'. AA first takes the kept rows restricted to
    // the kept columns (upper triangular, band M) ...
    for (int i = 1; i <= rank; ++i)
        for (int j = 1; j <= m; ++j) AA(i, j) = 0.0f;
    int ii = 0;
    for (int i = 1; i <= n; ++i) {
        if (A(i, 1) <= tol) continue;
        ++ii;
        FF(ii) = F(i);
        AA(ii, 1) = A(i, 1);
        int jj = ii;
        int kk = 1;
        for (int k = 1; k <= std::min(i - 1, m1); ++k) {
            const int j = i - k;
            if (A(j, 1) <= tol) continue;
            ++kk;
            --jj;
            AA(jj, kk) = A(j, k + 1);
        }
    }
    // ... then each column of a deleted row is rotated into it, bottom up.
    ii = 0;
    for (int i = 1; i <= n; ++i) {
        if (A(i, 1) > tol) {
            ++ii;
            continue;
        }
        if (ii == 0) continue;
        int jj = 1;
        for (int k = 1; k <= std::min(i - 1, m1); ++k) {
            const int j = i - k;
            if (A(j, 1) <= tol) continue;
            H(jj) = A(j, k + 1);
            ++jj;
        }
        for (int kk = jj; kk <= m; ++kk) H(kk) = 0.0f;
        for (jj = ii; jj >= 1; --jj) {
            const int j1 = std::min(jj - 1, m1);
            const float piv = H(1);
            if (piv != 0.0f) {
                fpgivs(piv, AA(jj, 1), co, si);
                for (int j2 = 1; j2 <= j1; ++j2) {
                    fprota(co, si, H(j2 + 1), AA(jj - j2, j2 + 1));
                    H(j2) = H(j2 + 1);
                }
            } else {
                for (int j2 = 1; j2 <= j1; ++j2) H(j2) = H(j2 + 1);
            }
            H(j1 + 1) = 0.0f;
        }
    }
    // R w = g, then R' v = w (sums in double precision).
    FF(rank) = FF(rank) / AA(rank, 1);
    for (int i = rank - 1, j = 2; i >= 1; --i, ++j) {
        double store = FF(i);
        const int i1 = std::min(j - 1, m1);
        for (int q = 1, k = i; q <= i1; ++q) {
            ++k;
            store -= static_cast<double>(FF(k)) * AA(i, q + 1);
        }
        FF(i) = static_cast<float>(store / AA(i, 1));
    }
    FF(1) = FF(1) / AA(1, 1);
    for (int j = 2; j <= rank; ++j) {
        double store = FF(j);
        const int i1 = std::min(j - 1, m1);
        for (int q = 1, k = j; q <= i1; ++q) {
            --k;
            store -= static_cast<double>(FF(k)) * AA(k, q + 1);
        }
        FF(j) = static_cast<float>(store / AA(j, 1));
    }
    // c = B' v.
    int k = 0;
    for (int i = 1; i <= n; ++i) {
        double store = 0.0;
        if (A(i, 1) > tol) ++k;
        int kk = k;
        for (int j = 1; j <= std::min(i, m); ++j) {
            const int ij = i - j + 1;
            if (A(ij, 1) <= tol) continue;
            store += static_cast<double>(A(ij, j)) * FF(kk);
            --kk;
        }
        c[i - 1] = static_cast<float>(store);
    }
}

float fprati(float& p1, float& f1, float p2, float f2, float& p3, float& f3)
{
    float p;
    if (p3 <= 0.0f) {
        p = (p1 * (f1 - f3) * f2 - p2 * (f2 - f3) * f1) / ((f1 - f2) * f3);
    } else {
        const float h1 = f1 * (f2 - f3);
        const float h2 = f2 * (f3 - f1);
        const float h3 = f3 * (f1 - f2);
        p = -(p1 * p2 * h3 + p2 * p3 * h1 + p3 * p1 * h2) / (p1 * h1 + p2 * h2 + p3 * h3);
    }
    if (f2 < 0.0f) {
        p3 = p2;
        f3 = f2;
    } else {
        p1 = p2;
        f1 = f2;
    }
    return p;
}
