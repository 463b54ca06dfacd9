// Intensity corrections of integrating detectors: imaging-plate decay,
// table linearisation, film linearisation and the imaging-plate scanner's
// logarithmic values. The answers of each stay as the next defaults.
#include "ops/corrections/qto_intensity.hpp"
#include "ops/corrections/qto_corrections.hpp"

#include "fio/formats/fio_textin.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Decay model and scanner timing used by qto_decay and mean_fraction, with all times in seconds;
// full_control decides whether the constants and scanner times are asked for or only the scan
// resolution.
struct DecayState {
    bool full_control = false;
    float fract_1 = 0.134264f; // proportion of the fast component
    float t_fast = 179.411f;   // seconds
    float t_slow = 6631.4f;    // seconds
    // Added to the delay of every line, and still applied from the stored value when full control
    // is off.
    float startup_time = 36.0f;
    float scan_time = 120.0f;
    // Divides scan_time to give the time per line under full control; the prompt keeps it between
    // 1 and 50000, so the division never sees zero.
    int num_scanned = 1482;
    // With full control off this picks the time per line: 0.1 s when true, 0.2429 s when false.
    bool coarse_scan = true; // 176-micron read-out
    // Zero or less makes mean_fraction use the instantaneous form instead of averaging over the
    // exposure.
    float exposure = 10.0f;
    float elapse_time = 60.0f;
};

// Film parameters for qto_linearise; granularity, fog, saturation, power and area are only asked
// for when variances are written.
struct FilmState {
    // Data value at optical density one; dividing by it converts data to optical density, and its
    // prompt keeps it at 0.001 or above.
    float value_od1 = 128.0f;
    float selwyn_granularity = 3.7f;
    float film_fog_od = 0.16f;
    float saturation = 254.0f;
    float power = 0.6f;
    float area = 2500.0f; // square microns
    float correction_constant = 0.07f;
};

// Sensitivity, latitude and bit count for the logarithmic read-out, plus the look-up table that
// qto_fuji builds from them.
struct FujiState {
    int sensitivity = 10000;
    float latitude = 5.0f;
    int num_bits = 16;
    // 65536 is 2^16, the most entries the bit-count prompt (8 to 16) allows, so the table is never
    // indexed past its end.
    std::vector<float> linear = std::vector<float>(65536, 0.0f);
};

// Single instances shared by every call of these routines; qto_intensity_reset_for_tests restores
// their initial values.
DecayState decay_state;
FilmState film_state;
FujiState fuji_state;

// The common entry checks; false with the status set when one fails.
bool region_ok(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, std::int32_t& status,
               std::string_view pos)
{
    // The tests run in order and only the first failure is recorded; a valid region lies within
    // 1..xmaxdat by 1..ymaxdat with each start no greater than its end.
    if (xmaxdat < 1) {
        st_error(status, ST_QTO + 1, pos);
    } else if (ymaxdat < 1) {
        st_error(status, ST_QTO + 2, pos);
    } else if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) {
        st_error(status, ST_QTO + 5, pos);
    } else if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) {
        st_error(status, ST_QTO + 6, pos);
    }
    // Also false when status was already bad on entry, though every caller tests that first with
    // st_bad.
    return status == STATUS_GOOD;
}

// Converts 1-based pixel coordinates to an offset in an array whose x index varies fastest; e.g.
// xmaxdat 100, x 3, y 2 gives 2 + 100 = 102.
std::size_t at(int xmaxdat, int x, int y)
{
    return static_cast<std::size_t>(x - 1) + static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xmaxdat);
}

void write_lines(std::initializer_list<std::string_view> lines, std::int32_t& status)
{
    for (std::string_view line : lines) io_write(line, status);
}

