// PEAK SEARCH: qto_gui_peaksearch, its control form, the peak file and the
// statistics of I / sigma(I) and resolution. Keeps the search settings of
// the run (most of them also under the keys "PEAK_SEARCH_...").
#include "menu/qto_calling.hpp"
#include "ops/corrections/qto_peaksearch.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The state of the peak search kept for the whole run: the settings handed to qto_peaksearch, the
// SAVE PEAKS choice and whether the keys have been read yet. qto_peaksearch_reset_for_tests
// returns all three to their start values.
struct PeakSearchState {
    QtoPeakSettings settings;
    bool save_peaks = false;
    // True until the first call of qto_gui_peaksearch reads the keys. Later calls keep the values
    // held here, including those changed in the form, and do not read the keys again.
    bool first_call = true;
};
PeakSearchState state;

// Number of rows of the control form. control_form copies the answers back by row index 0 to 13,
// so a row added, removed or moved needs those copies changed with it.
constexpr int NUM_ITEMS = 14;

// Help text of the control form, one string per line. The array size must equal the number of
// strings listed.
constexpr std::array<const char*, 62> FORM_INFO = {
    "*****************************************************",
    "*             PEAK SEARCH CONTROL FORM              *",
    "*****************************************************",
    "                                                     ",
    "The peak search finds local maxima which stand out  ",
    "from a locally estimated background. The values of  ",
    "this form control it, in the order in which the     ",
    "search uses them.                                   ",
    "                                                     ",
    "BLUR SIZE: The image region is first smoothed with a",
    "square top-hat function of this many pixels a side. ",
    "1 means no smoothing.                               ",
    "                                                     ",
    "DATA MINIMUM: Pixels below this value are not used  ",
    "(inclusive: a pixel of this value is used). Masked  ",
    "pixels are never used.                              ",
    "                                                     ",
    "MIN BACKGROUND: The smallest number of background   ",
    "pixels for which background statistics are trusted.",
    "                                                     ",
    "BOX SIZE: The side of the box over which the local  ",
    "background mean and standard deviation are found.   ",
    "                                                     ",
    "MIN. SPACING: Peaks closer than this many pixels to ",
    "a peak found earlier are not accepted.              ",
    "                                                     ",
    "SATURATION: Peaks whose maximum pixel reaches this  ",
    "value are counted as saturated.                     ",
    "                                                     ",
    "PEAK SIGMA: Pixels more than this many standard     ",
    "deviations above the background mean are peak       ",
    "candidates.                                         ",
    "                                                     ",
    "BAD SIGMA: Pixels more than this many standard      ",
    "deviations below the background mean are left out.  ",
    "                                                     ",
    "NUM PIXELS: A peak needs at least this many         ",
    "candidate pixels in the 5 by 5 pixels about its     ",
    "maximum.                                            ",
    "                                                     ",
    "BAD WEAK: \"YES\" draws the \"peaks\" which are not     ",
    "isolated from their surroundings (bad \"peaks\").     ",
    "                                                     ",
    "DATA OFFSET: The detector zero level.               ",
    "                                                     ",
    "DET. GAIN: The detector gain, a multiplier on the   ",
    "Poisson statistics of the intensities.              ",
    "                                                     ",
    "SAVE PEAKS: \"YES\" writes the position, intensity,   ",
    "sigma and d-spacing of the good peaks to a text     ",
    "file.                                               ",
    "                                                     ",
    "OUTPUT FILE: The name of that file.                 ",
    "                                                     ",
    "The values are saved between sessions, except the   ",
    "saturation value (taken from the image) and the     ",
    "minimum number of background pixels.                ",
    "                                                     ",
    "O.K. starts the search, CANCEL returns without one. ",
    "                                                     ",
    "END OF HELP TEXT                                     ",
    "                                                     ",
};

