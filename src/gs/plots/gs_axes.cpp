// Axes, ticks, grids and labels: the automatic large ticks (gs_cal_ticks),
// the axis frame and grid of the last drawn data window, linear axes with
// their numbers scaled by a power of ten, logarithmic axes with numbers at
// decades and at chosen intermediate values, power-of-ten texts, the title
// and the axis labels. Everything is drawn in the current data window;
// page sizes are divided by the kernel's scale of their direction.
#include "gs/gs.hpp"

#include "io/io.hpp"
#include "ma/ma_display.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Kernel scale factors of the x and y directions; page sizes in this file are divided by the scale
// of the direction they run in.
struct Scale {
    float x = 1.0f, y = 1.0f;
};

Scale scaling(std::int32_t& status)
{
    Scale s;
    tg_inq_scaling(s.x, s.y, status);
    // The negated test also catches NaN, so every later division by a scale is by a positive
    // number.
    if (!(s.x > 0.0f)) s.x = 1.0f;
    if (!(s.y > 0.0f)) s.y = 1.0f;
    return s;
}

// A line across the axis at VALUE along it, from A to B of the other coordinate.
void cross_line(int horizontal, float value, float a, float b, std::int32_t& status)
{
    // With horizontal equal to 1 the axis runs along x, so the crossing line is vertical at x =
    // VALUE from y = A to y = B; any other value gives a horizontal line at y = VALUE.
    float x[2], y[2];
    if (horizontal == 1) {
        x[0] = x[1] = value;
        y[0] = a;
        y[1] = b;
    } else {
        y[0] = y[1] = value;
        x[0] = a;
        x[1] = b;
    }
    tg_polyline(2, x, y, status);
}

// A line along the axis from A to B at POSITION of the other coordinate.
void along_line(int horizontal, float a, float b, float position, std::int32_t& status)
{
    // Flipping the flag turns a crossing line into one along the axis: for a horizontal axis this
    // draws y = POSITION from x = A to x = B.
    cross_line(horizontal == 1 ? 0 : 1, position, a, b, status);
}

// Enumeration settings of one axis; these defaults stay only where the inquiry leaves a field
// unset.
struct Enum {
    bool output = true;
    int font = 1, colour = 1;
    float height = 1.0f, width = 1.0f, spacing = 1.0f;
    int field = 5, fraction = 2;
    bool shorten = true, constant = true;
};

Enum enumeration(int horizontal, std::int32_t& status)
{
    Enum e;
    // horizontal equal to 1 reads the x-axis record; every other value reads the y-axis record.
    if (horizontal == 1)
        gs_inq_xaxisenum(e.output, e.font, e.colour, e.height, e.width, e.spacing, e.field, e.fraction, e.shorten,
                         e.constant, status);
    else
        gs_inq_yaxisenum(e.output, e.font, e.colour, e.height, e.width, e.spacing, e.field, e.fraction, e.shorten,
                         e.constant, status);
    return e;
}

// Line style, tick lengths in page units, and the count of small ticks between large ones for one
// axis direction.
struct AxisStyle {
    int type = 1;
    float width = 1.0f;
    int colour = 1;
    float large = 0.0f, small = 0.0f;
    int nsmall = 0;
};

AxisStyle axis_style(int horizontal, std::int32_t& status)
{
    AxisStyle a;
    if (horizontal == 1)
        gs_inq_haxesstyle(a.type, a.width, a.colour, a.large, a.small, a.nsmall, status);
    else
        gs_inq_vaxesstyle(a.type, a.width, a.colour, a.large, a.small, a.nsmall, status);
    return a;
}

// The gap of an axis's numbers in data units of the other coordinate.
float number_gap(int horizontal, std::int32_t& status)
{
    // Only the first two layout values are used here; the gap lies across the axis, so a
    // horizontal axis's gap is divided by the y scale and a vertical axis's gap by the x scale.
    float yn = 0, xn = 0, yl = 0, xl = 0, t = 0;
    gs_inq_graphlayout(yn, xn, yl, xl, t, status);
    const Scale s = scaling(status);
    return horizontal == 1 ? xn / s.y : yn / s.x;
}

// Decades of a logarithmic range: the first whole decade at or above LOW
// and the last at or below HIGH, with the given tolerance.
int first_decade(float low, float tolerance)
{
    // Works as a ceiling: truncation rounds toward zero, so adding the tolerance moves a
    // non-negative value up. For example, 0.3 gives 1 and 1.0 stays 1. A negative value already
    // truncates upward, so -1.5 gives -1.
    return low >= 0.0f ? static_cast<int>(low + tolerance) : static_cast<int>(low);
}
// Works as a floor, mirroring first_decade: 2.7 gives 2, and -0.5 becomes -1.4999, which truncates
// to -1.
int last_decade(float high, float tolerance)
{
    return high >= 0.0f ? static_cast<int>(high) : static_cast<int>(high - tolerance);
}

