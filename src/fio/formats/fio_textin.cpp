// The text readers of one scan or keyboard values: fio_in_1dascii,
// fio_in_pds, fio_in_freeformat and fio_in_user. Owns the free-format
// reader's kept file name ("source.scan") and skip counts (0).
#include "fio/formats/fio_textin.hpp"

#include "fio/formats/fio_text_internal.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The kept answers are passed by reference into the dialogue's questions, so each answer stays for
// the next call as its starting value.
struct FreeFormatBlock {
    std::string file_name = "source.scan";
    int ignore_lines = 0, ignore_characters = 0;
};
FreeFormatBlock free_format;

// The default number of characters kept from a line.
constexpr std::size_t SHORT_LINE = 256;

// Reads the next line; false at the end of the file.
bool next_line(std::string& line, std::size_t keep = SHORT_LINE)
{
    // The too-long flag is dropped: a longer line is cut at KEEP.
    bool too_long = false;
    return fio_text_line(FIO_TEXT_UNIT, keep, line, too_long);
}

} // namespace

void fio_textin_1d_reset_for_tests()
{
    free_format = FreeFormatBlock{};
}

void fio_in_1dascii(std::string_view file_name, int maxdat, int& retstat, int& numdat, float* values,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_1DASCII V0.3 ";
    // With STATUS already bad, st_bad makes the call return doing nothing.
    if (st_bad(status, pos)) return;
    if (maxdat < 1) return st_error(status, ST_FIO + 1, pos);
    std::string name(file_name);
    // The first argument false means no name is asked for: FILE_NAME is opened as given.
    io_open_asciifile(false, "READ", FIO_TEXT_UNIT, name, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Problem opening input file", status);
        return;
    }
    // NUMDAT is set only once the file is open.
    numdat = 0;
    std::string line;
    // Every line read counts toward MAXDAT, blank ones included. Lines after the MAXDAT-th are not
    // read.
    while (numdat < maxdat && next_line(line)) {
        ++numdat;
        const std::vector<std::string> tokens = fio_text_tokens(line, 20, status);
        float value = 0.0f;
        if (tokens.empty()) {
            io_write("WARNING: Data items missing from file", status);
        } else {
            bool ok = false;
            // Only the first token is converted, and it is cut to 30 characters.
            io_toktr(tokens[0].substr(0, 30), ok, value, status);
            if (!ok) {
                value = 0.0f;
                io_write("WARNING: Problem inputting data value:" + tokens[0], status);
            }
        }
        // For example, the lines "1.5", "" and "abc" give 1.5, 0 and 0 with NUMDAT 3.
        values[numdat - 1] = value;
    }
    io_stream_close(FIO_TEXT_UNIT);
    // RETSTAT is 0 even when some lines only gave warnings.
    retstat = 0;
}

