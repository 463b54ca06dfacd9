// The MORVANE reader: fio_in_morvane. Keeps no state. The layout is
// described in fio_morvane.hpp.
#include "fio/formats/fio_morvane.hpp"

#include "fio/formats/fio_text_internal.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t LABEL_MOST = 80;
constexpr std::size_t POINT_LINE_MOST = 132;
constexpr int POINT_TOKENS = 20;

} // namespace

void fio_in_morvane(bool file_defined, int maxdat, bool& variances_exist, std::string& file_name, int& retstat,
                    int& numdat, float* x, float* y, float* variances, std::string& title, std::string& xlabel,
                    std::string& ylabel, float& step, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_MORVANE V0.5 ";
    if (st_bad(status, pos)) return;
    // An array of no values is a size error (ST_FIO + 1), raised before any file is opened.
    if (maxdat < 1) return st_error(status, ST_FIO + 1, pos);

    io_open_asciifile(!file_defined, "READ", FIO_TEXT_UNIT, file_name, retstat, status);
    // A bad status from the open gives RETSTAT 1 without a close.
    if (status != STATUS_GOOD) {
        retstat = 1;
        return;
    }
    // The open failed, so nothing is closed and the open's own RETSTAT is returned.
    if (retstat != 0) {
        io_write("WARNING: Problem opening input file", status);
        return;
    }
    // Each later failure closes the unit and gives RETSTAT 1, leaving X, Y and the labels
    // unchanged.
    auto fail = [&] {
        io_stream_close(FIO_TEXT_UNIT);
        retstat = 1;
    };

    // The title, the two labels and the count line.
    std::string lines[4];
    for (int i = 0; i < 4; ++i) {
        bool too_long = false;
        // TOO_LONG is not checked, so an overlong line is still taken as read.
        if (!fio_text_line(FIO_TEXT_UNIT, i < 3 ? LABEL_MOST : POINT_LINE_MOST, lines[i], too_long)) {
            io_write("WARNING: Problem reading from input file", status);
            return fail();
        }
    }
    const std::vector<std::string> count_tokens = fio_text_tokens(lines[3], POINT_TOKENS, status);
    if (count_tokens.empty()) {
        io_write("Error reading in the number of data points", status);
        return fail();
    }
    bool ok = false;
    int count = 0;
    io_tokti(count_tokens[0], ok, count, status);
    // A count of zero is accepted: NUMDAT becomes 0 and STEP keeps its value.
    if (!ok || count < 0) {
        io_write("WARNING: Error converting number of data points in file", status);
        return fail();
    }
    // For example, a count of 500 with MAXDAT 300 reads 300 point lines and leaves the rest of the
    // file unread.
    if (count > maxdat) {
        io_write("WARNING: Too many coordinates, the end ones will not be input", status);
        count = maxdat;
    }

    // The coordinates are kept aside: a file that ends before its last one
    // is refused and changes nothing.
    std::vector<float> xs, ys;
    std::string line;
    // Each line read adds one point, even one with missing or unconvertible values, which become
    // 0.
    while (static_cast<int>(xs.size()) < count) {
        bool too_long = false;
        // The end of the file stops the loop, and the shortfall check below then refuses the whole
        // read.
        if (!fio_text_line(FIO_TEXT_UNIT, POINT_LINE_MOST, line, too_long)) break;
        const std::vector<std::string> tokens = fio_text_tokens(line, POINT_TOKENS, status);
        float xv = 0.0f, yv = 0.0f;
        if (tokens.size() < 2) {
            io_write("WARNING: Data items missing from file", status);
        } else {
            bool converted = false;
            io_toktr(tokens[0], converted, xv, status);
            if (!converted) {
                xv = 0.0f;
                io_write("WARNING: Problem inputting X-coordinate value", status);
            }
            io_toktr(tokens[1], converted, yv, status);
            if (!converted) {
                yv = 0.0f;
                io_write("WARNING: Problem inputting Y-coordinate value", status);
            }
        }
        xs.push_back(xv);
        ys.push_back(yv);
    }
    const int k = static_cast<int>(xs.size());
    if (k < count) {
        io_write("WARNING: Only " + io_fmt_i(k, 8) + " X/Y coordinates have been found", status);
        io_write("         The file ends before its " + io_fmt_i(count, 0) + " coordinates: data not input", status);
        return fail();
    }
    // The stream is closed before the outputs are written, so a failure above never touches them.
    io_stream_close(FIO_TEXT_UNIT);
    std::copy(xs.begin(), xs.end(), x);
    std::copy(ys.begin(), ys.end(), y);
    title = lines[0];
    xlabel = lines[1];
    ylabel = lines[2];
    numdat = k;
    // For example, X(1) 1.5 and X(2) 2.0 give a STEP of 0.5.
    if (numdat >= 2) step = x[1] - x[0];
    // VARIANCES is filled from Y through ma_rcopy, and only when variances exist and at least one
    // point was read.
    if (variances_exist && numdat >= 1) ma_rcopy(maxdat, 1, y, 1, 1, numdat, 1, maxdat, 1, variances, status);
    retstat = 0;
}