// The large-tick record of a direction, recomputed when automatic.
void large_ticks(bool x_direction, float min, float max, float& first, float& interval, int& number,
                 std::int32_t& status)
{
    // Manual records, and a bad status after the inquiry, return the stored values unchanged.
    // Automatic ones are recomputed and stored back, still marked automatic, so the grid and the
    // frame of the same window read the same ticks.
    bool automatic = true;
    if (x_direction)
        gs_inq_xlticks(automatic, first, interval, number, status);
    else
        gs_inq_ylticks(automatic, first, interval, number, status);
    if (!automatic || status != STATUS_GOOD) return;
    gs_cal_ticks(min, max, first, interval, number, status);
    if (x_direction)
        gs_set_xlticks(true, first, interval, number, status);
    else
        gs_set_ylticks(true, first, interval, number, status);
}

} // namespace

// ---- Ticks and linear axes ----------------------------------------------------------------

void gs_cal_ticks(float min, float max, float& first, float& interval, int& number, std::int32_t& status)
{
    // Chooses about ten intervals of 1, 2, 5 or 10 times the multiplier of the range.
    constexpr std::string_view pos = "Subroutine GS_CAL_TICKS V0.3 ";
    if (st_bad(status, pos)) return;
    // An empty or reversed range is rejected, and the outputs are left untouched.
    if (!(min < max)) return st_error(status, ST_GS + 13, pos);
    const double lo = min, hi = max;
    const double r = hi - lo;
    // s is one tenth of the range, and m is the multiplier ma_dmultiplier gives for it; f is s
    // measured in units of m.
    const double s = r / 10.0;
    const double m = ma_dmultiplier(s);
    const double f = s / m;
    // The 5% allowance on each threshold keeps values just over 1, 2 or 5 on the smaller step. For
    // example, if m is 1 and s is 3.7, then f is 3.7 and the factor is 5.
    const double factor = f <= 1.05 ? 1.0 : f <= 2.1 ? 2.0 : f <= 5.25 ? 5.0 : 10.0;
    const double step = factor * m;
    // Snaps to the nearest multiple of step, then moves up one step if that lies below min by more
    // than a ten-thousandth of the range. For example, min 1.2 with step 5 rounds to 0, which is
    // 1.2 too low, so the first tick becomes 5.
    double start = std::round(lo / step) * step;
    if (lo - start > r / 10000.0) start += step;
    first = static_cast<float>(start);
    interval = static_cast<float>(step);
    // Counts the ticks from start up to max inclusive; 1e-5 absorbs rounding when max lies on a
    // tick. For example, start 0, step 5 and max 35 give 7 + 1 = 8 ticks.
    number = static_cast<int>((hi - start) / step + 1.0e-5) + 1;
}

void gs_linticks(int horizontal, float min, float max, float position, float first, float interval, int number,
                 int nsmall, bool ticks_negative, bool ticks_positive, float large, float small,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_LINTICKS V0.3 ";
    if (st_bad(status, pos)) return;
    if (!(min < max)) return st_error(status, ST_GS + 13, pos);
    // nsmall is capped at 100 small ticks per interval.
    if (number < 0 || nsmall < 0 || nsmall > 100) return st_error(status, ST_GS + 17, pos);
    if (large < 0.0f || small < 0.0f) return st_error(status, ST_GS + 21, pos);
    // The axis line is drawn first, then large ticks, then small ticks, all in the current line
    // style.
    along_line(horizontal, min, max, position, status);
    // Each side gets the tick length only when its flag is set; with both flags false the ticks
    // have zero length.
    const float lneg = ticks_negative ? position - large : position;
    const float lpos = ticks_positive ? position + large : position;
    // Large ticks are not clipped to min and max, so the caller's first, interval and number must
    // lie inside the axis.
    for (int k = 0; k < number; ++k)
        cross_line(horizontal, first + static_cast<float>(k) * interval, lneg, lpos, status);
    if (nsmall <= 0) return;
    const float sneg = ticks_negative ? position - small : position;
    const float spos = ticks_positive ? position + small : position;
    // Running k from -1 to number also fills the partial intervals before the first and after the
    // last large tick. For example, with first 0, interval 5, nsmall 4 and min -2, the set -4 to
    // -1 contributes only -2 and -1.
    for (int k = -1; k <= number; ++k)
        for (int j = 1; j <= nsmall; ++j) {
            const float v = first + static_cast<float>(k) * interval +
                            static_cast<float>(j) * interval / static_cast<float>(nsmall + 1);
            if (v >= min && v <= max) cross_line(horizontal, v, sneg, spos, status);
        }
}

