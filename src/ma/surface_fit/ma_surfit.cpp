// The smoothing spline surface fit: surfit (input checks, work-space
// partition) and its two-part fit (knot placement by least squares, then the
// smoothing parameter). 32-bit reals; maxit 20, tolerance 0.001 s.
//
// wrk1 layout (1-based): wrk1(1) fp0; q(ncest, ib3); a(ncest, ib1);
// f(ncest); ff(ncest); fpint(nrint); coord(nrint); h(ib3);
// bx(nest, km2); by(nest, km2); spx(m, km1); spy(m, km1).
// iwrk: nummer(m), then index(nreg).
#include "ma/surface_fit/ma_surface.hpp"
#include "ma/ma_internal.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// CON4 scales the smoothing parameter p by 0.04 in stage two, down when p was too large and up
// when too small; CON9 and CON1 blend the old p with a known bound when that step overshoots the
// bound.
constexpr float CON1 = 0.1f;
constexpr float CON9 = 0.9f;
constexpr float CON4 = 0.04f;
// A proposed knot is dropped when one side of its interval is more than ten times the other.
constexpr float TEN = 10.0f;

struct Mat {
    float* p;
    std::int64_t ld;
    // 1-based column-major access: with ld 5, element (2, 3) is p[1 + 2 * 5] = p[11].
    float& operator()(std::int64_t i, std::int64_t j) const { return p[(i - 1) + (j - 1) * ld]; }
};

// The sizes surfit derives from its arguments.
struct Sizes {
    std::int64_t ncest, ib1, ib3, lwest, kwest, nreg;
    int nrint, km1, km2, nest;
};

// Example: kx = ky = 3, nxest = nyest = 10 gives nxk 6, ncest 36, nmx 3, nrint 6, nreg 9, km1 4,
// km2 5, nest 10, ib1 22 and ib3 25; jb1 is also 22, so the x-outer values stay.
Sizes sizes_of(int m, int kx, int ky, int nxest, int nyest)
{
    Sizes z{};
    const std::int64_t nxk = nxest - kx - 1;
    const std::int64_t nyk = nyest - ky - 1;
    z.ncest = nxk * nyk;
    const int nmx = nxest - 2 * (kx + 1) + 1;
    const int nmy = nyest - 2 * (ky + 1) + 1;
    z.nrint = nmx + nmy;
    z.nreg = std::int64_t{nmx} * nmy;
    z.km1 = std::max(kx, ky) + 1;
    z.km2 = z.km1 + 1;
    z.nest = std::max(nxest, nyest);
    // ib1 is the band of the observation matrix with x as the outer coefficient index; jb1 is the
    // band with y outer, and the narrower one is taken, with ib3 sized to match.
    z.ib1 = kx * nyk + ky + 1;
    z.ib3 = (kx + 1) * nyk + 1;
    const std::int64_t jb1 = ky * nxk + kx + 1;
    if (jb1 < z.ib1) {
        z.ib1 = jb1;
        z.ib3 = (ky + 1) * nxk + 1;
    }
    // The published measure leaves out the word that keeps fp0: with
    // exactly that length the last B-spline value would fall one past the
    // end, so the word is counted.
    z.lwest = z.ncest * (2 + z.ib1 + z.ib3) +
              2 * (z.nrint + std::int64_t{z.nest} * z.km2 + std::int64_t{m} * z.km1) + z.ib3 + 1;
    // One word per point for nummer, and one per panel for index.
    z.kwest = m + z.nreg;
    return z;
}

// Everything the two parts of the fit share.
struct Fit {
    int iopt, m;
    const float *x, *y, *z, *w;
    float xb, xe, yb, ye;
    int kx, ky;
    float s;
    int nxest, nyest;
    float eta, tol;
    int maxit;
    Sizes sz;
    // Work arrays inside wrk1, iwrk and wrk2.
    float* fp0;
    // a receives the least-squares triangle, of band ib1; q receives a copy of it with the
    // smoothing rows added, of band ib3.
    Mat q, a;
    float *f, *ff, *fpint, *coord, *h;
    Mat bx, by, spx, spy;
    // Linked lists of points per panel: index[num - 1] is the first point of panel num, nummer[pt
    // - 1] the next point, and 0 ends a list.
    int *nummer, *index;
    float* wrk;
    std::int64_t lwrk;
};

