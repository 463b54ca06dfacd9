// Looking at and editing the grid peak table: single holes, rows and
// columns; removal of wrongly found holes; the distortions copied into the
// memory; and the peak file written and read back.
#include "ops/corrections/qto_gridcal.hpp"

#include "fio/fio.hpp"
#include "gs/plots/gs_plots.hpp"
#include "gs/widgets/gs_coordinates.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Read-only 1-based column-major view with leading dimension xmax, widened to 64 bits like the
// other tables.
struct Table {
    const float* a;
    int xmax;
    float operator()(int i, int j) const { return a[(i - 1) + std::int64_t{j - 1} * xmax]; }
};

// Kept between calls: the X-or-Y choice of TRANSFER DISTORTION and the
// peak file name.
struct PeakState {
    // YES stores the X-distortion in the memory, NO the Y-distortion; the last answer is offered
    // next time.
    bool x_transfer = true;
    // Replaced only after a name translates to a usable path.
    std::string file_name = "peaks.dat";
};
// Separate from the state of the FIND PEAKS file; reset by qto_gridcal_reset_for_tests.
PeakState kept;

// Returns 0 or the offset added to ST_QTO: 1 for a bad xmax (or a bad ymax when view is set), 2
// for a bad ymax otherwise, 5 and 6 for counts outside 1..max. xmax = 10, ymax = 0 gives 1 when
// viewing and 2 when saving.
int check_table(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks, bool view)
{
    if (xmax_peaks < 1 || (view && ymax_peaks < 1)) return 1;
    if (ymax_peaks < 1) return 2;
    if (xnum_peaks < 1 || xnum_peaks > xmax_peaks) return 5;
    if (ynum_peaks < 1 || ynum_peaks > ymax_peaks) return 6;
    return 0;
}

// The line of one hole.
void hole_line(const float* x, const float* y, const float* xd, const float* yd, int xmax, int i, int j,
               const char* missing, std::int32_t& status)
{
    const std::int64_t at = (i - 1) + std::int64_t{j - 1} * xmax;
    // A hole is missing unless its X exceeds QTO_MISSING_PEAK, which also catches NaN.
    if (!(x[at] > QTO_MISSING_PEAK)) {
        io_write(missing, status);
        return;
    }
    // X, Y, X-distortion, Y-distortion, each 12 wide with 4 decimals.
    io_write("INFO: Position/Distortion = " + io_fmt_f(x[at], 12, 4) + io_fmt_f(y[at], 12, 4) +
                 io_fmt_f(xd[at], 12, 4) + io_fmt_f(yd[at], 12, 4),
             status);
}

// Asks a hole by its column and row (column 0 ends); the next defaults
// follow the hole given.
bool ask_hole(const char* x_prompt, const char* y_prompt, int xnum, int ynum, int& i, int& j,
              std::int32_t& status)
{
    const std::string help[] = {"Enter X-peak number to see it's position"};
    const std::string error[] = {"Value must be within given range"};
    // Column 0 is the way out, and then the row is not asked.
    io_inpi(true, 0, xnum, true, x_prompt, 1, help, 1, error, i, status);
    if (status != STATUS_GOOD || i == 0) return false;
    io_inpi(true, 1, ynum, true, y_prompt, 1, help, 1, error, j, status);
    return status == STATUS_GOOD;
}

// Steps along the row, then to the next row, and wraps to (1, 1) after the last hole: with 3 by 2
// holes, (3, 2) is followed by (1, 1).
void next_hole(int xnum, int ynum, int& i, int& j)
{
    if (++i > xnum) {
        i = 1;
        if (++j > ynum) j = 1;
    }
}

} // namespace