void gs_linaxis(int horizontal, float min, float max, float position, float first, float interval, int number,
                bool ticks_negative, bool ticks_positive, bool enumerate, bool numbers_negative,
                std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_LINAXIS V0.3 ";
    if (st_bad(status, pos)) return;
    if (!(min < max)) return st_error(status, ST_GS + 13, pos);
    if (number < 0) return st_error(status, ST_GS + 17, pos);
    // Takes line style and tick lengths from the axis's style record; the lengths are page sizes
    // across the axis, so they are divided by the scale of the other direction.
    const AxisStyle a = axis_style(horizontal, status);
    const Scale s = scaling(status);
    const float scale = horizontal == 1 ? s.y : s.x;
    gs_linestyle(a.type, a.width, a.colour, status);
    gs_linticks(horizontal, min, max, position, first, interval, number, a.nsmall, ticks_negative, ticks_positive,
                a.large / scale, a.small / scale, status);
    if (!enumerate) return;
    const float gap = number_gap(horizontal, status);
    // Numbers sit one layout gap beyond the axis on the side numbers_negative chooses, while the
    // ticks keep their own flags.
    const float line = numbers_negative ? position - gap : position + gap;
    gs_linaxenum(horizontal, first, interval, number, line, numbers_negative, status);
}

void gs_cal_enumfield(float value1, float value2, int fraction, int& decimals, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_CAL_ENUMFIELD V0.2 ")) return;
    // Finds the largest count of characters after the '.' over both values. Passing first and
    // interval gives every multiple of the step the same number of decimals; text without a point
    // counts 0.
    decimals = 0;
    for (float v : {value1, value2}) {
        bool ok = false;
        std::string text;
        // The wide field of 40 keeps the width from limiting the digits, so only the decimals
        // matter.
        io_vtoc(v, 40, fraction, false, true, false, ok, text, status);
        const std::string used(io_used(text));
        const std::size_t dot = used.find('.');
        const int count = dot == std::string::npos ? 0 : static_cast<int>(used.size() - dot - 1);
        decimals = std::max(decimals, count);
    }
}

void gs_cal_axisnumbers(bool x_record, float first, float interval, int number, GsAxisNumbers& numbers,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_CAL_AXISNUMBERS V0.1 ";
    if (st_bad(status, pos)) return;
    if (number < 0) return st_error(status, ST_GS + 17, pos);
    const Enum e = enumeration(x_record ? 1 : 0, status);
    // The record is reset, so texts from an earlier call never remain.
    numbers = GsAxisNumbers{};
    numbers.output = e.output;
    numbers.font = e.font;
    numbers.colour = e.colour;
    numbers.height = e.height;
    numbers.width = e.width;
    numbers.spacing = e.spacing;
    // a is the larger magnitude of the first and last tick. With number 0 the second term uses
    // first - interval, but scaled then stays false.
    const float a = std::max(std::fabs(first), std::fabs(first + static_cast<float>(number - 1) * interval));
    // Both ends at 0 need no power of ten.
    numbers.scaled = number > 0 && a > 0.0f && (a > 9999.9f || a < 0.1f);
    const double p = numbers.scaled ? ma_dmultiplier(a) : 1.0;
    // The exponent is the rounded log10 of the divisor, so the printed numbers times ten to that
    // power give the tick values.
    numbers.exponent = numbers.scaled ? std::round(static_cast<float>(std::log10(p))) : 0.0f;

    // There are three formats. Without shortening, every number gets the fixed fraction decimals.
    // Shortening without a constant width strips each number on its own. Shortening with a
    // constant width gives every number the decimals that the first value and the interval need.
    int decimals = e.fraction;
    bool keep_point = true, strip_zeros = false;
    if (e.shorten && !e.constant) {
        keep_point = false;
        strip_zeros = true;
    } else if (e.shorten) {
        gs_cal_enumfield(static_cast<float>(first / p), static_cast<float>(interval / p), e.fraction, decimals,
                         status);
        keep_point = false;
        strip_zeros = false;
    }
    // A bad status stops the loop, so texts can be fewer than number; each text still belongs to
    // the tick with the same index.
    for (int k = 0; k < number && status == STATUS_GOOD; ++k) {
        const float value = first + static_cast<float>(k) * interval;
        bool ok = false;
        std::string text;
        io_vtoc(static_cast<float>(value / p), e.field, decimals, keep_point, strip_zeros, false, ok, text, status);
        // A value that does not fit gets a field of asterisks, and a negative field gives an empty
        // text.
        if (!ok) text.assign(static_cast<std::size_t>(std::max(e.field, 0)), '*');
        numbers.texts.emplace_back(io_used(text));
    }
}

