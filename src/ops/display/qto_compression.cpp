// Compression analysis: predictor residuals of the region into the memory
// (qto_predictor, its kernel qto_cal_predictor) and the entropy and Huffman
// code of integer data (qto_entropy, with its own code builder). Owns the
// block of the remembered predictor answers.
#include "ops/display/qto_compression.hpp"

#include "menu/qto_calling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The answers offered again at the next call.
struct QtoCompressionState {
    // Offered first until the user picks another; qto_predictor keeps each new answer here.
    int predictor = 1;
    // Asked only when the predictor is 8, but kept across calls either way.
    int iterations = 4;
};

// State shared by every call in the process: qto_predictor reads and writes it, and only
// qto_compression_reset_for_tests puts it back.
QtoCompressionState compression;

// The nearest integer, halves away from zero; values beyond 2^50 are held
// there (so that sums of a few neighbours cannot overflow), a NaN is 0.
std::int64_t nearest(float value)
{
    // 2^50 leaves room: the largest weighted sum, 3a + 3b plus 2c, stays far below the int64
    // limit.
    constexpr double most = 1125899906842624.0; // 2^50
    const double v = static_cast<double>(value);
    // Only a NaN compares unequal to itself.
    if (!(v == v)) return 0;
    // std::round rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<std::int64_t>(std::round(std::clamp(v, -most, most)));
}

// Integer division rounding down (an arithmetic shift by one).
std::int64_t floor_half(std::int64_t sum)
{
    // C++ division truncates towards zero, so a negative odd sum needs the extra step: -3 gives
    // -((3 + 1) / 2) = -2, which is floor(-1.5); 3 gives 1.
    return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
}

// Residual of the interior rule of PREDICTOR at x with neighbours a, b, c, d.
std::int64_t interior(int predictor, std::int64_t x, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d)
{
    // Each division truncates towards zero. For example, in case 2 with a = 3 and b = -6, the sum
    // -3 / 2 gives -1. Predictor 8 is sent to pyramid and never reaches this switch, so after the
    // range check only 11 falls to the default. Cases 9, 10 and 11 add about half the divisor
    // before dividing.
    switch (predictor) {
    case 1: return x - a;
    case 2: return x - (a + b) / 2;
    case 3: return x - (a + b + c) / 3;
    case 4: return x - (a + b + c + d) / 4;
    case 5: return x - (a + b - c);
    case 6: return x - (3 * a + 3 * b - 2 * c) / 4;
    case 7: return x - (2 * a + 2 * b - c) / 3;
    case 9: return x - (a + b + 1) / 2;
    case 10: return x - (a + b + c + 1) / 3;
    default: return x - (a + b + c + d + 2) / 4; // 11
    }
}

// The neighbours always come from DATA and never from residuals already written, so each residual
// depends only on the input. Only the region of MDATA is written.
void neighbour_predictor(int predictor, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                         const float* data, float* mdata)
{
    const Array2<const float> in(data, xmaxdat, ymaxdat);
    Array2<float> out(mdata, xmaxdat, ymaxdat);
    auto v = [&in](int i, int j) { return nearest(in(i, j)); };
    // Only predictors 4 and 11 use d, so only they need their own first and last column.
    const bool four = predictor == 4 || predictor == 11;
    const bool one_column = xstrelm == xendelm;
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i) {
            std::int64_t r = 0;
            // The first row has no b, c or d, so it falls back to x - a.
            if (j == ystrelm) {
                if (i == xstrelm) {
                    // The first pixel is copied as it stands, without rounding, as the start value
                    // from which the rest can be rebuilt.
                    out(i, j) = in(i, j);
                    continue;
                }
                r = v(i, j) - v(i - 1, j);
            } else if (i == xstrelm) {
                // A region one column wide has no d: x - b, as predictor 1.
                r = four && !one_column ? v(i, j) - (v(i, j - 1) + v(i + 1, j - 1)) / 2 : v(i, j) - v(i, j - 1);
            } else if (four && i == xendelm) {
                // The last column has no d, so a, b and c are averaged. With 11 the sum is
                // rounded: for a = 1, b = 2, c = 2 the sum is 5 + 1 = 6, and 6 / 3 = 2.
                const std::int64_t sum = v(i - 1, j) + v(i, j - 1) + v(i - 1, j - 1) + (predictor == 11 ? 1 : 0);
                r = v(i, j) - sum / 3;
            } else {
                // The 0 is never used. Only predictors 4 and 11 read d, and their last column is
                // handled above.
                const std::int64_t d = i < xendelm ? v(i + 1, j - 1) : 0;
                r = interior(predictor, v(i, j), v(i - 1, j), v(i, j - 1), v(i - 1, j - 1), d);
            }
            // The float holds the residual exactly only while its magnitude stays within 2^24.
            out(i, j) = static_cast<float>(r);
        }
}

