// The spline distortion file: its writer qto_out_spatial and its reader
// qto_in_spatial (the layout is written down in qto_corrections.hpp).
// Keeps the name last written, offered by the next qto_out_spatial.
#include "ops/corrections/qto_corrections.hpp"
#include "ops/corrections/qto_corrections_internal.hpp"

#include "io/io.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Written as the first line only when distorted_space is false; the reader compares the first 30
// characters of the first line with this title to recognise such a file and refuse it with return
// code 2.
constexpr std::string_view IDEAL_TITLE =
    "DISTORTION FUNCTION FROM IDEAL TO DISTORTED GRID, MEASURED ON IDEAL";
// The reader accepts a file only when the first 25 characters of its first line match this title,
// so a file written with distorted_space false (which starts with IDEAL_TITLE) is never read back.
constexpr std::string_view TITLE = "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS";
constexpr std::string_view NAME_LINE = "Name of file for spatial distortion interpolation function";

// The stream the reader opens its file on, within one call.
constexpr int READ_UNIT = 17;
// Lines are read as texts of this many characters.
constexpr std::size_t LINE_WIDTH = 80;
// Values of a block line: five fields of 14 characters.
constexpr int FIELDS_PER_LINE = 5;
// Matches the e14.7 format of the writer, so each written value fills exactly one field of a block
// line.
constexpr std::size_t FIELD_WIDTH = 14;

// Kept for the whole run: the name offered by the writer.
struct SpatialFileState {
    // Replaced only after the writer has opened a file, even if writing to it then fails.
    std::string out_file = "spatial.spline";
};

SpatialFileState file_state;

// A spline with NX and NY knots has (NX-4)*(NY-4) coefficients, e.g. 10 and 8 knots give 6*4 = 24;
// the product is formed in 64 bits, and a count of 4 or less gives 0.
std::int64_t coefficient_count(int nx, int ny)
{
    return nx > 4 && ny > 4 ? std::int64_t{nx - 4} * (ny - 4) : 0;
}

// ---- Writing ----------------------------------------------------------------

// N values five to a line in "(5e14.7)", from a new line.
void put_block(std::string& text, std::int64_t n, const float* values)
{
    // Each line holds up to five values: 12 values give lines of 5, 5 and 2, and 0 values write no
    // line at all, not even an empty one.
    for (std::int64_t i = 0; i < n; i += FIELDS_PER_LINE) {
        for (std::int64_t j = i; j < n && j < i + FIELDS_PER_LINE; ++j)
            text += io_fmt_e(values[j], 14, 7);
        text += '\n';
    }
}

void put_spline(std::string& text, const QtoSplineSurface& surface)
{
    const int nx = surface.xnumknots, ny = surface.ynumknots;
    // The reader takes these as two integer fields of 6 characters each.
    text += io_fmt("(2i6)", {nx, ny}) + "\n";
    put_block(text, nx, surface.xknots);
    put_block(text, ny, surface.yknots);
    put_block(text, coefficient_count(nx, ny), surface.coefficients);
}

// ---- Reading ----------------------------------------------------------------

// Reads the lines of the file, each cut to LINE_WIDTH characters; false at
// the end of the file or on a read error.
class LineReader {
public:
    bool next(std::string& line)
    {
        bool too_long = false;
        // The too-long flag is discarded, so a longer line is simply cut to LINE_WIDTH characters.
        return io_read_linec(READ_UNIT, line, LINE_WIDTH, too_long);
    }
    bool skip(int n)
    {
        std::string line;
        for (int i = 0; i < n; ++i)
            if (!next(line)) return false;
        return true;
    }
};

// Field I (0-based) of WIDTH characters of LINE as a real; false when it is
// missing, blank or no number.
bool real_field(const std::string& line, std::size_t i, std::size_t width, float& value)
{
    if (line.size() < i * width + 1) return false;
    const std::string field = line.substr(i * width, width);
    const std::string_view used = io_used(field);
    const std::size_t first = used.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    bool success = false;
    std::int32_t status = STATUS_GOOD;
    io_toktr(used.substr(first), success, value, status);
    // Both the success flag and a good status are needed for the value to count.
    return success && status == STATUS_GOOD;
}