void gs_linaxenum(int horizontal, float first, float interval, int number, float position, bool numbers_negative,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_LINAXENUM V0.4 ";
    if (st_bad(status, pos)) return;
    if (number < 0) return st_error(status, ST_GS + 17, pos);
    const Enum e = enumeration(horizontal, status);
    if (!e.output) return;
    // Too small a factor is reported with io_write and the call returns, leaving status unchanged.
    if (e.height <= 0.001f) {
        io_write("ERROR: GS_LINAXENUM: scale_factor_char= " + io_fmt_f(e.height, 10, 3), status);
        return;
    }
    const Scale s = scaling(status);
    // The character factor is in sixtieths of the page and is divided by the y scale like every
    // height here.
    const float height = e.height / 60.0f / s.y;
    // The alignment codes depend on the axis direction and on the side the numbers are on, so the
    // text sits away from the axis line.
    const int halign = horizontal == 1 ? 2 : (numbers_negative ? 3 : 1);
    const int valign = horizontal == 1 ? (numbers_negative ? 1 : 4) : 6;
    gs_textstyle(e.font, e.colour, height, e.width, e.spacing, 2, halign, valign, 0.0f, 1.0f, status);

    GsAxisNumbers numbers;
    gs_cal_axisnumbers(horizontal == 1, first, interval, number, numbers, status);
    // Bounding the loop by the texts rather than by number keeps a short list, cut by a failed
    // status, from being indexed past its end.
    for (int k = 0; k < static_cast<int>(numbers.texts.size()) && status == STATUS_GOOD; ++k) {
        const std::string& text = numbers.texts[static_cast<std::size_t>(k)];
        // Empty texts are skipped, so their ticks get no number.
        if (text.empty()) continue;
        const float value = first + static_cast<float>(k) * interval;
        if (horizontal == 1)
            tg_text(value, position, text, status);
        else
            tg_text(position, value, text, status);
    }
    if (!numbers.scaled || status != STATUS_GOOD) return;
    float gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
    // The power of ten is placed in page coordinates next to the data window: beyond the right end
    // and below the bottom for an x axis, and left of the left edge and above the top for a y
    // axis. It is then converted back to world coordinates for tg_text.
    gs_inq_dgpp(gx1, gy1, gx2, gy2, status);
    const float px = horizontal == 1 ? gx2 + 0.01f : gx1 - 0.05f;
    const float py = horizontal == 1 ? gy1 - 0.05f : gy2 + 0.01f;
    const float wx = tg_pc2wc(true, px, status);
    const float wy = tg_pc2wc(false, py, status);
    // Style 1 with times set writes the factor as "*10E" followed by the exponent.
    gs_expont(wx, wy, 1, 1, 4, true, numbers.exponent, e.font, e.width, e.spacing, height, status);
}

std::string gs_expont_text(int style, bool times, float exponent, std::int32_t& status)
{
    bool ok = false;
    std::string text;
    // Style 1 spells out the exponent after "10E"; any other style writes the value of ten to that
    // power, which also suits non-integer exponents on logarithmic axes.
    if (style == 1) {
        io_vtoc(exponent, 5, 1, false, true, false, ok, text, status);
        return std::string(times ? "*10E" : "10E") + std::string(io_used(text));
    }
    io_vtoc(static_cast<float>(std::pow(10.0, static_cast<double>(exponent))), 8, 2, false, true, true, ok, text,
            status);
    return std::string(io_used(text));
}

void gs_expont(float x, float y, int style, int halign, int valign, bool times, float exponent, int /*font*/,
               float /*width*/, float /*spacing*/, float height, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_EXPONT V0.3 ";
    if (st_bad(status, pos)) return;
    // The negated range test also rejects NaN, and exponents beyond two digits are refused.
    if ((style != 1 && style != 2) || !(exponent >= -99.0f && exponent <= 99.0f))
        return st_error(status, ST_GS + 17, pos);
    if (!(height > 0.0f)) return st_error(status, ST_GS + 21, pos);
    // Only the height and the alignment are set here, so the font, width and spacing come from the
    // last gs_textstyle call.
    const std::string text = gs_expont_text(style, times, exponent, status);
    tg_textheight(height, status);
    tg_textalignment(halign, valign, status);
    tg_text(x, y, text, status);
}