// One component's share of the signal left, integrated over the exposure
// (T (e^(-t_end / T) - e^(-t_start / T))); a time constant of zero leaves
// nothing.
double component(double t_const, double t_end, double t_start)
{
    // Negative constants take the same path, so no zero or negative divisor reaches the
    // exponentials.
    if (t_const <= 0.0) return 0.0;
    // Since t_start exceeds t_end, the first exponential is the larger and the result is positive
    // for a positive constant; it equals the integral of e^(-t/T) from t_end to t_start.
    return t_const * (std::exp(-t_end / t_const) - std::exp(-t_start / t_const));
}

// Mean fraction of the signal left over an exposure that ended T_END
// seconds before the read-out of the line; for an instantaneous exposure
// the fraction left at T_END.
double mean_fraction(const DecayState& s, double t_end)
{
    // p weights the fast component and 1 - p the slow one, so the fraction is 1 at t = 0.
    const double p = s.fract_1;
    // With no exposure length the average collapses to the fraction at one instant, which also
    // avoids dividing by zero below.
    if (s.exposure <= 0.0f) {
        const double fast = s.t_fast > 0.0f ? std::exp(-t_end / s.t_fast) : 0.0;
        const double slow = s.t_slow > 0.0f ? std::exp(-t_end / s.t_slow) : 0.0;
        return p * fast + (1.0 - p) * slow;
    }
    // The exposure began exposure seconds before it ended, so its start lies further from the
    // read-out; e.g. t_end 96 s with a 10 s exposure gives t_start 106 s.
    const double t_start = t_end + s.exposure;
    // Dividing the integrals by the exposure length turns them into the mean fraction over the
    // exposure.
    return (p * component(s.t_fast, t_end, t_start) + (1.0 - p) * component(s.t_slow, t_end, t_start)) / s.exposure;
}

} // namespace

void qto_intensity_reset_for_tests()
{
    // Discards every answer remembered from earlier calls, including the look-up table.
    decay_state = DecayState{};
    film_state = FilmState{};
    fuji_state = FujiState{};
}