// The keys read at the first call, each held within its range.
void read_keys(bool& draw_bad, std::int32_t& status)
{
    QtoPeakSettings& s = state.settings;
    // v starts at the current value and is taken only when retstat is 0, so a key that is not set
    // leaves the setting as it was. A stored value outside the range is pulled to the nearer
    // bound: a stored blur size of 12 becomes 9.
    auto integer = [&](std::string_view key, int& value, int lo, int hi) {
        int v = value, retstat = 0;
        io_inq_ikeyvalue(key, v, retstat, status);
        if (retstat == 0) value = std::clamp(v, lo, hi);
    };
    auto real = [&](std::string_view key, float& value, float lo, float hi) {
        float v = value;
        int retstat = 0;
        io_inq_rkeyvalue(key, v, retstat, status);
        // v == v is false only for a NaN, so a NaN stored under a key keeps the old value instead
        // of reaching std::clamp.
        if (retstat == 0 && v == v) value = std::clamp(v, lo, hi);
    };
    auto logical = [&](std::string_view key, bool& value) {
        bool v = value;
        int retstat = 0;
        io_inq_lkeyvalue(key, v, retstat, status);
        if (retstat == 0) value = v;
    };
    integer("PEAK_SEARCH_BLUR_SIZE", s.blur_size, 1, 9);
    real("PEAK_SEARCH_DATA_LIMIT", s.data_limit, 0.0f, 100000.0f);
    integer("PEAK_SEARCH_BOX_SIZE", s.box_size, 11, 51);
    integer("PEAK_SEARCH_MIN_SPACING", s.min_spacing, 5, 30);
    // The saturation level comes from the image's overload key and is clamped to the form's range.
    // write_keys never writes it back, and MIN BACKGROUND has no key at all; both last only for
    // the run, as the help text says.
    real("#OVERLOAD_VALUE", s.saturation_level, 100.0f, 1.0e20f);
    real("PEAK_SEARCH_PEAK_SIGMA", s.num_peak_sigma, 2.0f, 30.0f);
    real("PEAK_SEARCH_BAD_SIGMA", s.num_bad_sigma, 5.0f, 30.0f);
    integer("PEAK_SEARCH_NUM_MINIMUM", s.num_adjacent, 1, 25);
    logical("PEAK_SEARCH_DRAW_BAD", draw_bad);
    real("PEAK_SEARCH_DET_OFFSET", s.data_offset, 0.0f, 100000.0f);
    real("PEAK_SEARCH_DET_GAIN", s.gain, 0.01f, 10.0f);
    logical("PEAK_SEARCH_OUTPUT", state.save_peaks);
}

// Writes back every key read_keys reads except "#OVERLOAD_VALUE". retstat is overwritten on each
// call and never tested.
void write_keys(bool draw_bad, std::int32_t& status)
{
    const QtoPeakSettings& s = state.settings;
    int retstat = 0;
    io_set_ikeyvalue("PEAK_SEARCH_BLUR_SIZE", s.blur_size, retstat, status);
    io_set_rkeyvalue("PEAK_SEARCH_DATA_LIMIT", s.data_limit, retstat, status);
    io_set_ikeyvalue("PEAK_SEARCH_BOX_SIZE", s.box_size, retstat, status);
    io_set_ikeyvalue("PEAK_SEARCH_MIN_SPACING", s.min_spacing, retstat, status);
    io_set_rkeyvalue("PEAK_SEARCH_PEAK_SIGMA", s.num_peak_sigma, retstat, status);
    io_set_rkeyvalue("PEAK_SEARCH_BAD_SIGMA", s.num_bad_sigma, retstat, status);
    io_set_ikeyvalue("PEAK_SEARCH_NUM_MINIMUM", s.num_adjacent, retstat, status);
    io_set_lkeyvalue("PEAK_SEARCH_DRAW_BAD", draw_bad, retstat, status);
    io_set_rkeyvalue("PEAK_SEARCH_DET_OFFSET", s.data_offset, retstat, status);
    io_set_rkeyvalue("PEAK_SEARCH_DET_GAIN", s.gain, retstat, status);
    io_set_lkeyvalue("PEAK_SEARCH_OUTPUT", state.save_peaks, retstat, status);
}

