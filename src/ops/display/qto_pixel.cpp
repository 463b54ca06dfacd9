// Pixel arithmetic on the region of interest: constants (qto_cadd,
// qto_cdiv, qto_cmult), division by the memory (qto_divide), logarithm
// (qto_logarithm), powers (qto_power), normalisation (qto_normalise),
// thresholds (qto_threshold), selected pixels (qto_selectpixel), one pixel
// (qto_pixel_value), a linear 1-D factor (qto_1dinterpolate), scale and
// offset between data and memory (qto_offset) and variances from the data
// (qto_variances). Owns the block of their remembered answers.
#include "ops/display/qto_pixel_internal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <cmath>

namespace {

// The answers each operation offers again at its next call.
struct QtoArithState {
    float cadd = 1.0f;
    float cdiv = 1.0f;
    float cmult = 2.9f;
    float power = 2.0f;
    // The threshold limits start at the widest range the threshold questions accept, -QTO_NO_LIMIT
    // to QTO_NO_LIMIT.
    float threshold_min = -QTO_NO_LIMIT;
    float threshold_max = QTO_NO_LIMIT;
    // True picks a strict greater-than test in qto_selectpixel, false a strict less-than; a pixel
    // equal to the decision value is never selected.
    bool select_greater = true;
    float select_decision = 16382.5f;
    bool select_multiply = true;
    float select_operand = 0.0f;
    // One-based pixel indices, clamped to the current extent before they are offered again.
    int pixel_x = 1, pixel_y = 1;
    float interp_reference = 1.0f;
    float interp_scaling_point = 100.0f;
    float interp_factor = 1.02f;
    // Picks the branch of qto_offset; the unknown branch writes the scale it computes into
    // offset_scale, so the next known-scale run offers it.
    bool offset_known = true;
    float offset_scale = 2.9f;
    float offset_separation = 100.0f;
    float offset_first_lower = 100.0f;
    float offset_first_saturation = 840.0f;
    float offset_second_lower = 100.0f;
    float offset_second_saturation = 290.0f;
    float variance_saturation = 254.0f;
    float variance_fog = 80.0f;
};

// One block of answers shared by every operation of this file, kept between calls. Each field is
// offered as the default at its next question and overwritten by the answer given; only
// qto_arith_reset_for_tests puts the starting values back.
QtoArithState arith;

// One question with one help line and one error line.
void ask1(bool gui, bool range, float lo, float hi, std::string_view prompt, std::string_view help,
          std::string_view error, float& value, std::int32_t& status)
{
    // The value passed in is both the offered default and the answer received. With RANGE true the
    // answer must lie within LO..HI; otherwise LO and HI are ignored.
    const std::string h[] = {std::string(help)};
    const std::string e[] = {std::string(error)};
    gs_ask(gui, range, lo, hi, true, prompt, 1, h, 1, e, value, status);
}

// A yes/no question with its help lines and "Enter "YES" or "NO"".
void ask_yes(std::string_view prompt, int num_help, const std::string help[], bool& value,
             std::int32_t& status)
{
    // HELP must hold NUM_HELP lines. VALUE is in and out, like ask1.
    const std::string e[] = {"Enter \"YES\" or \"NO\""};
    gs_ask(false, false, false, true, true, prompt, num_help, help, 1, e, value, status);
}

// Multiplies the region of DATA by FACTOR and, with variances, the
// variances by its square.
void scale_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  float factor, bool variances_exist, float* data, float* variances,
                  std::int32_t& status)
{
    // The variance of k·x is k² times the variance of x, so variances take the square of the
    // factor. Example: factor 0.5 halves the data and multiplies the variances by 0.25.
    ma_rcmult(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, factor, data, status);
    if (variances_exist)
        ma_rcmult(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, factor * factor,
                  variances, status);
}

} // namespace

void qto_arith_reset_for_tests()
{
    // Only the remembered answers are reset; no data is touched.
    arith = QtoArithState{};
}

// ---- Constants ------------------------------------------------------------

