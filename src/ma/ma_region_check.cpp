// Region checks of the mathematics library: the sizes and the inclusive
// 1-based region of one array or of two arrays addressed together, and the
// diagnostic lines written on standard output.
#include "ma/ma_internal.hpp"

#include "io/io_status.hpp"
#include "io/io_streams.hpp"

#include <algorithm>
#include <cstdio>

namespace {

bool in_range(int start, int end, int size)
{
    return 1 <= start && start <= end && end <= size;
}

} // namespace

int ma_check_region(int xmax, int ymax, int xstrelm, int ystrelm, int xendelm, int yendelm)
{
    if (xmax < 1) return 1;
    if (ymax < 1) return 2;
    if (!in_range(xstrelm, xendelm, xmax)) return 5;
    if (!in_range(ystrelm, yendelm, ymax)) return 6;
    return 0;
}

int ma_check_region2(int xmax1, int ymax1, int xmax2, int ymax2, int xstrelm, int ystrelm, int xendelm,
                     int yendelm)
{
    if (xmax1 < 1 || xmax2 < 1) return 1;
    if (ymax1 < 1 || ymax2 < 1) return 2;
    return ma_check_region(std::min(xmax1, xmax2), std::min(ymax1, ymax2), xstrelm, ystrelm, xendelm, yendelm);
}

bool ma_bad_region(std::int32_t& status, std::string_view pos, int xmax, int ymax, int xstrelm, int ystrelm,
                   int xendelm, int yendelm)
{
    if (st_bad(status, pos)) return true;
    const int code = ma_check_region(xmax, ymax, xstrelm, ystrelm, xendelm, yendelm);
    if (code == 0) return false;
    st_error(status, ST_MA + code, pos);
    return true;
}

void ma_diagnostic(std::string_view line)
{
    // Straight to the terminal unit: a failed write must not record an
    // error position of its own before the caller's.
    std::FILE* out = io_stream(IO_UNIT_STDOUT);
    if (out == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}
