// The graphical detector-correction chain: qto_gui_correction runs, on the
// current data and in this fixed order, the subtraction of a dark-current
// image, the division by a flat-field image, the multiplication by a scale
// factor and the spline correction of the spatial distortion, each step
// switched on in the form of qto_inp_correction. The dark and flat images
// are read into the memory and applied from there; the spline step
// corrects into the memory and ends with the exchange of data and memory.
// Keeps the chain's eight choices between calls (and under the keys
// "DARK_CURRENT_CORRECTION", "DARK_CURRENT_FILE", "FF_CORRECTION",
// "FF_FILE", "FF_SCALE", "FF_SCALER", "SD_CORRECTION", "SD_FILE").
#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The chain's choices, from their start values.
struct CorrectionChoices {
    bool dark = false;
    std::string dark_file = "dark_current.bin";
    bool flat = false;
    std::string flat_file = "flat_field.bin";
    bool scale = false;
    float scaler = 1000.0f;
    bool spatial = false;
    std::string spline_file = "spatial.spline";
    bool pauses = true; // the waits that let the user read what is read
};

CorrectionChoices choices;

constexpr const char* KEY_DARK = "DARK_CURRENT_CORRECTION";
constexpr const char* KEY_DARK_FILE = "DARK_CURRENT_FILE";
constexpr const char* KEY_FLAT = "FF_CORRECTION";
constexpr const char* KEY_FLAT_FILE = "FF_FILE";
constexpr const char* KEY_SCALE = "FF_SCALE";
constexpr const char* KEY_SCALER = "FF_SCALER";
constexpr const char* KEY_SPATIAL = "SD_CORRECTION";
constexpr const char* KEY_SPLINE_FILE = "SD_FILE";

// Capacity of the spline set of the spline step.
constexpr int MAX_KNOTS = 100;

// A prompt of LINES, visible while the step runs.
template <std::size_t N>
void prompt(const std::array<std::string, N>& lines, std::int32_t& status)
{
    gs_fprompt(static_cast<int>(N), static_cast<int>(N), lines.data(), status);
    gs_update(status);
}

void inq_logical(const char* key, bool& value, std::int32_t& status)
{
    bool v = false;
    int retstat = 0;
    io_inq_lkeyvalue(key, v, retstat, status);
    if (retstat == 0) value = v;
}

void inq_text(const char* key, std::string& value, std::int32_t& status)
{
    std::string v;
    int len = 0, retstat = 0;
    io_inq_keyvalue(key, len, v, retstat, status);
    if (retstat == 0)
        value = std::string(io_used(std::string_view(v).substr(0, static_cast<std::size_t>(std::max(len, 0)))));
}

void set_text(const char* key, const std::string& value, std::int32_t& status)
{
    const std::string_view used = io_used(value);
    int retstat = 0;
    io_set_keyvalue(key, static_cast<int>(used.size()), used, retstat, status);
}

// One of the two image steps: what it says and where.
struct ImageStep {
    const char* announce; // first line of the prompt before the read
    float seconds;        // wait after it
    const char* select;   // first line of the reader's prompt
    const char* name;     // of the image, in the size warning
};
constexpr ImageStep DARK_STEP = {"INPUT OF DARK CURRENT FROM FILE:", 2.0f, "SELECT DARK CURRENT FILE", "DARK CURRENT"};
constexpr ImageStep FLAT_STEP = {"INPUT OF FLAT-FIELD FROM FILE:", 3.0f, "SELECT FLAT FIELD FILE", "FLAT-FIELD"};

