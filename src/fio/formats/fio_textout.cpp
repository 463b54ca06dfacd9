// The text writers: fio_out_2dascii, fio_out_gsas, fio_out_pds,
// fio_out_powdercif, fio_out_spread, fio_out_3cam and fio_out_mca. Owns the
// block of their kept names, choices and the MCA scale. The layouts are
// described in fio_textout.hpp.
#include "fio/formats/fio_textout.hpp"

#include "fio/fio_front.hpp"
#include "fio/formats/fio_text_internal.hpp"
#include "gs/widgets/gs_input.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <cerrno>
#include <cmath>
#include <limits>

namespace {

// State kept between calls of the writers. Each writer reads its own member as the default and
// stores the user's answer back into it, so the next call offers the last name, answer, scale or
// row/column choice. Nothing here is shared between writers except through this single block.
struct TextOutBlock {
    std::string ascii_file = "qalto.asc";
    bool integers = false;
    std::string pds_file = "scan.pds";
    bool confirm = true;
    std::string cam_file = "cerius.3cam";
    std::string mca_file = "mca.dat";
    // Divisor for the MCA values. The last value entered is offered again on the next call.
    float scale = 1.0f;
    // Row/column choices of the three one-scan writers. Each is moved on by one row or column only
    // after a successful write, so repeated calls step through the region one scan at a time.
    FioScanChoice gsas, cif, cam;
};
// The only instance. It is reset only by fio_textout_reset_for_tests.
TextOutBlock text_out;

// Error text shared by every file-name prompt in this file.
const std::string name_error[] = {"Unacceptable input"};

// The nearest integer, halves away from zero; a value beyond the 64-bit
// range (or not a number) becomes one that fills any field with asterisks.
std::int64_t nint(double v)
{
    // The test is negated so that NaN, which compares false, also takes this branch. For example,
    // 1.0e19 and NaN both give the int64 maximum. The 9.0e18 bound stays below that maximum, so
    // the cast below is always in range.
    if (!(std::fabs(v) < 9.0e18)) return std::numeric_limits<std::int64_t>::max();
    // std::round rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<std::int64_t>(std::round(v));
}

// The step of a scan of N points from FIRST to LAST; 0.0 for one point.
double scan_step(double first, double last, std::size_t n)
{
    // Example: FIRST 10, LAST 20 and N 11 give (20-10)/10 = 1.0. N-1 is computed only when N > 1,
    // so the size_t subtraction cannot wrap.
    return n > 1 ? (last - first) / static_cast<double>(n - 1) : 0.0;
}

// Returns true after st_error has set STATUS; the comma operator runs st_error first and then
// yields true. BASE chooses the code only for an empty X or Y dimension. Region errors always use
// ST_FIO + 5 or + 6, and fio_out_3cam passes ST_QTO.
bool region_bad(std::string_view pos, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                int yendelm, std::int32_t& status, std::int32_t base = ST_FIO)
{
    if (xmaxdat < 1) return st_error(status, base + 1, pos), true;
    if (ymaxdat < 1) return st_error(status, base + 2, pos), true;
    // The start must be at least 1, the end no smaller than the start, and the end within the
    // array. For example, XSTRELM 5 with XENDELM 4 is refused.
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_FIO + 5, pos), true;
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_FIO + 6, pos), true;
    return false;
}

// The warning of a failed write of the writers without RETSTAT (and GSAS);
// the writers without RETSTAT then give 181010 (181000 when the file could
// not be created), so that the command fails.
void write_warning(int error, std::int32_t& status)
{
    // The system status is shown in an i6 field.
    io_write("WARNING: Error during file output: System dependent status = " + io_fmt_i(error, 6), status);
    io_write("        (see local document for further details)", status);
}