void qto_view2dpeaks(const QtoGridPeaks& peaks, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_VIEW2DPEAKS V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    const float *x_peaks = peaks.x_peaks, *y_peaks = peaks.y_peaks;
    const float *x_distortions = peaks.x_distortions, *y_distortions = peaks.y_distortions;
    // The check result is folded into ST_QTO, so the caller sees which bound failed.
    if (const int code = check_table(xmax_peaks, ymax_peaks, xnum_peaks, ynum_peaks, true); code != 0)
        return st_error(status, ST_QTO + code, pos);
    int i = 1, j = 1;
    // The defaults start at hole (1, 1) and step forward after each hole shown.
    while (ask_hole("X-PEAK NUMBER TO VIEW (0 to exit)", "Y-PEAK NUMBER TO VIEW", xnum_peaks, ynum_peaks,
                    i, j, status)) {
        hole_line(x_peaks, y_peaks, x_distortions, y_distortions, xmax_peaks, i, j,
                  "INFO: Peak was not found", status);
        next_hole(xnum_peaks, ynum_peaks, i, j);
    }
    if (status != STATUS_GOOD) return;

    // These answers carry over as defaults between passes of this loop only.
    bool lines = true, row = true;
    int next_row = 1, next_column = 1;
    while (true) {
        const std::string help[] = {"YES for choice of row or column output"};
        const std::string error[] = {"Enter \"YES\" or \"NO\""};
        io_inpl(false, false, true, true, "OUTPUT VALUES OF ROW OR COLUMN", 1, help, 1, error, lines, status);
        // NO, or a failed input, ends the view.
        if (status != STATUS_GOOD || !lines) return;
        const std::string row_help[] = {"YES for grid row, \"NO\" for grid column"};
        io_inpl(false, false, true, true, "OUTPUT VALUES OF ROW OF PEAKS", 1, row_help, 1, error, row, status);
        const std::string range_error[] = {"Enter integer in given range"};
        if (row) {
            const std::string number_help[] = {"Enter number of row to output"};
            int r = next_row;
            io_inpi(true, 1, ynum_peaks, true, "NUMBER OF ROW", 1, number_help, 1, range_error, r, status);
            if (status != STATUS_GOOD) return;
            for (int c = 1; c <= xnum_peaks; ++c)
                hole_line(x_peaks, y_peaks, x_distortions, y_distortions, xmax_peaks, c, r,
                          "INFO: Peak was not found", status);
            // The next default row follows the one shown and wraps: r = ynum_peaks gives 1.
            next_row = r % ynum_peaks + 1;
            next_column = 1;
        } else {
            const std::string number_help[] = {"Enter number of column to output"};
            int c = next_column;
            io_inpi(true, 1, xnum_peaks, true, "NUMBER OF COLUMN", 1, number_help, 1, range_error, c, status);
            if (status != STATUS_GOOD) return;
            for (int r = 1; r <= ynum_peaks; ++r)
                hole_line(x_peaks, y_peaks, x_distortions, y_distortions, xmax_peaks, c, r,
                          "INFO: Peak was not found", status);
            next_column = c % xnum_peaks + 1;
            next_row = 1;
        }
    }
}

void qto_destroypeaks(QtoGridPeaks& peaks, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DESTROYPEAKS V0.2 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    float* x_peaks = peaks.x_peaks;
    const float* y_peaks = peaks.y_peaks;
    float *x_distortions = peaks.x_distortions, *y_distortions = peaks.y_distortions;
    if (const int code = check_table(xmax_peaks, ymax_peaks, xnum_peaks, ynum_peaks, true); code != 0)
        return st_error(status, ST_QTO + code, pos);
    // Holes are asked until column 0 is given or an input fails.
    int i = 1, j = 1;
    while (ask_hole("X-PEAK NUMBER TO DESTROY (0 to exit)", "Y-PEAK NUMBER TO DESTROY", xnum_peaks,
                    ynum_peaks, i, j, status)) {
        const std::int64_t at = (i - 1) + std::int64_t{j - 1} * xmax_peaks;
        if (x_peaks[at] > QTO_MISSING_PEAK) {
            // The hole is found here, so the missing text is never written.
            hole_line(x_peaks, y_peaks, x_distortions, y_distortions, xmax_peaks, i, j, "", status);
            const std::string help[] = {"Enter \"YES\" to destroy the peak, \"NO\" to leave it"};
            const std::string error[] = {"Enter \"YES\" or \"NO\""};
            bool destroy = false;
            io_inpl(false, false, true, true, "DESTROY PEAK", 1, help, 1, error, destroy, status);
            if (status != STATUS_GOOD) return;
            // Only a confirmed hole is destroyed: its X becomes the missing mark and both
            // distortions zero; Y keeps its old value.
            if (destroy) {
                x_peaks[at] = QTO_MISSING_PEAK;
                x_distortions[at] = 0.0f;
                y_distortions[at] = 0.0f;
            }
        } else {
            io_write("INFO: Peak is missing", status);
        }
        next_hole(xnum_peaks, ynum_peaks, i, j);
    }
}

