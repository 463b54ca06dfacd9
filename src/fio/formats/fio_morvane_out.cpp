// The MORVANE writer: fio_out_morvane, and the row/column questions that
// every writer of one scan shares (fio_scan_ask). Owns the writer's kept
// choice OUTPUT_ROW, ROW and COLUMN (initially a row, row 1, column 1).
#include "fio/formats/fio_morvane.hpp"

#include "fio/fio_front.hpp"
#include "fio/formats/fio_text_internal.hpp"
#include "gs/widgets/gs_input.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Kept between calls, so a later call offers the row or column after the one last written. The
// prompts edit its three parts, and the end of fio_out_morvane advances them.
FioScanChoice morvane_choice;

} // namespace

// Restores the kept choice to its initial state (a row, row 1, column 1), so each test starts from
// the same point.
void fio_morvane_reset_for_tests()
{
    morvane_choice = FioScanChoice{};
}

// Asks first whether a row or a column is wanted, then which one, within the region's own limits.
// A failed first answer stops the second question. The GUI and terminal prompts take the same
// arguments, so one pair of function pointers serves both.
void fio_scan_ask(bool gui, bool reset_chosen, FioScanChoice& choice, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, std::int32_t& status)
{
    static const std::string rows_help[] = {"\"YES\" to output a row of data, \"NO\" for a column"};
    static const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
    static const std::string row_help[] = {"Enter number of row to be output to file"};
    static const std::string column_help[] = {"Enter number of column to be output to file"};
    static const std::string range[] = {"Enter an integer within given range"};
    auto ask_l = gui ? gs_inpl : io_inpl;
    auto ask_i = gui ? gs_inpi : io_inpi;
    ask_l(false, false, true, true, "OUTPUT ROWS", 1, rows_help, 1, yes_no, choice.output_row, status);
    if (status != STATUS_GOOD) return;
    if (choice.output_row) {
        // With RESET_CHOSEN, a kept row outside the region is moved to the region's start: row 300
        // with rows 1 to 256 becomes row 1. Without it, the kept value is offered unchanged.
        if (reset_chosen && (choice.row < ystrelm || choice.row > yendelm)) choice.row = ystrelm;
        ask_i(true, ystrelm, yendelm, true, "NUMBER OF ROW TO OUTPUT", 1, row_help, 1, range, choice.row, status);
    } else {
        if (reset_chosen && (choice.column < xstrelm || choice.column > xendelm)) choice.column = xstrelm;
        ask_i(true, xstrelm, xendelm, true, "NUMBER OF COLUMN TO OUTPUT", 1, column_help, 1, range, choice.column,
              status);
    }
}

// Writes one row or column of the region as a text table: three label lines, a count line, then
// one line per point. The region is checked against the array sizes before any file is touched.
void fio_out_morvane(bool gui, std::string_view input_file, bool file_defined, int xmaxdat, int ymaxdat,
                     int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                     const float* data, const float* variances, std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                     std::string& file_name, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_MORVANE V0.6 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    // Start and end must lie in 1..XMAXDAT, with the end not before the start. A single column,
    // where XSTRELM equals XENDELM, passes.
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_FIO + 6, pos);

    FioScanChoice& choice = morvane_choice;
    fio_scan_auto(choice, xstrelm, ystrelm, xendelm, yendelm);
    FioTextFile file;
    // A given name is created without asking. Otherwise the terminal path asks for the name and
    // then the row or column, while the GUI form asks for both at once.
    if (file_defined) {
        fio_text_create(false, file_name, file, retstat, status);
        if (status != STATUS_GOOD || retstat != 0) return;
    } else if (!gui) {
        io_outfile(1, input_file, ".mrv", "morvane.mrv", file_name, status);
        io_write("Enter name of output file", status);
        fio_text_create(true, file_name, file, retstat, status);
        if (status != STATUS_GOOD || retstat != 0) return;
        fio_scan_ask(false, false, choice, xstrelm, ystrelm, xendelm, yendelm, status);
        if (status != STATUS_GOOD) return;
    } else {
        io_outfile(1, input_file, ".mrv", "morvane.mrv", file_name, status);
        // The row/column form edits the name and the kept choice.
        fio_inp_1dout(xstrelm, ystrelm, xendelm, yendelm, file_name, choice.output_row, choice.row, choice.column,
                      status);
        // Leaving the form counts as a cancel, not an error: status is made good again, and
        // RETSTAT 1 tells the caller that nothing was written.
        if (status == STATUS_ESCAPE) {
            status = STATUS_GOOD;
            retstat = 1;
            return;
        }
        if (status != STATUS_GOOD) return;
        fio_text_create(false, file_name, file, retstat, status);
        if (status != STATUS_GOOD || retstat != 0) return;
    }

    // Error columns are written only when variances are both flagged and supplied.
    const bool errors = variances_exist && variances != nullptr;
    const FioScan scan = fio_scan_take(choice, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis,
                                       y_axis, data, errors ? variances : nullptr);
    const int n = static_cast<int>(scan.x.size());
    // Each header line is attempted even after an earlier one fails, because the write is
    // evaluated before the && ok. The point loop, by contrast, stops at the first failed line.
    bool ok = file.line(io_used(title));
    // A row runs along X, so its points are labelled with the X label; a column uses the Y label.
    ok = file.line(io_used(choice.output_row ? xlabel : ylabel)) && ok;
    ok = file.line(io_used(zlabel)) && ok;
    // The count is written in 11 places and followed by " Errors" when the extra columns follow,
    // so a reader knows each line then holds four numbers instead of two.
    ok = file.line(io_fmt_i(n, 11) + (errors ? " Errors" : "")) && ok;
    for (int i = 0; i < n && ok; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        std::string text = io_fmt_e(scan.x[k], 14, 7, 1) + " " + io_fmt_e(scan.y[k], 14, 7, 1) + " ";
        if (errors)
            text += io_fmt_e(0.0f, 14, 7, 1) + " " +
                    io_fmt_e(std::sqrt(std::max(scan.variances[k], 0.0f)), 14, 7, 1) + " ";
        ok = file.line(text);
    }
    if (!ok || !file.finish()) {
        // The old file is kept.
        file.discard();
        return st_error(status, ST_QTO + 1010, pos);
    }
    // Only a completely written file advances the choice: after row 5 is written, the next call
    // offers row 6.
    if (choice.output_row) ++choice.row;
    else ++choice.column;
}
