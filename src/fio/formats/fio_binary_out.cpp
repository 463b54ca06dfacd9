// The raw binary writers: fio_out_binary with its ".info" header file
// fio_out_headerfile, and the DENZO output fio_out_mar. Owns the settings
// both keep between calls: the keyboard output name and the big-endian
// choice of each.
#include "fio/formats/fio_binary.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "fio/fio_records.hpp"
#include "fio/fio_uwrite.hpp"
#include "gs/widgets/gs_dialogue.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <vector>

// Declared here so that fio_binary_reset_for_tests can also reset the settings kept by the binary
// and unknown-format readers in one call.
void fio_binary_in_reset_for_tests();
void fio_unknown_reset_for_tests();

namespace {

// Record unit shared by open_unit, close_unit, fio_record_write and io_uwrite_rarray. Each writer
// opens, writes and then closes or discards it within a single call.
constexpr int UNIT = 9;

// Remembered between calls of fio_out_binary. The keyboard path stores both fields; the graphical
// path stores only big_endian, because its file name comes from io_outfile each time.
struct BinaryOutBlock {
    std::string out_file = "qalto.bin";
    bool big_endian = true;
};
// Remembered between calls of fio_out_mar, in the same way as BinaryOutBlock. The keyboard default
// name ends in ".corr", while the graphical default is built with ".cor".
struct DenzoOutBlock {
    std::string out_file = "qalto.corr";
    bool big_endian = true;
};
// File-scope state, so the choices persist for the life of the program until
// fio_binary_reset_for_tests restores the defaults.
BinaryOutBlock binary_out;
DenzoOutBlock denzo_out;

// One-line help and error texts, each passed with a count of 1 to the io_inp* prompts of both
// writers.
const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
const std::string limits_error[] = {"Must be within defined limits"};
const std::string name_error[] = {"Unacceptable input"};
const std::string big_help[] = {"YES for big endian integer (Sun/HP/SG), NO for little endian (VAX, PC)"};
const std::string length_help[] = {"Length of fixed length records in file in bytes"};

// What the graphical output form edits; the raw writer has the padding and
// the first record as well.
struct OutputChoice {
    std::string file_name;
    int record_length = 0;
    bool pad = true;
    int first_record = 1;
    bool big_endian = true;
    // The keyboard paths never call default_range, so they keep 0 and 65535 as the intensities
    // scaled to the lowest and highest output integer.
    float lower = 0.0f, upper = 65535.0f;
};

// The form's help text.
const std::string form_help[] = {
    "This form allows you to control a number of parameters",
    "of the output file. Click on a button to change its",
    "value; the value is shown beside the button.",
    "",
    "\"FILE NAME\": the name of the file to contain the data.",
    "",
    "\"RECORD LEN.\": the number of bytes in a fixed length",
    "record of the output file.",
    "",
    "\"PAD\": \"YES\" to pad each under-filled record, so that",
    "each row of the image starts a new record.",
    "",
    "\"1ST RECORD\": the number of the first record to",
    "contain image data.",
    "",
    "\"BIG ENDIAN\": \"YES\" for big endian integers (HP/SGI/SUN),",
    "\"NO\" for little endian integers (PCs).",
    "",
    "\"LOWER RANGE\" and \"UPPER RANGE\": the intensities that",
    "are scaled to the lowest and the highest value of the",
    "output integers. By default the scaling rounds to the",
    "nearest integer.",
};

// The output form of the graphical writers (RAW: the raw binary writer's
// seven fields, else the DENZO writer's five). Asked again while the range
// is invalid; false after CANCEL (STATUS the user escape) or a failure.
bool output_form(bool raw, OutputChoice& c, float minimum, float maximum, std::int32_t& status)
{
    // Two title lines for gs_form. Because it is static, it is built once and shared by the raw
    // and the DENZO form.
    static const std::string title[] = {"BINARY OUTPUT CONTROL", "VARIABLES FORM"};
    // The form is asked again until lower < upper, or returns false on a bad status or a cancel.
    for (;;) {
        if (fio_graphical()) {
            // Each row's description is the question's title; the prompt its help.
            const GsFormRow all[] = {
                {.name = "FILE NAME", .type = GS_FORM_OUTPUT_FILE, .prompt = "Enter name of file to contain data",
                 .description = "SELECT FILE TO CONTAIN DATA", .svalue = c.file_name},
                {.name = "RECORD LEN.", .type = GS_FORM_INTEGER,
                 .prompt = "Enter number of bytes to output in a \"record\"",
                 .description = "LENGTH OF OUTPUT RECORDS (BYTES)", .range = true, .imin = 1, .imax = 12000,
                 .ivalue = c.record_length},
                {.name = "PAD", .type = GS_FORM_LOGICAL,
                 .prompt = "Enter \"YES\" if under-filled records are to be padded",
                 .description = "PAD RECORDS (IF NECESSARY)", .lvalue = c.pad},
                {.name = "1ST RECORD", .type = GS_FORM_INTEGER,
                 .prompt = "Enter number of first record to the binary image data",
                 .description = "NUMBER OF FIRST RECORD FOR DATA", .range = true, .imin = 1, .imax = 100000,
                 .ivalue = c.first_record},
                {.name = "BIG ENDIAN", .type = GS_FORM_LOGICAL,
                 .prompt = "Enter \"YES\" for \"BIG ENDIAN\" (HP/SGI/SUN) integers, \"NO\" for",
                 .description = "OUTPUT BIG ENDIAN DATA (HP/SGI/SUN)", .lvalue = c.big_endian},
                {.name = "LOWER RANGE", .type = GS_FORM_REAL,
                 .prompt = "Enter lower intensity limit ofrange to be output",
                 .description = "LOWER LIMIT OF SCALING RANGE", .rvalue = c.lower},
                {.name = "UPPER RANGE", .type = GS_FORM_REAL,
                 .prompt = "Enter upper intensity limit of range to be output",
                 .description = "UPPER LIMIT OF SCALING RANGE", .rvalue = c.upper},
            };
            // Field order: name, record length, [pad, first record,] big endian, lower, upper.
            const std::vector<int> order =
                raw ? std::vector<int>{0, 1, 2, 3, 4, 5, 6} : std::vector<int>{0, 1, 4, 5, 6};
            // Each row is copied from `all`, whose designated initialisers carry C's current
            // values, so the form opens showing the present choices as defaults.
            std::vector<GsFormRow> rows;
            for (const int f : order) rows.push_back(all[f]);
            // gs_form sets retstat; any nonzero value is treated as a cancel and turned into
            // STATUS_ESCAPE.
            int retstat = -1;
            gs_form(title, form_help, rows, retstat, status);
            if (status != STATUS_GOOD) return false;
            if (retstat != 0) {
                status = STATUS_ESCAPE;
                return false;
            }
            // Row i holds field order[i]. For example, in the DENZO form rows[2] is field 4, so
            // its lvalue goes to big_endian. The default branch serves field 6, the upper range.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const GsFormRow& r = rows[i];
                switch (order[i]) {
                case 0: c.file_name = r.svalue; break;
                case 1: c.record_length = r.ivalue; break;
                case 2: c.pad = r.lvalue; break;
                case 3: c.first_record = r.ivalue; break;
                case 4: c.big_endian = r.lvalue; break;
                case 5: c.lower = r.rvalue; break;
                default: c.upper = r.rvalue; break;
                }
            }
        } else {
            // Without the window the fields are asked in the terminal, in
            // the form's order.
            static const std::string name_help[] = {"Enter name of file to contain data"};
            static const std::string pad_help[] = {"Enter \"YES\" if under-filled records are to be padded"};
            static const std::string first_help[] = {"Enter number of first record to the binary image data"};
            static const std::string lower_help[] = {"Enter lower intensity limit ofrange to be output"};
            static const std::string upper_help[] = {"Enter upper intensity limit of range to be output"};
            static const std::string real_error[] = {"Enter a valid real number"};
            io_inpc(true, "SELECT FILE TO CONTAIN DATA", 1, name_help, 1, name_error, 1, c.file_name, status);
            // Same 1 to 12000 limit as the form's RECORD LEN. row and the cap used by both
            // writers' default record length.
            io_inpi(true, 1, 12000, true, "LENGTH OF OUTPUT RECORDS (BYTES)", 1, length_help, 1, limits_error,
                    c.record_length, status);
            if (raw) {
                // Pad and first record are asked only for the raw writer, matching the seven-field
                // order of the graphical form.
                io_inpl(false, false, true, true, "PAD RECORDS (IF NECESSARY)", 1, pad_help, 1, yes_no, c.pad, status);
                io_inpi(true, 1, 100000, true, "NUMBER OF FIRST RECORD FOR DATA", 1, first_help, 1, limits_error,
                        c.first_record, status);
            }
            io_inpl(false, false, true, true, "OUTPUT BIG ENDIAN DATA (HP/SGI/SUN)", 1, big_help, 1, yes_no,
                    c.big_endian, status);
            io_inpr(false, 0.0f, 0.0f, true, "LOWER LIMIT OF SCALING RANGE", 1, lower_help, 1, real_error, c.lower,
                    status);
            io_inpr(false, 0.0f, 0.0f, true, "UPPER LIMIT OF SCALING RANGE", 1, upper_help, 1, real_error, c.upper,
                    status);
            // Status is checked once, after all the prompts, so a failure in any of them returns
            // false before the range test.
            if (status != STATUS_GOOD) return false;
        }
        // The range must be strictly increasing. Equal limits, e.g. 100 and 100, are rejected as
        // well as reversed ones.
        if (c.lower < c.upper) return true;
        gs_warn(fio_graphical(), {"THE SCALING RANGE IS INVALID"}, status);
        // After the warning the loop asks again. The raw form reopens with the rejected values as
        // its defaults.
        if (status != STATUS_GOOD) return false;
        if (!raw) {
            // The DENZO form opens again with the range defaults.
            c.lower = minimum < 0.0f ? minimum : 0.0f;
            c.upper = maximum > 65535.0f ? maximum : 65535.0f;
        }
    }
}