void qto_save2dpeaks(const QtoGridPeaks& peaks, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SAVE2DPEAKS V0.3 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    if (const int code = check_table(xmax_peaks, ymax_peaks, xnum_peaks, ynum_peaks, false); code != 0)
        return st_error(status, ST_QTO + code, pos);
    // Built whole before the name is asked, in the row order and layout that qto_in_2dpeaks reads
    // back.
    std::string text = "Peaks positions and estimated distortions for a " + io_fmt_i(xnum_peaks, 6) +
                       " times " + io_fmt_i(ynum_peaks, 6) + " grid\n";
    text += "  X-PEAK   Y_PEAK  X-POSITIONS    Y-POSITIONS   X-DISTORTIONS  Y-DISTORTIONS \n";
    const Table x{peaks.x_peaks, xmax_peaks}, y{peaks.y_peaks, xmax_peaks}, xd{peaks.x_distortions, xmax_peaks},
        yd{peaks.y_distortions, xmax_peaks};
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) {
            const bool found = x(i, j) > QTO_MISSING_PEAK;
            // Two 8-wide integers and four 14-wide exponent values; a missing hole is written with
            // the missing mark as X and zero distortions, its Y as stored.
            text += io_fmt("(2i8, 1x, 4(1pe14.7, 1x))",
                           {i, j, found ? x(i, j) : QTO_MISSING_PEAK, y(i, j), found ? xd(i, j) : 0.0f,
                            found ? yd(i, j) : 0.0f}) +
                    "\n";
        }

    io_write("Name of file for peak positions", status);
    const std::string help[] = {"Enter name of file for the peak positions"};
    const std::string error[] = {"Unacceptable input"};
    std::string name = kept.file_name;
    io_inpc(true, "FILE NAME", 1, help, 1, error, 11, name, status);
    // Escape means no file is wanted, so nothing is written and no error is kept.
    if (status == STATUS_ESCAPE) {
        status = STATUS_GOOD; // no file: nothing written
        return;
    }
    if (status != STATUS_GOOD) return;
    int translated = 0;
    std::string path;
    io_trans_path(name, translated, path, status);
    if (status != STATUS_GOOD) return;
    // A translation failure or an empty path writes nothing and keeps the old default name.
    if (translated != 0 || path.empty()) {
        io_write("WARNING: File not opened", status);
        return;
    }
    // Kept even if the save below then fails.
    kept.file_name = name;
    // Saved whole: a failure keeps any old file.
    int error_code = 0;
    const bool ok = io_save_whole(path, text, error_code);
    if (!ok) {
        io_write("WARNING: Problem outputting peak file (quota full ?)", status);
        io_write("         System dependent error code = " + io_fmt_i(error_code, 6), status);
        // After the two warnings the status carries error 1010.
        st_error(status, ST_QTO + 1010, pos);
    }
}