// Pairs (p, q) become (floor((p + q) / 2), p - q): from the two, p + q is
// 2 mean + (difference & 1), so each pass can be undone.
void pyramid(int iterations, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
             const float* data, float* mdata, std::int32_t& status)
{
    // The region is copied into MDATA first, and every pass then works in place there. If the copy
    // fails, its status is returned unchanged.
    ma_rcopy(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xmaxdat, ymaxdat, mdata, status);
    if (status != STATUS_GOOD) return;
    Array2<float> m(mdata, xmaxdat, ymaxdat);
    // For p = 5 and q = 2 the mean slot gets 3 and the other slot gets 3. Since 2 * 3 + (3 & 1) =
    // 7 = p + q, both p and q can be rebuilt.
    auto pair = [&m](int i1, int j1, int i2, int j2) {
        const std::int64_t p = nearest(m(i1, j1)), q = nearest(m(i2, j2));
        m(i2, j2) = static_cast<float>(p - q);
        m(i1, j1) = static_cast<float>(floor_half(p + q));
    };
    // SX and SY are the spacing of the means still to be paired along X and along Y.
    std::int64_t sx = 1, sy = 1;
    for (int n = 1; n <= iterations; ++n) {
        // Odd passes pair column i with column i + SX in every SY-th row. A last column without a
        // partner is left as it is.
        if (n % 2 == 1) {
            for (std::int64_t j = ystrelm; j <= yendelm; j += sy)
                for (std::int64_t i = xstrelm; i + sx <= xendelm; i += 2 * sx)
                    pair(static_cast<int>(i), static_cast<int>(j), static_cast<int>(i + sx), static_cast<int>(j));
        } else {
            // Even passes pair rows in the same way. Both steps then double, so the next pass sees
            // only the means. For 3 iterations the steps are 1, 1, then 2, and finally SX is 4 and
            // SY is 2.
            for (std::int64_t j = ystrelm; j + sy <= yendelm; j += 2 * sy)
                for (std::int64_t i = xstrelm; i <= xendelm; i += sx)
                    pair(static_cast<int>(i), static_cast<int>(j), static_cast<int>(i), static_cast<int>(j + sy));
            sx *= 2;
            sy *= 2;
        }
    }
    // After a last horizontal pass the means lie 2 SX apart along X, while SY is unchanged.
    if (iterations % 2 == 1) sx *= 2;
    // PREVIOUS is not reset at the start of a row, so the first mean of each row is taken as a
    // difference from the last mean of the row before.
    std::int64_t previous = 0;
    for (std::int64_t j = ystrelm; j <= yendelm; j += sy)
        for (std::int64_t i = xstrelm; i <= xendelm; i += sx) {
            float& mean = m(static_cast<int>(i), static_cast<int>(j));
            const std::int64_t value = nearest(mean);
            mean = static_cast<float>(value - previous);
            previous = value;
        }
}

// The Huffman code of 256 symbols (index 0 the escape, k the value
// k - 128) from their counts, N the number of pixels: 255 merges of the two
// smallest counts, ties to the lower index, a merged symbol's count set
// to N + 1; the codes then given from the last merge back to the first.
std::array<std::string, 256> huffman(std::array<std::int64_t, 256> count, std::int64_t n)
{
    // For each merge, SMALLEST holds the symbol retired and SECOND the symbol that takes over the
    // joined subtree.
    std::array<int, 255> smallest{}, second{};
    for (int merge = 0; merge < 255; ++merge) {
        // A strict < keeps the lower index on ties. A live count can never reach the starting
        // maximum, so the first two symbols scanned always replace it.
        std::int64_t c1 = std::numeric_limits<std::int64_t>::max(), c2 = c1;
        int s = 0, t = 0;
        for (int k = 0; k < 256; ++k) {
            if (count[k] < c1) {
                c2 = c1;
                t = s;
                c1 = count[k];
                s = k;
            } else if (count[k] < c2) {
                c2 = count[k];
                t = k;
            }
        }
        smallest[merge] = s;
        second[merge] = t;
        // All counts add up to N, so no live count can exceed N. A retired symbol set to N + 1 can
        // therefore never be chosen again. After 255 merges a single live symbol remains.
        count[t] = c1 + c2;
        count[s] = n + 1;
    }
    std::array<std::string, 256> code;
    // The last merge is the root, and its two sides get the first bits.
    code[second[254]] = "0";
    code[smallest[254]] = "1";
    // SECOND[merge] already holds the code of the joined subtree, and its two halves extend it by
    // one bit each. SMALLEST[merge] was retired at this merge, so it gets its code only here.
    for (int merge = 253; merge >= 0; --merge) {
        const std::string c = code[second[merge]];
        // Codes are cut to 16 characters, so no printed code length goes above 16.
        code[second[merge]] = (c + "0").substr(0, 16);
        code[smallest[merge]] = (c + "1").substr(0, 16);
    }
    return code;
}

} // namespace