// The graphical choice of an output name: "USE:  name" or, on NO, a name
// typed in its place.
void gui_name(std::string& name, std::string_view what, std::int32_t& status)
{
    // The first help line is the current name itself, so the help shows which file the YES refers
    // to.
    const std::string help[] = {name, "is the default file for output in " + std::string(what) + " format.",
                                "If this file is appropriate enter \"YES\". If you want",
                                "to use a different file, enter \"NO\"."};
    static const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
    bool use = true;
    // USE starts true, so the default answer is YES. The prompt shows the name with trailing
    // blanks trimmed.
    gs_inpl(false, false, true, true, "USE:  " + std::string(io_used(name)), 4, help, 1, yes_no, use, status);
    // On YES, or on a bad STATUS, NAME is left unchanged. Only NO leads to the name prompt.
    if (status != STATUS_GOOD || use) return;
    static const std::string name_help[] = {"Name of file to contain the data"};
    // The typed name replaces NAME in place. Since NAME is the caller's kept string, the new name
    // persists.
    gs_inpc(true, "OUTPUT FILE NAME", 1, name_help, 1, name_error, 1, name, status);
}

// The output name and the row or column of the writers of one scan in the
// graphical interface: the row/column form. False when cancelled (STATUS
// then good, RETSTAT 1).
bool gui_scan(std::string& name, FioScanChoice& choice, int xstrelm, int ystrelm, int xendelm, int yendelm,
              int& retstat, std::int32_t& status)
{
    // One form fills in the output name, the row-or-column flag and both indices.
    fio_inp_1dout(xstrelm, ystrelm, xendelm, yendelm, name, choice.output_row, choice.row, choice.column, status);
    // Escape is turned into a plain cancel: STATUS is made good so the command does not fail, and
    // RETSTAT 1 tells the caller nothing was written.
    if (status == STATUS_ESCAPE) {
        status = STATUS_GOOD;
        retstat = 1;
        return false;
    }
    // Any other bad STATUS returns false with STATUS still set and RETSTAT untouched.
    return status == STATUS_GOOD;
}

// The kind of a scan's axis that GSAS and powder CIF files cannot hold, by
// its label: q, d-spacing or a radial distance ("" for 2-theta and any
// other axis). Those files carry 2-theta only: such a scan would be read
// back as 2-theta.
std::string_view foreign_axis(std::string_view label)
{
    // Trailing blanks are trimmed and the label upper-cased before matching. For example,
    // "d-spacing (A)" becomes "D-SPACING (A)" and gives "d-spacing", while "2-Theta" matches
    // nothing and gives "".
    const std::string l = io_upper(io_used(label));
    // A q label must be "Q" alone or "Q" followed by a bracket or hyphen. A longer word that
    // merely starts with Q is not taken for q.
    if (l.starts_with("Q (") || l.starts_with("Q(") || l.starts_with("Q-") || l == "Q") return "q";
    if (l.starts_with("D-SPACING") || l.starts_with("D SPACING")) return "d-spacing";
    if (l.starts_with("RADIAL DISTANCE") || l.starts_with("DISTANCE")) return "radial distance";
    return "";
}

// True, with a warning naming the formats that keep the axis, when the
// chosen scan's axis is not one FORMAT's files can hold: nothing is
// written and the command fails (181010).
bool axis_refused(bool gui, std::string_view format, const FioScanChoice& choice, std::string_view xlabel,
                  std::string_view ylabel, std::string_view pos, std::int32_t& status)
{
    // A row runs along X, so its axis is described by XLABEL; a column uses YLABEL.
    const std::string_view label = choice.output_row ? xlabel : ylabel;
    const std::string_view kind = foreign_axis(label);
    if (kind.empty()) return false;
    // The terminal has the whole warning, also under the graphical
    // interface; the window a short box.
    io_write("WARNING: " + std::string(format) + " files hold 2-theta scans only: this scan is in " +
                 std::string(kind) + " (\"" + std::string(io_used(label)) + "\")",
             status);
    io_write("         Nothing written: MORVANE and QALTO format files keep its axis", status);
    if (gui) {
        const std::string box[] = {io_upper(format) + " FILES HOLD 2-THETA SCANS ONLY:",
                                   "THIS SCAN IS IN " + io_upper(kind) + ", NOTHING WRITTEN.",
                                   "MORVANE AND QALTO FORMAT KEEP ITS AXIS"};
        gs_fwarning(3, 3, box, status);
    }
    // STATUS is set only after the warning lines and the box have been written.
    st_error(status, ST_FIO + 1010, pos);
    return true;
}

