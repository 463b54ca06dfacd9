// Small helpers: ma_1dintercorr (linear scaling of a 1-D scan between two
// positions), ma_exdigit (one decimal digit of an integer) and ma_sort
// (ascending sort of one list carrying a second along).
#include "ma/ma_array.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_constants.hpp"
#include "io/io_status.hpp"

#include <utility>

void ma_1dintercorr(int maxdat, int strelm, int endelm, float x1, float x2, float factor, const float* axis,
                    float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_1DINTERCORR V0.1 ";
    if (st_bad(status, pos)) return;
    int code = 0;
    if (maxdat < 1)
        code = 1;
    else if (!(1 <= strelm && strelm <= endelm && endelm <= maxdat))
        code = 5;
    else if (x1 == x2)
        code = 13; // the scaling would divide by zero
    if (code != 0) return st_error(status, ST_MA + code, pos);
    for (int i = strelm - 1; i < endelm; ++i)
        data[i] = data[i] * (((axis[i] - x1) / (x2 - x1)) * (factor - 1.0f) + 1.0f);
}

int ma_exdigit(int value, int n, std::int32_t& status)
{
    constexpr std::string_view pos = "Function Ma_exdigit V0.2 ";
    if (st_bad(status, pos)) return -1;
    if (n < 1 || n > 10) {
        st_error(status, ST_MA + 17, pos);
        return 0;
    }
    std::int64_t divisor = 1;
    for (int i = 1; i < n; ++i) divisor *= 10;
    std::int64_t quotient = std::int64_t{value} / divisor; // 64 bits: |INT_MIN| fits
    if (quotient < 0) quotient = -quotient;
    return static_cast<int>(quotient % 10);
}

void ma_sort(int maxdat, int n, float* a, float* b, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_SORT V0.1 ";
    if (st_bad(status, pos)) return;
    (void)maxdat;
    for (int i = 0; i < n - 1; ++i) {
        int candidate = i;
        float smallest = QTO_NO_LIMIT;
        for (int j = i; j < n; ++j) {
            if (a[j] < smallest) {
                smallest = a[j];
                candidate = j;
            }
        }
        if (candidate != i) {
            std::swap(a[i], a[candidate]);
            std::swap(b[i], b[candidate]);
        }
    }
}