void qto_compression_reset_for_tests()
{
    // Both answers go back to 1 and 4.
    compression = QtoCompressionState{};
}

void qto_cal_predictor(int predictor, int iterations, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* data, float* mdata, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CAL_PREDICTOR V0.1 ";
    // A bad region sets the status and writes nothing.
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    // The iteration count is checked only for predictor 8, because the others never read it.
    if (predictor < 1 || predictor > 11 || (predictor == 8 && (iterations < 1 || iterations > 12)))
        return st_error(status, ST_QTO + 17, pos);
    if (predictor == 8)
        pyramid(iterations, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mdata, status);
    else
        neighbour_predictor(predictor, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mdata);
}

void qto_predictor(bool gui, const QtoSizes& sizes, const QtoDataSet& d, QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PREDICTOR V0.3 ";
    // The region is checked before anything is asked.
    if (qto_region_bad(sizes, d.roi(), pos, status)) return;
    const std::string help[] = {
        "Enter choice of predictor algorithm:",
        "",
        "If x is the current pixel, and a, b,c, d are the \"previous\"",
        "pixels as shown:",
        "",
        "           a x",
        "           c b d",
        "",
        "         1: predictor = x - a",
        "         2: predictor  = x - Int ( (a + b) / 2)",
        "         3: predictor  = x - Int ( (a + b + c) / 3)",
        "         4: predictor  = x - Int ( (a + b + c + d) / 4)",
        "         5: predictor  = x - ( (a + b - c)",
        "         6: predictor  = x - Int ( (3a + 3b - 2c) / 4)",
        "         7: predictor  = x - Int ( (2a + 2b - c) / 3)",
        "         8: For pairs of values a and b, replace with a' = Int((a+b)/2)",
        "            and b' = a - b (this is reversable)",
        "            This is applied alternately horizontallly and vertically to",
        "            a specified level, then the series of a' values are stored",
        "            as a simple previous value differential",
        "         9: predictor  = x - Int ( (a + b + 1) / 2)",
        "        10: predictor  = x - Int ( (a + b + c + 1) / 3)",
        "        11: predictor  = x - Int ( (a + b + c + d + 1) / 4)",
        "",
        "(All in integer arithmetic)",
    };
    const std::string error[] = {"Enter integer value within given range"};
    // The answer lands in compression.predictor, so the next call starts from it.
    gs_ask(gui, true, 1, 11, true, "PREDICTOR ALGORITHM TO APPLY", 25, help, 1, error, compression.predictor, status);
    // As the header states, an escape here ends with a good status, and MEMORY is left untouched.
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (compression.predictor == 8) {
        const std::string h[] = {"Enter number of times pairs of pixels should be replace with rounded",
                                 "mean and differences"};
        gs_ask(gui, true, 1, 12, true, "NUMBER OF AVERAGING ITERATIONS", 2, h, 1, error, compression.iterations,
                status);
    }
    // A failure or an escape at the iterations question stops here, before anything is written.
    if (status != STATUS_GOOD) return;

    qto_cal_predictor(compression.predictor, compression.iterations, sizes.xmaxdat, sizes.ymaxdat, d.xstrelm, d.ystrelm,
                      d.xendelm, d.yendelm, d.data, memory.data, status);
    if (status != STATUS_GOOD) return;
    // Axis entries up to the region's end are copied, that is, the first XENDELM and YENDELM
    // entries.
    std::copy(d.xaxis, d.xaxis + d.xendelm, memory.xaxis);
    std::copy(d.yaxis, d.yaxis + d.yendelm, memory.yaxis);
    // The memory's region is set only after its values and axes have been written.
    memory.set_roi(d.roi());
}