// Scales each row of the region so that its decay matches that of the region's top row, after
// prompting for the decay model and timing.
void qto_decay(int xmaxdat, int ymaxdat, int ynumdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               bool variances_exist, float* data, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DECAY V0.3 ";
    // Returns at once on a bad status; the region is checked before any prompt is shown.
    if (st_bad(status, pos)) return;
    if (!region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, pos)) return;
    DecayState& s = decay_state;

    const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
    const std::string control_help[] = {"The default decay constants and scanner times are those measured for one",
                                        "type of imaging plate read by one type of scanner, at one temperature.",
                                        "Other plates, scanners or temperatures decay differently.",
                                        "Enter \"YES\" to define other decay constants or scanner times:",
                                        "the proportion of the fast decay, the time constants of the fast and",
                                        "slow decay, the start-up time of the scanner, the time to scan the",
                                        "image and the number of lines scanned in that time.",
                                        "Enter \"NO\" to use the stored values."};
    // The answer is stored in s.full_control and decides which set of prompts follows.
    io_inpl(false, false, true, true, "FULL USER CONTROL", 8, control_help, 1, yes_no, s.full_control, status);

    double line_time = 0.0;
    if (status == STATUS_GOOD && s.full_control) {
        write_lines({"", "The decay is approximated by the sum of two exponential decays. The",
                     "fraction of remaining signal t seconds after exposure F_t is defined by:", "",
                     "   F_t = P_fast * Exp(-t/T_fast)+ (1.0 - P_fast) * Exp(-t/T_slow)", "",
                     "where: P_fast is the proportion of the fast decay component",
                     "       T_fast is the time constant of the fast decay (in seconds)",
                     "       T_slow is the time constant of the slow decay (in seconds)", ""},
                    status);
        const std::string error[] = {"Must be a valid real number within the given range"};
        const std::string p_help[] = {"Enter proportion that the fast decay makes to the intensity decay (P_fast)"};
        io_inpr(true, 0.0f, 1.0f, true, "PROPORTION FAST DECAY", 1, p_help, 1, error, s.fract_1, status);
        const std::string fast_help[] = {"Enter time constant (in seconds) of the fast decay process (T_fast)"};
        io_inpr(true, 0.0f, 1.0e10f, true, "TIME CONSTANT OF FAST DECAY (SECONDS)", 1, fast_help, 1, error, s.t_fast,
                status);
        const std::string slow_help[] = {"Enter time constant (in seconds) of the slow decay process (T_slow)"};
        io_inpr(true, 0.0f, 1.0e10f, true, "TIME CONSTANT OF SLOW DECAY (SECONDS)", 1, slow_help, 1, error, s.t_slow,
                status);
        if (status == STATUS_GOOD)
            write_lines({"", "The program calculates for each line in the image the average decay that",
                         "the line has suffered during the exposure and the wait before it is read.",
                         "For this it needs the length of the exposure, the time from the end of the",
                         "exposure to the request for the scan, the start-up time of the scanner",
                         "(from the request to the scan of the first line) and the time taken to",
                         "scan one line, which is the time to scan the image divided by the number",
                         "of lines scanned in that time. The image is taken to be read from the top:",
                         "the last line of the image is the first one scanned. Each line is",
                         "corrected to the decay of the top line of the region of interest, which",
                         "is left unchanged.", ""},
                        status);
        const std::string time_error[] = {"Must be valid real number within given range"};
        const std::string startup_help[] = {"Enter the number of seconds between the user request for the scan and",
                                            "the actual start of scanning the first line in the image"};
        io_inpr(true, 0.0f, 1000.0f, true, "START-UP TIME (SECONDS)", 2, startup_help, 1, time_error, s.startup_time,
                status);
        const std::string scan_help[] = {"Enter the number of seconds it takes to scan the image"};
        io_inpr(true, 0.0f, 3600.0f, true, "IMAGE SCAN TIME (SECONDS)", 1, scan_help, 1, time_error, s.scan_time,
                status);
        const std::string lines_help[] = {"Enter the number of lines scanned in the time entered above"};
        const std::string lines_error[] = {"Must be valid integer number within given range"};
        io_inpi(true, 1, 50000, true, "NUMBER OF SCANNED LINES", 1, lines_help, 1, lines_error, s.num_scanned, status);
        // Example: 120 s for 1482 lines gives about 0.081 s per line.
        line_time = static_cast<double>(s.scan_time) / s.num_scanned;
    } else if (status == STATUS_GOOD) {
        const std::string help[] = {"Enter scan resolution mode: \"YES\" for 176 micron, \"NO\" for 88 micron"};
        io_inpl(false, false, true, true, "176 MICRON SCAN (\"NO\" FOR 88 MICRON)", 1, help, 1, yes_no, s.coarse_scan,
                status);
        // Without full control, fixed times per line replace scan_time and num_scanned, while the
        // stored decay constants and start-up time still apply.
        line_time = s.coarse_scan ? 0.1 : 0.2429;
    }

    const std::string real_error[] = {"Must be valid real number"};
    const std::string exposure_help[] = {"Enter the length of the exposure in seconds"};
    io_inpr(true, 0.0f, 1.0e10f, true, "EXPOSURE LENGTH (SECONDS)", 1, exposure_help, 1, real_error, s.exposure,
            status);
    const std::string elapse_help[] = {"Enter the time in seconds between the end of the exposure and the time",
                                       "at which the scan of the image was requested. The start-up time of the",
                                       "scanner is added to this, and the time to scan the lines before each", "line."};
    io_inpr(true, 0.0f, 1.0e10f, true, "ELAPSE TIME (FROM END OF EXPOSURE TO SCAN, SECONDS)", 4, elapse_help, 1,
            real_error, s.elapse_time, status);
    // A failure in any prompt leaves the data unchanged.
    if (status != STATUS_GOOD) return;

    // The factors first: decay constants that leave no signal in a row
    // would turn the data into infinities or not-a-numbers.
    auto fraction = [&](int row) {
        // The last image line (row ynumdat) is scanned first, so each row also waits for the
        // ynumdat - row lines after it; e.g. defaults with the coarse scan put row ynumdat - 10 at
        // 60 + 36 + 10 * 0.1 = 97 s.
        const double t_end = s.elapse_time + s.startup_time + static_cast<double>(ynumdat - row) * line_time;
        return mean_fraction(s, t_end);
    };
    // The region's top row is the reference; its factor stays at 1.0 because both loops stop
    // before yendelm.
    const double reference = fraction(yendelm);
    // One factor per row from ystrelm to yendelm; a one-row region holds only the 1.0 entry and
    // its data are left as they are.
    std::vector<double> factors(static_cast<std::size_t>(yendelm - ystrelm + 1), 1.0);
    for (int row = ystrelm; row < yendelm; ++row) {
        const double a = fraction(row);
        // Rows read later keep less signal, so reference / a scales them up to the top row's
        // level; e.g. fractions of 0.5 for the reference and 0.4 for a row give 1.25.
        const double factor = reference / a;
        // The negated comparisons also catch not-a-number fractions; checking every row before the
        // write pass means the data are either all corrected or not touched.
        if (!(a > 0.0) || !(reference > 0.0) || !std::isfinite(factor)) {
            write_lines({"WARNING: The decay constants leave no signal to correct in the region:",
                         "         the data have not been changed"},
                        status);
            return;
        }
        factors[static_cast<std::size_t>(row - ystrelm)] = factor;
    }

    for (int row = ystrelm; row < yendelm; ++row) {
        const double factor = factors[static_cast<std::size_t>(row - ystrelm)];
        for (int x = xstrelm; x <= xendelm; ++x) {
            const std::size_t i = at(xmaxdat, x, row);
            // A constant multiple scales the variance by the square of that multiple.
            data[i] = static_cast<float>(data[i] * factor);
            if (variances_exist && variances != nullptr)
                variances[i] = static_cast<float>(variances[i] * factor * factor);
        }
    }
    // factors.front() belongs to the bottom row, which waits longest; with p between 0 and 1 and
    // positive constants the fraction falls with delay, so this factor is the largest.
    io_write("INFO: Maximum correction factor = " + io_fmt_f(factors.front(), 9, 5), status);
}

