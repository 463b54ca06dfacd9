// Test of points against a closed polygon: ma_ga05a prepares the polygon
// into the caller's work storage once, ma_ga05b tests one point against
// it; kb01a is the small exchange sort of the preparation. No state of
// their own: everything lives in the caller's W and IW.
//
// Work storage after a good preparation (L = LW / 4, 1-based as below):
//
// | where                 | content                                          |
// |-----------------------|--------------------------------------------------|
// | W(1 .. NL)            | the levels: Y of the extremal vertices, sorted,  |
// |                       | without repeats; levels k, k+1 bound interval k+1|
// | W(L+1 .. L+NS)        | end of each sub-piece as a fractional vertex     |
// |                       | position (k + t on the edge from k to k+1)       |
// | W(2L+1 .. 2L+NS)      | largest X of each sub-piece                      |
// | W(3L+1 .. 3L+NS)      | smallest X of each sub-piece                     |
// | IW pair 1             | (-NL, NS)                                        |
// | IW pairs 2 .. NL      | list heads of intervals 2 .. NL: (entry, next)   |
// | IW pairs NL+1 ..      | further list entries: (entry, next), next 0 ends |
//
// An entry is the sub-piece number, positive for a rising sub-piece and
// negative for a falling one. A sub-piece runs from the end of the one
// before it (the first from the end of the last) to its own end and is
// monotone in Y between two neighbouring levels; a flat one spans none.
// During the preparation parts 3 and 4 first hold the Y values and vertex
// numbers of the extremal vertices. A failed preparation leaves its error
// number (1, 2 or 3) in the first value of IW.
#include "ma/ma_geometry.hpp"
#include "ma/ma_internal.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int INT16_MOST = 32767;
constexpr float FAR_AWAY = 1.0e38f;

// The polygon's vertices with cyclic numbering: vertex N is vertex 1 and
// every index beyond N runs on from vertex 2.
struct Ring {
    int n;
    const float* x;
    const float* y;
    int index(long k) const { return static_cast<int>((k - 1) % (n - 1)) + 1; }
    float xv(long k) const { return x[index(k) - 1]; }
    float yv(long k) const { return y[index(k) - 1]; }
    // Point at fractional position P (k + t on the edge from k to k + 1).
    float x_at(double p) const
    {
        const long k = static_cast<long>(p);
        const float t = static_cast<float>(p - static_cast<double>(k));
        return xv(k) + t * (xv(k + 1) - xv(k));
    }
    float y_at(double p) const
    {
        const long k = static_cast<long>(p);
        const float t = static_cast<float>(p - static_cast<double>(k));
        return yv(k) + t * (yv(k + 1) - yv(k));
    }
};

void ga05_fail(std::int16_t* iw, int liw, int error, const char* reason)
{
    if (liw >= 1) {
        iw[0] = static_cast<std::int16_t>(error);
        iw[1] = 0;
    }
    ma_diagnostic(std::string(32, ' ') + reason);
    ma_diagnostic(" + ERROR RETURN FROM GA05 BECAUSE");
}

// Index (1-based) of VALUE in the sorted LEVELS(1..NL), which hold it.
int level_of(const float* levels, int nl, float value)
{
    const float* at = std::lower_bound(levels, levels + nl, value);
    return static_cast<int>(at - levels) + 1;
}

// The (entry, next) pair P (1-based) of IW.
std::int16_t& entry_of(std::int16_t* iw, int p) { return iw[2 * (p - 1)]; }
std::int16_t& next_of(std::int16_t* iw, int p) { return iw[2 * (p - 1) + 1]; }

} // namespace

void kb01a(float* a, int n)
{
    for (int pass = 1; pass <= n - 1; ++pass)
        for (int j = 0; j < n - pass; ++j)
            if (a[j] > a[j + 1]) std::swap(a[j], a[j + 1]);
}

bool ma_ga05_failed(const std::int16_t* iw, int liw) { return liw >= 1 && iw[0] > 0; }