// ---- Logarithmic axes ----------------------------------------------------------------------

void gs_alogticks(int horizontal, float logmin, float logmax, float position, bool ticks_negative,
                  bool ticks_positive, float large, float small, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_ALOGTICKS V0.3 ";
    if (st_bad(status, pos)) return;
    // Coordinates here are log10 of the data, so a whole number is a decade.
    if (!(logmin < logmax)) return st_error(status, ST_GS + 13, pos);
    if (large < 0.0f || small < 0.0f) return st_error(status, ST_GS + 21, pos);
    along_line(horizontal, logmin, logmax, position, status);
    const int d1 = first_decade(logmin, 0.9999f), d2 = last_decade(logmax, 0.9999f);
    const float lneg = ticks_negative ? position - large : position;
    const float lpos = ticks_positive ? position + large : position;
    // Large ticks go at each whole decade inside the range.
    for (int d = d1; d <= d2; ++d) cross_line(horizontal, static_cast<float>(d), lneg, lpos, status);
    // Small ticks are omitted once the axis spans 21 decades or more.
    if (d2 - d1 >= 21) return;
    const float sneg = ticks_negative ? position - small : position;
    const float spos = ticks_positive ? position + small : position;
    // Running from d1 - 1 to d2 + 1 covers the partial decades at both ends. For example, logmin
    // 0.5 keeps 4 to 9 times 10^0, since log10(4) is 0.602.
    for (int d = d1 - 1; d <= d2 + 1; ++d)
        for (int m = 2; m <= 9; ++m) {
            const float v = static_cast<float>(d) + static_cast<float>(std::log10(m));
            if (v >= logmin && v <= logmax) cross_line(horizontal, v, sneg, spos, status);
        }
}

void gs_alogaxis(int horizontal, int style, float logmin, float logmax, float position, bool ticks_negative,
                 bool ticks_positive, bool enumerate, bool numbers_negative, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_ALOGAXIS V0.3 ";
    if (st_bad(status, pos)) return;
    if (!(logmin < logmax)) return st_error(status, ST_GS + 13, pos);
    // Mirrors gs_linaxis: lengths from the style record are divided by the scale of the other
    // direction, and the numbers go one layout gap away.
    const AxisStyle a = axis_style(horizontal, status);
    const Scale s = scaling(status);
    const float scale = horizontal == 1 ? s.y : s.x;
    gs_linestyle(a.type, a.width, a.colour, status);
    gs_alogticks(horizontal, logmin, logmax, position, ticks_negative, ticks_positive, a.large / scale,
                 a.small / scale, status);
    if (!enumerate) return;
    const float gap = number_gap(horizontal, status);
    const float line = numbers_negative ? position - gap : position + gap;
    gs_alogaxenum(horizontal, style, logmin, logmax, line, numbers_negative, status);
}