// The data range of the region shown, and the default scaling limits.
bool default_range(int xmaxdat, int ymaxdat, const float* data, int xstart, int ystart, int xend, int yend,
                   float& minimum, float& maximum, float& lower, float& upper, std::int32_t& status)
{
    // Minimum and maximum are taken over the region XSTART..XEND by YSTART..YEND only, not the
    // whole array.
    io_rminmax(xmaxdat, ymaxdat, data, xstart, ystart, xend, yend, minimum, maximum, status);
    if (status != STATUS_GOOD) return false;
    io_write("INFO: Data minimum value = " + io_fmt_g(minimum, 14, 7), status);
    io_write("INFO: Data maximum value = " + io_fmt_g(maximum, 14, 7), status);
    // The limits always enclose 0..65535 and widen to the data when it goes beyond. For example,
    // data from -5 to 300 gives -5 and 65535.
    lower = minimum < 0.0f ? minimum : 0.0f;
    upper = maximum > 65535.0f ? maximum : 65535.0f;
    return true;
}

// Expands NAME into PATH; false (with the messages) when it fails.
bool expand(bool gui, const std::string& name, std::string& path, int& retstat, std::int32_t& status)
{
    // A nonzero EXPANDED, or an empty expanded path, counts as failure.
    int expanded = 0;
    io_trans_path(name, expanded, path, status);
    if (status != STATUS_GOOD) return false;
    if (expanded == 0 && slen(path) > 0) return true;
    if (gui && fio_graphical()) {
        gs_warn(true, {"PROBLEM WITH FILE DIRECTORY PATH (NO DIRECTORY ?)"}, status);
    } else {
        io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
    }
    // RETSTAT 1 reports a problem with the name while STATUS stays good. Callers return at once,
    // and close_unit is never reached.
    retstat = 1;
    return false;
}