// The CIF data-block name: the base name with "_" for characters a CIF
// name cannot hold (blanks, controls, anything outside printable ASCII).
std::string cif_block_name(std::string_view input_file, std::int32_t& status)
{
    std::string base;
    // io_basename may set STATUS, which the caller then carries on with.
    io_basename(input_file, base, status);
    std::string name(io_used(base));
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Each byte is tested on its own, so every byte of a multi-byte character becomes one "_".
        // For example, "my scan" gives "my_scan".
        if (u <= 32 || u >= 127) c = '_';
    }
    // When nothing remains, a fixed name is used so the data_ line always has a block name.
    return name.empty() ? std::string("qalto") : name;
}

} // namespace

void fio_textout_reset_for_tests()
{
    // A fresh block restores every default name, both answers, the scale and all three choices.
    text_out = TextOutBlock{};
}

// Title, labels and pixel sizes are accepted but not used. The steps run in this order: check
// STATUS and the region, get the name, resolve the path, ask integers or reals, open the file,
// then write. RETSTAT reports each soft failure, and STATUS stays good for it.
void fio_out_2dascii(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, const float* data, std::string_view, std::string_view,
                     std::string_view, std::string_view, float, float, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_2DASCII V0.4 ";
    if (st_bad(status, pos)) return;
    if (region_bad(pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status)) return;
    // Example: XSTRELM 3 and XENDELM 7 give NX = 5.
    const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
    io_write("INFO: Data region is " + io_fmt_i(nx, 6) + " * " + io_fmt_i(ny, 6) + " pixels", status);

    // NAME refers to the kept string, so the chosen name is offered again next time.
    std::string& name = text_out.ascii_file;
    if (gui) {
        // In the window the name is first set by io_outfile from the input file and the .asc
        // extension, then offered for YES/NO.
        io_outfile(0, input_file, ".asc", "data.asc", name, status);
        gui_name(name, "2-D ASCII", status);
    } else {
        static const std::string help[] = {"Name of file to contain data"};
        io_inpc(true, "ASCII FILE NAME", 1, help, 1, name_error, 1, name, status);
    }
    if (status != STATUS_GOOD) return;
    std::string path;
    // io_trans_path reports an unusable path through RETSTAT. A bad STATUS returns here with
    // RETSTAT as io_trans_path left it.
    io_trans_path(name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        if (gui) {
            const std::string text[] = {"PROBLEM WITH FILE DIRECTORY PATH (NO DIRECTORY ?)"};
            gs_fwarning(1, 1, text, status);
        } else {
            io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
        }
        // RETSTAT 1 means not opened, while STATUS stays good.
        retstat = 1;
        return;
    }
    static const std::string int_help[] = {"Either rounded integers or floating point", "reals can be output."};
    static const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
    (gui ? gs_inpl : io_inpl)(false, false, true, true, "OUTPUT INTEGERS (OTHERWISE REALS)", 2, int_help, 1,
                              yes_no, text_out.integers, status);
    if (status != STATUS_GOOD) return;

    FioTextFile file;
    if (!file.open(path, status)) {
        if (gui) {
            const std::string text[] = {"ERROR IN OPENING FILE"};
            gs_fwarning(1, 1, text, status);
        } else {
            io_write("WARNING: Error in opening file", status);
        }
        retstat = 1;
        return;
    }
    // Each heading line is attempted even after a failure, because file.line comes before "&& ok".
    // Once OK is false it stays false.
    bool ok = file.line("(ZUK)^2 2-D text output of image region:");
    ok = file.line("Number of pixels in X direction = " + io_fmt_i(nx, 10)) && ok;
    ok = file.line("Number of pixels in Y direction = " + io_fmt_i(ny, 10)) && ok;
    ok = file.line("X starting pixel of ROI = " + io_fmt_i(xstrelm, 10)) && ok;
    ok = file.line("Y starting pixel of ROI = " + io_fmt_i(ystrelm, 10)) && ok;
    ok = file.line("ROI pixel values follow (X-direction changing fastest, bottom left first):") && ok;
    Array2<const float> d(data, xmaxdat, ymaxdat);
    // Integers take ten i8 fields, 80 columns; reals take four 15-character fields, 60 columns.
    const int per_line = text_out.integers ? 10 : 4;
    std::string text;
    int on_line = 0;
    for (int y = ystrelm; y <= yendelm && ok; ++y) {
        for (int x = xstrelm; x <= xendelm && ok; ++x) {
            // For example, 12.5 written as an integer gives "      13". A real gets a leading
            // blank before its e14.7 field.
            text += text_out.integers ? io_fmt_i(nint(d(x, y)), 8) : " " + io_fmt_e(d(x, y), 14, 7);
            // The line count does not restart at each image row, so values run on across rows.
            // Example: a 5*5 region of reals gives six full lines of four, and the last value is
            // written after the loops.
            if (++on_line == per_line) {
                ok = file.line(text);
                text.clear();
                on_line = 0;
            }
        }
    }
    if (ok && on_line > 0) ok = file.line(text);
    // finish is called only when every line succeeded. Either failure gives RETSTAT 2.
    if (!ok || !file.finish()) {
        io_write("WARNING: Error in writing file", status);
        retstat = 2;
        return;
    }
    retstat = 0;
}