void ma_ga05a(int n, int mode, float* w, int lw, std::int16_t* iw, int liw, const float* x, const float* y,
              float extra1, float extra2, float extra3)
{
    (void)mode; // straight edges only
    (void)extra1, (void)extra2, (void)extra3;
    if (n < 1 || x[0] != x[n - 1] || y[0] != y[n - 1])
        return ga05_fail(iw, liw, 3, "THE DATA IS NOT PERIODIC");
    const int l = std::max(lw, 0) / 4;
    float* levels = w;
    float* ends = w + l;
    float* part3 = w + 2 * l;
    float* part4 = w + 3 * l;
    const Ring ring{n, x, y};

    // Extremal vertices: where the step in Y changes sign or is zero.
    int m = 0;
    for (int i = 2; i <= n; ++i) {
        const float dy = y[i - 1] - y[i - 2];
        const float before = i == 2 ? y[n - 1] - y[n - 2] : y[i - 2] - y[i - 3];
        if (before * dy <= 0.0f) {
            if (m >= l) return ga05_fail(iw, liw, 1, "iw IS TOO SMALL");
            part3[m] = y[i - 2];
            part4[m] = static_cast<float>(i - 1);
            ++m;
        }
    }
    if (m == 0 || n < 2) { // no edge: nothing is inside
        if (liw >= 1) iw[0] = 0, iw[1] = 0;
        return;
    }

    // Levels: the extremal Y values, sorted, without repeats.
    std::copy(part3, part3 + m, levels);
    kb01a(levels, m);
    const int nl = static_cast<int>(std::unique(levels, levels + m) - levels);
    if (nl > liw) return ga05_fail(iw, liw, 2, "lnd IS TOO SMALL");
    for (int p = 1; p <= nl; ++p) entry_of(iw, p) = 0, next_of(iw, p) = 0;
    int next_free = nl + 1;
    const int pairs = std::min(liw, INT16_MOST);

    // Pieces between neighbouring extremal vertices (parts 3 and 4 still
    // hold them), cut where they cross the levels.
    int ns = 0;
    auto add_subpiece = [&](double end, int interval, int sign) -> int {
        if (ns >= l || ns >= INT16_MOST) return 1;
        ends[ns] = static_cast<float>(end >= n ? end - (n - 1) : end);
        ++ns;
        if (interval == 0) return 0;
        const auto entry = static_cast<std::int16_t>(sign * ns);
        if (entry_of(iw, interval) == 0) {
            entry_of(iw, interval) = entry;
            return 0;
        }
        if (next_free > pairs) return 2;
        entry_of(iw, next_free) = entry;
        next_of(iw, next_free) = next_of(iw, interval);
        next_of(iw, interval) = static_cast<std::int16_t>(next_free);
        ++next_free;
        return 0;
    };
    for (int q = 0; q < m; ++q) {
        const long start = q == 0 ? static_cast<long>(part4[m - 1]) : static_cast<long>(part4[q - 1]);
        const long end = q == 0 ? static_cast<long>(part4[0]) + (n - 1) : static_cast<long>(part4[q]);
        const int li = level_of(levels, nl, ring.yv(start));
        const int lj = level_of(levels, nl, ring.yv(end));
        int failed = 0;
        if (li == lj) {
            failed = add_subpiece(static_cast<double>(end), 0, 0);
        } else {
            const int step = lj > li ? 1 : -1;
            long k = start;
            for (int lev = li + step; failed == 0; lev += step) {
                const int interval = step > 0 ? lev : lev + 1;
                if (lev == lj) {
                    failed = add_subpiece(static_cast<double>(end), interval, step);
                    break;
                }
                const float level = levels[lev - 1];
                while (k < end - 1 && (step > 0 ? ring.yv(k + 1) < level : ring.yv(k + 1) > level)) ++k;
                const float y0 = ring.yv(k), y1 = ring.yv(k + 1);
                const double t = y1 != y0 ? static_cast<double>((level - y0) / (y1 - y0)) : 0.0;
                failed = add_subpiece(static_cast<double>(k) + t, interval, step);
            }
        }
        if (failed == 1) return ga05_fail(iw, liw, 1, "iw IS TOO SMALL");
        if (failed == 2) return ga05_fail(iw, liw, 2, "lnd IS TOO SMALL");
    }

    // X range of every sub-piece: its two ends and the vertices between.
    for (int s = 0; s < ns; ++s) {
        const double ps = ends[s == 0 ? ns - 1 : s - 1];
        double pe = ends[s];
        if (pe < ps || (pe == ps && ns == 1)) pe += n - 1;
        float largest = std::max(ring.x_at(ps), ring.x_at(pe));
        float smallest = std::min(ring.x_at(ps), ring.x_at(pe));
        for (long k = static_cast<long>(ps) + 1; k <= static_cast<long>(pe); ++k) {
            largest = std::max(largest, ring.xv(k));
            smallest = std::min(smallest, ring.xv(k));
        }
        part3[s] = largest;
        part4[s] = smallest;
    }
    iw[0] = static_cast<std::int16_t>(-nl);
    iw[1] = static_cast<std::int16_t>(ns);
}