// Maps every pixel of the region through the fitted ratio of linear to raw intensity, continuing
// beyond the fitted range with straight lines of slope one.
void qto_clinearise_apply(const QtoSizes& sizes, const QtoRegion& region, const QtoChebyshevSeries& series, float* data,
                          std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CLINEARISE V0.2 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = region.xstrelm, ystrelm = region.ystrelm, xendelm = region.xendelm, yendelm = region.yendelm;
    const float l_lo = series.xmin, l_hi = series.xmax;
    const int maxcoefs = series.maxcoefs, order = series.order;
    const float* coeffs = series.coefficients;
    if (!region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, pos)) return;
    // Evaluates the series at one log10 value, giving the linear/raw ratio there; status is
    // updated by the evaluation.
    auto ratio = [&](float l) {
        float value = 0.0f;
        ma_cal_polynomial(false, l_lo, l_hi, maxcoefs, order, coeffs, 1, 1, &l, &value, status);
        return value;
    };
    // The raw intensities at the ends of the fitted range and their linearised values anchor the
    // extrapolation on each side.
    const float raw_lo = std::pow(10.0f, l_lo);
    const float raw_hi = std::pow(10.0f, l_hi);
    const float lin_lo = ratio(l_lo) * raw_lo;
    const float lin_hi = ratio(l_hi) * raw_hi;
    // A failure in either end-point evaluation stops the routine before any pixel is changed.
    if (status != STATUS_GOOD) return;
    for (int y = ystrelm; y <= yendelm; ++y) {
        for (int x = xstrelm; x <= xendelm; ++x) {
            float& value = data[at(xmaxdat, x, y)];
            // Values below 1e-10, including zero and negatives, are clamped before the logarithm,
            // so they fall into the low branch instead of giving an infinite or not-a-number log.
            const float l = std::log10(value >= 1.0e-10f ? value : 1.0e-10f);
            // Below the range the output follows the raw value with slope one from lin_lo; e.g.
            // l_lo 1 (raw_lo 10), lin_lo 12 and a value of 5 give 7.
            if (l <= l_lo) {
                value = lin_lo - (raw_lo - value);
            } else if (l <= l_hi) {
                value = ratio(l) * value;
            } else {
                // Above the range the same shift is taken from the upper end point, so the mapping
                // stays continuous at l_hi.
                value = value - raw_hi + lin_hi;
            }
        }
    }
}

