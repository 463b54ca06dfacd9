// Median filter over a rectangular box (ma_medfilter). Along each row the
// box's values are kept in one sorted list whose entries remember their
// column: per pixel the column that left the box is taken out and the
// column that entered is sorted and merged in.
#include "ma/ma_filter.hpp"

#include "io/io_status.hpp"

#include <algorithm>
#include <cstdint>

namespace {

bool range_bad(int start, int end, int size1, int size2)
{
    return start < 1 || end < start || end > size1 || end > size2;
}

// The sorted list of the box's values: SORTED(1..N), COLUMN_INDEX(1..N).
struct SortedList {
    float* sorted;
    int* column_index;
    int n = 0;

    // Takes out every entry of column C.
    void leave(int c)
    {
        int kept = 0;
        for (int k = 0; k < n; ++k) {
            if (column_index[k] == c) continue;
            sorted[kept] = sorted[k];
            column_index[kept] = column_index[k];
            ++kept;
        }
        n = kept;
    }

    // Merges the NR ascending values of COLUMN, all of column C, from the top.
    void enter(const float* column, int nr, int c)
    {
        int a = n - 1;
        int b = nr - 1;
        for (int out = n + nr - 1; b >= 0; --out) {
            if (a >= 0 && sorted[a] > column[b]) {
                sorted[out] = sorted[a];
                column_index[out] = column_index[a];
                --a;
            } else {
                sorted[out] = column[b];
                column_index[out] = c;
                --b;
            }
        }
        n += nr;
    }

    float median() const
    {
        if (n % 2 == 1) return sorted[n / 2];
        return static_cast<float>((static_cast<double>(sorted[n / 2 - 1]) + sorted[n / 2]) / 2.0);
    }
};

} // namespace

void ma_medfilter(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  int xbox, int ybox, int maxsort, int maxcolumn, int xmaxout, int ymaxout, float* column,
                  float* sorted, int* column_index, float* output, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_MEDFILTER V0.3 ";
    if (st_bad(status, "Subroutine MA_MEDIANFILTER V0.3 ")) return;
    const std::int64_t box = static_cast<std::int64_t>(xbox) * ybox;
    int code = 0;
    if (xmaxdat < 1 || xmaxout < 1 || maxsort < 1 || maxcolumn <= 0) code = 1;
    else if (ymaxdat < 1 || ymaxout < 1) code = 2;
    else if (range_bad(xstrelm, xendelm, xmaxdat, xmaxout) || maxsort < box) code = 5;
    else if (range_bad(ystrelm, yendelm, ymaxdat, ymaxout)) code = 6;
    else if (xbox < 1) code = 17;
    else if (ybox < 1) code = 18;
    else if (maxcolumn < ybox) code = 37;
    if (code != 0) return st_error(status, ST_MA + code, pos);

    const Array2<const float> in(data, xmaxdat, ymaxdat);
    const Array2<float> out(output, xmaxout, ymaxout);
    const int below = (xbox - 1) / 2; // INT((XBOX - 0.5) / 2)
    const int above = xbox / 2;
    SortedList list{sorted, column_index};
    int ylo = 0, nr = 0;
    const auto enter = [&](int c) {
        for (int k = 0; k < nr; ++k) column[k] = in(c, ylo + k);
        std::sort(column, column + nr);
        list.enter(column, nr, c);
    };

    for (int y = ystrelm; y <= yendelm; ++y) {
        ylo = std::max(ystrelm, y - (ybox - 1) / 2);
        nr = std::min(yendelm, y + ybox / 2) - ylo + 1;
        list.n = 0;
        for (int c = xstrelm; c <= std::min(xendelm, xstrelm + above - 1); ++c) enter(c);
        for (int x = xstrelm; x <= xendelm; ++x) {
            if (x - below - 1 >= xstrelm) list.leave(x - below - 1);
            if (x + above <= xendelm) enter(x + above);
            out(x, y) = list.median();
        }
    }
}
