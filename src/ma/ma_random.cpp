// Random deviates: ma_rand1 (uniform), ma_poisson (Poisson) and
// ma_2dpoisson (Poisson noise on a region). Keeps the generator block: the
// three congruential seeds, the 97-entry shuffle table, whether the
// sequence has started, and the Poisson seed (1 at start-up, so that every
// run draws the same sequence).
#include "ma/ma_profiles.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_arrays.hpp"
#include "io/io_status.hpp"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Three linear congruential generators, each stepping x := (IA * x + IC) mod M.
constexpr std::int64_t M1 = 259200, IA1 = 7141, IC1 = 54773;
constexpr std::int64_t M2 = 134456, IA2 = 8121, IC2 = 28411;
constexpr std::int64_t M3 = 243000, IA3 = 4561, IC3 = 51349;
constexpr float RM1 = 3.8580247e-6f, RM2 = 7.4373775e-6f;

// A single file-scope instance serves every caller, so any sequence depends on the order of all
// calls in the program.
struct RandomState {
    bool started = false;
    std::int64_t ix1 = 0, ix2 = 0, ix3 = 0;
    std::array<float, 97> shuffle{};
    int poisson_seed = 1;
};

RandomState state;

// Remainder in 0 .. M - 1, whatever the sign of V.
std::int64_t modulo(std::int64_t v, std::int64_t m)
{
    const std::int64_t r = v % m;
    return r < 0 ? r + m : r;
}

float combined(std::int64_t ix1, std::int64_t ix2)
{
    return (static_cast<float>(ix1) + static_cast<float>(ix2) * RM2) * RM1;
}

} // namespace

// Returns every field to its start-up value, including the Poisson seed of 1, so that a test can
// replay the same deviates.
void ma_random_reset_for_tests() { state = RandomState{}; }

// A negative IDUM, or the first call, reseeds and sets IDUM to 1, so the caller's later calls just
// continue. Each call steps all three generators. The third picks a slot of the shuffle table,
// whose entry is returned and replaced by a fresh value from the first two. With bad status it
// returns -1 and draws nothing.
float ma_rand1(int& idum, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine Ma_rand1 V0.3 ";
    if (st_bad(status, pos)) return -1.0f;
    RandomState& g = state;
    if (idum < 0 || !g.started) {
        g.ix1 = modulo(IC1 - static_cast<std::int64_t>(idum), M1);
        g.ix1 = modulo(IA1 * g.ix1 + IC1, M1);
        g.ix2 = modulo(g.ix1, M2);
        g.ix1 = modulo(IA1 * g.ix1 + IC1, M1);
        g.ix3 = modulo(g.ix1, M3);
        // All 97 slots are filled before the first draw.
        for (float& entry : g.shuffle) {
            g.ix1 = modulo(IA1 * g.ix1 + IC1, M1);
            g.ix2 = modulo(IA2 * g.ix2 + IC2, M2);
            entry = combined(g.ix1, g.ix2);
        }
        idum = 1;
        g.started = true;
    }
    g.ix1 = modulo(IA1 * g.ix1 + IC1, M1);
    g.ix2 = modulo(IA2 * g.ix2 + IC2, M2);
    g.ix3 = modulo(IA3 * g.ix3 + IC3, M3);
    // IX3 is in 0 .. M3 - 1, so the slot is always in 0 .. 96.
    const auto j = static_cast<std::size_t>((97 * g.ix3) / M3); // 0 .. 96
    const float result = g.shuffle[j];
    g.shuffle[j] = combined(g.ix1, g.ix2);
    return result;
}

// Below a mean of 30 it multiplies uniforms until the product falls to exp(-mean) or below, and
// returns the number of extra factors. Otherwise it draws a normal Z and maps it to a count. The
// result is rounded to the nearest integer and is never negative.
int ma_poisson(float mean, std::int32_t& status)
{
    constexpr std::string_view pos = "Function Ma_poisson V0.1 ";
    if (st_bad(status, pos)) return -1;
    if (!(mean >= 0.0f)) {
        st_error(status, ST_MA + 21, pos);
        return -1;
    }
    // The seed is 1 and never becomes negative, so these calls never reseed. They share the
    // generator with all other ma_rand1 callers.
    int& seed = state.poisson_seed;
    if (mean < 30.0f) { // product of uniforms
        const double limit = std::exp(-static_cast<double>(mean));
        int k = 0;
        double product = ma_rand1(seed, status);
        while (product > limit) {
            product *= ma_rand1(seed, status);
            ++k;
        }
        return k;
    }
    float z;
    if (mean < 87.0f || mean >= 500.0f) { // Box-Muller
        const float u1 = ma_rand1(seed, status);
        const float u2 = ma_rand1(seed, status);
        z = std::cos(6.2831855f * u2) * std::sqrt(-2.0f * std::log(u1));
    } else { // ratio of uniforms
        float u, v;
        do {
            u = ma_rand1(seed, status);
            v = (2.0f * ma_rand1(seed, status) - 1.0f) * 0.8577639f;
        } while (!(v * v / (4.0f * u * u) <= -std::log(u)));
        z = v / u;
    }
    const float root = std::sqrt(mean);
    float x;
    if (mean < 500.0f) {
        const float t = root + z / 2.0f;
        // For example, a mean of 100 with z = 0 gives t = 10 and x = 99.67, which rounds to 100.
        x = t * t - 0.33f;
    } else {
        x = root * z + mean;
    }
    const double rounded = static_cast<double>(x) + 0.5;
    // NaN also fails this test, so it gives INT_MAX too.
    if (!(rounded < 2147483647.0)) return INT_MAX; // a huge mean
    const int k = static_cast<int>(rounded);
    // The cast truncates toward zero, so x = -0.8 gives k = 0 and x = -2 gives -1, which is then
    // held at 0.
    return k < 0 ? 0 : k;
}

// Replaces each pixel of the region with a Poisson deviate whose mean is the pixel's value. Only a
// negative OPTION is accepted. At the first negative or NaN pixel it stops with code 21: pixels
// already visited keep their deviates and the rest stay unchanged.
void ma_2dpoisson(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float option,
                  float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_2DPOISSON V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    if (!(option < 0.0f)) {
        ma_diagnostic("NOT IMPLEMENTED YET");
        return st_error(status, ST_MA + 17, pos);
    }
    Array2<float> d(data, xmaxdat, ymaxdat);
    for (int y = ystrelm; y <= yendelm; ++y) {
        for (int x = xstrelm; x <= xendelm; ++x) {
            const float mean = d(x, y);
            if (!(mean >= 0.0f)) // no noise from here on
                return st_error(status, ST_MA + 21, "Function Ma_poisson V0.1 ");
            d(x, y) = static_cast<float>(ma_poisson(mean, status));
        }
    }
}
