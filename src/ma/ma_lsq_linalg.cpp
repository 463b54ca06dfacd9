// Linear algebra of the least-squares engine: ma_euclideannorm (a norm
// safe from underflow and overflow), ma_qr (Householder QR with column
// pivoting), ma_lmpar (the Levenberg-Marquardt parameter) and ma_matsolve
// (the damped system by Givens rotations). Matrices are column-major with
// a leading dimension, indices 0-based; stored values are 32-bit reals,
// sums are accumulated in double precision.
#include "ma/ma_internal.hpp"

#include "io/io_status.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float EPSMCH = 2.3842e-7f; // machine precision of the engine
constexpr float P05 = 0.05f;
constexpr float P1 = 0.1f;
constexpr float P001 = 0.001f;
constexpr float P5 = 0.5f;
constexpr float P25 = 0.25f;
constexpr float DWARF = 1.7e-38f; // smallest positive magnitude used

// Column J of the matrix at A with leading dimension LD, from row I.
inline float* col(float* a, std::int64_t ld, std::int64_t i, int j)
{
    return a + i + static_cast<std::int64_t>(j) * ld;
}

float norm(std::int64_t n, const float* x, std::int32_t& status)
{
    float result = 0.0f;
    ma_euclideannorm(n, n, x, result, status);
    return result;
}

} // namespace

double ma_dot(std::int64_t n, const float* a, const float* b)
{
    // Four partial sums: independent chains the processor can overlap.
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    std::int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += static_cast<double>(a[i]) * b[i];
        s1 += static_cast<double>(a[i + 1]) * b[i + 1];
        s2 += static_cast<double>(a[i + 2]) * b[i + 2];
        s3 += static_cast<double>(a[i + 3]) * b[i + 3];
    }
    for (; i < n; ++i) s0 += static_cast<double>(a[i]) * b[i];
    return (s0 + s1) + (s2 + s3);
}

void ma_axpy(std::int64_t n, float alpha, const float* __restrict x, float* __restrict y)
{
    std::int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        y[i] += alpha * x[i];
        y[i + 1] += alpha * x[i + 1];
        y[i + 2] += alpha * x[i + 2];
        y[i + 3] += alpha * x[i + 3];
    }
    for (; i < n; ++i) y[i] += alpha * x[i];
}

void ma_euclideannorm(std::int64_t length, std::int64_t n, const float* x, float& norm, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_EUCLIDEANNORM V0.1 ";
    if (st_bad(status, pos)) return;
    if (length < 1) return st_error(status, ST_MA + 1, pos);
    if (n < 1 || n > length) return st_error(status, ST_MA + 5, pos);

    // The squares of 32-bit values can neither overflow nor underflow in
    // double precision, so the sum needs no scaling of large or small
    // components.
    const double result = std::sqrt(ma_dot(n, x, x));
    norm = static_cast<float>(result);
}