// Reads FILE_NAME into the memory. True when the image was read and lies
// within the defined extent of the data: the data's extent (and region,
// where it reached beyond) then becomes the image's, so that the step
// covers exactly the pixels both hold. A larger image is warned about and
// not applied. The memory is marked defined, with the image's extent and
// its whole region, only after a good read.
bool read_image(const ImageStep& step, const std::string& file_name, bool variances_exist, int xmaxdat, int ymaxdat,
                QtoDataSet& current, QtoDataSet& memory, std::int32_t& status)
{
    prompt(std::array<std::string, 6>{step.announce, "", std::string(io_used(file_name).substr(0, 70)), "", "", ""},
           status);
    if (choices.pauses) io_sleep(step.seconds, status);
    memory.defined = false;
    const std::string lines[2] = {step.select, "(click on \"HELP\" for list of formats)"};
    std::string name = file_name;
    bool variances = variances_exist, success = false;
    // The memory's extent changes only when the image fits.
    QtoDataSet in = memory;
    if (!variances_exist) in.variances = nullptr;
    in.xnumdat = in.ynumdat = 0;
    fio_gui_input(2, 2, lines, FIO_NAMED_FILE, QtoSizes{xmaxdat, ymaxdat}, name, variances, success, in, status);
    const int nx = in.xnumdat, ny = in.ynumdat;
    in.variances = memory.variances;
    in.xnumdat = memory.xnumdat;
    in.ynumdat = memory.ynumdat;
    memory = std::move(in);
    if (status != STATUS_GOOD || !success || nx < 1 || ny < 1 || nx > xmaxdat || ny > ymaxdat) return false;
    memory.xnumdat = nx;
    memory.ynumdat = ny;
    memory.xstrelm = 1;
    memory.ystrelm = 1;
    memory.xendelm = nx;
    memory.yendelm = ny;
    memory.defined = true;
    if (nx > current.xnumdat || ny > current.ynumdat) {
        gs_warn(true, {std::string(step.name) + " IMAGE LARGER THAN THE DATA:", "NOT APPLIED"}, status);
        return false;
    }
    current.xnumdat = nx;
    current.ynumdat = ny;
    current.xendelm = std::min(current.xendelm, nx);
    current.yendelm = std::min(current.yendelm, ny);
    if (current.xstrelm > current.xendelm) current.xstrelm = 1;
    if (current.ystrelm > current.yendelm) current.ystrelm = 1;
    return true;
}

// The spline step: reads the spline file, corrects the region of the data
// into the memory and exchanges the two. Spline-file problems are warned
// and end the chain with a good status.
void spline_step(int xmaxdat, int ymaxdat, float overload_value, QtoDataSet& current, QtoDataSet& memory,
                 std::int32_t& status)
{
    constexpr int COEFFICIENTS = (MAX_KNOTS - 4) * (MAX_KNOTS - 4);
    std::int32_t alloc = STATUS_GOOD;
    IoBlock<float> x_xknots(MAX_KNOTS, alloc), x_yknots(MAX_KNOTS, alloc), y_xknots(MAX_KNOTS, alloc),
        y_yknots(MAX_KNOTS, alloc), x_coefficients(COEFFICIENTS, alloc), y_coefficients(COEFFICIENTS, alloc);
    if (alloc != STATUS_GOOD) return gs_warn(true, {"DYNAMIC MEMORY ALLOCATION FAILED"}, status);

    prompt(std::array<std::string, 1>{"INPUTTING SPATIAL DISTORTION FUNCTION"}, status);
    std::string file_name = choices.spline_file;
    int return_code = 0;
    float x_minimum = 0.0f, y_minimum = 0.0f, x_maximum = 0.0f, y_maximum = 0.0f, grid_spacing = 0.0f,
          x_pixel_size = 0.0f, y_pixel_size = 0.0f;
    int x_xnumknots = 0, x_ynumknots = 0, y_xnumknots = 0, y_ynumknots = 0;
    qto_in_spatial(true, MAX_KNOTS, MAX_KNOTS, file_name, return_code, x_minimum, y_minimum, x_maximum, y_maximum,
                   grid_spacing, x_pixel_size, y_pixel_size, x_xnumknots, x_ynumknots, x_xknots.data(), x_yknots.data(),
                   x_coefficients.data(), y_xnumknots, y_ynumknots, y_xknots.data(), y_yknots.data(),
                   y_coefficients.data(), status);
    if (status != STATUS_GOOD) return;
    if (return_code == 1) return gs_warn(true, {"TOO MANY COEFFICIENTS"}, status);
    if (return_code == 2) return gs_warn(true, {"WRONG TYPE OF FILE"}, status);
    if (return_code != 0) return gs_warn(true, {"PROBLEM OPENNING FILE"}, status);

    prompt(std::array<std::string, 2>{"CALCULATING CORRECTION TRANSFORMATION",
                                      "(ORIGINAL DATA TRANSFERRED TO THE MEMORY)"},
           status);
    // The memory is overwritten from here on.
    memory.defined = false;
    int rows_per_block = 160;
    qto_corr_spatial(false, true, x_minimum, y_minimum, x_maximum, y_maximum, x_pixel_size, y_pixel_size, x_xnumknots,
                     x_ynumknots, x_xknots.data(), x_yknots.data(), x_coefficients.data(), y_xnumknots, y_ynumknots,
                     y_xknots.data(), y_yknots.data(), y_coefficients.data(), xmaxdat, ymaxdat,
                     current.xaxis, current.yaxis,
                     current.data, current.xstrelm, current.ystrelm, current.xendelm,
                     current.yendelm, rows_per_block, overload_value, memory.xaxis,
                     memory.yaxis, memory.data, memory.xstrelm,
                     memory.ystrelm, memory.xendelm, memory.yendelm, status);
    if (status != STATUS_GOOD) return;
    memory.xnumdat = std::max(memory.xnumdat, memory.xendelm);
    memory.ynumdat = std::max(memory.ynumdat, memory.yendelm);
    memory.defined = true;
    memory.title = current.title;
    memory.xlabel = current.xlabel;
    memory.ylabel = current.ylabel;
    memory.zlabel = current.zlabel;
    memory.x_pixel_size = x_pixel_size;
    memory.y_pixel_size = y_pixel_size;
    // EXCHANGE: the corrected image becomes the current data.
    std::swap(current, memory);
    prompt(std::array<std::string, 1>{"CORRECTION COMPLETE"}, status);
}

} // namespace