bool open_unit(bool gui, const std::string& path, int record_length, int& retstat, std::int32_t& status)
{
    // Starts at 1 so that the open counts as failed unless fio_record_open reports 0.
    int opened = 1;
    fio_record_open(UNIT, path, "WRITE", record_length, opened, status);
    if (status != STATUS_GOOD) return false;
    // A good open leaves RETSTAT unchanged. On failure RETSTAT becomes 1 after a warning, shown as
    // a dialogue when graphical and as a terminal line otherwise.
    if (opened == 0) return true;
    if (gui && fio_graphical()) {
        gs_warn(true, {"ERROR IN OPENING FILE"}, status);
    } else {
        io_write("WARNING: Error in opening file", status);
    }
    retstat = 1;
    return false;
}

// Closes the unit after the data were written (WRITTEN), or drops what was
// written so that the old file stays. RETSTAT 2 when the file is not kept
// although it was written.
void close_unit(bool gui, bool written, int& retstat)
{
    // When nothing was written successfully the unit is discarded rather than closed.
    if (!written) {
        fio_record_discard(UNIT);
    } else {
        int closed = 0;
        fio_record_close(UNIT, closed);
        // A failing close after a good write still marks the output as failed with RETSTAT 2.
        if (closed != 0) retstat = 2;
    }
    // RETSTAT 1 was already reported by expand or open_unit, so only the write and close failures
    // get this dialogue. A local status keeps a failing warning from changing the caller's STATUS.
    if (retstat != 0 && retstat != 1 && gui && fio_graphical()) {
        std::int32_t own = STATUS_GOOD;
        gs_warn(true, {"ERROR IN WRITING OUTPUT FILE"}, own);
    }
}