// Variances, the Z label and variances_exist are accepted but not used. fio_scan_auto is given the
// kept choice and the region before any prompt.
void fio_out_gsas(bool gui, std::string_view input_file, bool file_defined, int xmaxdat, int ymaxdat, int xstrelm,
                  int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis, const float* data,
                  const float*, std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view, bool, std::string& file_name, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_GSAS V0.5 ";
    if (st_bad(status, pos)) return;
    if (region_bad(pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status)) return;
    FioScanChoice& choice = text_out.gsas;
    fio_scan_auto(choice, xstrelm, ystrelm, xendelm, yendelm);

    // With FILE_DEFINED the caller's FILE_NAME is used as it is, and no name or row/column is
    // asked.
    if (!file_defined) {
        io_outfile(0, input_file, ".gsas", "scan.gsas", file_name, status);
        if (gui) {
            if (!gui_scan(file_name, choice, xstrelm, ystrelm, xendelm, yendelm, retstat, status)) return;
        } else {
            static const std::string help[] = {"Name of file to contain scan for GSAS"};
            io_inpc(true, "OUTPUT FILE NAME", 1, help, 1, name_error, 1, file_name, status);
            if (status != STATUS_GOOD) return;
        }
    }
    std::string path;
    io_trans_path(file_name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        // In the window no message is written for a bad path or a failed open; only RETSTAT is
        // set.
        if (!gui) io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
        retstat = 1;
        return;
    }
    FioTextFile file;
    if (!file.open(path, status)) {
        if (!gui) io_write("WARNING: Error in opening file", status);
        retstat = 1;
        return;
    }
    // On the terminal the row/column is asked only after the file is open; in the window it came
    // from the gui_scan form.
    if (!gui && !file_defined) {
        fio_scan_ask(false, false, choice, xstrelm, ystrelm, xendelm, yendelm, status);
        if (status != STATUS_GOOD) return;
    }
    if (axis_refused(gui, "GSAS", choice, xlabel, ylabel, pos, status)) return;

    const FioScan scan =
        fio_scan_take(choice, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, nullptr);
    const std::size_t n = scan.x.size();
    // Ten values a record, rounded up. Example: N 25 gives 3 records.
    const std::size_t records = (n + 9) / 10;
    // Records of 80 bytes, without line ends.
    errno = 0;
    int error = 0;
    bool ok = true;
    // Each record is padded or cut to exactly 80 bytes. After the first failure no further record
    // is written, and the first errno is kept.
    auto record = [&](std::string text) {
        text.resize(80, ' ');
        if (ok && !file.write(text)) {
            ok = false;
            error = errno;
        }
    };
    record(std::string(io_used(title)));
    // Example: N 25 with X running from 10.0 to 34.0 gives a step of 1.0. The bank line then holds
    // 1, 25 and 3, followed by 1000.00000, 100.00000, 0.00000 and 0.00000.
    record("BANK" + io_fmt("(3i5)", {1, static_cast<std::int64_t>(n), static_cast<std::int64_t>(records)}) +
           " CONST" +
           io_fmt("(4f10.5)", {scan.x[0] * 100.0, scan_step(scan.x[0], scan.x[n - 1], n) * 100.0, 0.0, 0.0}) +
           " STD");
    for (std::size_t first = 0; first < n; first += 10) {
        std::string text;
        // Each value is " 1" and an f6.0 field, 8 characters, so ten values fill the 80-byte
        // record.
        for (std::size_t k = first; k < std::min(n, first + 10); ++k) text += " 1" + io_fmt_f(scan.y[k], 6, 0);
        record(text);
    }
    if (ok) {
        ok = file.finish();
        // errno is read even on success, but ERROR is used only when OK is false.
        error = errno;
    }
    if (!ok) {
        file.discard();
        write_warning(error, status);
        retstat = 2;
        return;
    }
    // The choice moves on only after a complete write, so a failed write retries the same scan on
    // the next call.
    if (choice.output_row) ++choice.row;
    else ++choice.column;
    retstat = 0;
}