// The control form; RETSTAT 0 O.K. (the values taken), -1 CANCEL.
void control_form(bool& draw_bad, std::string& output_file, int& retstat, std::int32_t& status)
{
    QtoPeakSettings& s = state.settings;
    const std::string title[2] = {"CONTROL OF PEAK SEARCH VARIABLES", "(SAVED BETWEEN QALTO SESSIONS)"};
    // FORM_INFO is copied into std::string elements to fill the info array given to gs_form.
    std::array<std::string, FORM_INFO.size()> info;
    for (std::size_t i = 0; i < FORM_INFO.size(); ++i) info[i] = FORM_INFO[i];
    // The ranges here match the clamps in read_keys, so a value read from a key always passes the
    // form's own range check. MIN BACKGROUND (1 to 10000) has no key.
    std::array<GsFormRow, NUM_ITEMS> rows = {{
        {.name = "BLUR SIZE", .type = GS_FORM_INTEGER, .prompt = "Enter size of top-hat\"smoothing function",
         .description = "NUMBER OF PIXELS IN SMOOTHING", .range = true, .imin = 1, .imax = 9, .ivalue = s.blur_size},
        {.name = "DATA MINIMUM", .type = GS_FORM_REAL, .prompt = "Enter lowest accepted value for a pixel value (inclusive)",
         .description = "MINIMUM ACCEPTED \"GOOD\" DATA VALUE", .range = true, .rmin = 0.0f, .rmax = 100000.0f, .rvalue = s.data_limit},
        {.name = "MIN BACKGROUND", .type = GS_FORM_INTEGER, .prompt = "Minimum number of background pixels for statistics",
         .description = "MINIMUM NUMBER OF BACKGROUND PIXELS", .range = true, .imin = 1, .imax = 10000, .ivalue = s.min_back_pixels},
        {.name = "BOX SIZE", .type = GS_FORM_INTEGER, .prompt = "Size of region for calculatingsigma",
         .description = "SIZE OF BACKGROUND BOX", .range = true, .imin = 11, .imax = 51, .ivalue = s.box_size},
        {.name = "MIN. SPACING", .type = GS_FORM_INTEGER, .prompt = "Enter minimum spacing between peaks",
         .description = "MINIMUM SPACING BETWEEN PEAKS", .range = true, .imin = 5, .imax = 30, .ivalue = s.min_spacing},
        {.name = "SATURATION", .type = GS_FORM_REAL, .prompt = "Enter value above which pixelswill be considered as saturate",
         .description = "DETECTOR SATURATION VALUE", .range = true, .rmin = 100.0f, .rmax = 1.0e20f, .rvalue = s.saturation_level},
        {.name = "PEAK SIGMA", .type = GS_FORM_REAL, .prompt = "Enter number of standarddeviations above background",
         .description = "NUMBER OF SIGMA ABOVE MEAN", .range = true, .rmin = 2.0f, .rmax = 30.0f, .rvalue = s.num_peak_sigma},
        {.name = "BAD SIGMA", .type = GS_FORM_REAL, .prompt = "Enter number of standarddeviations below background",
         .description = "NUMBER OF SIGMA BELOW MEAN", .range = true, .rmin = 5.0f, .rmax = 30.0f, .rvalue = s.num_bad_sigma},
        {.name = "NUM PIXELS", .type = GS_FORM_INTEGER, .prompt = "Enter minimum number of candidatepixels in a peak",
         .description = "MINIMUM NUMBER OF PIXELS IN A PEAK", .range = true, .imin = 1, .imax = 25, .ivalue = s.num_adjacent},
        {.name = "BAD WEAK", .type = GS_FORM_LOGICAL, .prompt = "Enter \"YES\" to output bad non-saturated \"peaks\"",
         .description = "DRAW BAD BUT NON-SATURATED \"PEAKS\"", .lvalue = draw_bad},
        {.name = "DATA OFFSET", .type = GS_FORM_REAL, .prompt = "Enter detector zero level value: detector offset value",
         .description = "DETECTOR OFFSET VALUE (DATA ZERO)", .range = true, .rmin = 0.0f, .rmax = 100000.0f, .rvalue = s.data_offset},
        {.name = "DET. GAIN", .type = GS_FORM_REAL, .prompt = "Enter detector gain (multipler on Poisson statistics",
         .description = "DETECTOR GAIN FACTOR", .range = true, .rmin = 0.01f, .rmax = 10.0f, .rvalue = s.gain},
        {.name = "SAVE PEAKS", .type = GS_FORM_LOGICAL, .prompt = "Enter \"YES\" to save peak positions and intensities in an ASC",
         .description = "SAVE PEAK X/Y/I IN ASCII FILE", .lvalue = state.save_peaks},
        {.name = "OUTPUT FILE", .type = GS_FORM_OUTPUT_FILE,
         .prompt = "Enter name of ASCII file to store results of peak search",
         .description = "NAME OF PEAK SEARCH OUTPUT FILE", .svalue = output_file},
    }};
    gs_form(title, info, rows, retstat, status);
    // On CANCEL or a bad status nothing is copied, so the settings, draw_bad, save_peaks and
    // output_file stay as they were before the form.
    if (status != STATUS_GOOD || retstat != 0) return;
    s.blur_size = rows[0].ivalue;
    s.data_limit = rows[1].rvalue;
    s.min_back_pixels = rows[2].ivalue;
    s.box_size = rows[3].ivalue;
    s.min_spacing = rows[4].ivalue;
    s.saturation_level = rows[5].rvalue;
    s.num_peak_sigma = rows[6].rvalue;
    s.num_bad_sigma = rows[7].rvalue;
    s.num_adjacent = rows[8].ivalue;
    draw_bad = rows[9].lvalue;
    s.data_offset = rows[10].rvalue;
    s.gain = rows[11].rvalue;
    state.save_peaks = rows[12].lvalue;
    output_file = rows[13].svalue;
}

