// In-place operations on the region of one array: ma_rvalue, ma_l1value,
// ma_rcadd, ma_rcmult, ma_logarithm, ma_power, ma_rflip and ma_threshold.
#include "ma/ma_array.hpp"
#include "ma/ma_internal.hpp"

#include "io/io_constants.hpp"
#include "io/io_format.hpp"
#include "io/io_status.hpp"

#include <cmath>
#include <utility>

// Sets each element of the region to VALUE. A bad X or Y range first writes a diagnostic line
// giving the start, end and size before the error code is set.
void ma_rvalue(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float value,
               float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RVALUE V0.1 ";
    if (st_bad(status, pos)) return;
    if (const int code = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) {
        if (code == 5)
            ma_diagnostic(io_fmt("('x_start_element, x_end_element, x_max = ', 3i8)", {xstrelm, xendelm, xmaxdat}));
        if (code == 6)
            ma_diagnostic(io_fmt("('y_start_element, y_end_element, y_max = ', 3i8)", {ystrelm, yendelm, ymaxdat}));
        return st_error(status, ST_MA + code, pos);
    }
    ma_each(Array2<float>(data, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm, [=](float& v) { v = value; });
}

void ma_l1value(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, bool value,
                MaskByte* array, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_L1VALUE V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    // True is stored as 1 and false as 0. ma_radial leaves out any pixel whose byte is non-zero.
    const MaskByte byte = value ? 1 : 0;
    ma_each(Array2<MaskByte>(array, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm,
            [=](MaskByte& v) { v = byte; });
}

void ma_rcadd(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float constant,
              float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RCADD V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    ma_each(Array2<float>(data, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm,
            [=](float& v) { v += constant; });
}

void ma_rcmult(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float factor,
               float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RCMULT V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    ma_each(Array2<float>(data, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm,
            [=](float& v) { v *= factor; });
}

void ma_logarithm(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_LOGARITHM V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    bool replaced = false;
    ma_each(Array2<float>(data, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm, [&](float& v) {
        // Values of 1e-37 or less, including zero and negatives, become QTO_LOG_OF_ZERO. The rest
        // get log10 in double, so 100 becomes 2.
        if (v > 1.0e-37f) {
            v = static_cast<float>(std::log10(static_cast<double>(v)));
        } else {
            v = QTO_LOG_OF_ZERO;
            replaced = true;
        }
    });
    // The error code is set only after the whole region has been done, so the data is complete
    // even when the status is bad.
    if (replaced) st_error(status, ST_MA + 1004, pos);
}

void ma_power(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float power,
              float* data, int& result_flag, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_POWER V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    // The flag is cleared only once the checks pass, so an error leaves it as it was. Only one
    // branch runs per call, so the flag ends as 0, 1 or 2.
    result_flag = 0;
    // A power of 1 leaves the data unchanged.
    if (power == 1.0f) return;
    Array2<float> a(data, xmaxdat, ymaxdat);
    if (power == 2.0f) {
        ma_each(a, xstrelm, ystrelm, xendelm, yendelm, [](float& v) { v = v * v; });
    } else if (power == 0.5f) {
        ma_each(a, xstrelm, ystrelm, xendelm, yendelm, [&](float& v) {
            // A negative value under the square root becomes 0 and sets flag 1.
            if (v < 0.0f) {
                v = 0.0f;
                result_flag = 1;
            } else {
                v = std::sqrt(v);
            }
        });
    } else if (power == 0.0f) {
        // Every element becomes 1, zero included.
        ma_each(a, xstrelm, ystrelm, xendelm, yendelm, [](float& v) { v = 1.0f; });
    } else if (power == -1.0f) {
        ma_each(a, xstrelm, ystrelm, xendelm, yendelm, [&](float& v) {
            if (v == 0.0f) {
                // The reciprocal of zero becomes QTO_NO_LIMIT and sets flag 2.
                v = QTO_NO_LIMIT;
                result_flag = 2;
            } else {
                v = 1.0f / v;
            }
        });
    } else {
        const double p = power;
        // For other powers std::pow is used, and a negative base with a non-integer power gives
        // NaN.
        ma_each(a, xstrelm, ystrelm, xendelm, yendelm,
                [=](float& v) { v = static_cast<float>(std::pow(static_cast<double>(v), p)); });
    }
}

// A true X_FLAG mirrors each row left to right. False swaps whole rows end to end.
void ma_rflip(bool x_flag, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_RFLIP V0.1 ";
    if (ma_bad_region(status, pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm)) return;
    Array2<float> a(data, xmaxdat, ymaxdat);
    if (x_flag) {
        // An odd width leaves the middle column in place. For example, columns 3 .. 7 give HALF =
        // 2, swapping 3 with 7 and 4 with 6 while 5 stays.
        const int half = (xendelm - xstrelm + 1) / 2;
        for (int y = ystrelm; y <= yendelm; ++y)
            for (int k = 0; k < half; ++k) std::swap(a(xstrelm + k, y), a(xendelm - k, y));
    } else {
        const int half = (yendelm - ystrelm + 1) / 2;
        for (int k = 0; k < half; ++k) {
            float* low = a.row(ystrelm + k);
            float* high = a.row(yendelm - k);
            // As used here, ROW returns a 0-based row, so X from XSTRELM - 1 covers columns
            // XSTRELM .. XENDELM.
            for (int x = xstrelm - 1; x < xendelm; ++x) std::swap(low[x], high[x]);
        }
    }
}

void ma_threshold(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, bool low_flag,
                  bool high_flag, float low, float high, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine MA_THRESHOLD V0.1 ";
    if (st_bad(status, pos)) return;
    int code = ma_check_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm);
    // LOW > HIGH is rejected only when both flags are set.
    if (code == 0 && low_flag && high_flag && low > high) code = 13;
    if (code != 0) return st_error(status, ST_MA + code, pos);
    ma_each(Array2<float>(data, xmaxdat, ymaxdat), xstrelm, ystrelm, xendelm, yendelm, [=](float& v) {
        // Low is applied first and then high, so with both flags set the result lies in LOW ..
        // HIGH. NaN fails both tests and is left as it is.
        if (low_flag && v <= low) v = low;
        if (high_flag && v >= high) v = high;
    });
}