void qto_cadd(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CADD V0.1 ";
    // A bad region returns before any question is asked, so the remembered answer is left alone.
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    ask1(false, false, 0.0f, 0.0f, "ADDITION CONSTANT",
         "Enter real value to add to active data region", "Enter real number", arith.cadd, status);
    // Adding zero would change nothing, so the region is not touched. The answer is remembered
    // either way.
    if (status != STATUS_GOOD || arith.cadd == 0.0f) return;
    ma_rcadd(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, arith.cadd, data, status);
}

// The constant is kept as typed, so that accepting the offered default
// divides by the same constant again.
void qto_cdiv(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              bool variances_exist, float* data, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CDIV V0.1 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    ask1(false, false, 0.0f, 0.0f, "DIVISION CONSTANT",
         "Enter real value to divide the active data region", "Enter real number", arith.cdiv,
         status);
    // One leaves the data as it is. A zero answer gives only the warning, and the zero stays
    // remembered as the next default. Otherwise the division is a multiplication by the
    // reciprocal; for example 4 gives factor 0.25, and variances are multiplied by 0.0625.
    if (status != STATUS_GOOD || arith.cdiv == 1.0f) return;
    if (arith.cdiv == 0.0f) return io_write("WARNING: Not possible to divide by zero", status);
    scale_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, 1.0f / arith.cdiv,
                 variances_exist, data, variances, status);
}

void qto_cmult(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               bool variances_exist, float* data, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CMULT V0.3 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    ask1(false, false, 0.0f, 0.0f, "MULTIPLICATION CONSTANT",
         "Enter real value to multiply the region of interest", "Enter real number", arith.cmult,
         status);
    // A factor of one is skipped, as in qto_cdiv; any other value, zero included, scales data and
    // variances.
    if (status != STATUS_GOOD || arith.cmult == 1.0f) return;
    scale_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, arith.cmult,
                 variances_exist, data, variances, status);
}

// ---- Division by the memory ------------------------------------------------

// The variance pass runs whatever the division returned; the division's
// zero-divisor status is handed back.
void qto_divide(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool variances_exist, const float* mdata, const float* mvariances, float* data,
                float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DIVIDE V0.1 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    // The memory arrays are read with the same declared sizes as the data. The division happens in
    // place, so Q below reads the quotient, not the original data. For that reason the variance
    // loop must follow the division.
    ma_rdivide(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, mdata, xmaxdat, ymaxdat, data,
               status);
    if (!variances_exist) return;
    Array2<const float> m(mdata, xmaxdat, ymaxdat);
    Array2<const float> mv(mvariances, xmaxdat, ymaxdat);
    Array2<const float> q(data, xmaxdat, ymaxdat);
    Array2<float> v(variances, xmaxdat, ymaxdat);
    for (int y = ystrelm; y <= yendelm; ++y)
        for (int x = xstrelm; x <= xendelm; ++x) {
            // Propagated variance of a quotient: (q²·var_m + var_d)/m². Example: d=6, m=2,
            // var_d=4, var_m=1 gives q=3 and (9·1+4)/4 = 3.25. A zero divisor gets
            // QTO_DIVIDE_BY_ZERO instead.
            if (m(x, y) == 0.0f)
                v(x, y) = QTO_DIVIDE_BY_ZERO;
            else
                v(x, y) = (q(x, y) * q(x, y) * mv(x, y) + v(x, y)) / (m(x, y) * m(x, y));
        }
}

// ---- Logarithm, power, normalisation, thresholds -------------------------------