void ma_qr(std::int64_t m, int n, float* a, std::int64_t lda, bool pivot, int* ipvt, int lipvt, float* rdiag,
           float* acnorm, float* wa, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_QR V0.1 ";
    if (st_bad(status, pos)) return;
    (void)lipvt;
    for (int j = 0; j < n; ++j) {
        acnorm[j] = norm(m, col(a, lda, 0, j), status);
        rdiag[j] = acnorm[j];
        wa[j] = rdiag[j];
        if (pivot) ipvt[j] = j;
    }
    const int minmn = static_cast<int>(std::min<std::int64_t>(m, n));
    for (int j = 0; j < minmn; ++j) {
        if (pivot) {
            // Bring the column of largest remaining norm to position j.
            int kmax = j;
            for (int k = j; k < n; ++k)
                if (rdiag[k] > rdiag[kmax]) kmax = k;
            if (kmax != j) {
                std::swap_ranges(col(a, lda, 0, j), col(a, lda, m, j), col(a, lda, 0, kmax));
                rdiag[kmax] = rdiag[j];
                wa[kmax] = wa[j];
                std::swap(ipvt[j], ipvt[kmax]);
            }
        }
        // The Householder transformation that reduces column j below the
        // diagonal to zero.
        float* aj = col(a, lda, j, j);
        const std::int64_t len = m - j;
        float ajnorm = norm(len, aj, status);
        if (ajnorm != 0.0f) {
            if (aj[0] < 0.0f) ajnorm = -ajnorm;
            const float reciprocal = 1.0f / ajnorm;
            for (std::int64_t i = 0; i < len; ++i) aj[i] *= reciprocal;
            aj[0] += 1.0f;
            // Applied to the remaining columns, whose norms are updated.
            for (int k = j + 1; k < n; ++k) {
                float* ak = col(a, lda, j, k);
                const float temp = static_cast<float>(ma_dot(len, aj, ak) / aj[0]);
                ma_axpy(len, -temp, aj, ak);
                if (pivot && rdiag[k] != 0.0f) {
                    const float t = ak[0] / rdiag[k];
                    rdiag[k] *= std::sqrt(std::max(0.0f, 1.0f - t * t));
                    const float ratio = rdiag[k] / wa[k];
                    if (P05 * ratio * ratio <= EPSMCH) {
                        rdiag[k] = len > 1 ? norm(len - 1, ak + 1, status) : 0.0f;
                        wa[k] = rdiag[k];
                    }
                }
            }
        }
        rdiag[j] = -ajnorm;
    }
}

void ma_matsolve(int n, float* r, std::int64_t ldr, const int* ipvt, const float* diag, const float* qtb, float* x,
                 float* sdiag, float* wa, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_MATSOLVE V0.1 ";
    if (st_bad(status, pos)) return;
    auto R = [&](int i, int j) -> float& { return *col(r, ldr, i, j); };

    // Copy R and Q'b; the diagonal of R is saved in X.
    for (int j = 0; j < n; ++j) {
        for (int i = j; i < n; ++i) R(i, j) = R(j, i);
        x[j] = R(j, j);
        wa[j] = qtb[j];
    }
    // Eliminate the diagonal matrix D by Givens rotations.
    for (int j = 0; j < n; ++j) {
        const int l = ipvt[j];
        if (diag[l] != 0.0f) {
            for (int k = j; k < n; ++k) sdiag[k] = 0.0f;
            sdiag[j] = diag[l];
            float qtbpj = 0.0f;
            for (int k = j; k < n; ++k) {
                if (sdiag[k] == 0.0f) continue;
                float sine = 0.0f, cosine = 0.0f;
                if (std::fabs(R(k, k)) < std::fabs(sdiag[k])) {
                    const float cotan = R(k, k) / sdiag[k];
                    sine = P5 / std::sqrt(P25 + P25 * cotan * cotan);
                    cosine = sine * cotan;
                } else {
                    const float tangent = sdiag[k] / R(k, k);
                    cosine = P5 / std::sqrt(P25 + P25 * tangent * tangent);
                    sine = cosine * tangent;
                }
                R(k, k) = cosine * R(k, k) + sine * sdiag[k];
                const float temp = cosine * wa[k] + sine * qtbpj;
                qtbpj = -sine * wa[k] + cosine * qtbpj;
                wa[k] = temp;
                for (int i = k + 1; i < n; ++i) {
                    const float t = cosine * R(i, k) + sine * sdiag[i];
                    sdiag[i] = -sine * R(i, k) + cosine * sdiag[i];
                    R(i, k) = t;
                }
            }
        }
        sdiag[j] = R(j, j);
        R(j, j) = x[j];
    }
    // Solve the triangular system; a singular one gets a least-squares
    // solution.
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        if (sdiag[j] == 0.0f && nsing == n) nsing = j;
        if (nsing < n) wa[j] = 0.0f;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        double sum = 0.0;
        for (int i = j + 1; i < nsing; ++i) sum += static_cast<double>(R(i, j)) * wa[i];
        wa[j] = static_cast<float>((wa[j] - sum) / sdiag[j]);
    }
    for (int j = 0; j < n; ++j) x[ipvt[j]] = wa[j];
}