// The fit proper. nx0, ny0, tx0, ty0: the knots (given with iopt -1 and 1,
// returned); c and fp the result.
void fpsurf(Fit& in, int& nx0, float* tx0, int& ny0, float* ty0, float* c, float& fp, int& ier)
{
    const int m = in.m;
    const float* w = in.w;
    const float* z = in.z;
    const float s = in.s;
    float* f = in.f;
    float* ff = in.ff;
    float* h = in.h;
    float* fpint = in.fpint;
    float* coord = in.coord;
    const Mat& a = in.a;
    const Mat& q = in.q;
    const Mat& spx = in.spx;
    const Mat& spy = in.spy;
    auto F = [f](std::int64_t i) -> float& { return f[i - 1]; };
    auto FF = [ff](std::int64_t i) -> float& { return ff[i - 1]; };
    auto H = [h](std::int64_t i) -> float& { return h[i - 1]; };
    auto C = [c](std::int64_t i) -> float& { return c[i - 1]; };

    // The current orientation: x and y exchange roles (data, ranges, knots,
    // degrees) whenever that narrows the band of the observation matrix.
    bool swapped = false;
    // These locals are what the swap exchanges; tx and ty point straight into the caller's arrays,
    // so knots land in the right array and only c and nx, ny need undoing at the end.
    const float* px = in.x;
    const float* py = in.y;
    float* tx = tx0;
    float* ty = ty0;
    float x0 = in.xb, x1 = in.xe, y0 = in.yb, y1 = in.ye;
    int kx = in.kx, ky = in.ky;
    int kx1 = kx + 1, ky1 = ky + 1;
    int nxe = in.nxest, nye = in.nyest;
    auto TX = [&tx](int i) -> float& { return tx[i - 1]; };
    auto TY = [&ty](int i) -> float& { return ty[i - 1]; };

    // sigma in solve is this value times the largest diagonal element.
    const float eps = std::sqrt(in.eta);
    float acc = 0.0f;
    int nx, ny;
    float& fp0 = *in.fp0;
    // acc is the allowed gap between fp and s, e.g. s = 100 gives acc = 0.1; with iopt -1 it stays
    // 0.
    if (in.iopt >= 0) acc = in.tol * s;
    // Start from the polynomial, which has only the boundary knots; ier -2 marks the first pass.
    // With iopt 1 the fp0 kept in wrk1(1) by the previous call decides whether the previous knots
    // are reused.
    if (in.iopt == 0 || (in.iopt == 1 && fp0 <= s)) {
        nx = 2 * kx1;
        ny = 2 * ky1;
        ier = -2;
    } else {
        nx = nx0;
        ny = ny0;
    }

    int rank = 0;
    std::int64_t ncof = 0;
    int nk1x = 0, nk1y = 0, nxx = 0, nyy = 0, nrint = 0, nreg = 0, iband = 0, iband1 = 0;
    float fpms = 0.0f;
    // Scalars shared by the lambdas below and by the two stages.
    float dmax, sigma, sq, co, si;

    // Solves the triangular system SRC (band BAND, right-hand side RHS) by
    // back substitution, or, when a diagonal element is not above
    // sqrt(eps) * dmax, gives its minimum-norm solution from a copy in q and
    // ff (SRC and RHS are kept; in part two they are q and ff themselves);
    // SQ is then the extra sum of squares. Afterwards q(i, 1) holds the
    // diagonal scaled by dmax. False when wrk2 is too short (ier is then the
    // length needed).
    auto solve = [&](const Mat& src, float* rhs, int band, float& extra) {
        dmax = 0.0f;
        for (std::int64_t i = 1; i <= ncof; ++i)
            if (src(i, 1) > dmax) dmax = src(i, 1);
        // Example: dmax 4 with caller eps 1e-6 gives eps 1e-3 and sigma 0.004.
        sigma = eps * dmax;
        extra = 0.0f;
        bool deficient = false;
        for (std::int64_t i = 1; i <= ncof && !deficient; ++i) deficient = src(i, 1) <= sigma;
        if (!deficient) {
            fpback(src.p, rhs, static_cast<int>(ncof), band, c, src.ld);
            rank = static_cast<int>(ncof);
            for (std::int64_t i = 1; i <= ncof; ++i) q(i, 1) = src(i, 1) / dmax;
            return true;
        }
        // wrk2 is split into wf (ncof words), wh (band words) and wa (ncof * band words).
        const std::int64_t lwest = ncof * band + ncof + band;
        if (in.lwrk < lwest) {
            ier = static_cast<int>(std::min<std::int64_t>(lwest, 2147483647));
            return false;
        }
        // In stage one src is a, which must stay intact for stage two, so fprank works on a copy
        // in q; in stage two src is already q.
        if (src.p != q.p)
            for (std::int64_t i = 1; i <= ncof; ++i) {
                FF(i) = rhs[i - 1];
                for (int j = 1; j <= band; ++j) q(i, j) = src(i, j);
            }
        float* wf = in.wrk;
        float* wh = wf + ncof;
        float* wa = wh + band;
        fprank(q.p, ff, static_cast<int>(ncof), band, q.ld, sigma, c, extra, rank, wa, wf, wh);
        for (std::int64_t i = 1; i <= ncof; ++i) q(i, 1) = q(i, 1) / dmax;
        return true;
    };

    // The residual sum of the current coefficients, from the stored
    // B-spline values, panel by panel.
    auto value_at = [&](int in_pt, std::int64_t jrot) {
        float store = 0.0f;
        // Coefficients are stored with y running fastest: coefficient (i, j) of the panel is
        // c(jrot + (i - 1) * nk1y + j).
        std::int64_t i1 = jrot;
        for (int i = 1; i <= kx1; ++i) {
            const float hxi = spx(in_pt, i);
            std::int64_t j1 = i1;
            for (int j = 1; j <= ky1; ++j) {
                ++j1;
                store = store + hxi * spy(in_pt, j) * C(j1);
            }
            i1 += nk1y;
        }
        return store;
    };

    // 830: back to the caller's orientation.
    auto finish = [&]() {
        // In the swapped orientation c is stored with the caller's y running fastest; this
        // transposes it through F. Example nk1x 2, nk1y 3: C(2) goes to F(3).
        if (swapped) {
            std::int64_t l1 = 1;
            for (int i = 1; i <= nk1x; ++i) {
                std::int64_t l2 = i;
                for (int j = 1; j <= nk1y; ++j) {
                    F(l2) = C(l1);
                    ++l1;
                    l2 += nk1x;
                }
            }
            for (std::int64_t i = 1; i <= ncof; ++i) C(i) = F(i);
            std::swap(nx, ny);
        }
        // With iopt -1 the caller's knot counts are left as given.
        if (in.iopt >= 0) {
            nx0 = nx;
            ny0 = ny;
        }
    };
    // 820: a rank below the number of coefficients is reported.
    auto finish_rank = [&]() {
        // A full-rank solution leaves ier unchanged.
        if (ncof != rank) ier = -rank;
        finish();
    };

    // ---- Stage 1: the number of knots and their positions -----------------------
    for (int iter = 1; iter <= m; ++iter) {
        // kx1 coincident knots at each end of the range, placed before the band test reads nx and
        // ny.
        for (int i = 1, l = nx; i <= kx1; ++i, --l) {
            TX(i) = x0;
            TX(l) = x1;
        }
        for (int i = 1, l = ny; i <= ky1; ++i, --l) {
            TY(i) = y0;
            TY(l) = y1;
        }
        // Band of the observation matrix for each choice of outer variable. Example kx 1, ky 3, nx
        // 4, ny 10: iband1 = 1 * 6 + 3 = 9 against 3 * 2 + 1 = 7, so the roles are exchanged.
        iband1 = kx * (ny - ky1) + ky;
        const int other = ky * (nx - kx1) + kx;
        if (iband1 > other) {
            iband1 = other;
            // A toggle, since a later pass can exchange the roles back.
            swapped = !swapped;
            std::swap(px, py);
            std::swap(x0, y0);
            std::swap(x1, y1);
            std::swap(tx, ty);
            std::swap(nx, ny);
            std::swap(nxe, nye);
            std::swap(kx, ky);
            kx1 = kx + 1;
            ky1 = ky + 1;
        }
        // nxx and nyy are the numbers of knot intervals in each direction.
        nxx = nx - 2 * kx1 + 1;
        nyy = ny - 2 * ky1 + 1;
        nrint = nxx + nyy;
        nreg = nxx * nyy;
        iband = iband1 + 1;
        // The published sizes cover every band met with equal degrees;
        // unequal degrees are held to them here.
        if (iband > in.sz.ib1 || kx1 * std::int64_t{ny - ky1} + 1 > in.sz.ib3) {
            ier = 10;
            return finish();
        }
        fporde(px, py, m, kx, ky, tx, nx, ty, ny, in.nummer, in.index, nreg);
        nk1x = nx - kx1;
        nk1y = ny - ky1;
        ncof = std::int64_t{nk1x} * nk1y;
        // The triangle is rebuilt from zero on every pass because the knots have changed.
        for (std::int64_t i = 1; i <= ncof; ++i) {
            F(i) = 0.0f;
            for (int j = 1; j <= iband; ++j) a(i, j) = 0.0f;
        }
        fp = 0.0f;
        float hx[6], hy[6];
        // Panel num covers x interval lx and y interval ly. Example nyy 3, num 5: lx 1, ly 1, jrot
        // nk1y + 1.
        for (int num = 1; num <= nreg; ++num) {
            const int num1 = num - 1;
            const int lx = num1 / nyy;
            const int l1 = lx + kx1;
            const int ly = num1 - lx * nyy;
            const int l2 = ly + ky1;
            const std::int64_t jrot = std::int64_t{lx} * nk1y + ly;
            for (int pt = in.index[num - 1]; pt != 0; pt = in.nummer[pt - 1]) {
                const float wi = w[pt - 1];
                // zi becomes the part of the weighted value left over after the rotations; its
                // square is this point's residual.
                float zi = z[pt - 1] * wi;
                fpbspl(tx, nx, kx, px[pt - 1], l1, hx);
                fpbspl(ty, ny, ky, py[pt - 1], l2, hy);
                // Kept for the residuals computed later without re-evaluating the B-splines.
                for (int i = 1; i <= kx1; ++i) spx(pt, i) = hx[i - 1];
                for (int i = 1; i <= ky1; ++i) spy(pt, i) = hy[i - 1];
                for (int i = 1; i <= iband; ++i) H(i) = 0.0f;
                // Row entry (i, j) touches coefficient jrot + i1 + j with stride nk1y between x
                // terms, so the row spans exactly iband columns.
                for (int i = 1, i1 = 0; i <= kx1; ++i, i1 += nk1y) {
                    const float hxi = hx[i - 1];
                    for (int j = 1; j <= ky1; ++j) H(i1 + j) = hxi * hy[j - 1] * wi;
                }
                std::int64_t irot = jrot;
                // Each nonzero entry is eliminated against the diagonal of row irot by a Givens
                // rotation, and the rest of the row is rotated along that row of a.
                for (int i = 1; i <= iband; ++i) {
                    ++irot;
                    const float piv = H(i);
                    if (piv == 0.0f) continue;
                    fpgivs(piv, a(irot, 1), co, si);
                    fprota(co, si, zi, F(irot));
                    if (i == iband) break;
                    for (int j = i + 1, i2 = 2; j <= iband; ++j, ++i2) fprota(co, si, H(j), a(irot, i2));
                }
                fp = fp + zi * zi;
            }
        }
        if (!solve(a, f, iband, sq)) return finish();
        fp = fp + sq;
        // Kept in wrk1(1) for a later call with iopt 1.
        if (ier == -2) fp0 = fp;
        // With iopt -1 a single least-squares fit on the given knots is the whole result.
        if (in.iopt < 0) return finish_rank();
        fpms = fp - s;
        if (std::abs(fpms) <= acc) {
            // An interpolating fit: fp is clamped to 0 and ier -1 reported.
            if (fp <= 0.0f) {
                ier = -1;
                fp = 0.0f;
            }
            return finish_rank();
        }
        // fp is now below s; on the first pass that means the polynomial is returned, otherwise
        // stage two starts from these knots.
        if (fpms < 0.0f) break;
        // More coefficients than points: ier 4.
        if (ncof > m) {
            ier = 4;
            return finish();
        }
        ier = 0;
        // Residual sums per knot interval, and the same weighted by the
        // points' coordinate.
        for (int i = 1; i <= nrint; ++i) {
            fpint[i - 1] = 0.0f;
            coord[i - 1] = 0.0f;
        }
        for (int num = 1; num <= nreg; ++num) {
            const int num1 = num - 1;
            const int lx = num1 / nyy;
            const int l1 = lx + 1;
            const int ly = num1 - lx * nyy;
            const int l2 = ly + 1 + nxx;
            const std::int64_t jrot = std::int64_t{lx} * nk1y + ly;
            for (int pt = in.index[num - 1]; pt != 0; pt = in.nummer[pt - 1]) {
                const float r = w[pt - 1] * (z[pt - 1] - value_at(pt, jrot));
                const float store = r * r;
                fpint[l1 - 1] += store;
                // coord over fpint later gives the residual-weighted mean coordinate of the
                // interval, the proposed knot.
                coord[l1 - 1] += store * px[pt - 1];
                fpint[l2 - 1] += store;
                coord[l2 - 1] += store * py[pt - 1];
            }
        }
        // A new knot in the interval of the largest sum, unless it would
        // come too close to a neighbour.
        for (;;) {
            int l = 0;
            float fpmax = 0.0f;
            int lo = 1, hi = nrint;
            // Once a direction has reached its knot limit, only the other direction's intervals
            // are searched; both full gives ier 1.
            if (nx == nxe) lo = nxx + 1;
            if (ny == nye) hi = nxx;
            if (lo > hi) {
                ier = 1;
                return finish();
            }
            for (int i = lo; i <= hi; ++i)
                if (fpmax < fpint[i - 1]) {
                    l = i;
                    fpmax = fpint[i - 1];
                }
            // No interval has a positive sum left, for instance after all were rejected: ier 5.
            if (l == 0) {
                ier = 5;
                return finish();
            }
            const float arg = coord[l - 1] / fpint[l - 1];
            // Zeroed so that a rejected interval is not picked again.
            fpint[l - 1] = 0.0f;
            if (l <= nxx) {
                const int jxy = l + kx1;
                const float fac1 = TX(jxy) - arg;
                const float fac2 = arg - TX(jxy - 1);
                // Example interval [0, 1] and arg 0.05: fac1 0.95 exceeds 10 * 0.05, so the knot
                // is rejected.
                if (fac1 > TEN * fac2 || fac2 > TEN * fac1) continue;
                // Knots from jxy up move one place right to make room.
                for (int j = nx; j >= jxy; --j) TX(j + 1) = TX(j);
                TX(jxy) = arg;
                ++nx;
            } else {
                const int jxy = l + ky1 - nxx;
                const float fac1 = TY(jxy) - arg;
                const float fac2 = arg - TY(jxy - 1);
                if (fac1 > TEN * fac2 || fac2 > TEN * fac1) continue;
                for (int j = ny; j >= jxy; --j) TY(j + 1) = TY(j);
                TY(jxy) = arg;
                ++ny;
            }
            break;
        }
    }
    if (ier == -2) return finish();

    // ---- Stage 2: the smoothing parameter p -------------------------------------
    const int kx2 = kx1 + 1;
    const int ky2 = ky1 + 1;
    const int nminx = 2 * kx1;
    const int nminy = 2 * ky1;
    const Mat& bx = in.bx;
    const Mat& by = in.by;
    // The rows of bx and by weigh the jumps of the highest derivative at the interior knots; stage
    // two adds them as smoothing rows.
    fpdisc(tx, nx, kx2, bx.p, static_cast<int>(bx.ld));
    fpdisc(ty, ny, ky2, by.p, static_cast<int>(by.ld));
    float p1 = 0.0f;
    // f1 belongs to p = 0, the polynomial, and is positive; p3 = -1 stands for p infinite, the
    // least-squares fit, whose fpms is negative.
    float f1 = fp0 - s;
    float p3 = -1.0f;
    float f3 = fpms;
    float p = 0.0f;
    // The starting p is ncof over the sum of the diagonal of a; e.g. ncof 16 and sum 8 give p = 2.
    for (std::int64_t i = 1; i <= ncof; ++i) p = p + a(i, 1);
    p = static_cast<float>(ncof) / p;
    // Smoothing rows in x take kx2 entries nk1y apart, which widens the band to iband4.
    const int iband3 = kx1 * nk1y;
    const int iband4 = iband3 + 1;
    bool ich1 = false, ich3 = false;

    // Rotates the row in H (band BAND, first column JROT) into q.
    auto rotate_row = [&](std::int64_t jrot, int band_minus_1) {
        float zi = 0.0f;
        // The row meets successive rows of q; after each rotation its remaining entries move left
        // by one until it is used up.
        for (std::int64_t irot = jrot; irot <= ncof; ++irot) {
            const float piv = H(1);
            const int i2 = static_cast<int>(std::min<std::int64_t>(band_minus_1, ncof - irot));
            if (piv != 0.0f) {
                fpgivs(piv, q(irot, 1), co, si);
                fprota(co, si, zi, FF(irot));
                if (i2 == 0) return;
                for (int l = 1; l <= i2; ++l) fprota(co, si, H(l + 1), q(irot, l + 1));
            } else if (i2 <= 0) {
                return;
            }
            for (int l = 1; l <= i2; ++l) H(l) = H(l + 1);
            H(i2 + 1) = 0.0f;
        }
    };

    for (int iter = 1; iter <= in.maxit; ++iter) {
        // Smoothing rows carry weight 1/p and a zero right-hand side.
        const float pinv = 1.0f / p;
        // q and ff are rebuilt from a and f on every try, so the least-squares triangle is never
        // overwritten.
        for (std::int64_t i = 1; i <= ncof; ++i) {
            FF(i) = F(i);
            for (int j = 1; j <= iband; ++j) q(i, j) = a(i, j);
            for (int j = iband + 1; j <= iband4; ++j) q(i, j) = 0.0f;
        }
        // For x constant the surface must be a polynomial of degree ky in y.
        if (ny != nminy) {
            for (int i = ky2; i <= nk1y; ++i) {
                const int ii = i - ky1;
                for (int j = 1; j <= nk1x; ++j) {
                    for (int l = 1; l <= iband; ++l) H(l) = 0.0f;
                    for (int l = 1; l <= ky2; ++l) H(l) = by(ii, l) * pinv;
                    // Each row starts at coefficient (j - 1) * nk1y + ii and covers ky2
                    // consecutive coefficients.
                    rotate_row(std::int64_t{j - 1} * nk1y + ii, iband1);
                }
            }
        }
        // For y constant a polynomial of degree kx in x.
        if (nx != nminx) {
            for (int i = kx2; i <= nk1x; ++i) {
                const int ii = i - kx1;
                for (int j = 1; j <= nk1y; ++j) {
                    for (int l = 1; l <= iband4; ++l) H(l) = 0.0f;
                    for (int l = 1, j1 = 1; l <= kx2; ++l, j1 += nk1y) H(j1) = bx(ii, l) * pinv;
                    // (i - kx2) * nk1y + j is the same as (ii - 1) * nk1y + j.
                    rotate_row(std::int64_t{i - kx2} * nk1y + j, iband3);
                }
            }
        }
        // q and ff are solved in place.
        if (!solve(q, ff, iband4, sq)) return finish();
        fp = 0.0f;
        for (int num = 1; num <= nreg; ++num) {
            const int num1 = num - 1;
            const int lx = num1 / nyy;
            const int ly = num1 - lx * nyy;
            const std::int64_t jrot = std::int64_t{lx} * nk1y + ly;
            for (int pt = in.index[num - 1]; pt != 0; pt = in.nummer[pt - 1]) {
                const float r = w[pt - 1] * (z[pt - 1] - value_at(pt, jrot));
                fp = fp + r * r;
            }
        }
        fpms = fp - s;
        if (std::abs(fpms) <= acc) return finish_rank();
        // After maxit tries the loop ends with ier 3.
        if (iter == in.maxit) break;
        const float p2 = p;
        const float f2 = fpms;
        // f decreases as p grows, so p1 keeps the side with f above s and p3 the side below; ich1
        // and ich3 record that each side has been found.
        if (!ich3) {
            if (f2 - f3 <= acc) {
                // p was too large.
                p3 = p2;
                f3 = f2;
                p = p * CON4;
                // Example p1 0.5, p2 1: p * 0.04 = 0.04 is not above p1, so p becomes 0.45 + 0.1 =
                // 0.55.
                if (p <= p1) p = p1 * CON9 + p2 * CON1;
                continue;
            }
            if (f2 < 0.0f) ich3 = true;
        }
        if (!ich1) {
            if (f1 - f2 <= acc) {
                // p was too small.
                p1 = p2;
                f1 = f2;
                p = p / CON4;
                // p / 0.04 is 25 * p; it is pulled back to 0.1 * p2 + 0.9 * p3 when it reaches a
                // known p3.
                if (p3 >= 0.0f && p >= p3) p = p2 * CON1 + p3 * CON9;
                continue;
            }
            if (f2 > 0.0f) ich1 = true;
        }
        // f2 must lie strictly between f1 and f3, otherwise ier 2 is reported.
        if (f2 >= f1 || f2 <= f3) {
            ier = 2;
            return finish();
        }
        // fprati moves p1 or p3 to p2, by the sign of f2, and returns the next p.
        p = fprati(p1, f1, p2, f2, p3, f3);
    }
    ier = 3;
    finish();
}