void qto_logarithm(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, bool variances_exist, float* data, float* variances,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LOGARITHM V0.2 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    // The variances are divided by the square of the original value before ma_logarithm overwrites
    // the data. A zero value gets 38 instead of a division.
    if (variances_exist) {
        Array2<const float> d(data, xmaxdat, ymaxdat);
        Array2<float> v(variances, xmaxdat, ymaxdat);
        for (int y = ystrelm; y <= yendelm; ++y)
            for (int x = xstrelm; x <= xendelm; ++x) {
                const float value = d(x, y);
                if (value == 0.0f)
                    v(x, y) = 38.0f;
                else
                    v(x, y) = v(x, y) / (value * value);
            }
    }
    ma_logarithm(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, status);
    // Only error code 1004 is handled here; the prompt says a log of zero or of a negative value
    // was met. Any other failure leaves status bad. The status is reset so that the question can
    // be asked. The data are then clamped from below at the answer, using only the lower limit.
    // The variances are clamped into 0..|lower|.
    if (status != STATUS_GOOD && st_errorcode(status) == 1004) {
        st_def_system(status);
        float lower = -10.0f;
        ask1(gui, false, 0.0f, 0.0f, "LOWER THRESHOLD",
             "Log(0) or Log(-) has been encountered. Enter value for lower threshold",
             "Enter real value", lower, status);
        ma_threshold(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true, false, lower, 0.0f,
                     data, status);
        if (variances_exist)
            ma_threshold(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true, true, 0.0f,
                         std::fabs(lower), variances, status);
    }
    // This final factor is applied on both paths. Example: value 10 with variance 4 gives 4/100 =
    // 0.04, then 0.04·0.4343² ≈ 0.00754.
    if (variances_exist)
        ma_rcmult(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, 0.4343f * 0.4343f,
                  variances, status);
}

void qto_power(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
               int yendelm, bool /*variances_exist*/, float* data, const float* /*variances*/,
               std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_POWER V0.2 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    ask1(gui, false, 0.0f, 0.0f, "ENTER POWER",
         "Enter power by which data elements are to be exponented", "Enter real number",
         arith.power, status);
    // ma_power reports 0 when all went well. It reports 1 for a root of a negative value, and any
    // other non-zero value is reported as a division by zero. The messages go to a warning box
    // under the GUI and to two terminal lines otherwise.
    int result = 0;
    ma_power(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, arith.power, data, result,
             status);
    if (status != STATUS_GOOD || result == 0) return;
    if (gui) {
        const std::string box[2] = {
            result == 1 ? "ATTEMPT TO TAKE SQUARE ROOT ON ONE OR MORE" : "ATTEMPT TO DIVIDE BY ZERO.",
            result == 1 ? "NEGATIVE NUMBERS. VALUES SET TO 0.0" : "VALUES SET TO 1.7*10**38"};
        gs_fwarning(2, 2, box, status);
    } else if (result == 1) {
        io_write("WARNING: Attempt to take square root on one or more", status);
        io_write("         negative numbers. values set to 0.0", status);
    } else {
        io_write("WARNING: Attempt to divide by zero.", status);
        io_write("         Values set to 1.7e38", status);
    }
}

void qto_normalise(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   bool variances_exist, float* data, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_NORMALISE V0.2 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    float maximum = 0.0f;
    // The region maximum is brought to 1 by multiplying by its reciprocal. Example: a maximum of
    // 200 gives factor 0.005, and variances are multiplied by 2.5e-5.
    ma_rmax(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, maximum, status);
    if (status != STATUS_GOOD) return;
    // A maximum at or below 1.0e-19, which includes zero and negative maxima, is refused with the
    // warning below and the data are kept.
    if (maximum > 1.0e-19f)
        return scale_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, 1.0f / maximum,
                            variances_exist, data, variances, status);
    io_write("WARNING: The maximum value in the ROI is too small (<1.0e-19) or", status);
    io_write("         negative to be used for normalisation", status);
    io_write("         Maximum element value = " + io_fmt_e(maximum, 12, 5, 1), status);
}