void data_region(int xstart, int ystart, int xend, int yend, std::int32_t& status)
{
    // Sizes are inclusive. For example, xstart 1 and xend 512 print 512 pixels.
    io_write("INFO: Data region is " + io_fmt_i(xend - xstart + 1, 6) + " * " + io_fmt_i(yend - ystart + 1, 6) +
                 " pixels",
             status);
}

// The line and its newline go out as one buffer, so a partial line is never followed by a stray
// newline. Success is judged by RETSTAT alone.
bool write_line(int file_id, const std::string& line)
{
    const std::string text = line + "\n";
    int retstat = 0;
    std::int64_t written = 0;
    fio_filewritec(file_id, static_cast<std::int64_t>(text.size()), static_cast<std::int64_t>(text.size()), 0,
                   text.data(), retstat, written);
    return retstat == 0;
}

} // namespace

// Restores the defaults of both output blocks, then those of the binary and unknown-format
// readers.
void fio_binary_reset_for_tests()
{
    binary_out = BinaryOutBlock{};
    denzo_out = DenzoOutBlock{};
    fio_binary_in_reset_for_tests();
    fio_unknown_reset_for_tests();
}

void fio_out_headerfile(std::string_view data_file_name, std::string_view title, std::string_view xlabel,
                        std::string_view ylabel, std::string_view zlabel, int xstart, int ystart, int xend, int yend,
                        float lower, float upper, int bytes, bool big_endian, bool is_signed, int record_length,
                        int first_record, bool padded, float x_pixel_size, float y_pixel_size,
                        std::int32_t& status)
{
    // Routine name passed to st_bad and st_error to identify where a status was raised.
    constexpr std::string_view pos = "Subroutine FIO_OUT_HEADERFILE V0.3 ";
    // With a bad status on entry, the routine does nothing.
    if (st_bad(status, pos)) return;
    if (xstart > xend) return st_error(status, ST_FIO + 5, pos);
    if (ystart > yend) return st_error(status, ST_FIO + 6, pos);
    // An empty data file name quietly writes no header file and leaves STATUS good.
    if (slen(data_file_name) == 0) return;

    const std::string data_name(io_used(data_file_name));
    std::string bare;
    // The directory is stripped, so the header names the data file without its path.
    io_nodirpath(data_name, bare, status);
    if (status != STATUS_GOOD) return;
    // The fifteenth line is written only when the records were padded; otherwise 14 lines are
    // written.
    const std::string lines[] = {
        "Name of binary file containing image data = " + std::string(io_used(bare)),
        "Number of pixels (horizontal/vertical) = " + io_fmt_i(xend - xstart + 1, 10) +
            io_fmt_i(yend - ystart + 1, 10),
        "Integer data: Number of bytes per pixel = " + io_fmt_i(bytes, 2) + " " +
            (is_signed ? "(signed)  " : "(unsigned)"),
        big_endian ? "The data has been written in \"big endian\" format. (Normal for HP/SUN/SG)"
                   : "The data has been written in \"little endian\" format. (Normal for VAX/PCs)",
        "Nominal horizontal pixel size = " + io_fmt_f(x_pixel_size * 1.0e6f, 12, 3) + " (microns)",
        "Nominal vertical pixel size   = " + io_fmt_f(y_pixel_size * 1.0e6f, 12, 3) + " (microns)",
        "Pixel number of first output pixel (pixel offsets) = " + io_fmt_i(xstart, 10) + io_fmt_i(ystart, 10),
        "Title = " + std::string(io_used(title)),
        "X-axis label = " + std::string(io_used(xlabel)),
        "Y-axis label = " + std::string(io_used(ylabel)),
        "Z-axis label = " + std::string(io_used(zlabel)),
        "Input data value scaled to lowest file value  = " + io_fmt_e(lower, 14, 7, 1),
        "Input data value scaled to highest file value = " + io_fmt_e(upper, 14, 7, 1),
        "Record length = " + io_fmt_i(record_length, 8) + " (bytes); First output record = " +
            io_fmt_i(first_record, 8),
        "Records have been padded out. ",
    };
    // RETSTAT starts at 1, so a name longer than FIO_NAME_MOST skips the open and the routine
    // returns without a header file or an error status.
    int retstat = 1, file_id = FIO_OUTPUT_STREAM;
    const std::string name = data_name + ".info";
    if (name.size() <= static_cast<std::size_t>(FIO_NAME_MOST)) fio_fileopen(name, "WRITE_ASCII", retstat, file_id, status);
    if (status != STATUS_GOOD || retstat != 0) return;
    const int count = padded ? 15 : 14;
    // Writing stops at the first failed line, and the file is closed in every case.
    for (int i = 0; i < count; ++i)
        if (!write_line(file_id, lines[i])) break;
    // A failed write leaves no header file, or the old one.
    fio_fileclosec(file_id, retstat);
}