bool integer_field(const std::string& line, std::size_t i, std::size_t width, int& value)
{
    if (line.size() < i * width + 1) return false;
    const std::string field = line.substr(i * width, width);
    const std::string_view used = io_used(field);
    const std::size_t first = used.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    bool success = false;
    std::int32_t status = STATUS_GOOD;
    io_tokti(used.substr(first), success, value, status);
    return success && status == STATUS_GOOD;
}

// N values of "(5e14.7)" lines into VALUES, from a new line.
bool read_block(LineReader& in, std::int64_t n, std::vector<float>& values)
{
    // The values are zeroed first, and reading stops at the first missing or bad field.
    values.assign(static_cast<std::size_t>(n), 0.0f);
    std::string line;
    for (std::int64_t i = 0; i < n; ++i) {
        // A new line is read at every fifth value, so each block starts on its own line, as
        // put_block writes it.
        const std::int64_t column = i % FIELDS_PER_LINE;
        if (column == 0 && !in.next(line)) return false;
        if (!real_field(line, static_cast<std::size_t>(column), FIELD_WIDTH,
                        values[static_cast<std::size_t>(i)]))
            return false;
    }
    return true;
}

// One spline as read.
struct SplineRead {
    int nx = 0, ny = 0;
    std::vector<float> xknots, yknots, coefficients;
};

// qto_in_spatial maps these outcomes: over_capacity to return code 1, unreadable to error 1008,
// and bad_content to error 1005.
enum class Outcome { read, over_capacity, unreadable, bad_content };

bool finite_all(const std::vector<float>& values)
{
    for (const float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Equal neighbours pass, so repeated knots are accepted.
bool non_decreasing(const std::vector<float>& values)
{
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] < values[i - 1]) return false;
    return true;
}

// The counts line and the three blocks of one spline.
Outcome read_spline(LineReader& in, int max_xknots, int max_yknots, SplineRead& s)
{
    std::string line;
    if (!in.next(line) || !integer_field(line, 0, 6, s.nx) || !integer_field(line, 1, 6, s.ny))
        return Outcome::unreadable;
    // The capacity check comes before the minimum check, so a count above the caller's limit gives
    // return code 1 rather than an error.
    if (s.nx > max_xknots || s.ny > max_yknots) return Outcome::over_capacity;
    // At least 8 knots in each direction, hence at least 16 coefficients.
    if (s.nx < 8 || s.ny < 8) return Outcome::bad_content;
    if (!read_block(in, s.nx, s.xknots) || !read_block(in, s.ny, s.yknots) ||
        !read_block(in, coefficient_count(s.nx, s.ny), s.coefficients))
        return Outcome::unreadable;
    if (!finite_all(s.xknots) || !finite_all(s.yknots) || !finite_all(s.coefficients) ||
        !non_decreasing(s.xknots) || !non_decreasing(s.yknots))
        return Outcome::bad_content;
    return Outcome::read;
}

// The knot counts were checked against max_xknots and max_yknots in read_spline, so these copies
// rely on the surface arrays being sized for those limits and for (limit-4) squared coefficients.
void give_spline(const SplineRead& s, QtoSplineSurface& surface)
{
    surface.xnumknots = s.nx;
    surface.ynumknots = s.ny;
    std::copy(s.xknots.begin(), s.xknots.end(), surface.xknots);
    std::copy(s.yknots.begin(), s.yknots.end(), surface.yknots);
    std::copy(s.coefficients.begin(), s.coefficients.end(), surface.coefficients);
}

} // namespace

void qto_spatial_file_reset_for_tests()
{
    file_state = SpatialFileState{};
}