void ma_lmpar(int n, float* r, std::int64_t ldr, const int* ipvt, const float* diag, const float* qtb, float delta,
              float& par, float* x, float* sdiag, float* wa1, float* wa2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_LMPAR V0.1 ";
    if (st_bad(status, pos)) return;
    auto R = [&](int i, int j) -> float& { return *col(r, ldr, i, j); };

    // The Gauss-Newton direction (least-squares solution when singular).
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        wa1[j] = qtb[j];
        if (R(j, j) == 0.0f && nsing == n) nsing = j;
        if (nsing < n) wa1[j] = 0.0f;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        wa1[j] /= R(j, j);
        const float temp = wa1[j];
        for (int i = 0; i < j; ++i) wa1[i] -= R(i, j) * temp;
    }
    for (int j = 0; j < n; ++j) x[ipvt[j]] = wa1[j];

    // Accept it when it lies within the bound, else iterate on PAR.
    int iter = 0;
    for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
    float dxnorm = norm(n, wa2, status);
    float fp = dxnorm - delta;
    if (fp > P1 * delta) {
        // Lower bound PARL from the Newton step (zero when singular).
        float parl = 0.0f;
        if (nsing >= n) {
            for (int j = 0; j < n; ++j) {
                const int l = ipvt[j];
                wa1[j] = diag[l] * (wa2[l] / dxnorm);
            }
            for (int j = 0; j < n; ++j) {
                double sum = 0.0;
                for (int i = 0; i < j; ++i) sum += static_cast<double>(R(i, j)) * wa1[i];
                wa1[j] = static_cast<float>((wa1[j] - sum) / R(j, j));
            }
            const float temp = norm(n, wa1, status);
            parl = ((fp / delta) / temp) / temp;
        }
        // Upper bound PARU from the gradient.
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int i = 0; i <= j; ++i) sum += static_cast<double>(R(i, j)) * qtb[i];
            wa1[j] = static_cast<float>(sum / diag[ipvt[j]]);
        }
        const float gnorm = norm(n, wa1, status);
        float paru = gnorm / delta;
        if (paru == 0.0f) paru = DWARF / std::min(delta, P1);

        par = std::max(par, parl);
        par = std::min(par, paru);
        if (par == 0.0f) par = gnorm / dxnorm;

        for (;;) {
            ++iter;
            if (par == 0.0f) par = std::max(DWARF, P001 * paru);
            const float sq = std::sqrt(par);
            for (int j = 0; j < n; ++j) wa1[j] = sq * diag[j];
            ma_matsolve(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2, status);
            for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
            dxnorm = norm(n, wa2, status);
            const float previous = fp;
            fp = dxnorm - delta;
            if (std::fabs(fp) <= P1 * delta || (parl == 0.0f && fp <= previous && previous < 0.0f) || iter == 10)
                break;
            // Newton correction.
            for (int j = 0; j < n; ++j) {
                const int l = ipvt[j];
                wa1[j] = diag[l] * (wa2[l] / dxnorm);
            }
            for (int j = 0; j < n; ++j) {
                wa1[j] /= sdiag[j];
                const float temp = wa1[j];
                for (int i = j + 1; i < n; ++i) wa1[i] -= R(i, j) * temp;
            }
            const float temp = norm(n, wa1, status);
            const float parc = ((fp / delta) / temp) / temp;
            if (fp > 0.0f) parl = std::max(parl, par);
            if (fp < 0.0f) paru = std::min(paru, par);
            par = std::max(parl, par + parc);
        }
    }
    if (iter == 0) par = 0.0f;
}