void qto_entropy(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                 std::int32_t* histogram, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ENTROPY V0.4 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;

    // Histogram entry of value v: v + QTO_ENTROPY_LIMIT.
    std::fill(histogram, histogram + QTO_ENTROPY_HISTOGRAM, 0);
    // N counts every pixel of the region, including the too-large ones, and it is the divisor of
    // every probability and mean below.
    const std::int64_t n = std::int64_t{xendelm - xstrelm + 1} * (yendelm - ystrelm + 1);
    std::int64_t too_large = 0;
    const Array2<const float> d(data, xmaxdat, ymaxdat);
    for (int j = ystrelm; j <= yendelm; ++j)
        for (int i = xstrelm; i <= xendelm; ++i) {
            const float v = d(i, j);
            // The negated test also counts a NaN here. 65535.4 rounds to 65535 and is counted,
            // while 65535.5 would round to 65536 and is set apart.
            if (!(std::abs(v) < QTO_ENTROPY_LIMIT + 0.5f)) {
                ++too_large;
                continue;
            }
            // The index runs from 0 to 2 * 65535 = 131070, within the QTO_ENTROPY_HISTOGRAM
            // entries.
            ++histogram[nearest(v) + QTO_ENTROPY_LIMIT];
        }
    auto count = [histogram](int value) -> std::int64_t { return histogram[value + QTO_ENTROPY_LIMIT]; };

    // Only the central values -64 .. 64 are printed; the whole histogram is still used below.
    for (int value = -64; value <= 64; ++value)
        io_write_file(IO_UNIT_STDOUT, io_fmt("('Value ', i4, ' frequency = ', i6)", {value, count(value)}), status);
    const double nn = static_cast<double>(n);
    io_write("INFO: Number of pixel differences which are too large to enter", status);
    io_write(io_fmt("('      histogram = ', i4, ' probability = ', 1pe12.5)",
                    {too_large, static_cast<double>(too_large) / nn}),
             status);

    // Too-large pixels add to N but to none of these sums, so they lower each probability.
    double entropy = 0.0, sum = 0.0, sum_squares = 0.0;
    for (int value = -QTO_ENTROPY_LIMIT; value <= QTO_ENTROPY_LIMIT; ++value) {
        const std::int64_t c = count(value);
        if (c == 0) continue;
        const double p = static_cast<double>(c) / nn;
        // Empty bins are skipped above, which keeps log2(0) out of the sum.
        entropy -= p * std::log2(p);
        sum += static_cast<double>(c) * value;
        sum_squares += static_cast<double>(c) * value * value;
    }
    io_write(io_fmt("('INFO: Entropy of image (bits per pixel) = ', f12.5)", {entropy}), status);
    // An entropy of 0, as when every pixel has one value, divides to infinity.
    io_write(io_fmt("('      Theoretical maximum compression ratio = ', f12.5)", {16.0 / entropy}), status);
    io_write("NOTE: This assumes 16 bit integer data values", status);
    const double mean = sum / nn;
    // The variance uses N - 1 as its divisor and is clamped at 0 against rounding error. A region
    // of one pixel has a deviation of 0.
    const double deviation = n > 1 ? std::sqrt(std::max(0.0, (sum_squares - nn * mean * mean) / (nn - 1.0))) : 0.0;
    io_write(io_fmt("('INFO: Weighted mean value of frequency histogram = ', f14.7)", {mean}), status);
    io_write(io_fmt("('      Standard deviation of frequency histogram = ', f14.7)", {deviation}), status);

    // The Huffman table: index 0 the escape symbol, k the value k - 128.
    std::array<std::int64_t, 256> table{};
    std::int64_t inside = 0;
    // Index 1 is -127 and index 255 is 127.
    for (int value = -127; value <= 127; ++value) {
        table[value + 128] = count(value);
        inside += count(value);
    }
    // The escape counts everything outside -127 .. 127, including the too-large pixels.
    const std::int64_t escaped = n - inside;
    table[0] = escaped;
    io_write_file(IO_UNIT_STDOUT, io_fmt("('Number of escaped pixels = ', i10)", {escaped}), status);
    // huffman takes the table by value, so TABLE keeps the real counts for the bit count below.
    const std::array<std::string, 256> code = huffman(table, n);

    double bits = 0.0;
    for (int value = -127; value <= 127; ++value) {
        const std::string& c = code[value + 128];
        io_write(io_fmt("('Value ', i4, ' code length = ', i3, ' Code = ', a)", {value, static_cast<int>(c.size()), c}),
                 status);
        bits += static_cast<double>(table[value + 128]) * static_cast<double>(c.size());
    }
    io_write("INFO: Escape symbol: Code = " + code[0], status);
    // An escaped pixel costs the escape code plus 16 bits for its raw value.
    bits += static_cast<double>(escaped) * static_cast<double>(code[0].size() + 16);
    const double rate = bits / nn;
    io_write(io_fmt("('INFO: Huffman code bit rate (bits per pixel) = ', f12.5)", {rate}), status);
    io_write(io_fmt("('      Huffman code compression ratio = ', f12.5)", {16.0 / rate}), status);
    // Efficiency is entropy over the bit rate. For example, an entropy of 3 bits at a rate of 4
    // bits gives 75%.
    io_write(io_fmt("('      Huffman code efficiency = ', f6.2, '%')", {100.0 * entropy / rate}), status);
    io_write("NOTE: This assumes 16 bit integer data values", status);
}