void qto_out_spatial(bool distorted_space, const QtoDistortion& set, int max_xknots, int max_yknots,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_OUT_SPATIAL V0.6 ";
    if (st_bad(status, pos)) return;
    // The limits are checked before the knot counts of both splines are tested against them.
    if (max_xknots < 1) return st_error(status, ST_QTO + 1, pos);
    if (max_yknots < 1) return st_error(status, ST_QTO + 2, pos);
    const int x_xnumknots = set.xdis.xnumknots, x_ynumknots = set.xdis.ynumknots;
    const int y_xnumknots = set.ydis.xnumknots, y_ynumknots = set.ydis.ynumknots;
    if (x_xnumknots < 1 || x_xnumknots > max_xknots || y_xnumknots < 1 ||
        y_xnumknots > max_xknots)
        return st_error(status, ST_QTO + 5, pos);
    if (x_ynumknots < 1 || x_ynumknots > max_yknots || y_ynumknots < 1 ||
        y_ynumknots > max_yknots)
        return st_error(status, ST_QTO + 6, pos);

    // The whole text first: it is written in one go.
    std::string text;
    // With distorted_space false the ideal-grid title comes first, which makes qto_in_spatial
    // refuse the file.
    if (!distorted_space) text += std::string(IDEAL_TITLE) + "\n";
    text += std::string(TITLE) + "\n\n  VALID REGION\n";
    // The order is x minimum, y minimum, x maximum, y maximum, the order in which the reader's
    // region array takes it.
    text += io_fmt("(4e14.7)", {set.x_minimum, set.y_minimum, set.x_maximum, set.y_maximum}) + "\n";
    text += "\n  GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE\n";
    // Pixel sizes are written in microns (e.g. 1.5e-4 m as 150); the reader multiplies them by
    // 1e-6.
    text += io_fmt("(3e14.7)", {set.grid_spacing, set.x_pixel_size * 1.0e6f, set.y_pixel_size * 1.0e6f}) + "\n";
    text += "\n  X-DISTORTION\n";
    put_spline(text, set.xdis);
    text += "\n  Y-DISTORTION\n";
    put_spline(text, set.ydis);

    io_write(NAME_LINE, status);
    const std::string help[] = {"Enter Name of file"};
    const std::string error[] = {"Unacceptable input"};
    // The name offered is the last one opened for writing in this run, or "spatial.spline" at
    // first.
    std::string name = file_state.out_file;
    while (true) {
        io_inpc(true, "FILE NAME", 1, help, 1, error, 11, name, status);
        if (status == STATUS_ESCAPE) {
            // No file: nothing is written and the caller goes on.
            status = STATUS_GOOD;
            return;
        }
        if (status != STATUS_GOOD) return;
        int translated = 0;
        std::string path;
        io_trans_path(name, translated, path, status);
        if (status != STATUS_GOOD) return;
        IoSaveFile file;
        // The file is opened only when the translation reports 0 and gives a non-empty path;
        // otherwise the user is asked for the name again.
        if (translated == 0 && !path.empty() && file.open(path)) {
            file_state.out_file = name;
            // Both the write and the commit must succeed; otherwise the system error code is shown
            // and error 1010 is set.
            if (!file.write(text) || !file.commit()) {
                io_write("WARNING: Problem outputting spatial distortion file (quota full ?)", status);
                io_write("         System dependent error code = " + io_fmt_i(file.error(), 6), status);
                return st_error(status, ST_QTO + 1010, pos);
            }
            return;
        }
        // While a macro or standard input answers the file is not written.
        if (!io_ask_name_again("WARNING: Error in opening file, Please retype name", "", name, status))
            return st_error(status, ST_QTO + 1000, pos);
    }
}