void gs_alogaxenum(int horizontal, int style, float logmin, float logmax, float position, bool numbers_negative,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_ALOGAXENUM V0.3 ";
    if (st_bad(status, pos)) return;
    if (!(logmin < logmax)) return st_error(status, ST_GS + 21, pos);
    const Enum e = enumeration(horizontal, status);
    if (!e.output) return;
    const Scale s = scaling(status);
    const float height = e.height / 60.0f / s.y;
    const int halign = horizontal == 1 ? 2 : (numbers_negative ? 3 : 1);
    // Unlike linear y numbers, which use 6, vertical log numbers use alignment code 3.
    const int valign = horizontal == 1 ? (numbers_negative ? 1 : 4) : 3;
    gs_textstyle(e.font, e.colour, height, e.width, e.spacing, 2, halign, valign, 0.0f, 1.0f, status);
    // Passes the log value itself as the exponent, so style 2 prints ten to it, and intermediate
    // values print as m times a power of ten.
    auto write = [&](float value) {
        const float x = horizontal == 1 ? value : position;
        const float y = horizontal == 1 ? position : value;
        gs_expont(x, y, style, halign, valign, false, value, e.font, e.width, e.spacing, height, status);
    };
    const int d1 = first_decade(logmin, 0.9999f), d2 = last_decade(logmax, 0.9999f);
    for (int d = d1; d <= d2 && status == STATUS_GOOD; ++d) write(static_cast<float>(d));
    // Intermediate numbers are added only when the whole decades lie at most 2 apart. If the range
    // lies inside a single decade, d2 is below d1, no decades are written, and this test still
    // passes.
    if (d2 - d1 > 2) return;
    int count = 0;
    for (int d = d1 - 1; d <= d2 + 1; ++d)
        for (int m = 2; m <= 9; ++m) {
            const float v = static_cast<float>(d) + static_cast<float>(std::log10(m));
            if (v >= logmin && v <= logmax) ++count;
        }
    // n is the count of decades plus intermediate positions in range. For example, logmin 0 and
    // logmax 1 give 2 decades and 8 intermediates, so n is 10 and m is 2, 3, 4 or 6: the labels
    // are 1, 2, 3, 4, 6 and 10.
    const int n = d2 + count - d1 + 1;
    // The more positions the axis has, the fewer multipliers get a number; from 19 positions
    // upward only m = 3 is written.
    auto chosen = [n](int m) {
        if (n <= 5) return true;
        if (n <= 7) return m <= 8;
        if (n == 8) return m != 7 && m != 9;
        if (n <= 12) return m == 2 || m == 3 || m == 4 || m == 6;
        if (n <= 16) return m == 2 || m == 4 || m == 6;
        if (n <= 18) return m == 2 || m == 4;
        return m == 3;
    };
    for (int d = d1 - 1; d <= d2 + 1; ++d)
        for (int m = 2; m <= 9 && status == STATUS_GOOD; ++m) {
            const float v = static_cast<float>(d) + static_cast<float>(std::log10(m));
            if (v >= logmin && v <= logmax && chosen(m)) write(v);
        }
}

void gs_aloggrid(int horizontal, float x1, float y1, float x2, float y2, bool fine, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_ALOGGRID V0.2 ";
    if (st_bad(status, pos)) return;
    if (!(x1 < x2)) return st_error(status, ST_GS + 13, pos);
    if (!(y1 < y2)) return st_error(status, ST_GS + 14, pos);
    // For horizontal grid lines, low and high are the y range where the decades fall, and omin and
    // omax are the x span every line covers.
    const float low = horizontal == 1 ? y1 : x1, high = horizontal == 1 ? y2 : x2;
    const float omin = horizontal == 1 ? x1 : y1, omax = horizontal == 1 ? x2 : y2;
    // Horizontal lines lie at y values: drawn across x like the ticks of a y axis.
    const int across = horizontal == 1 ? 0 : 1;
    int type = 1, colour = 1;
    float width = 1.0f;
    if (horizontal == 1)
        gs_inq_hcoarsegrid(type, width, colour, status);
    else
        gs_inq_vcoarsegrid(type, width, colour, status);
    gs_linestyle(type, width, colour, status);
    // The tolerance is tighter than on the axes, so a bound within 1e-5 above a decade still
    // counts that decade.
    const int d1 = first_decade(low, 0.99999f), d2 = last_decade(high, 0.99999f);
    for (int d = d1; d <= d2; ++d) cross_line(across, static_cast<float>(d), omin, omax, status);
    // Fine lines need the fine flag and fewer than 21 decades, matching the small-tick rule of
    // gs_alogticks.
    if (!fine || d2 - d1 >= 21) return;
    if (horizontal == 1)
        gs_inq_hfinegrid(type, width, colour, status);
    else
        gs_inq_vfinegrid(type, width, colour, status);
    gs_linestyle(type, width, colour, status);
    // Fine lines use the fine grid style and are clipped to low and high, including the partial
    // decades at both ends.
    for (int d = d1 - 1; d <= d2 + 1; ++d)
        for (int m = 2; m <= 9; ++m) {
            const float v = static_cast<float>(d) + static_cast<float>(std::log10(m));
            if (v >= low && v <= high) cross_line(across, v, omin, omax, status);
        }
}

// ---- Grids ---------------------------------------------------------------------------------