// Reads a table of raw against linearised intensities, fits their ratio as a polynomial of
// log10(raw), then applies it through qto_clinearise_apply.
void qto_clinearise(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CLINEARISE V0.2 ";
    if (st_bad(status, pos)) return;
    if (!region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, pos)) return;
    write_lines({"INFO: To linearise the data it is necessary to give the name of a file",
                 "      which contains values of the raw intensity values together with",
                 "      corresponding values on the required (linearised) scale. The raw",
                 "      intensity values correspond the X-coordinates and the corresponding",
                 "      linearised intensities the Y-coordinates."},
                status);
    // At most 500 pairs are read; num receives how many the file gave.
    constexpr int max_pairs = 500;
    std::vector<float> x(max_pairs, 0.0f), y(max_pairs, 0.0f);
    int num = 0;
    std::string title;
    fio_in_freeformat("Enter name of file containing non-linear and linear intensities values", max_pairs, num,
                      x.data(), y.data(), title, status);
    if (status != STATUS_GOOD) return;
    // Reorders the x and y arrays together before the fit.
    ma_sort(max_pairs, num, x.data(), y.data(), status);
    if (status != STATUS_GOOD) return;

    // Ratio linear / raw against log10(raw): raw values must be positive.
    bool zero = false, too_small = false;
    for (int i = 0; i < num; ++i) {
        // Zero is tracked apart so that it is reported with its own code; the too_small test also
        // catches negative values and not-a-numbers through the negated comparison.
        zero = zero || x[static_cast<std::size_t>(i)] == 0.0f;
        too_small = too_small || !(x[static_cast<std::size_t>(i)] > 1.0e-37f);
    }
    if (zero) return st_error(status, ST_MA + 1003, pos);
    if (too_small) return st_error(status, ST_MA + 1004, pos);
    for (int i = 0; i < num; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Example: a raw value of 100 with linear value 150 becomes the point (2, 1.5).
        y[k] /= x[k];
        x[k] = std::log10(x[k]);
    }

    // The ratio as a polynomial of log10(raw), its order chosen by the user
    // against the residuals and a graph of the fit; then the mapping.
    constexpr int max_coeffs = 50;
    // The work arrays are sized for up to max_coeffs + 1 coefficients, and size is also passed as
    // the coefficient stride of the series.
    constexpr int size = max_coeffs + 1;
    std::vector<float> weights(max_pairs), table(static_cast<std::size_t>(size) * size), residuals(size),
        coefficients(size);
    float l_lo = 0.0f, l_hi = 0.0f;
    int order = 0;
    // The fit returns its log10 range in l_lo and l_hi and the chosen order, which the apply step
    // uses for its range tests and extrapolation.
    qto_polynomial(0, {max_pairs, num, x.data(), y.data()}, max_coeffs, weights.data(), table.data(), residuals.data(),
                   l_lo, l_hi, order, coefficients.data(), status);
    if (status != STATUS_GOOD) return;
    qto_clinearise_apply({xmaxdat, ymaxdat}, {xstrelm, ystrelm, xendelm, yendelm},
                         {l_lo, l_hi, size, order, coefficients.data()}, data, status);
}