void fio_out_binary(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstart, int ystart,
                    int xend, int yend, const float* data, std::string_view title, std::string_view xlabel,
                    std::string_view ylabel, std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                    bool header_file, int num_bytes, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_BINARY V0.8 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    // Only 2- and 4-byte integers are written. The header later reports 4-byte output as signed
    // and 2-byte output as unsigned.
    if (num_bytes != 2 && num_bytes != 4) return st_error(status, ST_FIO + 17, pos);
    // The region is 1-based and must lie within the declared array bounds.
    if (xstart < 1 || xend < xstart || xend > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ystart < 1 || yend < ystart || yend > ymaxdat) return st_error(status, ST_FIO + 6, pos);

    // Bytes in one output row. For example, 2 bytes × 1024 columns = 2048.
    const int row_bytes = num_bytes * (xend - xstart + 1);
    OutputChoice c;
    // By default one record holds one row, capped at 12000 bytes. For example, 4 bytes × 4000
    // columns = 16000, which becomes 12000.
    c.record_length = std::min(row_bytes, 12000);
    c.pad = true;
    c.first_record = 1;
    c.big_endian = binary_out.big_endian;
    data_region(xstart, ystart, xend, yend, status);

    if (!gui) {
        static const std::string name_help[] = {"Name of file to contain dump of data"};
        static const std::string pad_help[] = {"YES to pad records"};
        static const std::string first_help[] = {"Number of first record to write data from array"};
        c.file_name = binary_out.out_file;
        io_inpc(true, "BINARY FILE NAME", 1, name_help, 1, name_error, 1, c.file_name, status);
        io_inpi(true, 1, 12000, true, "RECORD LENGTH (BYTES)", 1, length_help, 1, limits_error, c.record_length,
                status);
        if (status != STATUS_GOOD) return;
        // Padding is offered only when a record can hold more than a row. Otherwise it is turned
        // off without asking.
        if (c.record_length > row_bytes) {
            io_inpl(false, false, true, true, "PAD RECORDS", 1, pad_help, 1, yes_no, c.pad, status);
        } else {
            c.pad = false;
        }
        io_inpi(true, 1, 100000, true, "FIRST RECORD FOR OUTPUT", 1, first_help, 1, limits_error, c.first_record,
                status);
        io_inpl(false, false, true, true, "BIG ENDIAN FORMAT INTEGERS", 1, big_help, 1, yes_no, c.big_endian,
                status);
        // The remembered settings change only after every prompt succeeded.
        if (status != STATUS_GOOD) return;
        binary_out.out_file = c.file_name;
        binary_out.big_endian = c.big_endian;
    } else {
        // Builds the default name from INPUT_FILE with ".bin", passing "qalto.bin" as well. The
        // keyboard-remembered name is not used on this path.
        io_outfile(0, input_file, ".bin", "qalto.bin", c.file_name, status);
        float minimum = 0.0f, maximum = 0.0f;
        // Sets C's scaling limits from the data before the form opens, so the form shows them as
        // defaults.
        if (!default_range(xmaxdat, ymaxdat, data, xstart, ystart, xend, yend, minimum, maximum, c.lower, c.upper,
                           status))
            return;
        if (!output_form(true, c, minimum, maximum, status)) return;
        binary_out.big_endian = c.big_endian;
    }
    // Padding gives each row a record of its own: it applies only to
    // records longer than a row, or the rest of each row would be lost.
    const bool padded = c.pad && c.record_length > row_bytes;

    std::string path;
    // Each of these helpers has already set RETSTAT 1 and given a warning when it fails.
    if (!expand(gui, c.file_name, path, retstat, status)) return;
    if (!open_unit(gui, path, c.record_length, retstat, status)) return;
    // Data starts at the chosen first record. WRITTEN must stay 0 for the write to count as good.
    int record = c.first_record, written = 0;
    io_uwrite_rarray(!gui, UNIT, xmaxdat, ymaxdat, xstart, ystart, xend, yend, data, c.record_length, 'I',
                     num_bytes, c.big_endian, padded, false, false, record, c.lower, c.upper, written, status);
    const bool good = status == STATUS_GOOD && written == 0;
    // RETSTAT 2 on any write failure, after which close_unit discards the output rather than
    // keeping a partial file.
    retstat = good ? 0 : 2;
    close_unit(gui, good, retstat);
    // The header is written only once the data file has been closed and kept.
    if (retstat != 0 || status != STATUS_GOOD) return;
    // Receives the expanded path, so the ".info" file goes beside the data file.
    if (header_file)
        fio_out_headerfile(path, title, xlabel, ylabel, zlabel, xstart, ystart, xend, yend, c.lower, c.upper,
                           num_bytes, c.big_endian, num_bytes == 4, c.record_length, c.first_record, padded,
                           x_pixel_size, y_pixel_size, status);
}