void qto_threshold(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_THRESHOLD V0.2 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    ask1(gui, true, -QTO_NO_LIMIT, QTO_NO_LIMIT, "MINIMUM THRESHOLD VALUE",
         "Values below this value are set to this threshold value", "Enter real value",
         arith.threshold_min, status);
    if (status != STATUS_GOOD) return;
    // The second question only accepts values from the new minimum upward. A remembered maximum
    // below it is therefore raised so that the offered default is valid. Example: minimum 50 and
    // remembered maximum 20 give a default of 51.
    if (arith.threshold_max < arith.threshold_min) arith.threshold_max = arith.threshold_min + 1.0f;
    ask1(gui, true, arith.threshold_min, QTO_NO_LIMIT, "MAXIMUM THRESHOLD VALUE",
         "Values above this value are set to this threshold value",
         "Must be greater of equal to the lower threshold", arith.threshold_max, status);
    // Both limits are applied: values below the minimum become the minimum, and values above the
    // maximum become the maximum.
    ma_threshold(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, true, true,
                 arith.threshold_min, arith.threshold_max, data, status);
}

// ---- Selected pixels, one pixel ------------------------------------------------

void qto_selectpixel(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SELECTPIXEL V0.4 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    float overload = 0.0f;
    int retstat = 0;
    // RETSTAT is 0 when the key "#OVERLOAD_VALUE" was found; only then does the value read here
    // replace the remembered decision value.
    io_inq_rkeyvalue("#OVERLOAD_VALUE", overload, retstat, status);
    const std::string greater_help[] = {
        "\"YES\" if pixels are to be selected by a greater than comparison (exclusive),",
        "\"NO\" if pixels are to be selected by a lesser than comparison (exclusive)."};
    ask_yes("GREATER THAN COMPARISON", 2, greater_help, arith.select_greater, status);
    // When a greater-than test is chosen and the key exists, the overload value replaces the
    // remembered decision as the offered default.
    if (status == STATUS_GOOD && arith.select_greater && retstat == 0)
        arith.select_decision = overload;
    ask1(false, false, 0.0f, 0.0f, "DECISION PIXEL VALUE", "Input pixel value for comparison",
         "Enter real number", arith.select_decision, status);
    const std::string multiply_help[] = {
        "\"YES\" if the pixel values are to be multiplied by a constant, \"NO\" if a",
        "constant is to be added to the selected pixels."};
    ask_yes("MULTIPLICATION (\"NO\" = ADDITION)", 2, multiply_help, arith.select_multiply, status);
    ask1(false, false, 0.0f, 0.0f, "OPERAND VALUE", "Input value to multiply or add to pixel values",
         "Enter real number", arith.select_operand, status);
    // Status is checked only after all four questions, so if any question failed no pixel changes.
    if (status != STATUS_GOOD) return;
    const float decision = arith.select_decision;
    const float operand = arith.select_operand;
    Array2<float> d(data, xmaxdat, ymaxdat);
    for (int y = ystrelm; y <= yendelm; ++y)
        for (int x = xstrelm; x <= xendelm; ++x) {
            const float value = d(x, y);
            // Example: decision 100, greater-than, multiply by 0.5. Then 150 becomes 75, while 100
            // itself stays 100.
            const bool selected = arith.select_greater ? value > decision : value < decision;
            if (selected) d(x, y) = arith.select_multiply ? value * operand : value + operand;
        }
}

// An extent beyond the arrays is refused: the indices asked would reach
// outside them.
void qto_pixel_value(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, float* data,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_PIXEL_VALUE V0.1 ";
    if (qto_region_bad(xmaxdat, ymaxdat, 1, 1, xnumdat, ynumdat, pos, status)) return;
    const std::string error[] = {"Enter integer within given range"};
    const std::string xhelp[] = {"Enter the X (horizontal) direction indice of the pixel to set"};
    const std::string yhelp[] = {"Enter the Y (vertical) direction indice of the pixel to set"};
    // The clamp keeps the offered default inside 1..extent after the data shrank. Example: a
    // remembered 300 with an extent of 256 is offered as 256.
    arith.pixel_x = std::min(arith.pixel_x, xnumdat);
    arith.pixel_y = std::min(arith.pixel_y, ynumdat);
    gs_ask(false, true, 1, xnumdat, true, "X-INDICE OF PIXEL", 1, xhelp, 1, error, arith.pixel_x,
            status);
    gs_ask(false, true, 1, ynumdat, true, "Y-INDICE OF PIXEL", 1, yhelp, 1, error, arith.pixel_y,
            status);
    if (status != STATUS_GOOD) return;
    Array2<float> d(data, xmaxdat, ymaxdat);
    // The pixel's present value is offered as the default, so accepting it leaves the pixel as it
    // was.
    float value = d(arith.pixel_x, arith.pixel_y);
    ask1(false, false, 0.0f, 0.0f, "PIXEL VALUE TO SET", "Enter value for the pixel to set",
         "Enter real number", value, status);
    if (status == STATUS_GOOD) d(arith.pixel_x, arith.pixel_y) = value;
}