void gs_lingrid(int horizontal, float min, float max, float first, float interval, int number, int nsmall,
                float other_min, float other_max, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_LINGRID V0.2 ";
    if (st_bad(status, pos)) return;
    if (number < 0) return st_error(status, ST_GS + 17, pos);
    // Horizontal grid lines lie at y values, so they are drawn across x like the ticks of a y
    // axis.
    const int across = horizontal == 1 ? 0 : 1;
    int type = 1, colour = 1;
    float width = 1.0f;
    if (horizontal == 1)
        gs_inq_hcoarsegrid(type, width, colour, status);
    else
        gs_inq_vcoarsegrid(type, width, colour, status);
    gs_linestyle(type, width, colour, status);
    // Coarse lines are not clipped, and unlike the other drawing routines min and max are not
    // checked; the caller's tick record must lie inside the window.
    for (int k = 0; k < number; ++k)
        cross_line(across, first + static_cast<float>(k) * interval, other_min, other_max, status);
    if (nsmall <= 0) return;
    if (horizontal == 1)
        gs_inq_hfinegrid(type, width, colour, status);
    else
        gs_inq_vfinegrid(type, width, colour, status);
    gs_linestyle(type, width, colour, status);
    // Fine lines follow the small-tick positions of gs_linticks and are clipped to min and max.
    for (int k = -1; k <= number; ++k)
        for (int j = 1; j <= nsmall; ++j) {
            const float v = first + static_cast<float>(k) * interval +
                            static_cast<float>(j) * interval / static_cast<float>(nsmall + 1);
            if (v >= min && v <= max) cross_line(across, v, other_min, other_max, status);
        }
}

void gs_grid(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_GRID V0.3 ")) return;
    bool hc = false, vc = false, hf = false, vf = false;
    // The four flags enable horizontal and vertical lines, coarse and fine; the data window comes
    // from gs_inq_dddr.
    gs_inq_grid(hc, vc, hf, vf, status);
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_dddr(x1, y1, x2, y2, status);
    bool xlin = true, ylin = true;
    gs_inq_axesloglin(xlin, ylin, status);
    if (hc) {
        if (ylin) {
            // Horizontal lines sit at y ticks, so the vertical axis's small-tick count sets how
            // many fine lines lie between them, and the y record supplies the large ticks.
            const int nsmall = hf ? axis_style(0, status).nsmall : 0;
            float first = 0, interval = 1;
            int number = 0;
            large_ticks(false, y1, y2, first, interval, number, status);
            gs_lingrid(1, y1, y2, first, interval, number, nsmall, x1, x2, status);
        } else {
            gs_aloggrid(1, x1, y1, x2, y2, hf, status);
        }
    }
    if (vc) {
        if (xlin) {
            // Vertical lines use the x record and the horizontal axis style.
            const int nsmall = vf ? axis_style(1, status).nsmall : 0;
            float first = 0, interval = 1;
            int number = 0;
            large_ticks(true, x1, x2, first, interval, number, status);
            gs_lingrid(0, x1, x2, first, interval, number, nsmall, y1, y2, status);
        } else {
            gs_aloggrid(0, x1, y1, x2, y2, vf, status);
        }
    }
}

// ---- The frame -------------------------------------------------------------------------------

void gs_axisframe(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_AXISFRAME V0.4 ")) return;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_dddr(x1, y1, x2, y2, status);
    bool xlin = true, ylin = true;
    gs_inq_axesloglin(xlin, ylin, status);
    int xstyle = 0, ystyle = 0;
    gs_inq_axesstyle(xstyle, ystyle, status);
    bool xin = false, xout = true, yin = false, yout = true;
    gs_inq_framestyle(xin, xout, yin, yout, status);
    // A failed inquiry stops the routine before anything is drawn with default window or style
    // values.
    if (status != STATUS_GOOD) return;

    // Bottom and top.
    const bool top = xstyle == 0 || xstyle == 2;
    if (xlin) {
        float first = 0, interval = 1;
        int number = 0;
        large_ticks(true, x1, x2, first, interval, number, status);
        // The bottom axis turns "out" ticks to the negative side and puts its numbers below; the
        // top axis swaps the tick flags so "out" still points away from the window, and puts its
        // numbers above.
        gs_linaxis(1, x1, x2, y1, first, interval, number, xout, xin, true, true, status);
        if (top) gs_linaxis(1, x1, x2, y2, first, interval, number, xin, xout, xstyle == 0, false, status);
    } else {
        // Logarithmic frame axes always use style 2, so the numbers show as plain values.
        gs_alogaxis(1, 2, x1, x2, y1, xout, xin, true, true, status);
        if (top) gs_alogaxis(1, 2, x1, x2, y2, xin, xout, xstyle == 0, false, status);
    }
    // Left and right.
    const bool right = ystyle == 0 || ystyle == 2;
    if (ylin) {
        float first = 0, interval = 1;
        int number = 0;
        // The y axes follow the same pattern: numbers left of x1, and the right axis with swapped
        // tick sides.
        large_ticks(false, y1, y2, first, interval, number, status);
        gs_linaxis(0, y1, y2, x1, first, interval, number, yout, yin, true, true, status);
        if (right) gs_linaxis(0, y1, y2, x2, first, interval, number, yin, yout, ystyle == 0, false, status);
    } else {
        gs_alogaxis(0, 2, y1, y2, x1, yout, yin, true, true, status);
        if (right) gs_alogaxis(0, 2, y1, y2, x2, yin, yout, ystyle == 0, false, status);
    }
}

