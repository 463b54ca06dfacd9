// The vector width in use for the run (ma_set_lanes, ma_inq_lanes): the
// widest the processor has unless a test asks for a narrower one.
#include "ma/ma_lanes.hpp"
#include "ma/ma_internal.hpp"

#include <initializer_list>

namespace {

// The widest vectors the processor has, in doubles.
int widest()
{
#if defined(MA_LANES_TARGETS)
    if (__builtin_cpu_supports("avx512f")) return 8;
    if (__builtin_cpu_supports("avx2")) return 4;
#endif
#if defined(__SSE2__)
    return 2;
#else
    return 1;
#endif
}

int lanes_in_use = 0; // 0 until chosen

} // namespace

int ma_set_lanes(int lanes)
{
    const int most = widest();
    lanes_in_use = most;
    for (const int width : {1, 2, 4, 8})
        if (width == lanes && width <= most) lanes_in_use = width;
    return lanes_in_use;
}

int ma_inq_lanes()
{
    if (lanes_in_use == 0) lanes_in_use = widest();
    return lanes_in_use;
}

void ma_lanes_reset_for_tests() { lanes_in_use = 0; }