void fio_out_pds(float scale, std::string_view title, float start, float step, int maxdat, int numdat,
                 const float* counts, const float* values, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_PDS V0.3 ";
    if (st_bad(status, pos)) return;
    // MAXDAT below 1 gives ST_FIO + 1; NUMDAT outside 1..MAXDAT gives ST_FIO + 5.
    if (maxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (numdat < 1 || numdat > maxdat) return st_error(status, ST_FIO + 5, pos);

    io_write("Enter name of output file", status);
    FioTextFile file;
    int retstat = 0;
    // The name is asked after the prompt line above and kept in pds_file for the next call.
    fio_text_create(true, text_out.pds_file, file, retstat, status);
    if (status != STATUS_GOOD) return;
    // A file that could not be created becomes the hard status ST_FIO + 1000, since this writer
    // has no RETSTAT.
    if (retstat != 0) return st_error(status, ST_FIO + 1000, pos);

    // START and STEP are converted from radians. Example: 0.1745329 and 0.001745329 with NUMDAT
    // 101 give 10.000, 0.100 and an end of 20.000.
    const double degrees = 180.0 / static_cast<double>(QTO_PI);
    const double start_deg = start * degrees, step_deg = step * degrees;
    const double end_deg = start_deg + (numdat - 1) * step_deg;
    bool ok = file.line(io_used(title));
    ok = file.line("   Start     Step      End     Monitor") && ok;
    ok = file.line(io_fmt("(3f9.3)", {start_deg, step_deg, end_deg}) + "        1.0") && ok;
    for (int first = 0; first < numdat && ok; first += 10) {
        std::string value_line, count_line;
        for (int k = first; k < first + 10; ++k) {
            const bool in = k < numdat;
            // Each group always writes ten columns, with zeros past NUMDAT. Example: NUMDAT 25
            // gives three pairs, the last holding five values and five zeros. A value of 250 with
            // SCALE 1 is written as 2.5000, and a count of 3.456 as 346.
            value_line += io_fmt_f(in ? values[k] / (100.0 * scale) : 0.0, 8, 4);
            count_line += io_fmt_i(in ? nint(100.0 * counts[k]) : 0, 8);
        }
        ok = file.line(value_line) && ok;
        ok = file.line(count_line) && ok;
    }
    // The two end lines are written only if everything before them succeeded.
    ok = ok && file.line("   -1000") && file.line("  -10000");
    if (ok) ok = file.finish();
    if (!ok) {
        file.discard();
        // file.error() supplies the system status shown in the warning.
        write_warning(file.error(), status);
        st_error(status, ST_FIO + 1010, pos);
    }
}

// The file is reached in one of three ways. With FILE_DEFINED it is created without prompts; in
// the window the gui_scan form supplies the name; on the terminal the name is asked, then the
// row/column.
void fio_out_powdercif(bool gui, std::string_view input_file, bool file_defined, int xmaxdat, int ymaxdat,
                       int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                       const float* data, const float*, std::string_view, std::string_view xlabel,
                       std::string_view ylabel, std::string_view, bool, std::string& file_name, int& retstat,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_POWDERCIF V0.3 ";
    if (st_bad(status, pos)) return;
    if (region_bad(pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status)) return;
    FioScanChoice& choice = text_out.cif;
    fio_scan_auto(choice, xstrelm, ystrelm, xendelm, yendelm);

    FioTextFile file;
    if (file_defined) {
        // No prompts are shown, and the kept choice is used as it stands.
        fio_text_create(false, file_name, file, retstat, status);
    } else if (gui) {
        io_outfile(0, input_file, ".cif", "powder.cif", file_name, status);
        if (!gui_scan(file_name, choice, xstrelm, ystrelm, xendelm, yendelm, retstat, status)) return;
        fio_text_create(false, file_name, file, retstat, status);
    } else {
        io_outfile(0, input_file, ".cif", "powder.cif", file_name, status);
        io_write("Enter name of output file", status);
        fio_text_create(true, file_name, file, retstat, status);
        // The row/column is asked only once the file exists.
        if (status == STATUS_GOOD && retstat == 0)
            fio_scan_ask(false, false, choice, xstrelm, ystrelm, xendelm, yendelm, status);
    }
    // A cancel in gui_scan leaves STATUS good and RETSTAT 1, and it returns here.
    if (status != STATUS_GOOD || retstat != 0) return;
    if (axis_refused(gui, "PowderCIF", choice, xlabel, ylabel, pos, status)) return;

    const FioScan scan =
        fio_scan_take(choice, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, nullptr);
    const std::size_t n = scan.x.size();
    // The value is written only when FOUND is 0; otherwise the wavelength is written as "?".
    float wavelength = 0.0f;
    int found = 0;
    io_inq_rkeyvalue("WAVELENGTH", wavelength, found, status);

    bool ok = file.line("# Powder CIF file created by QALTO");
    ok = file.line("") && ok;
    ok = file.line("data_" + cif_block_name(input_file, status)) && ok;
    ok = file.line("") && ok;
    ok = file.line("_audit_creation_method \"From 2-D detector using QALTO\"") && ok;
    ok = file.line("") && ok;
    // The stored value is multiplied by 1.0e10. For example, 1.54e-10 gives "  1.540000".
    ok = file.line(found == 0 ? "_diffrn_radiation_wavelength " + io_fmt_f(wavelength * 1.0e10, 10, 6)
                              : std::string("_diffrn_radiation_wavelength  ?")) &&
         ok;
    ok = file.line("") && ok;
    ok = file.line("# Scan information") && ok;
    ok = file.line("_pd_meas_scan_method  fixed ") && ok;
    // Here X is taken as 2-theta, which axis_refused has already checked for.
    ok = file.line("_pd_meas_2theta_range_min " + io_fmt_f(scan.x[0], 11, 6)) && ok;
    ok = file.line("_pd_meas_2theta_range_max " + io_fmt_f(scan.x[n - 1], 11, 6)) && ok;
    ok = file.line("_pd_meas_2theta_range_inc " + io_fmt_f(scan_step(scan.x[0], scan.x[n - 1], n), 11, 6)) && ok;
    ok = file.line("") && ok;
    ok = file.line("# 2-Theta Scan Data") && ok;
    ok = file.line("loop_") && ok;
    ok = file.line("  _pd_meas_intensity_total") && ok;
    // One intensity per line in e14.7, with the 1p scale given by the last argument.
    for (std::size_t k = 0; k < n && ok; ++k) ok = file.line("   " + io_fmt_e(scan.y[k], 14, 7, 1));
    // The point count follows the data loop rather than preceding it.
    ok = ok && file.line("_pd_meas_number_of_points" + io_fmt_i(static_cast<std::int64_t>(n), 7));
    ok = ok && file.line("");
    ok = ok && file.line("#--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--eof--#");
    // A failure discards the partial file and gives ST_FIO + 1010. RETSTAT keeps the value
    // fio_text_create left.
    if (!ok || !file.finish()) {
        file.discard();
        return st_error(status, ST_FIO + 1010, pos);
    }
    if (choice.output_row) ++choice.row;
    else ++choice.column;
}

void fio_out_spread(bool gui, std::string_view input_file, bool file_defined, int xmaxdat, int ymaxdat,
                    int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data, std::string& file_name,
                    int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_SPREAD V0.4 ";
    if (st_bad(status, pos)) return;
    if (region_bad(pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status)) return;
    // Example: a 100*100 region gives 100*100*13 + 50 = 130050 bytes. That is 13 bytes for each
    // value with its separator, plus 50 for the heading.
    const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
    const std::int64_t bytes = static_cast<std::int64_t>(nx) * ny * 13 + 50;
    io_write("INFO: The ASCII file created will be of size " + io_fmt_i(bytes, 12) + " bytes", status);
    io_write("      (Much more size efficient output options are available.)", status);
    // RETSTAT is 1 from here on, so every early return, whether declined, cancelled or not
    // created, reports that nothing was written.
    retstat = 1;
    if (!file_defined) {
        static const std::string help[] = {"\"YES\" to output data, \"NO\" to quit option"};
        static const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
        (gui ? gs_inpl : io_inpl)(false, false, true, true, "OUTPUT FILE", 1, help, 1, yes_no, text_out.confirm,
                                  status);
        if (status != STATUS_GOOD || !text_out.confirm) return;
    }
    FioTextFile file;
    // With FILE_DEFINED the size question was skipped above and no name is asked.
    if (file_defined) {
        fio_text_create(false, file_name, file, retstat, status);
    } else if (gui) {
        io_outfile(0, input_file, ".spr", "spread.spr", file_name, status);
        gui_name(file_name, "spreadsheet", status);
        if (status != STATUS_GOOD) return;
        fio_text_create(false, file_name, file, retstat, status);
    } else {
        io_write("Enter name of output file", status);
        fio_text_create(true, file_name, file, retstat, status);
    }
    if (status != STATUS_GOOD || retstat != 0) return;

    // Example: NX 5, NY 3 and start (3,7) give "       5       3 Start pixel = (       3
    // 7)".
    bool ok = file.line(io_fmt("(2i8)", {nx, ny}) + " Start pixel = (" + io_fmt("(2i8)", {xstrelm, ystrelm}) + ")");
    Array2<const float> d(data, xmaxdat, ymaxdat);
    for (int y = ystrelm; y <= yendelm && ok; ++y) {
        std::string text;
        // Each image row gets exactly one line, unlike the run-on lines of the 2-D ASCII and MCA
        // layouts. OK is checked once per row.
        for (int x = xstrelm; x <= xendelm; ++x) {
            if (x > xstrelm) text += ' ';
            text += io_fmt_e(d(x, y), 12, 5, 1);
        }
        ok = file.line(text);
    }
    if (!ok || !file.finish()) {
        file.discard();
        io_write("WARNING: Error in writing file", status);
        retstat = 2;
        return;
    }
    retstat = 0;
}

// Only the terminal is used. The name is asked and the file created before the row/column
// question.
void fio_out_3cam(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* x_axis, const float* y_axis, const float* data, const float*, std::string_view title,
                  std::string_view, std::string_view, std::string_view, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_3CAM V0.3 ";
    if (st_bad(status, pos)) return;
    // ST_QTO is the base for the empty-dimension codes; the region codes still use ST_FIO.
    if (region_bad(pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, ST_QTO)) return;
    io_write("Enter name of output file", status);
    FioTextFile file;
    int retstat = 0;
    fio_text_create(true, text_out.cam_file, file, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) return st_error(status, ST_FIO + 1000, pos);
    FioScanChoice& choice = text_out.cam;
    // The row/column is asked on every call, with the kept choice as the default.
    fio_scan_ask(false, true, choice, xstrelm, ystrelm, xendelm, yendelm, status);
    if (status != STATUS_GOOD) return;

    const FioScan scan =
        fio_scan_take(choice, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, nullptr);
    const std::size_t n = scan.x.size();
    bool ok = file.line(io_used(title));
    ok = file.line("") && ok;
    // The step is narrowed to float so that all three g15.8 fields take the same type.
    ok = file.line(io_fmt("(3(g15.8))", {scan.x[0], scan.x[n - 1],
                                          static_cast<float>(scan_step(scan.x[0], scan.x[n - 1], n))})) &&
         ok;
    // Each value is rounded by nint, one per line.
    for (std::size_t k = 0; k < n && ok; ++k) ok = file.line(io_fmt_i(nint(scan.y[k]), 12));
    if (ok) ok = file.finish();
    if (!ok) {
        file.discard();
        write_warning(file.error(), status);
        return st_error(status, ST_FIO + 1010, pos);
    }
    if (choice.output_row) ++choice.row;
    else ++choice.column;
}

// The dialogue runs in order: name, then file creation, then the data range, then the divisor. The
// values then run on across image rows, eight to a line.
void fio_out_mca(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_MCA V0.2 ";
    if (st_bad(status, pos)) return;
    if (region_bad(pos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status)) return;
    io_write("Enter name of output file", status);
    FioTextFile file;
    int retstat = 0;
    fio_text_create(true, text_out.mca_file, file, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) return st_error(status, ST_FIO + 1000, pos);
    float minimum = 0.0f, maximum = 0.0f;
    // The region's smallest and largest values are shown to help the user choose the divisor.
    ma_rminmax(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum, status);
    io_write("INFO: Minimum data value = " + io_fmt_g(minimum, 12, 5, 1), status);
    io_write("INFO: Maximum data value = " + io_fmt_g(maximum, 12, 5, 1), status);
    static const std::string help[] = {"Enter scaling value by which all data values will be divided"};
    static const std::string error[] = {"Enter real number"};
    // The kept scale is the default, and the answer is stored back into text_out.scale.
    io_inpr(false, 0.0f, 0.0f, true, "SCALING (DIVISION) CONSTANT", 1, help, 1, error, text_out.scale, status);
    if (status != STATUS_GOOD) return;

    Array2<const float> d(data, xmaxdat, ymaxdat);
    bool ok = true;
    std::string text;
    int on_line = 0;
    for (int y = ystrelm; y <= yendelm && ok; ++y) {
        for (int x = xstrelm; x <= xendelm && ok; ++x) {
            // Example: 1234.5 with SCALE 10 gives "   123.450".
            text += io_fmt_f(d(x, y) / text_out.scale, 10, 3);
            if (++on_line == 8) {
                ok = file.line(text);
                text.clear();
                on_line = 0;
            }
        }
    }
    // Values left over after the last full line of eight are written as one short line.
    if (ok && on_line > 0) ok = file.line(text);
    if (ok) ok = file.finish();
    if (!ok) {
        file.discard();
        write_warning(file.error(), status);
        st_error(status, ST_FIO + 1010, pos);
    }
}