// Converts film data to a linearised scale with a quadratic correction in optical density, and
// optionally writes variances from the film's granularity.
void qto_linearise(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, bool variances_exist,
                   float* data, float* variances, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_LINEARISE V0.2 ";
    if (st_bad(status, pos)) return;
    if (!region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, pos)) return;
    FilmState& s = film_state;
    const std::string error[] = {"Enter value within given range"};

    const std::string od_help[] = {
        "Enter data value corresponding to optical density of one (usually 128 for Daresbury scanner)"};
    io_inpr(true, 0.001f, 1.0e6f, true, "VALUE FOR UNIT OPTICAL DENSITY", 1, od_help, 1, error, s.value_od1, status);
    // The film statistics are asked for only when variances will actually be written.
    const bool with_variances = variances_exist && variances != nullptr;
    if (with_variances) {
        const std::string g_help[] = {
            "Enter Selwyn granularity of the film being used, typical values:", "e.g. 3.7 for CEA reflex film",
            "     4.5 for Kodirex film", "     3.0 for Kodak No Screen film", "     2.5 for Ilford Industrial G film"};
        io_inpr(true, 0.1f, 10.0f, true, "SELWYN GRANULARITY", 5, g_help, 1, error, s.selwyn_granularity, status);
        const std::string fog_help[] = {"Enter fog level in optical density units of the film being used:",
                                        "e.g. 0.16 for fresh CEA film, 0.30 for Kodirex, 0.20 for Kodak No Screen"};
        io_inpr(true, 0.001f, 2.0f, true, "FILM FOG LEVEL (OD UNITS)", 2, fog_help, 1, error, s.film_fog_od, status);
        const std::string sat_help[] = {"Enter saturation value for data:",
                                        "e.g. highest reliable value, 254.0 for 0-255 microdensitometers"};
        io_inpr(true, 0.001f, 1.0e9f, true, "DATA SATURATION VALUE", 2, sat_help, 1, error, s.saturation, status);
        const std::string power_help[] = {
            "Enter exponent for power law of Selwyn granularity as a function",
            "of optical density:", "Theoretically it should be 0.5, but empirically 0.6 is found.",
            "(0.61, for Ilford Industrial G film)"};
        io_inpr(true, 0.001f, 2.0f, true, "GRANULARITY POWER EXPONENT", 4, power_help, 1, error, s.power, status);
        const std::string area_help[] = {"Enter area of digitilisation aperature in square microns",
                                         "e.g. enter 2500 for a 50*50 micron aperature"};
        io_inpr(true, 1.0f, 1.0e6f, true, "APERATURE AREA", 2, area_help, 1, error, s.area, status);
    }
    const std::string c_help[] = {"Enter correction constant (0.06 Kodak no-screen C, 0.055 Kodirex, 0.07 CEA)"};
    io_inpr(true, 0.001f, 0.1f, true, "FILM CORRECTION CONSTANT", 1, c_help, 1, error, s.correction_constant, status);
    if (status != STATUS_GOOD) return;

    // v converts data to optical density and back again; c weights the quadratic term.
    const double v = s.value_od1;
    const double c = s.correction_constant;
    if (with_variances) {
        // Fog and saturation are compared in data units; e.g. a fog of 0.16 OD at 128 per OD is
        // 20.48.
        const double fog = static_cast<double>(s.film_fog_od) * v;
        const double k = c / v;
        // Variance scale G^2 v^2 / (2 area); the defaults give 3.7^2 * 128^2 / 5000, about 44.9.
        const double scale = static_cast<double>(s.selwyn_granularity) * s.selwyn_granularity * v * v /
                             (2.0 * static_cast<double>(s.area));
        for (int y = ystrelm; y <= yendelm; ++y) {
            for (int x = xstrelm; x <= xendelm; ++x) {
                const std::size_t i = at(xmaxdat, x, y);
                const double d = data[i];
                // Values below the fog level or above saturation get a variance of 1e10 in place
                // of a computed one.
                if (d >= fog && d <= s.saturation) {
                    const double od = d / v;
                    // Derivative of the output (od + c od^2) v with respect to the data value, 1 +
                    // 2 c d / v, carrying the variance through the transform.
                    const double slope = 2.0 * k * d + 1.0;
                    // Variances come from the raw data, so this pass must run before the data are
                    // overwritten below.
                    variances[i] = static_cast<float>(std::pow(od, 2.0 * s.power) * scale * slope * slope);
                } else {
                    variances[i] = 1.0e10f;
                }
            }
        }
    }
    for (int y = ystrelm; y <= yendelm; ++y) {
        for (int x = xstrelm; x <= xendelm; ++x) {
            float& d = data[at(xmaxdat, x, y)];
            const double od = d / v;
            // Example: v 128 and c 0.07 turn 128 (od 1) into 136.96 and 256 (od 2) into 2.28 * 128
            // = 291.84.
            d = static_cast<float>((od + c * od * od) * v);
        }
    }
}