// Writes only good peaks (type 0) whose intensity is not below zero. The test is !(intensity < 0),
// so a NaN intensity is still written. Columns are X and Y at 10.1, intensity and sigma at 12.1,
// and d-spacing at 9.3.
void save_peaks(const std::string& file_name, int num_peaks, const int* types, const float* x, const float* y,
                const float* intensities, const float* sigmas, const float* d_spacings, std::int32_t& status)
{
    std::string text = "      X         Y       INTENSITY      SIGMA    D (Angstroms) \n";
    for (int k = 0; k < num_peaks; ++k)
        if (types[k] == 0 && !(intensities[k] < 0.0f))
            text += io_fmt("(2f10.1)", {x[k], y[k]}) + io_fmt("(2f12.1)", {intensities[k], sigmas[k]}) +
                    io_fmt_f(d_spacings[k], 9, 3) + "\n";
    // The whole text is built first and then saved in one call. A path that cannot be translated,
    // an empty path or a failed save only prints a warning; status stays good and the search
    // result is kept.
    int retstat = 0;
    std::string path;
    io_trans_path(file_name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    int error = 0;
    if (retstat != 0 || path.empty() || !io_save_whole(path, text, error))
        io_write("WARNING: Problem outputing peak search results", status);
}

// Prints two histograms of I / sigma(I) for good peaks (type 0) with sigma above zero; !(sigma >
// 0) also leaves out a NaN sigma. Every such peak adds to the average, whichever bin it falls in.
void statistics(int num_peaks, const int* types, const float* intensities, const float* sigmas,
                const float* d_spacings, std::int32_t& status)
{
    // The 17 bounds make 16 bins, one between each pair. The last bound only closes the top bin
    // for printing: a ratio of 200000 still counts in "50 to 100000".
    constexpr std::array<float, 17> ratio_bounds = {0, 2, 4, 6, 8, 10, 13, 16, 19, 22, 25, 30, 35, 40, 45, 50, 100000};
    // The bounds fall from 1000 down to 0, so higher-resolution (smaller d) peaks land in later
    // bins. The 15 bounds make 14 bins.
    constexpr std::array<float, 15> d_bounds = {1000.0f, 25.0f, 15.0f, 10.0f, 7.0f, 5.0f, 4.0f, 3.0f,
                                                2.5f,    2.0f,  1.8f,  1.7f,  1.6f, 1.5f, 0.0f};
    std::array<int, 16> ratio_count{};
    std::array<int, 14> d_count{};
    std::array<double, 14> d_sum{};
    int n = 0;
    double total = 0.0;
    for (int k = 0; k < num_peaks; ++k) {
        if (types[k] != 0 || !(sigmas[k] > 0.0f)) continue;
        const double r = static_cast<double>(intensities[k]) / sigmas[k];
        ++n;
        total += r;
        // A ratio at or below -2 counts toward the average but is left out of the histogram. The
        // lower bound of a bin is never tested, so a ratio of -1 lands in "0 to 2". A ratio of 14
        // moves past 2, 4, 6, 8, 10 and 13, stops at 16, and so counts in bin 6, "13 to 16".
        if (r > -2.0) {
            std::size_t i = 0;
            while (i + 1 < ratio_count.size() && r >= ratio_bounds[i + 1]) ++i;
            ++ratio_count[i];
        }
        std::size_t j = 0;
        while (j + 1 < d_count.size() && !(d_spacings[k] > d_bounds[j + 1])) ++j;
        ++d_count[j];
        d_sum[j] += r;
    }
    // Prints 0.00 when no peak passed the filter, so nothing is divided by zero.
    io_write("INFO: Average I / Sigma(I) of found peaks = " + io_fmt_f(n > 0 ? total / n : 0.0, 10, 2), status);
    io_write("INFO: Number of peaks with given ranges of estimated I / sigma(I)", status);
    io_write("      Lower    Upper   Number", status);
    for (std::size_t i = 0; i < ratio_count.size(); ++i)
        io_write("     " + io_fmt_f(ratio_bounds[i], 5, 1) + " to " + io_fmt_f(ratio_bounds[i + 1], 5, 1) + ": " +
                     io_fmt_i(ratio_count[i], 5),
                 status);
    io_write("", status);
    io_write("INFO: Number of peaks within given resolution ranges and average I / sigma(I)", status);
    io_write("      Lower    Upper  Number <I/sigma(I)>", status);
    for (std::size_t j = 0; j < d_count.size(); ++j)
        io_write("     " + io_fmt_f(d_bounds[j], 5, 1) + " to " + io_fmt_f(d_bounds[j + 1], 5, 1) + ": " +
                     io_fmt_i(d_count[j], 6) + io_fmt_f(d_count[j] > 0 ? d_sum[j] / d_count[j] : 0.0, 8, 2),
                 status);
    io_write("", status);
}

} // namespace

