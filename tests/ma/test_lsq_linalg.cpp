// Linear algebra of the least-squares engine, checked against plain
// double-precision computations: the norm, the pivoted QR factorisation,
// the damped solve and the Levenberg-Marquardt parameter.
#include "ma/ma_internal.hpp"
#include "io/io.hpp"
#include "support/qalto_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Matrix = std::vector<float>; // column-major, leading dimension m

// Fills an m-by-n column-major matrix with uniform values in [-1, 1) from a Mersenne Twister
// seeded with seed. The same arguments always give the same matrix, and a call with n = 1 yields a
// vector.
Matrix random_matrix(int m, int n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Matrix a(static_cast<std::size_t>(m) * n);
    for (float& v : a) v = u(gen);
    return a;
}

// The tiny and huge cases are chosen because plain float squares of them underflow or overflow:
// 1e30 squared is far beyond the float range. The norm must still match, for example 2e30 for four
// components of 1e30.
TEST(EuclideanNorm, SmallIntermediateAndLargeComponents)
{
    const struct {
        std::vector<float> x;
        double expected;
    } cases[] = {
        {{3.0f, 4.0f}, 5.0},
        {{1.0e-25f, 1.0e-25f}, std::sqrt(2.0) * 1.0e-25},
        {{1.0e30f, 1.0e30f, 1.0e30f, 1.0e30f}, 2.0e30},
        {{1.0e-25f, 3.0f, 1.0e30f}, 1.0e30},
        {{0.0f, 0.0f}, 0.0},
        {{-2.0f}, 2.0},
    };
    for (const auto& c : cases) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        float norm = -1.0f;
        // Both size arguments get the vector length here. The bad table below shows that a first
        // argument of 0 gives code 1, and that a second argument of 0 or larger than the first
        // gives code 5.
        ma_euclideannorm(static_cast<std::int64_t>(c.x.size()), static_cast<std::int64_t>(c.x.size()), c.x.data(),
                         norm, status);
        EXPECT_EQ(status, STATUS_GOOD);
        // The tolerance is relative to the expected norm. For the all-zero case it is therefore
        // zero, so the norm must come out exactly 0.
        EXPECT_NEAR(norm, c.expected, 1.0e-6 * c.expected) << c.x[0];
    }
    const struct {
        std::int64_t length, n;
        std::int32_t status;
    } bad[] = {{0, 0, ST_MA + 1}, {2, 0, ST_MA + 5}, {2, 3, ST_MA + 5}};
    for (const auto& c : bad) {
        qtest::reset_dialogue();
        std::int32_t status = STATUS_GOOD;
        float norm = -1.0f, x[3] = {1, 2, 3};
        ma_euclideannorm(c.length, c.n, x, norm, status);
        EXPECT_EQ(status, c.status);
        // A norm still at -1 shows that a refused call writes no output.
        EXPECT_EQ(norm, -1.0f);
    }
}

TEST(QrFactorisation, RTransposeRIsTheGramMatrixOfThePermutedColumns)
{
    // The shapes are tall, square and very tall. Each seed comes from m * 31 + n, so 7x4 uses 221.
    for (const auto& size : {std::pair{7, 4}, std::pair{5, 5}, std::pair{40, 3}}) {
        const int m = size.first, n = size.second; // named, so the lambda below can take them
        qtest::reset_dialogue();
        const Matrix a0 = random_matrix(m, n, static_cast<unsigned>(m * 31 + n));
        Matrix a = a0;
        std::vector<int> ipvt(n);
        std::vector<float> rdiag(n), acnorm(n), wa(n);
        std::int32_t status = STATUS_GOOD;
        // After the call, R sits in the strict upper triangle of a with its diagonal in rdiag.
        // ipvt holds zero-based column indices, as the Gram check uses them directly. acnorm holds
        // the norms of the original columns.
        ma_qr(m, n, a.data(), m, true, ipvt.data(), n, rdiag.data(), acnorm.data(), wa.data(), status);
        ASSERT_EQ(status, STATUS_GOOD);
        // Rebuilds R(i, j): the diagonal comes from rdiag, the upper part from a, and everything
        // below the diagonal is zero.
        auto r = [&](int i, int j) -> double { return i == j ? rdiag[j] : i < j ? a[i + j * m] : 0.0; };
        for (int j = 0; j < n; ++j) {
            double norm = 0.0;
            for (int i = 0; i < m; ++i) norm += static_cast<double>(a0[i + j * m]) * a0[i + j * m];
            EXPECT_NEAR(acnorm[j], std::sqrt(norm), 1.0e-5);
        }
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                double gram = 0.0, rr = 0.0;
                // Q is orthogonal, so R'R equals the Gram matrix of the permuted columns. Entry
                // (j, k) is therefore the dot product of original columns ipvt[j] and ipvt[k].
                for (int i = 0; i < m; ++i) gram += static_cast<double>(a0[i + ipvt[j] * m]) * a0[i + ipvt[k] * m];
                for (int i = 0; i < n; ++i) rr += r(i, j) * r(i, k);
                EXPECT_NEAR(rr, gram, 1.0e-4) << m << "x" << n << " (" << j << "," << k << ")";
            }
        // Pivoting puts the diagonal in non-increasing order of magnitude.
        for (int j = 1; j < n; ++j) EXPECT_LE(std::fabs(rdiag[j]), std::fabs(rdiag[j - 1]) * (1.0f + 1.0e-5f));
    }
}