// Replaces each pixel of the region by a value from a table that turns the scanner's logarithmic
// read-out into intensity, built from the sensitivity, latitude and bit count the user enters.
void qto_fuji(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, float* data,
              std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FUJI V0.2 ";
    if (st_bad(status, pos)) return;
    if (!region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, pos)) return;
    FujiState& s = fuji_state;
    write_lines({"", "WARNING: User input has changed", "", "The linearisation is performed according to the formula:",
                 "", "OUT(x, y) = 100 * (4000 / S) * 10**L( IN(x, y) / 2**b - 0.5)", "", "where L is the latitude",
                 "      S is the sensitivity", "      b number of bits", "",
                 "These values are given in the .inf (or .INF) file."},
                status);
    const std::string int_error[] = {"Enter integer value within given range"};
    const std::string real_error[] = {"Enter real value within given range"};
    const std::string s_help[] = {"Enter sensitivity (S in linearisation formula)"};
    io_inpi(true, 1, 1000000, true, "SENSITIVITY", 1, s_help, 1, int_error, s.sensitivity, status);
    const std::string l_help[] = {"Enter latitude (L in linearisation formula)"};
    io_inpr(true, 1.0f, 20.0f, true, "LATITUDE", 1, l_help, 1, real_error, s.latitude, status);
    const std::string b_help[] = {"Enter number of bits (b in linearisation formula)"};
    io_inpi(true, 8, 16, true, "NUMBER OF BITS", 1, b_help, 1, int_error, s.num_bits, status);
    if (status != STATUS_GOOD) return;

    // Between 256 and 65536 entries, never more than the table holds.
    const int entries = 1 << s.num_bits;
    // Example: a sensitivity of 10000 gives a scale of 40.
    const float scale = 4000.0f / static_cast<float>(s.sensitivity) * 100.0f;
    for (int i = 0; i < entries; ++i) {
        // Example: latitude 5 and 16 bits give exponent 0 and value 40 at entry 32768, and 10^-2.5
        // * 40, about 0.126, at entry 0.
        const float exponent = (static_cast<float>(i) / static_cast<float>(entries) - 0.5f) * s.latitude;
        // The table is rebuilt in full on each call and kept in the shared state afterwards.
        s.linear[static_cast<std::size_t>(i)] = std::pow(10.0f, exponent) * scale;
    }
    // Values at or above entries - 0.5 use the last entry, since they would round past the end of
    // the table.
    const float last = static_cast<float>(entries) - 0.5f;
    for (int y = ystrelm; y <= yendelm; ++y) {
        for (int x = xstrelm; x <= xendelm; ++x) {
            float& value = data[at(xmaxdat, x, y)];
            long index = 0;
            // Values at or below -0.5, and not-a-numbers, fail both tests and keep index 0; the
            // rest round to the nearest entry, e.g. 100.4 reads entry 100.
            if (value >= last) {
                index = entries - 1;
            } else if (value > -0.5f) {
                index = std::lround(value);
            }
            // Every pixel of the region is replaced, so any fraction left after rounding has no
            // effect on the output.
            value = s.linear[static_cast<std::size_t>(index)];
        }
    }
}