// ---- Linear factor along a row ---------------------------------------------------

void qto_1dinterpolate(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* xaxis, const float* /*yaxis*/, float* data,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_1DINTERPOLATE V0.2 ";
    if (qto_sizes_bad(xmaxdat, ymaxdat, pos, status)) return;
    // Only one-row data is handled. A region ending at row 2 or beyond is refused with error
    // ST_QTO + 17. This check comes after the size check but before the region check.
    if (yendelm >= 2) return st_error(status, ST_QTO + 17, pos);
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const std::string help[] = {
        "Enter the relative scaling to apply at the entered scaling coordinate.",
        "This is relative to 1.0 at the reference coordinate.e.g. If you want",
        "to increase values linearly between coordinates x=1 and x = 100, such",
        "that at x=100 the value is multiplied by 1.1, (and 1.0 at x=1, by a",
        "linearly proportional value inbetween) You should enter: 1, 100, 1.1",
        "to the three prompts."};
    const std::string error[] = {"Enter real number"};
    gs_ask(false, false, 0.0f, 0.0f, true, "REFERENCE X-COORDINATE", 6, help, 1, error,
            arith.interp_reference, status);
    gs_ask(false, false, 0.0f, 0.0f, true, "SCALING POINT X-COORDINATE", 6, help, 1, error,
            arith.interp_scaling_point, status);
    gs_ask(false, false, 0.0f, 0.0f, true, "RELATIVE SCALING VALUE AT SCALING COORDINATE", 6,
            help, 1, error, arith.interp_factor, status);
    if (status != STATUS_GOOD) return;
    // Equal coordinates give no span to scale along, so the data are left as they are and a
    // warning is written. The help's example answers are 1, 100 and 1.1.
    if (arith.interp_reference == arith.interp_scaling_point)
        return io_write("WARNING: The reference and scaling coordinates are equal: nothing changed",
                        status);
    // Only the X axis, the row's columns xstrelm..xendelm and the three answers reach the
    // correction.
    ma_1dintercorr(xmaxdat, xstrelm, xendelm, arith.interp_reference, arith.interp_scaling_point,
                   arith.interp_factor, xaxis, data, status);
}

// ---- Scale and offset between data and memory --------------------------------------