// ---- Title and labels ------------------------------------------------------------------------

void gs_title(std::string_view title, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_TITLE V0.3 ")) return;
    bool on = true;
    int font = 1, colour = 1;
    float height = 1, width = 1, spacing = 1;
    gs_inq_titlestyle(on, font, colour, height, width, spacing, status);
    // A disabled style, an empty title or a failed inquiry draws nothing and reports no error.
    if (!on || slen(title) == 0 || status != STATUS_GOOD) return;
    // A non-positive height is reported with io_write, and status is left unchanged.
    if (height <= 0.0f) {
        io_write("ERROR: GS_TITLE: char_height = " + io_fmt_f(height, 10, 3), status);
        return;
    }
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_dddr(x1, y1, x2, y2, status);
    float yn = 0, xn = 0, yl = 0, xl = 0, tg = 0;
    gs_inq_graphlayout(yn, xn, yl, xl, tg, status);
    const Scale s = scaling(status);
    // The title factor is in fiftieths of the page, unlike the sixtieths used by the labels and
    // numbers.
    gs_textstyle(font, colour, height * 0.02f / s.y, width, spacing, 2, 2, 4, 0.0f, 1.0f, status);
    // The title is centred over the window, one layout gap above y2.
    tg_text((x1 + x2) / 2.0f, y2 + tg / s.y, io_used(title), status);
}

void gs_xlabel(std::string_view label, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_XLABEL V0.3 ")) return;
    bool on = true;
    int font = 1, colour = 1;
    float height = 1, width = 1, spacing = 1;
    gs_inq_xlabelstyle(on, font, colour, height, width, spacing, status);
    if (!on || slen(label) == 0 || status != STATUS_GOOD) return;
    if (height <= 0.0f) {
        io_write("ERROR: GS_XLABEL: char_height = " + io_fmt_f(height, 10, 3), status);
        return;
    }
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_dddr(x1, y1, x2, y2, status);
    float yn = 0, xn = 0, yl = 0, xl = 0, tg = 0;
    gs_inq_graphlayout(yn, xn, yl, xl, tg, status);
    const Scale s = scaling(status);
    gs_textstyle(font, colour, height / 60.0f / s.y, width, spacing, 2, 2, 4, 0.0f, 1.0f, status);
    // The x label is centred under the window, one layout gap below y1, with the gap divided by
    // the y scale because it is vertical.
    tg_text((x1 + x2) / 2.0f, y1 - xl / s.y, io_used(label), status);
}

void gs_ylabel(std::string_view label, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_YLABEL V0.3 ")) return;
    bool on = true;
    int font = 1, colour = 1;
    float height = 1, width = 1, spacing = 1;
    gs_inq_ylabelstyle(on, font, colour, height, width, spacing, status);
    if (!on || slen(label) == 0 || status != STATUS_GOOD) return;
    if (height <= 0.0f) {
        io_write("ERROR: GS_YLABEL: char_height = " + io_fmt_f(height, 10, 3), status);
        return;
    }
    int orientation = 1;
    gs_inq_ylabelorientation(orientation, status);
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_dddr(x1, y1, x2, y2, status);
    float yn = 0, xn = 0, yl = 0, xl = 0, tg = 0;
    gs_inq_graphlayout(yn, xn, yl, xl, tg, status);
    const Scale s = scaling(status);
    const float h = height / 60.0f / s.y;
    // The label sits one layout gap left of x1, divided by the x scale, and halfway up the window.
    const float x = x1 - yl / s.x, y = (y1 + y2) / 2.0f;
    // Any orientation other than 1 is drawn horizontally.
    if (orientation == 1)
        gs_textstyle(font, colour, h, width, spacing, 2, 2, 4, -1.0f, 0.0f, status);
    else
        gs_textstyle(font, colour, h, width, spacing, 2, 3, 3, 0.0f, 1.0f, status);
    tg_text(x, y, io_used(label), status);
    // Resets the text style afterwards, so later text does not inherit the orientation-1
    // direction.
    gs_textstyle(font, colour, h, width, spacing, 2, 3, 3, 0.0f, 1.0f, status);
}