void qto_in_2dpeaks(const std::string& path, QtoGridPeaks& peaks, int& return_code, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_IN_2DPEAKS V0.1 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    float* x_peaks = peaks.x_peaks;
    // The table must have room before a file is opened.
    if (xmax_peaks < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymax_peaks < 1) return st_error(status, ST_QTO + 2, pos);
    FioByteReader in;
    const FioByteReader::Opened opened = in.open(path);
    // A path that is not a regular file is reported as refused and then handled like a file that
    // cannot be opened.
    if (opened == FioByteReader::Opened::not_regular) fio_input_refused(path, status);
    if (opened != FioByteReader::Opened::yes) {
        // 3 means no file was read; the table and the status are left unchanged.
        return_code = 3;
        return;
    }
    auto unreadable = [&] { st_error(status, ST_QTO + 1008, pos); };
    std::string line;
    constexpr std::size_t LINE_LIMIT = 200;
    // A line longer than the limit (its end not within it) is refused.
    auto next = [&]() {
        // Reads at most 201 characters: a line whose newline falls within them is accepted without
        // it; a piece without newline is accepted only up to 200 characters, as the last line of a
        // file may be.
        if (!in.read_line(line, LINE_LIMIT + 1)) return false;
        if (line.back() != '\n') return line.size() <= LINE_LIMIT;
        line.pop_back();
        return true;
    };
    const std::string head = "Peaks positions and estimated distortions for a ";
    if (!next() || line.compare(0, head.size(), head) != 0) return unreadable();
    int nx = 0, ny = 0;
    // %5s fills at most 5 characters plus the terminator.
    char times[8] = {};
    char grid[8] = {};
    // Six-digit counts, matching the widths written by qto_save2dpeaks; the two words must be
    // exactly "times" and "grid".
    if (std::sscanf(line.c_str() + head.size(), "%6d %5s %6d %5s", &nx, times, &ny, grid) != 4 ||
        std::string(times) != "times" || std::string(grid) != "grid" || nx < 1 || ny < 1)
        return unreadable();
    // The column-title line must be present but is not checked.
    if (!next()) return unreadable();
    // A grid larger than the table gives return code 1 with the table and the status unchanged.
    if (nx > xmax_peaks || ny > ymax_peaks) {
        return_code = 1;
        return;
    }
    // Every element is read into a copy first: a bad file changes nothing.
    const std::size_t count = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    // Four planes of count values each: X, Y, X-distortion and Y-distortion.
    std::vector<float> values(4 * count);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            if (!next()) return unreadable();
            int fi = 0, fj = 0, used = 0;
            float v[4];
            // %n records how far the six numbers reached, so anything but spaces or carriage
            // returns after them is refused; the indices must come in exactly the saved row order.
            if (std::sscanf(line.c_str(), "%d %d %f %f %f %f%n", &fi, &fj, &v[0], &v[1], &v[2], &v[3], &used) !=
                    6 ||
                fi != i || fj != j || line.find_first_not_of(" \r", static_cast<std::size_t>(used)) != std::string::npos)
                return unreadable();
            // NaN and infinity are refused in all four columns.
            for (const float value : v)
                if (!std::isfinite(value)) return unreadable();
            const std::size_t at = static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * nx;
            for (int a = 0; a < 4; ++a) values[a * count + at] = v[a];
        }
    // The file's packed layout (stride nx) is copied into the table at stride xmax_peaks.
    float* const out[4] = {x_peaks, peaks.y_peaks, peaks.x_distortions, peaks.y_distortions};
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) {
            const std::size_t at = static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * nx;
            const std::int64_t to = (i - 1) + std::int64_t{j - 1} * xmax_peaks;
            for (int a = 0; a < 4; ++a) out[a][to] = values[a * count + at];
            // Any X not above the mark is stored as the mark itself; the distortions of such holes
            // are kept as read.
            if (!(x_peaks[to] > QTO_MISSING_PEAK)) x_peaks[to] = QTO_MISSING_PEAK;
        }
    // The counts change only once every value has been copied.
    peaks.xnum_peaks = nx;
    peaks.ynum_peaks = ny;
    return_code = 0;
}

void qto_dist2mem(const QtoGridPeaks& peaks, const QtoSizes& sizes, QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DIST2MEM V0.2 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    if (xmax_peaks < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymax_peaks < 1) return st_error(status, ST_QTO + 2, pos);
    const std::string help[] = {"Enter \"YES\" for X-distortion, \"NO\" for Y-distortion"};
    const std::string error[] = {"Enter \"YES\" or \"NO\""};
    // The answer is kept and offered as the default next time.
    io_inpl(false, false, true, true, "STORE X-DISTORTION IN MEMORY", 1, help, 1, error, kept.x_transfer,
            status);
    if (status != STATUS_GOOD) return;
    // The grid must fit in the memory and in the table.
    if (xnum_peaks < 1 || xnum_peaks > xmaxdat || xnum_peaks > xmax_peaks)
        return st_error(status, ST_MA + 5, pos);
    if (ynum_peaks < 1 || ynum_peaks > ymaxdat || ynum_peaks > ymax_peaks)
        return st_error(status, ST_MA + 6, pos);
    // Reads the chosen plane with the table's own leading dimension; the memory uses xmaxdat.
    const Table source{kept.x_transfer ? peaks.x_distortions : peaks.y_distortions, xmax_peaks};
    for (int j = 1; j <= ynum_peaks; ++j)
        for (int i = 1; i <= xnum_peaks; ++i) memory.data[(i - 1) + std::int64_t{j - 1} * xmaxdat] = source(i, j);
    // Axis values are hole centres 0.5, 1.5, …, so each hole covers one unit.
    for (int i = 1; i <= xnum_peaks; ++i) memory.xaxis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ynum_peaks; ++j) memory.yaxis[j - 1] = static_cast<float>(j) - 0.5f;
    memory.xnumdat = xnum_peaks;
    memory.ynumdat = ynum_peaks;
    memory.set_roi({1, 1, xnum_peaks, ynum_peaks});
    const std::string axis = kept.x_transfer ? "X" : "Y";
    memory.title = "2-D " + axis + "-Distortion";
    memory.xlabel = "Horizontal Grid Holes";
    memory.ylabel = "Vertical Grid Holes";
    memory.zlabel = axis + "-Distortion in pixels (Ideal - Measured)";
}