// Read-only view of the settings of the run, with any changes made in the form.
const QtoPeakSettings& qto_peaksearch_settings() { return state.settings; }

void qto_peaksearch_reset_for_tests()
{
    // Also clears the peak-integration state, so a test starts with both parts of the peak search
    // fresh.
    state = PeakSearchState{};
    qto_peakintegrate_reset_for_tests();
}

// Order of one call: region check, output name, keys (first call only), optional form, timed
// search, counts and drawing, optional editing, optional peak file, statistics. A CANCEL in the
// form ends the call before the search.
void qto_gui_peaksearch(bool edit, std::string_view file_name, bool form, const QtoSizes& sizes, QtoDataSet& set,
                        const MaskByte* mask, QtoDataSet& memory, QtoPeakList& peaks, bool& draw_bad,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_PEAKSEARCH V0.17";
    if (st_bad(status, pos)) return;
    if (qto_sizes_bad(sizes, pos, status)) return;
    // Peaks stand out from rows and columns on either side; one row or
    // column is no image to search (nor to draw as one).
    if (set.xstrelm == set.xendelm || set.ystrelm == set.yendelm)
        return gs_warn(form, "WARNING: The peak search needs an image: the region is one row or one column",
                       {"PEAK SEARCH NEEDS AN IMAGE:", "THE REGION IS ONE ROW OR COLUMN"}, status);

    std::string output_file;
    // The output file name proposed in the form comes from io_outfile. The form can change it;
    // without the form it is used as given.
    io_outfile(0, file_name, ".peaks", "data.peaks", output_file, status);
    // The keys are read on the first call whether or not a form is shown, and first_call is
    // cleared even when that read leaves a bad status.
    if (state.first_call) {
        read_keys(draw_bad, status);
        state.first_call = false;
    }
    if (status != STATUS_GOOD) return;

    if (form) {
        int retstat = 0;
        control_form(draw_bad, output_file, retstat, status);
        // The image is redrawn before retstat is tested, so it is shown again after CANCEL as well
        // as after O.K.
        gs_2dmimage(true, sizes.xmaxdat, sizes.ymaxdat, set.data, mask, set.xaxis, set.yaxis, set.xstrelm, set.ystrelm,
                    set.xendelm, set.yendelm, set.title, set.xlabel, set.ylabel, set.zlabel, status);
        if (status != STATUS_GOOD || retstat != 0) return;
        // The keys are written only after O.K., so a cancelled form leaves the stored values
        // untouched.
        write_keys(draw_bad, status);
    }

    const std::string working[1] = {"WORKING: PEAK SEARCHING"};
    gs_fprompt(1, 1, working, status);
    gs_update(status);
    const QtoPeakSettings& s = state.settings;
    // The time covers only qto_peaksearch. It is printed before status is tested, so a failed
    // search still reports its time.
    const auto start = std::chrono::steady_clock::now();
    int return_code = 0;
    // The saturated and bad counts are set to zero before the search, so the report never carries
    // counts from an earlier call.
    peaks.num_saturated = peaks.num_bad = 0;
    qto_peaksearch(s, 1, true, sizes, set, mask, memory.data, return_code, peaks, status);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    io_write("INFO: Time taken for search = " + io_fmt_f(seconds, 7, 2) + " seconds", status);
    if (status != STATUS_GOOD) return;

    const QtoPeakList& p = peaks;
    // A return code other than 0 means the peak arrays were too small. No drawing, editing or file
    // follows, but the statistics below still run on whatever the list holds.
    if (return_code == 0) {
        // num_bad is subtracted because bad "peaks" stay in the list beside the good ones.
        io_write("INFO: Number of peaks found = " + io_fmt_i(p.num_peaks - p.num_bad, 6), status);
        io_write("INFO: Number of saturated peaks found = " + io_fmt_i(p.num_saturated, 6), status);
        io_write("INFO: Number of bad \"peaks\" found = " + io_fmt_i(p.num_bad, 6), status);
        if (p.num_peaks > 0) qto_draw_peaks(draw_bad, p.max_peaks, p.num_peaks, p.types, p.x, p.y, status);
        // Editing comes before the file is saved, so the peak file and the statistics reflect the
        // edited list.
        if (edit) qto_editpeaks(draw_bad, sizes, set, mask, peaks, status);
        if (status != STATUS_GOOD) return;
        if (state.save_peaks)
            save_peaks(output_file, p.num_peaks, p.types, p.x, p.y, p.intensities, p.sigmas, p.d_spacings, status);
    } else {
        io_write("WARNING: Peak search failed: too many peaks for peak arrays", status);
    }
    // Runs after both branches; with a bad status from editing or saving the call has already
    // returned.
    statistics(p.num_peaks, p.types, p.intensities, p.sigmas, p.d_spacings, status);
}