void fio_out_mar(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, const float* data, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_MAR V0.5 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_FIO + 6, pos);

    // Inclusive extents of the region, used for the header sizes and the default record length.
    const int columns = xendelm - xstrelm + 1, rows = yendelm - ystrelm + 1;
    data_region(xstrelm, ystrelm, xendelm, yendelm, status);
    OutputChoice c;
    // DENZO output is always 2 bytes per pixel, so a default record is one row, capped at 12000
    // bytes.
    c.record_length = std::min(2 * columns, 12000);
    c.big_endian = denzo_out.big_endian;
    if (gui) {
        // Default name built with ".cor". Only big_endian is remembered from the graphical form.
        io_outfile(0, input_file, ".cor", "qalto.cor", c.file_name, status);
        float minimum = 0.0f, maximum = 0.0f;
        if (!default_range(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum, c.lower,
                           c.upper, status))
            return;
        // The five-field form leaves pad and first_record at their defaults. This writer passes
        // neither on to io_uwrite_rarray.
        if (!output_form(false, c, minimum, maximum, status)) return;
        denzo_out.big_endian = c.big_endian;
    } else {
        static const std::string name_help[] = {"Name of file to contain data for later input to DENZO"};
        // The keyboard path asks only name, record length and byte order. The scaling stays at 0
        // to 65535.
        c.file_name = denzo_out.out_file;
        io_inpc(true, "OUTPUT FILE NAME", 1, name_help, 1, name_error, 1, c.file_name, status);
        io_inpi(true, 1, 12000, true, "RECORD LENGTH (BYTES)", 1, length_help, 1, limits_error, c.record_length,
                status);
        io_inpl(false, false, true, true, "BIG ENDIAN FORMAT INTEGERS", 1, big_help, 1, yes_no, c.big_endian,
                status);
        if (status != STATUS_GOOD) return;
        denzo_out.out_file = c.file_name;
        denzo_out.big_endian = c.big_endian;
    }

    std::string path;
    if (!expand(gui, c.file_name, path, retstat, status)) return;
    if (!open_unit(gui, path, c.record_length, retstat, status)) return;

    // The header record; a record shorter than the header holds its start.
    std::vector<unsigned char> header(static_cast<std::size_t>(c.record_length), 0);
    // The 124-byte header holds the column and row counts as 32-bit integers in the machine's own
    // byte order, whatever BIG ENDIAN says. A fixed 24-character text sits at bytes 100 to 123,
    // and the rest is zero.
    std::array<unsigned char, 124> head{};
    const std::int32_t sizes[2] = {columns, rows};
    std::memcpy(head.data(), sizes, 8);
    std::memcpy(head.data() + 100, "**-***-*** **:**:**.**  ", 24);
    // For a record shorter than 124 bytes only its first bytes are copied. For example, 100 bytes
    // keeps the sizes and the zeros but none of the text. A longer record is zero after byte 124.
    std::memcpy(header.data(), head.data(), std::min<std::size_t>(header.size(), head.size()));
    int written = 0;
    // The header goes to record 1, so the pixel rows start at record 2.
    fio_record_write(UNIT, 1, header.data(), written);
    if (written != 0) {
        io_write("WARNING: Error in writing the header record", status);
        // RETSTAT 2 is set before close_unit, so the graphical warning appears and the unit is
        // discarded instead of kept.
        retstat = 2;
        close_unit(gui, false, retstat);
        return;
    }
    int record = 2;
    io_uwrite_rarray(!gui, UNIT, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, c.record_length, 'I', 2,
                     c.big_endian, false, true, false, record, c.lower, c.upper, written, status);
    // Unlike fio_out_binary, no ".info" header file follows a good write.
    const bool good = status == STATUS_GOOD && written == 0;
    retstat = good ? 0 : 2;
    close_unit(gui, good, retstat);
}

// Adapts the shared call block. PARAM supplies the bytes per pixel and HEADER_FILES decides
// whether the ".info" file is written.
void fio_write_binary(FioOutCall& c)
{
    fio_out_binary(c.gui, c.input_file, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.data,
                   c.title, c.xlabel, c.ylabel, c.zlabel, c.x_pixel_size, c.y_pixel_size, c.header_files, c.param,
                   c.retstat, c.status);
}

// The DENZO writer takes no title, labels or pixel sizes, so those fields of the call block are
// not passed.
void fio_write_mar(FioOutCall& c)
{
    fio_out_mar(c.gui, c.input_file, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.data,
                c.retstat, c.status);
}