void fio_in_pds(bool file_defined, int maxdat, bool& variances_exist, std::string& file_name, int& retstat,
                int& numdat, float* x, float* y, float* /*variances*/, std::string& title, std::string& xlabel,
                std::string& ylabel, float& step, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_PDS V0.4 ";
    if (st_bad(status, pos)) return;
    if (maxdat < 1) return st_error(status, ST_FIO + 1, pos);
    io_open_asciifile(!file_defined, "READ", FIO_TEXT_UNIT, file_name, retstat, status);
    if (status != STATUS_GOOD || retstat != 0) {
        // RETSTAT is forced to 1 also when the open left STATUS bad.
        retstat = 1;
        return;
    }
    // Every failure below closes the stream and sets RETSTAT 1. The outputs are left as they were.
    auto fail = [&](const std::string& message) {
        io_write(message, status);
        io_stream_close(FIO_TEXT_UNIT);
        retstat = 1;
    };
    std::string first, heading, range;
    // The first line, kept to 80 characters, becomes the title.
    if (!next_line(first, 80) || !next_line(heading) || !next_line(range))
        return fail("Error reading in the number of data points");
    const std::vector<std::string> tokens = fio_text_tokens(range, 20, status);
    if (tokens.size() < 3) return fail("Error reading in the number of data points");
    float start = 0.0f, step_value = 0.0f, end = 0.0f;
    bool ok = false;
    io_toktr(tokens[0], ok, start, status);
    if (!ok) return fail("Error with start angle");
    io_toktr(tokens[1], ok, step_value, status);
    if (!ok) return fail("Error with step angle");
    io_toktr(tokens[2], ok, end, status);
    if (!ok) return fail("Error with end angle");
    // The count is worked in double. For example, start 10, step 0.02 and end 12 give round(100) +
    // 1 = 101 points.
    const double points = std::round((static_cast<double>(end) - start) / step_value) + 1.0;
    // A NaN count fails the >= test. So does an end before the start with a positive step.
    if (!std::isfinite(start) || !std::isfinite(step_value) || !std::isfinite(end) || step_value == 0.0f ||
        !(points >= 1.0))
        return fail("Error with step angle");
    // When the file holds more points than MAXDAT, only the first MAXDAT are read.
    int count = maxdat;
    if (points > maxdat) io_write("WARNING: Too many coordinates, the end ones will not be input", status);
    else count = static_cast<int>(points);

    // The values are kept aside: a file that ends (or goes wrong) before its
    // last value is refused and changes nothing.
    std::vector<float> ys;
    std::string skipped, line;
    while (static_cast<int>(ys.size()) < count) {
        // Each data line follows a line that is passed over, so the lines are taken in pairs.
        if (!next_line(skipped) || !next_line(line)) break;
        bool bad = false;
        // Field N starts at character 8N. A blank field, or one past the end of the line, gives 0.
        for (int field = 0; field < 10; ++field) {
            const std::size_t at = static_cast<std::size_t>(field) * 8;
            const std::string text = at < line.size() ? line.substr(at, 8) : std::string();
            float value = 0.0f;
            if (slen(text) > 0) {
                bool converted = false;
                io_toktr(io_used(text), converted, value, status);
                if (!converted) {
                    bad = true;
                    break;
                }
            }
            // The last data line may hold more fields than needed; the extra ones are dropped.
            if (static_cast<int>(ys.size()) < count) ys.push_back(value);
        }
        // A field that is no number stops the reading, which leads to the refusal below.
        if (bad) break;
    }
    const int n = static_cast<int>(ys.size());
    // Too few values refuses the whole file, so Y is left unchanged.
    if (n < count) {
        io_write("WARNING: Only " + io_fmt_i(n, 4) + " X/Y coordinates have been found", status);
        return fail("         The file ends before its " + io_fmt_i(count, 0) + " values: data not input");
    }
    io_stream_close(FIO_TEXT_UNIT);
    std::copy(ys.begin(), ys.end(), y);
    numdat = count;
    variances_exist = false;
    // X is worked out from the start and step. For example, start 10 and step 0.02 give x[2] =
    // 10.04.
    for (int i = 1; i <= numdat; ++i) x[i - 1] = start + static_cast<float>(i - 1) * step_value;
    title = first;
    xlabel = "2 Theta Angle (degrees)";
    ylabel = "Intensity";
    step = step_value;
    retstat = 0;
}