// The standard-output line of a rejected input.
void reject(const char* what)
{
    ma_diagnostic(std::string("SURFIT ERROR: ") + what);
}

} // namespace

// The lwrk1 that surfit requires for these arguments.
std::int64_t surfit_lwrk1(int m, int kx, int ky, int nxest, int nyest)
{
    return sizes_of(m, kx, ky, nxest, nyest).lwest;
}

void surfit(int iopt, int m, const float* x, const float* y, const float* z, const float* w, float xb, float xe,
            float yb, float ye, int kx, int ky, float s, int nxest, int nyest, int nmax, float eps, int& nx,
            float* tx, int& ny, float* ty, float* c, float& fp, float* wrk1, std::int64_t lwrk1, float* wrk2,
            std::int64_t lwrk2, int* iwrk, std::int64_t kwrk, int& ier)
{
    constexpr int maxit = 20;
    constexpr float tol = 0.001f;
    // Preset so that every rejected input returns ier 10.
    ier = 10;
    // Each test is written in negated form so that a NaN input fails it too.
    if (!(eps > 0.0f && eps < 1.0f)) return reject("eps is incorrectly defined");
    if (kx <= 0 || kx > 5) return reject("kx is incorrectly defined");
    if (ky <= 0 || ky > 5) return reject("ky is incorrectly defined");
    if (iopt < -1 || iopt > 1) return reject("iopt is incorrectly defined");
    const int kx1 = kx + 1;
    const int ky1 = ky + 1;
    // At least (kx + 1) * (ky + 1) points, e.g. 16 for a bicubic.
    if (m < kx1 * ky1) return reject("m is too small wrt kx and ky");
    const int nminx = 2 * kx1;
    const int nminy = 2 * ky1;
    if (nxest < nminx || nxest > nmax) return reject("nxest is out of range");
    if (nyest < nminy || nyest > nmax) return reject("nyest is out of range");
    const Sizes sz = sizes_of(m, kx, ky, nxest, nyest);
    if (lwrk1 < sz.lwest) return reject("lwrk1 is too small");
    if (kwrk < sz.kwest) return reject("kwrk is too small");
    if (!(xb < xe)) return reject("xb >= xe");
    if (!(yb < ye)) return reject("yb >= ye");
    for (int i = 0; i < m; ++i) {
        if (!(w[i] > 0.0f)) return reject("Zero or negative weight");
        if (!(x[i] >= xb && x[i] <= xe)) return reject("X-coordinate out of range");
        if (!(y[i] >= yb && y[i] <= ye)) return reject("Y-coordinate out of range");
    }
    // With iopt -1 the end knots are set to the range, and the interior knots must increase
    // strictly; otherwise the call returns with ier 10 and no message.
    if (iopt < 0) {
        if (nx < nminx || nx > nxest) return reject("nx out of range");
        const int nxk = nx - kx1;
        tx[kx1 - 1] = xb;
        tx[nxk] = xe;
        for (int i = kx1; i <= nxk; ++i)
            if (!(tx[i] > tx[i - 1])) return;
        if (ny < nminy || ny > nyest) return reject("ny out of range");
        const int nyk = ny - ky1;
        ty[ky1 - 1] = yb;
        ty[nyk] = ye;
        for (int i = ky1; i <= nyk; ++i)
            if (!(ty[i] > ty[i - 1])) return;
    } else if (!(s >= 0.0f)) {
        return reject("s negative");
    }
    ier = 0;

    // The work-space partition.
    const std::int64_t lq = 2;
    const std::int64_t la = lq + sz.ncest * sz.ib3;
    const std::int64_t lf = la + sz.ncest * sz.ib1;
    const std::int64_t lff = lf + sz.ncest;
    const std::int64_t lfp = lff + sz.ncest;
    const std::int64_t lco = lfp + sz.nrint;
    const std::int64_t lh = lco + sz.nrint;
    const std::int64_t lbx = lh + sz.ib3;
    const std::int64_t nek = std::int64_t{sz.nest} * sz.km2;
    const std::int64_t lby = lbx + nek;
    const std::int64_t lsx = lby + nek;
    const std::int64_t lsy = lsx + std::int64_t{m} * sz.km1;
    // at(i) is the address of 1-based element i of wrk1.
    auto at = [wrk1](std::int64_t i) { return wrk1 + (i - 1); };

    Fit fit{};
    fit.iopt = iopt;
    fit.m = m;
    fit.x = x;
    fit.y = y;
    fit.z = z;
    fit.w = w;
    fit.xb = xb;
    fit.xe = xe;
    fit.yb = yb;
    fit.ye = ye;
    fit.kx = kx;
    fit.ky = ky;
    fit.s = s;
    fit.nxest = nxest;
    fit.nyest = nyest;
    fit.eta = eps;
    fit.tol = tol;
    fit.maxit = maxit;
    fit.sz = sz;
    fit.fp0 = at(1);
    fit.q = Mat{at(lq), sz.ncest};
    fit.a = Mat{at(la), sz.ncest};
    fit.f = at(lf);
    fit.ff = at(lff);
    fit.fpint = at(lfp);
    fit.coord = at(lco);
    fit.h = at(lh);
    fit.bx = Mat{at(lbx), sz.nest};
    fit.by = Mat{at(lby), sz.nest};
    fit.spx = Mat{at(lsx), m};
    fit.spy = Mat{at(lsy), m};
    fit.nummer = iwrk;
    fit.index = iwrk + m;
    fit.wrk = wrk2;
    fit.lwrk = lwrk2;
    // ier is 0 here and is set by the fit.
    fpsurf(fit, nx, tx, ny, ty, c, fp, ier);
}