void qto_offset(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool /*variances_exist*/, const float* data, const float* /*variances*/,
                const float* mdata, const float* /*mvariances*/, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_OFFSET V0.5 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    const std::string known_help[] = {"\"YES\" if the scaling between the two images is known"};
    // The answer chooses the branch. With a known scale only the offset is computed; otherwise
    // both scale and offset are derived from two groups of pixels.
    ask_yes("SCALING KNOWN", 1, known_help, arith.offset_known, status);
    if (status != STATUS_GOOD) return;
    constexpr std::string_view number = "Enter real number";
    if (arith.offset_known)
        ask1(false, false, 0.0f, 0.0f, "SCALE FACTOR",
             "Enter scale factor (current data divided by memory)", number, arith.offset_scale,
             status);
    else
        ask1(false, false, 0.0f, 0.0f, "SEPARATION LIMIT VALUE",
             "Value below which lower mean is defined, above upper mean", number,
             arith.offset_separation, status);
    // Each lower limit is asked within 0..QTO_NO_LIMIT. Each saturation value may not lie below
    // its lower limit, which is why status is checked before it is asked.
    ask1(false, true, 0.0f, QTO_NO_LIMIT, "FIRST LOWER LIMIT",
         "Value below which values are not reliable for first image", number,
         arith.offset_first_lower, status);
    if (status != STATUS_GOOD) return;
    ask1(false, true, arith.offset_first_lower, QTO_NO_LIMIT, "FIRST SATURATION VALUE",
         "Value above which values are not reliable for first image", number,
         arith.offset_first_saturation, status);
    ask1(false, true, 0.0f, QTO_NO_LIMIT, "SECOND LOWER LIMIT",
         "Value below which values are not reliable for second image", number,
         arith.offset_second_lower, status);
    if (status != STATUS_GOOD) return;
    ask1(false, true, arith.offset_second_lower, QTO_NO_LIMIT, "SECOND SATURATION VALUE",
         "Value above which values are not reliable for second image", number,
         arith.offset_second_saturation, status);
    if (status != STATUS_GOOD) return;

    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<const float> m(mdata, xmaxdat, ymaxdat);
    float scale = arith.offset_scale;
    float offset = 0.0f;
    // Offset is the mean of data·scale − memory over pixels whose two values both lie in their
    // reliable ranges, bounds included. Example: scale 2, data 150 and memory 250 give 50. The sum
    // is kept in double.
    if (arith.offset_known) {
        double sum = 0.0;
        long count = 0;
        for (int y = ystrelm; y <= yendelm; ++y)
            for (int x = xstrelm; x <= xendelm; ++x) {
                const float dv = d(x, y), mv = m(x, y);
                if (dv >= arith.offset_first_lower && dv <= arith.offset_first_saturation &&
                    mv >= arith.offset_second_lower && mv <= arith.offset_second_saturation) {
                    sum += static_cast<double>(dv) * scale - mv;
                    ++count;
                }
            }
        // When no pixel lies in both ranges, only the warning is written; no scale or offset is
        // reported.
        if (count == 0) return io_write("WARNING: Range contains no values", status);
        offset = static_cast<float>(sum / static_cast<double>(count));
    } else {
        double lower_d = 0.0, lower_m = 0.0, upper_d = 0.0, upper_m = 0.0;
        long lower_n = 0, upper_n = 0;
        for (int y = ystrelm; y <= yendelm; ++y)
            for (int x = xstrelm; x <= xendelm; ++x) {
                const float dv = d(x, y), mv = m(x, y);
                // Pixels whose memory value is not below the second saturation are skipped, NaN
                // included. The rest are split by their data value: below the separation goes to
                // the lower group, at or above it to the upper group.
                if (!(mv < arith.offset_second_saturation)) continue;
                if (dv < arith.offset_separation) {
                    lower_d += dv, lower_m += mv, ++lower_n;
                } else {
                    upper_d += dv, upper_m += mv, ++upper_n;
                }
            }
        if (lower_n > 0) lower_d /= static_cast<double>(lower_n), lower_m /= static_cast<double>(lower_n);
        if (upper_n > 0) upper_d /= static_cast<double>(upper_n), upper_m /= static_cast<double>(upper_n);
        // Both groups need members and different memory means, or the scale below would divide by
        // zero.
        if (lower_n == 0 || upper_n == 0 || lower_m == upper_m)
            return io_write("WARNING: Not possible, try different separation value", status);
        // The model is data − o = s·(memory − o). Example: lower means d=100, m=40 and upper means
        // d=300, m=140 give s = 200/100 = 2. The offset is then (300 − 280)/(1 − 2) = −20.
        const double s = (lower_d - upper_d) / (lower_m - upper_m);
        // A scale of 1 leaves the offset undefined: data and memory differ
        // by a constant, not by a shared offset.
        if (s == 1.0)
            return io_write("WARNING: Scale factor is 1.0: the offset is not defined", status);
        scale = static_cast<float>(s);
        offset = static_cast<float>((upper_d - s * upper_m) / (1.0 - s));
        // The derived scale is remembered so that the known-scale branch offers it next time.
        arith.offset_scale = scale;
    }
    // Only the scale and offset are reported; neither the data nor the memory is changed.
    io_write("INFO: Scaling factor = " + io_fmt_g(scale, 14, 5), status);
    io_write("INFO: Offset = " + io_fmt_g(offset, 14, 5), status);
}

