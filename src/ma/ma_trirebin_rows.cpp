// The parts of many triangles at once (ma_triangle_parts): the kernel of
// ma_trirebin_rows.inc built once for every processor and again for
// processors with 256-bit and with 512-bit vectors, chosen by the vector
// width in use (ma/ma_lanes.hpp).
#include "ma/ma_image_internal.hpp"
#include "ma/ma_lanes.hpp"

#include <cmath>
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

namespace parts_base {
#include "ma/ma_trirebin_rows.inc"
} // namespace parts_base
#if defined(MA_LANES_TARGETS)
MA_TARGET_AVX2
#define MA_LANES_QUAD 1
namespace parts_avx2 {
#include "ma/ma_trirebin_rows.inc"
} // namespace parts_avx2
MA_TARGET_END
MA_TARGET_AVX512
#define MA_LANES_OCT 1
namespace parts_avx512 {
#include "ma/ma_trirebin_rows.inc"
} // namespace parts_avx512
#undef MA_LANES_OCT
#undef MA_LANES_QUAD
MA_TARGET_END
#endif

} // namespace

MaTriangles::MaTriangles(std::size_t n) : value(n), first_x(n), first_y(n), last_x(n), last_y(n), quick(n)
{
    for (int i = 0; i < 3; ++i) {
        x[i].resize(n);
        y[i].resize(n);
    }
    for (std::vector<double>& a : add) a.resize(n);
}

void ma_triangle_parts(MaTriangles& t, std::size_t n, double area)
{
    const int lanes = ma_inq_lanes();
#if defined(MA_LANES_TARGETS)
    if (lanes >= 8) return parts_avx512::parts(t, n, area, lanes);
    if (lanes >= 4) return parts_avx2::parts(t, n, area, lanes);
#endif
    parts_base::parts(t, n, area, lanes);
}