void ma_ga05b(float xp, float yp, float& result, int n, int mode, const float* w, int lw, const std::int16_t* iw,
              int liw, const float* x, const float* y, float extra1, float extra2, float extra3)
{
    (void)mode;
    (void)extra1, (void)extra2, (void)extra3;
    result = -FAR_AWAY;
    if (liw < 1 || iw[0] >= 0 || n < 2) return; // failed or empty preparation
    const int l = std::max(lw, 0) / 4;
    const int nl = -iw[0];
    const int ns = iw[1];
    if (nl < 2 || nl > l || nl > liw || ns < 1 || ns > l) return;
    const float* levels = w;
    const float* ends = w + l;
    const float* largest = w + 2 * l;
    const float* smallest = w + 3 * l;
    const Ring ring{n, x, y};
    if (!(yp >= levels[0] && yp <= levels[nl - 1])) return;

    // X of the sub-piece S (1-based) where it reaches YP.
    auto crossing = [&](int s, bool rising) {
        const double ps = ends[s == 1 ? ns - 1 : s - 2];
        double pe = ends[s - 1];
        if (pe < ps || (pe == ps && ns == 1)) pe += n - 1;
        const long first = static_cast<long>(ps);
        const long count = static_cast<long>(pe) - first + 2; // start, vertices, end
        auto px = [&](long i) { return i == 0 ? ring.x_at(ps) : i == count - 1 ? ring.x_at(pe) : ring.xv(first + i); };
        auto py = [&](long i) { return i == 0 ? ring.y_at(ps) : i == count - 1 ? ring.y_at(pe) : ring.yv(first + i); };
        auto reached = [&](long i) { return rising ? py(i) >= yp : py(i) <= yp; };
        long lo = 0, hi = count - 1; // the first point that reached YP
        if (!reached(hi)) return px(hi);
        while (lo < hi) {
            const long mid = lo + (hi - lo) / 2;
            if (reached(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo == 0) return px(0);
        const float x0 = px(lo - 1), y0 = py(lo - 1), x1 = px(lo), y1 = py(lo);
        return x0 + (yp - y0) * (x1 - x0) / (y1 - y0);
    };
    // Signed smallest horizontal distance in the interval with upper level
    // U: positive inside, 0 on an edge, negative outside.
    auto examine = [&](int u) {
        int count = 0;
        float nearest = FAR_AWAY;
        int p = u;
        for (int steps = 0; p != 0 && p <= liw && steps < liw; ++steps) {
            const int entry = iw[2 * (p - 1)];
            if (entry == 0 || std::abs(entry) > ns) break;
            const int s = std::abs(entry);
            float d;
            if (xp > largest[s - 1]) {
                d = xp - largest[s - 1];
                ++count;
            } else if (xp < smallest[s - 1]) {
                d = xp - smallest[s - 1];
            } else {
                d = xp - crossing(s, entry > 0);
                if (d == 0.0f) return 0.0f;
                if (d > 0.0f) ++count;
            }
            nearest = std::min(nearest, std::fabs(d));
            p = iw[2 * (p - 1) + 1];
        }
        return count % 2 == 1 ? nearest : -nearest;
    };

    int lo = 1, hi = nl; // the smallest k with YP <= level k
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (yp <= levels[mid - 1])
            hi = mid;
        else
            lo = mid + 1;
    }
    const int k = lo;
    if (yp < levels[k - 1]) {
        result = examine(k);
        return;
    }
    if (k == 1 || k == nl) { // on the lowest or the highest level
        const float value = examine(k == 1 ? 2 : nl);
        result = value > 0.0f ? 0.0f : value;
        return;
    }
    const float upper = examine(k + 1);
    if (upper == 0.0f) {
        result = 0.0f;
        return;
    }
    const float lower = examine(k);
    result = (upper > 0.0f) == (lower > 0.0f) && lower != 0.0f ? upper : 0.0f;
}