// ---- Variances from the data ------------------------------------------------------

// Only pixels above 0 contribute to the constant, so that a fog limit at or
// below 0 never divides by 0.
void qto_variances(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_VARIANCES V0.2 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    ask1(false, false, 0.0f, 0.0f, "MAXIMUM NON-SATURATED VALUE",
         "Enter maximum value of reliable range", "Enter real number", arith.variance_saturation,
         status);
    ask1(false, false, 0.0f, 0.0f, "LOWER \"POISSON\" LIMIT (FOG)",
         "Enter lower limit of reliable \"Poisson\" range", "Enter real number",
         arith.variance_fog, status);
    if (status != STATUS_GOOD) return;
    const float saturation = arith.variance_saturation;
    const float fog = arith.variance_fog;
    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<float> v(variances, xmaxdat, ymaxdat);
    // Sums the 3×3 block centred on (x, y), centre included. It is only called for interior points
    // of the region, so every neighbour lies inside the region.
    const auto block = [&](int x, int y) {
        float sum = 0.0f;
        for (int j = y - 1; j <= y + 1; ++j)
            for (int i = x - 1; i <= x + 1; ++i) sum += d(i, j);
        return sum;
    };

    float sum = 0.0f;
    int count = 0;
    // The constant uses only interior pixels strictly between fog and saturation. Each such pixel
    // compares its value with the mean of its eight neighbours. Example: value 100 with all
    // neighbours 90 gives block 820, mean 90 and a term of 10²/100 = 1. One such pixel alone gives
    // k = 0.8888888.
    for (int y = ystrelm + 1; y <= yendelm - 1; ++y)
        for (int x = xstrelm + 1; x <= xendelm - 1; ++x) {
            const float value = d(x, y);
            if (value > fog && value < saturation && value > 0.0f) {
                const float mean = (block(x, y) - value) * 0.125f;
                sum += (value - mean) * (value - mean) / value;
                ++count;
            }
        }
    // If no pixel qualifies, for instance in a region fewer than three pixels wide, the message is
    // written and the variances are left untouched.
    if (count == 0)
        return io_write_file(IO_UNIT_STDOUT, "Scaling constant can not be calculated ", status);
    const float k = sum / static_cast<float>(count) * 0.8888888f;
    io_write_file(IO_UNIT_STDOUT, "Scaling constant = " + io_fmt_g(k, 12, 5), status);

    // Below fog the variance is k·fog, and above saturation it is 1.0e20. Otherwise, the fog and
    // saturation values included, it is k times the local level passed in.
    const auto set = [&](int x, int y, float local) {
        const float value = d(x, y);
        if (value < fog)
            v(x, y) = k * fog;
        else if (value > saturation)
            v(x, y) = 1.0e20f;
        else
            v(x, y) = k * local;
    };
    // Interior pixels use the mean of their 3×3 block as the local level.
    for (int y = ystrelm + 1; y <= yendelm - 1; ++y)
        for (int x = xstrelm + 1; x <= xendelm - 1; ++x) set(x, y, block(x, y) / 9.0f);
    // The first and last rows, corners included, lack a full block and use the pixel's own value.
    // The column pass below then covers only the rows between them.
    for (int x = xstrelm; x <= xendelm; ++x) {
        set(x, ystrelm, d(x, ystrelm));
        set(x, yendelm, d(x, yendelm));
    }
    for (int y = ystrelm + 1; y <= yendelm - 1; ++y) {
        set(xstrelm, y, d(xstrelm, y));
        set(xendelm, y, d(xendelm, y));
    }
}