void fio_in_freeformat(std::string_view prompt, int maxdat, int& numdat, float* x, float* y, std::string& title,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_FREEFORMAT V0.6 ";
    if (st_bad(status, pos)) return;
    if (maxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (slen(prompt) > 0) io_write(prompt, status);
    int retstat = 0;
    // The name is asked for with the last name as its answer, and the new answer is kept in the
    // block.
    io_open_asciifile(true, "READ", FIO_TEXT_UNIT, free_format.file_name, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: File could not be opened successfully", status);
        return;
    }
    // The title is the used part of the file name, cut to 80 characters.
    title = std::string(io_used(free_format.file_name)).substr(0, 80);
    io_write("Sample of start of the input file:", status);
    std::string line;
    // Up to six lines of 132 characters are shown. The stream is then rewound so the data is read
    // from the top.
    for (int i = 0; i < 6 && next_line(line, 132); ++i) io_write(line, status);
    std::rewind(io_stream(FIO_TEXT_UNIT));

    auto done = [&] { io_stream_close(FIO_TEXT_UNIT); };
    static const std::string items[] = {"VERTICAL COLUMNS"};
    static const std::string layout_help[] = {
        "Enter general type of data format or file layout from",
        "one of the following catergories: (more choices will be added)",
        "  VERTICAL COLUMNS : file with one or more data-sets   on each line"};
    static const std::string layout_error[] = {"Enter one of the given choices"};
    std::string layout = "VERTICAL COLUMNS";
    // Only one layout is offered, and the answer is not used after this.
    io_menu(true, "TYPE OF DATA FORMAT", 3, layout_help, 1, layout_error, 1, 1, items, layout, status);
    static const std::string range[] = {"Enter integer in given range"};
    static const std::string lines_help[] = {"Number of lines at the start of the file to ignore"};
    io_inpi(true, 0, 1000, true, "NUMBER OF LINES TO IGNORE", 1, lines_help, 1, range, free_format.ignore_lines,
            status);
    static const std::string chars_help[] = {"Number of characters/spaces to ignore at the start of each line"};
    io_inpi(true, 0, 255, true, "NUMBER OF CHARACTERS TO IGNORE", 1, chars_help, 1, range,
            free_format.ignore_characters, status);
    static const std::string count_help[] = {"Number of coordinates read from the file for the data-set.",
                                             "Enter 0 or a number larger than the number of values",
                                             "in the file to read until the end of the file."};
    // The starting value offered for the count is kept inside 0 to MAXDAT.
    numdat = std::clamp(numdat, 0, maxdat);
    io_inpi(true, 0, maxdat, true, "NUMBER OF COORDINATES", 3, count_help, 1, range, numdat, status);
    // STATUS is tested only here, after the four questions.
    if (status != STATUS_GOOD) return done();
    // A count of 0 means reading to the end of the file, up to MAXDAT points.
    const int wanted = numdat == 0 ? maxdat : numdat;
    io_write("Columns of numbers for data-set " + io_fmt_i(1, 2), status);
    static const std::string x_help[] = {"Enter number of column of numbers containing X-values or 0 for no "
                                         "X-coordinates"};
    static const std::string y_help[] = {"Enter number of column of numbers containing Y-values"};
    int x_column = 1;
    io_inpi(true, 0, 80, true, "COLUMN NUMBER FOR X-COORDINATES", 1, x_help, 1, range, x_column, status);
    // The default Y column is the one after X; with X column 0 it is 1.
    int y_column = std::max(x_column + 1, 1);
    io_inpi(true, 1, 80, true, "COLUMN NUMBER FOR Y-COORDINATES", 1, y_help, 1, range, y_column, status);
    if (status != STATUS_GOOD) return done();

    // The ignored lines are read and dropped.
    for (int i = 0; i < free_format.ignore_lines && next_line(line); ++i) {
    }
    // LINE_NUMBER starts after the skipped lines, so messages give a line's place in the file.
    int k = 0, line_number = free_format.ignore_lines;
    // A column that is missing or is no number stores 0 and prints a message. The token itself is
    // printed only for Y.
    auto column = [&](const std::vector<std::string>& tokens, int number, bool name_token, float& value) {
        value = 0.0f;
        if (number > static_cast<int>(tokens.size())) {
            io_write("Line: " + io_fmt_i(line_number, 5) + " of file, column of numbers: " + io_fmt_i(number, 2) +
                         " could not be found (set to zero)",
                     status);
            return;
        }
        bool ok = false;
        io_toktr(tokens[static_cast<std::size_t>(number - 1)].substr(0, 30), ok, value, status);
        if (ok) return;
        value = 0.0f;
        io_write("Line: " + io_fmt_i(line_number, 5) + " of file, column of numbers: " + io_fmt_i(number, 2) +
                     " could not be converted (set to zero)",
                 status);
        if (name_token) {
            io_write("Token =", status);
            io_write(tokens[static_cast<std::size_t>(number - 1)], status);
        }
    };
    // READ counts lines taken from the file and K counts points stored. Blank lines use up a read
    // without giving a point.
    for (int read = 0; read < wanted && k < maxdat && next_line(line); ++read) {
        ++line_number;
        // A line no longer than the skip count is treated as blank.
        const std::string_view rest =
            line.size() > static_cast<std::size_t>(free_format.ignore_characters)
                ? std::string_view(line).substr(static_cast<std::size_t>(free_format.ignore_characters))
                : std::string_view();
        // For example, a count of 10 over lines that include 2 blank ones gives 8 points.
        if (slen(rest) == 0) continue;
        const std::vector<std::string> tokens = fio_text_tokens(rest, 80, status);
        ++k;
        // With X column 0, X is the point number: 1, 2, 3 and so on.
        if (x_column == 0) x[k - 1] = static_cast<float>(k);
        else column(tokens, x_column, false, x[k - 1]);
        column(tokens, y_column, true, y[k - 1]);
    }
    // Fewer points than wanted, for example at the end of the file, becomes the new NUMDAT with a
    // message.
    if (k < wanted) {
        numdat = k;
        io_write("INFO: " + io_fmt_i(k, 4) + " X/Y coordinates per data-set have been found", status);
    } else {
        numdat = wanted;
    }
    done();
}

void fio_in_user(int xmaxdat, int ymaxdat, bool& /*variances_exist*/, int& xnumdat, int& ynumdat, float* x_axis,
                 float* y_axis, float* data, float* /*variances*/, std::string& title, std::string& xlabel,
                 std::string& ylabel, std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_USER V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    io_write("", status);
    io_write("INFO: Continue entering numbers as required, then use \"USER ESCAPE\"", status);
    io_write("INFO: \"USER ESCAPE\" is double backslash: \\\\", status);
    static const std::string help[] = {"Enter numbers as required for the data. To finish entering",
                                       "numbers use \"USER ESCAPE\". User escape is now double",
                                       "backslash (\\\\)"};
    static const std::string error[] = {"Enter valid real value, or \"USER ESCAPE\""};
    int n = 0;
    // Up to XMAXDAT values are typed into row 1 of DATA.
    while (n < xmaxdat) {
        float value = 0.0f;
        io_inpr(false, 0.0f, 0.0f, false, "ENTER DATA VALUE", 3, help, 1, error, value, status);
        // A user escape ends the typing and is cleared.
        if (status == STATUS_ESCAPE) {
            status = STATUS_GOOD;
            break;
        }
        // Any other bad status returns with the sizes and labels not set.
        if (status != STATUS_GOOD) return;
        data[n++] = value;
    }
    io_write("", status);
    xnumdat = n;
    ynumdat = 1;
    title = "User Entered Data";
    xlabel = "Arbitrary";
    ylabel = "Undefined";
    zlabel = "Intensity";
    // The X axis gives element centres: 0.5, 1.5 and so on.
    for (int i = 1; i <= n; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
    y_axis[0] = 1.0f;

    static const std::string change_help[] = {"Enter number of data point to change"};
    static const std::string change_error[] = {"Enter valid integer in given range"};
    static const std::string value_help[] = {"Input intensity value for data point"};
    static const std::string value_error[] = {"Enter valid real value"};
    int point = 0;
    for (;;) {
        // A point of 0 quits. With no values typed, the range is 0 to 0.
        io_inpi(true, 0, xnumdat, true, "DATA VALUE TO CHANGE (O = quit)", 1, change_help, 1, change_error, point,
                status);
        if (status == STATUS_ESCAPE) status = STATUS_GOOD;
        if (status != STATUS_GOOD || point == 0) return;
        // The point's current value is offered as the answer.
        float value = data[point - 1];
        io_inpr(false, 0.0f, 0.0f, true, "ENTER NEW DATA VALUE", 1, value_help, 1, value_error, value, status);
        if (status == STATUS_ESCAPE) {
            status = STATUS_GOOD;
            return;
        }
        if (status != STATUS_GOOD) return;
        data[point - 1] = value;
        // The next point offered is the one after, wrapping round. For example, with XNUMDAT 5,
        // point 5 is followed by point 1.
        point = point % xnumdat + 1;
    }
}