void qto_inp_correction(bool& dark_current, std::string& dark_current_file, bool& flat_field,
                        std::string& flat_field_file, bool& scale, float& scale_factor, bool& spatial_distortion,
                        std::string& spline_file, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INP_CORRECTION V0.2 ")) return;
    const std::string title[2] = {"CONTROL OF DETECTOR", "DISTORTION CORRECTIONS"};
    const std::string info[2] = {"Control of dark current, flat-field, and", "spatial distortion correction"};
    std::array<GsFormRow, 8> rows = {{
        {.name = "DARK CURRENT", .type = GS_FORM_LOGICAL,
         .prompt = "Enter \"YES\" to input a dark currentimage and subtract from the data im",
         .description = "SUBTRACT DARK CURRENT IMAGE", .lvalue = dark_current},
        {.name = "DC FILE", .type = GS_FORM_INPUT_FILE,
         .prompt = "Select file containing the dark current image for subtraction",
         .description = "NAME OF DARK CURRENT FILE", .svalue = dark_current_file},
        {.name = "FLAT-FIELD", .type = GS_FORM_LOGICAL,
         .prompt = "Enter \"YES\" to input a flat fieldimage and apply a correction",
         .description = "APPLY FLAT FIELD CORRECTION", .lvalue = flat_field},
        {.name = "FF FILE", .type = GS_FORM_INPUT_FILE,
         .prompt = "Select file containing the flat-fieldimage for correction",
         .description = "NAME OF FLAT-FIELD FILE", .svalue = flat_field_file},
        {.name = "FF SCALE", .type = GS_FORM_LOGICAL,
         .prompt = "Enter \"YES\" to multiply correctedimage by the user controlled scale fa",
         .description = "APPLY SCALING AFTER FLAT FIELD CORRECTION", .lvalue = scale},
        {.name = "FF MULTIPLIER", .type = GS_FORM_REAL, .prompt = "Scale factor to multiple imageafter flat-field correction",
         .description = "FLAT FIELD MULTIPLIER TO APPLY", .range = true, .rmin = 1.0e-4f, .rmax = 1.0e16f,
         .rvalue = scale_factor},
        {.name = "SPATIAL DIS.", .type = GS_FORM_LOGICAL,
         .prompt = "Enter \"YES\" to input a spatial distortion defining function and apply",
         .description = "APPLY SPATIAL DISTORTION CORRECTION", .lvalue = spatial_distortion},
        {.name = "SD FILE", .type = GS_FORM_INPUT_FILE,
         .prompt = "Select file containing the spatial distortion defining function",
         .description = "NAME OF SPATIAL DISTORTION FILE", .svalue = spline_file},
    }};
    int retstat = -1;
    gs_form(title, info, rows, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        status = STATUS_ESCAPE;
        return;
    }
    dark_current = rows[0].lvalue;
    dark_current_file = rows[1].svalue;
    flat_field = rows[2].lvalue;
    flat_field_file = rows[3].svalue;
    scale = rows[4].lvalue;
    scale_factor = rows[5].rvalue;
    spatial_distortion = rows[6].lvalue;
    spline_file = rows[7].svalue;
}