namespace {
// Independent of the TRANSFER DISTORTION choice; reset by qto_gridcal_reset_for_tests.
bool x_display = true; // the X-or-Y choice of DISPLAY DISTORTION
}

// The axes must hold at least xnum_peaks and ynum_peaks values.
void qto_display1(int xnum_peaks, int ynum_peaks, float* xaxis, float* yaxis)
{
    for (int i = 1; i <= xnum_peaks; ++i) xaxis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ynum_peaks; ++j) yaxis[j - 1] = static_cast<float>(j) - 0.5f;
}

void qto_display2ddistortion(const QtoGridPeaks& peaks, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_DISPLAY2DDISTORTION V0.2 ";
    if (st_bad(status, pos)) return;
    const int xmax_peaks = peaks.xmax_peaks, ymax_peaks = peaks.ymax_peaks;
    const int xnum_peaks = peaks.xnum_peaks, ynum_peaks = peaks.ynum_peaks;
    if (xmax_peaks < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymax_peaks < 1) return st_error(status, ST_QTO + 2, pos);
    if (xnum_peaks < 1 || xnum_peaks > xmax_peaks) return st_error(status, ST_QTO + 5, pos);
    if (ynum_peaks < 1 || ynum_peaks > ymax_peaks) return st_error(status, ST_QTO + 6, pos);
    const std::string help[] = {"Enter \"YES\" for X-distortion, \"NO\" for Y-distortion"};
    const std::string error[] = {"Value must be within given range"};
    io_inpl(false, false, true, true, "DISPLAY X-DISTORTION", 1, help, 1, error, x_display, status);
    if (status != STATUS_GOOD) return;
    // Sized by the allocation, which the checks above make at least as large as the counts.
    std::vector<float> xaxis(static_cast<std::size_t>(xmax_peaks)), yaxis(static_cast<std::size_t>(ymax_peaks));
    qto_display1(xnum_peaks, ynum_peaks, xaxis.data(), yaxis.data());
    const std::string axis = x_display ? "X" : "Y";
    // Shows holes 1..xnum_peaks by 1..ynum_peaks of the chosen plane, read with leading dimension
    // xmax_peaks.
    gs_2dimage(xmax_peaks, ymax_peaks, x_display ? peaks.x_distortions : peaks.y_distortions, xaxis.data(),
               yaxis.data(), 1, 1, xnum_peaks, ynum_peaks, "2-D " + axis + "-Distortion", "Horizontal Peaks",
               "Vertical Peaks", axis + "-Distortion in pixels (Ideal - Measured)", status);
}