// Factorises A, forms Q-transposed B, and returns what ma_lmpar returns.
struct DampedCase {
    int m, n;
    Matrix a;
    std::vector<float> b, diag;
};

// Factorises A, then turns b into Q'b and checks the step that ma_lmpar returns for the bound
// delta.
void check_lmpar(const DampedCase& c, float delta)
{
    qtest::reset_dialogue();
    const int m = c.m, n = c.n;
    Matrix r = c.a;
    std::vector<int> ipvt(n);
    std::vector<float> rdiag(n), acnorm(n), wa(n), w = c.b;
    std::int32_t status = STATUS_GOOD;
    ma_qr(m, n, r.data(), m, true, ipvt.data(), n, rdiag.data(), acnorm.data(), wa.data(), status);
    // Applies each Householder reflection stored in column j, from row j down, to w in column
    // order. It then puts rdiag[j] back on the diagonal, so r holds R in its upper triangle when
    // ma_lmpar reads it.
    for (int j = 0; j < n; ++j) {
        float& ajj = r[j + j * m];
        if (ajj != 0.0f) {
            double sum = 0.0;
            for (int i = j; i < m; ++i) sum += static_cast<double>(r[i + j * m]) * w[i];
            const float temp = static_cast<float>(-sum / ajj);
            for (int i = j; i < m; ++i) w[i] += r[i + j * m] * temp;
        }
        ajj = rdiag[j];
    }
    // Only the first n entries of Q'b are passed on; the remaining m - n are the part of the
    // residual that no step can reduce.
    std::vector<float> qtb(w.begin(), w.begin() + n), x(n), sdiag(n), wa1(n), wa2(n);
    // par starts at zero, and ma_lmpar returns its chosen damping value in par.
    float par = 0.0f;
    ma_lmpar(n, r.data(), m, ipvt.data(), c.diag.data(), qtb.data(), delta, par, x.data(), sdiag.data(),
             wa1.data(), wa2.data(), status);
    ASSERT_EQ(status, STATUS_GOOD);

    // (A'A + par D'D) x = A'b, and the scaled step meets the bound.
    for (int k = 0; k < n; ++k) {
        // lhs builds row k of (A'A + par D'D) x, where A'A x is taken as A'(Ax). rhs is (A'b)_k.
        // scale sums the magnitudes of the terms in rhs, and the +1 keeps the tolerance from
        // collapsing when they are small.
        double lhs = par * static_cast<double>(c.diag[k]) * c.diag[k] * x[k], rhs = 0.0, scale = 0.0;
        for (int i = 0; i < m; ++i) {
            double ax = 0.0;
            for (int j = 0; j < n; ++j) ax += static_cast<double>(c.a[i + j * m]) * x[j];
            lhs += c.a[i + k * m] * ax;
            rhs += static_cast<double>(c.a[i + k * m]) * c.b[i];
            scale += std::fabs(c.a[i + k * m] * c.b[i]);
        }
        EXPECT_NEAR(lhs, rhs, 1.0e-3 * (scale + 1.0)) << "row " << k << " delta " << delta;
    }
    double dx = 0.0;
    // dx is the scaled step length ||D x||.
    for (int j = 0; j < n; ++j) dx += static_cast<double>(c.diag[j] * x[j]) * (c.diag[j] * x[j]);
    dx = std::sqrt(dx);
    // With positive damping the step must lie within 10% of delta. With par = 0 it only needs to
    // stay below 1.1 delta. The 1.001 factor leaves room for rounding.
    if (par > 0.0f)
        EXPECT_NEAR(dx, delta, 0.1 * delta * 1.001) << "delta " << delta;
    else
        EXPECT_LE(dx, 1.1 * delta * 1.001);
}

TEST(DampedStep, LmparMeetsTheBoundAndSolvesTheDampedNormalEquations)
{
    DampedCase c{9, 4, random_matrix(9, 4, 7), {}, {}};
    c.b = random_matrix(9, 1, 8);
    c.diag = {1.0f, 2.0f, 0.5f, 3.0f};
    // The bounds run from 100 down to 0.01. Whichever branch ma_lmpar takes for each one,
    // check_lmpar applies the matching check.
    for (float delta : {100.0f, 1.0f, 0.1f, 0.01f}) check_lmpar(c, delta);

    // A rank-deficient matrix: two equal columns.
    DampedCase s = c;
    // Copies column 1 into column 3, offset m = 9, which makes A'A singular. The damped equations
    // must still hold.
    for (int i = 0; i < 9; ++i) s.a[i + 3 * 9] = s.a[i + 1 * 9];
    for (float delta : {100.0f, 1.0f, 0.05f}) check_lmpar(s, delta);
}

} // namespace