void qto_gui_correction(bool memory_exist, bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current,
                        QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_CORRECTION V0.12";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The chain works in the memory's arrays.
    if (!memory_exist || memory.data == nullptr || memory.xaxis == nullptr || memory.yaxis == nullptr ||
        (variances_exist && memory.variances == nullptr))
        return gs_warn(true, {"MEMORY DOES NOT EXIST"}, status);

    float overload_value = 100000.0f;
    {
        float value = 0.0f;
        int retstat = 0;
        io_inq_rkeyvalue("#OVERLOAD_VALUE", value, retstat, status);
        if (retstat == 0) overload_value = value;
    }
    CorrectionChoices& c = choices;
    inq_logical(KEY_DARK, c.dark, status);
    inq_text(KEY_DARK_FILE, c.dark_file, status);
    inq_logical(KEY_FLAT, c.flat, status);
    inq_text(KEY_FLAT_FILE, c.flat_file, status);
    inq_logical(KEY_SCALE, c.scale, status);
    {
        float value = 0.0f;
        int retstat = 0;
        io_inq_rkeyvalue(KEY_SCALER, value, retstat, status);
        if (retstat == 0) c.scaler = value;
    }
    inq_logical(KEY_SPATIAL, c.spatial, status);
    inq_text(KEY_SPLINE_FILE, c.spline_file, status);

    qto_inp_correction(c.dark, c.dark_file, c.flat, c.flat_file, c.scale, c.scaler, c.spatial, c.spline_file, status);
    if (status == STATUS_ESCAPE) return st_def_system(status);
    if (status != STATUS_GOOD) return;
    int retstat = 0;
    io_set_lkeyvalue(KEY_DARK, c.dark, retstat, status);
    set_text(KEY_DARK_FILE, c.dark_file, status);
    io_set_lkeyvalue(KEY_FLAT, c.flat, retstat, status);
    set_text(KEY_FLAT_FILE, c.flat_file, status);
    io_set_lkeyvalue(KEY_SCALE, c.scale, retstat, status);
    io_set_rkeyvalue(KEY_SCALER, c.scaler, retstat, status);
    io_set_lkeyvalue(KEY_SPATIAL, c.spatial, retstat, status);
    set_text(KEY_SPLINE_FILE, c.spline_file, status);
    if (status != STATUS_GOOD) return;

    float* data = current.data;
    const float* mdata = memory.data;
    if (c.dark && read_image(DARK_STEP, c.dark_file, variances_exist, xmaxdat, ymaxdat, current, memory, status)) {
        gs_background(status);
        prompt(std::array<std::string, 1>{"SUBTRACTING DARK CURRENT"}, status);
        ma_rsubtract(xmaxdat, ymaxdat, 1, 1, current.xnumdat, current.ynumdat, mdata, xmaxdat, ymaxdat, data, status);
    }
    if (status != STATUS_GOOD) return;
    if (c.flat && read_image(FLAT_STEP, c.flat_file, variances_exist, xmaxdat, ymaxdat, current, memory, status)) {
        gs_background(status);
        prompt(std::array<std::string, 1>{"APPLYING FLAT-FIELD"}, status);
        // A flat-field pixel of 0 gives the division-by-zero marker and a
        // bad status, which ends the chain.
        ma_rdivide(xmaxdat, ymaxdat, 1, 1, current.xnumdat, current.ynumdat, mdata, xmaxdat, ymaxdat, data, status);
        if (status == STATUS_GOOD && c.scale) {
            prompt(std::array<std::string, 1>{"APPLYING SCALE FACTOR"}, status);
            ma_rcmult(xmaxdat, ymaxdat, 1, 1, current.xnumdat, current.ynumdat, c.scaler, data, status);
        }
    }
    if (status != STATUS_GOOD) return;
    if (c.spatial) spline_step(xmaxdat, ymaxdat, overload_value, current, memory, status);
}

void qto_gui_correction_pauses_for_tests(bool on)
{
    choices.pauses = on;
}

void qto_gui_correction_reset_for_tests()
{
    choices = CorrectionChoices{};
}