// Return code 0 means the set was filled, 1 a spline with too many knots, 2 a file of another
// kind, and 3 a file that could not be opened; read errors give status 1008 and bad values 1005,
// and in all these cases SET is left unchanged.
void qto_in_spatial(bool name_given, int max_xknots, int max_yknots, std::string& file_name, int& return_code,
                    QtoDistortion& set, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_IN_SPATIAL V0.7 ";
    if (st_bad(status, pos)) return;
    if (max_xknots < 1) return st_error(status, ST_QTO + 1, pos);
    if (max_yknots < 1) return st_error(status, ST_QTO + 2, pos);
    return_code = 0;

    if (!name_given) io_write(NAME_LINE, status);
    int retstat = 1;
    std::string name = file_name;
    // retstat starts at 1, so unless the open reports 0 (after an escape, for example) the call
    // ends with return code 3.
    io_open_asciifile(!name_given, "READ", READ_UNIT, name, retstat, status);
    if (status == STATUS_ESCAPE) status = STATUS_GOOD;
    if (status != STATUS_GOOD) return;
    // A given name is never overwritten; only an asked-for name is handed back.
    if (!name_given) file_name = name;
    if (retstat != 0) {
        io_stream_close(READ_UNIT);
        return_code = 3;
        return;
    }

    LineReader in;
    std::string line;
    // Each early exit after the open goes through here, so the stream is closed before any status
    // is set.
    auto finish = [&](Outcome outcome) {
        io_stream_close(READ_UNIT);
        if (outcome == Outcome::over_capacity) return_code = 1;
        if (outcome == Outcome::unreadable) st_error(status, ST_QTO + 1008, pos);
        if (outcome == Outcome::bad_content) st_error(status, ST_QTO + 1005, pos);
    };

    if (!in.next(line)) return finish(Outcome::unreadable);
    if (line.compare(0, 25, TITLE.substr(0, 25)) != 0) {
        if (line.compare(0, 30, IDEAL_TITLE.substr(0, 30)) == 0) {
            io_write("WARNING: File is wrong sort of distortion spline function", status);
            io_write("         (ideal grid to distorted grid spline)", status);
        } else {
            io_write("WARNING: File is not a distortion spline function file", status);
        }
        io_stream_close(READ_UNIT);
        return_code = 2;
        return;
    }

    float region[4] = {};
    float sizes[3] = {};
    // Two lines are skipped, the blank line and the "VALID REGION" heading the writer puts before
    // the values.
    if (!in.skip(2) || !in.next(line)) return finish(Outcome::unreadable);
    for (std::size_t i = 0; i < 4; ++i)
        if (!real_field(line, i, 14, region[i])) return finish(Outcome::unreadable);
    if (!in.skip(2) || !in.next(line)) return finish(Outcome::unreadable);
    for (std::size_t i = 0; i < 3; ++i)
        if (!real_field(line, i, 14, sizes[i])) return finish(Outcome::unreadable);
    // The pixel sizes come from the file in microns and are turned back into metres.
    sizes[1] *= 1.0e-6f;
    sizes[2] *= 1.0e-6f;

    SplineRead xdis, ydis;
    if (!in.skip(2)) return finish(Outcome::unreadable);
    Outcome outcome = read_spline(in, max_xknots, max_yknots, xdis);
    if (outcome != Outcome::read) return finish(outcome);
    if (!in.skip(2)) return finish(Outcome::unreadable);
    outcome = read_spline(in, max_xknots, max_yknots, ydis);
    if (outcome != Outcome::read) return finish(outcome);

    // These checks run only after both splines have been read, so a wrong layout is reported as
    // unreadable before any out-of-range value is reported as bad content.
    for (const float v : region)
        if (!std::isfinite(v)) return finish(Outcome::bad_content);
    for (const float v : sizes)
        if (!std::isfinite(v)) return finish(Outcome::bad_content);
    // The region must grow strictly in x and y and both pixel sizes must be positive; the grid
    // spacing is not tested.
    if (!(region[0] < region[2]) || !(region[1] < region[3]) || !(sizes[1] > 0.0f) ||
        !(sizes[2] > 0.0f))
        return finish(Outcome::bad_content);
    io_stream_close(READ_UNIT);

    // The whole file is read and sound: the caller's set takes it.
    set.x_minimum = region[0];
    set.y_minimum = region[1];
    set.x_maximum = region[2];
    set.y_maximum = region[3];
    set.grid_spacing = sizes[0];
    set.x_pixel_size = sizes[1];
    set.y_pixel_size = sizes[2];
    give_spline(xdis, set.xdis);
    give_spline(ydis, set.ydis);
}