void qto_falsepeak(const QtoSizes& sizes, QtoDataSet& image, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_FALSEPEAK V0.2 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = image.xstrelm, ystrelm = image.ystrelm, xendelm = image.xendelm, yendelm = image.yendelm;
    float* data = image.data;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);
    const std::string peak_help[] = {"Click on peak next to false peak to create"};
    const std::string background_help[] = {"Click on background"};
    float px[3] = {}, py[3] = {};
    // Click 1 is the hole to copy, click 2 the next hole away from where the copy goes, click 3 a
    // background pixel.
    const char* prompts[3] = {"Click on centre of peak next to false peak", "Click on peak away from false peak position",
                              "Click on background"};
    for (int n = 0; n < 3; ++n) {
        float cx[1] = {0.0f}, cy[1] = {0.0f};
        int num = 1;
        gs_inps_fcoordinates(false, false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, nullptr,
                             image.xaxis, image.yaxis, image.title, image.xlabel, image.ylabel, image.zlabel,
                             prompts[n], 1, n < 2 ? peak_help : background_help, false, 1, num, cx, cy, status);
        // An escape or no point at any click ends with good status and the image unchanged, as
        // nothing is written before all three clicks are given.
        if (status == STATUS_ESCAPE || (status == STATUS_GOOD && num < 1)) {
            status = STATUS_GOOD; // nothing changed
            return;
        }
        if (status != STATUS_GOOD) return;
        px[n] = cx[0];
        py[n] = cy[0];
    }
    auto at = [&](int i, int j) -> float& { return data[(i - 1) + std::int64_t{j - 1} * xmaxdat]; };
    // The clicked coordinates are taken as pixel coordinates, pixel i spanning i - 1 to i; the
    // background pixel is clamped into the region.
    const int bi = std::clamp(static_cast<int>(px[2]) + 1, xstrelm, xendelm);
    const int bj = std::clamp(static_cast<int>(py[2]) + 1, ystrelm, yendelm);
    const float background = at(bi, bj);
    const float dx = px[1] - px[0], dy = py[1] - py[0];
    // Half-width of the pasted square from the larger step component: a step of (20, 3) gives h =
    // 10, a 21 by 21 square.
    const int h = static_cast<int>(std::lround(std::max(std::abs(dx) / 2.0f, std::abs(dy) / 2.0f)));
    // The pixel holding P0 - d, one step from the first hole on the side away from the second,
    // becomes the centre of the copy.
    const int ci = static_cast<int>(px[0] - dx) + 1, cj = static_cast<int>(py[0] - dy) + 1;
    // The copy is read from the image as it was.
    const std::vector<float> source(data, data + std::int64_t{xmaxdat} * ymaxdat);
    auto value = [&](int i, int j) { return source[static_cast<std::size_t>((i - 1) + std::int64_t{j - 1} * xmaxdat)]; };
    for (int j = std::max(ystrelm, cj - h); j <= std::min(yendelm, cj + h); ++j)
        for (int i = std::max(xstrelm, ci - h); i <= std::min(xendelm, ci + h); ++i) {
            // Each target pixel centre shifted by d falls back near the first hole, so its value
            // is sampled there.
            const float sx = static_cast<float>(i) - 0.5f + dx, sy = static_cast<float>(j) - 0.5f + dy;
            // Only sample points strictly between the first and last pixel centres of the region
            // are used, which keeps ix within the region.
            if (!(sx > static_cast<float>(xstrelm) - 0.5f && sx < static_cast<float>(xendelm) - 0.5f &&
                  sy > static_cast<float>(ystrelm) - 0.5f && sy < static_cast<float>(yendelm) - 0.5f))
                continue;
            const int ix = static_cast<int>(sx + 0.5001f), iy = static_cast<int>(sy + 0.5001f);
            // Bilinear weights: sx = 10.25 gives ix = 10 and fx = 0.75, so pixel 11 weighs 0.75
            // and pixel 10 weighs 0.25.
            const float fx = sx + 0.5f - static_cast<float>(ix), fy = sy + 0.5f - static_cast<float>(iy);
            // A neighbour beyond the region (weight below 0.0001) is not read.
            const int ix2 = std::min(ix + 1, xendelm), iy2 = std::min(iy + 1, yendelm);
            const float v = (1.0f - fy) * ((1.0f - fx) * value(ix, iy) + fx * value(ix2, iy)) +
                            fy * ((1.0f - fx) * value(ix, iy2) + fx * value(ix2, iy2));
            // The background is taken off the copied value so the existing level under the new
            // hole is not counted twice.
            at(i, j) += v - background;
        }
}

void qto_gridcal_reset_for_tests()
{
    // Both the peak state and the display choice go back to their start values.
    kept = PeakState{};
    x_display = true;
}
