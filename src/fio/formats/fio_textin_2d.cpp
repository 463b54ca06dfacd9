// The 2-D text reader: fio_in_2dascii. Owns the block of its kept answers
// XNUMELM, YNUMELM (30 each) and IGNORE_LINES (0).
#include "fio/formats/fio_textin.hpp"

#include "fio/formats/fio_text_internal.hpp"
#include "gs/widgets/gs_input.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <cstdio>

// Defined in fio_textin.cpp; called from the reset below.
void fio_textin_1d_reset_for_tests();

namespace {

// The kept answers are passed by reference into the questions, so each call starts from the last
// answers.
struct Ascii2dBlock {
    int xnumelm = 30, ynumelm = 30, ignore_lines = 0;
};
Ascii2dBlock ascii2d;

// The tokens of the file one after another, read line by line.
class TokenStream {
public:
    // Each call returns a token, the end of the file, or a line too long to hold. The too-long
    // case stops the reader.
    enum class Next { token, end, too_long };
    explicit TokenStream(int unit) : unit_(unit) {}
    Next next(std::string& token)
    {
        for (;;) {
            while (at_ < line_.size() && io_is_separator(line_[at_])) ++at_;
            if (at_ < line_.size()) {
                const std::size_t start = at_;
                while (at_ < line_.size() && !io_is_separator(line_[at_])) ++at_;
                // A token is cut to IO_TOKEN_WIDTH characters.
                token.assign(line_, start, std::min<std::size_t>(at_ - start, IO_TOKEN_WIDTH));
                return Next::token;
            }
            bool too_long = false;
            // A new line is read only once the current one has no tokens left.
            if (!io_read_linec(unit_, line_, IO_FILE_LINE_MOST, too_long)) return Next::end;
            if (too_long) return Next::too_long;
            // A trailing carriage return is removed so CR LF files split the same way.
            if (!line_.empty() && line_.back() == '\r') line_.pop_back();
            ++line_number_;
            at_ = 0;
        }
    }
    void skip_lines(int n)
    {
        std::string rest;
        for (int i = 0; i < n; ++i) {
            // Each line is read in pieces of no kept characters until the end of the line clears
            // TOO_LONG.
            bool too_long = true;
            bool any = false;
            while (too_long) {
                if (!io_read_linec(unit_, rest, 0, too_long)) return;
                any = true;
            }
            // Only a line that was actually read is counted. At the end of the file the skipping
            // stops early.
            if (any) ++line_number_;
        }
    }
    std::int64_t line_number() const { return line_number_; }

private:
    int unit_;
    std::string line_;
    std::size_t at_ = 0;
    std::int64_t line_number_ = 0;
};

} // namespace

void fio_textin_reset_for_tests()
{
    ascii2d = Ascii2dBlock{};
    fio_textin_1d_reset_for_tests();
}

void fio_in_2dascii(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                    int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                    float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_2DASCII V0.7 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    constexpr int unit = FIO_TEXT_UNIT;
    io_open_asciifile(!gui, "READ", unit, file_name, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: File could not be opened successfully", status);
        if (gui) {
            const std::string text[] = {"Problem occurred opening file"};
            gs_fwarning(1, 1, text, status);
        }
        return;
    }
    // Both question functions take the same arguments, so GUI only picks where the questions
    // appear.
    auto ask_i = gui ? gs_inpi : io_inpi;
    static const std::string x_help[] = {"Number of data elements horizontally in each line of data"};
    static const std::string y_help[] = {"Number of data elements vertically (number of lines)"};
    static const std::string range[] = {"Enter integer in range"};
    ask_i(true, 1, 10000000, true, "X NUMBER PIXELS", 1, x_help, 1, range, ascii2d.xnumelm, status);
    ask_i(true, 1, 10000000, true, "Y NUMBER PIXELS", 1, y_help, 1, range, ascii2d.ynumelm, status);
    if (status != STATUS_GOOD) {
        io_stream_close(unit);
        return;
    }
    const int xnumelm = ascii2d.xnumelm, ynumelm = ascii2d.ynumelm;
    // This is only a warning: the reading goes on and keeps what fits.
    if (xnumelm > xmaxdat || ynumelm > ymaxdat) {
        io_write("WARNING: Internal dimensions are too small to input all of the data", status);
        if (gui) {
            const std::string text[] = {"Internal dimensions are too small to input all of the data"};
            gs_fwarning(1, 1, text, status);
        }
    }

    io_write("Sample of start of the input file:", status);
    for (int i = 0; i < 6; ++i) {
        std::string line;
        bool too_long = false;
        if (!io_read_linec(unit, line, 132, too_long)) break;
        io_write(line, status);
        // The rest of a too-long line would come as the next read, so the sample stops here.
        if (too_long) break;
    }
    // The rewind makes the token reading below start from the first line again.
    std::rewind(io_stream(unit));

    static const std::string ignore_help[] = {"Number of lines at the start of the file to ignore"};
    static const std::string ignore_error[] = {"Enter integer in given range"};
    ask_i(true, 0, 1000, true, gui ? "NUMBER OF LINES TO IGNORE (See text window)" : "NUMBER OF LINES TO IGNORE",
          1, ignore_help, 1, ignore_error, ascii2d.ignore_lines, status);
    if (status != STATUS_GOOD) {
        io_stream_close(unit);
        return;
    }
    TokenStream tokens(unit);
    tokens.skip_lines(ascii2d.ignore_lines);

    Array2<float> d(data, xmaxdat, ymaxdat);
    // Rows beyond YMAXDAT are never read. Columns beyond XMAXDAT are read and dropped so that each
    // row starts at the right token.
    const int rows = std::min(ynumelm, ymaxdat);
    const double total = static_cast<double>(xnumelm) * static_cast<double>(ynumelm);
    std::string token;
    for (int y = 1; y <= rows; ++y) {
        for (int x = 1; x <= xnumelm; ++x) {
            float value = 0.0f;
            // A token that is no number is skipped with a warning, and the next token is taken for
            // the same element.
            for (;;) {
                const TokenStream::Next next = tokens.next(token);
                if (next != TokenStream::Next::token) {
                    if (next == TokenStream::Next::too_long)
                        io_write("WARNING: A line of the file is too long to be input", status);
                    io_stream_close(unit);
                    // The file ended before all the elements were read, or a line was too long.
                    // DATA keeps the values read so far, and XNUMDAT and YNUMDAT are not set.
                    retstat = 1;
                    return;
                }
                bool ok = false;
                io_toktr(token, ok, value, status);
                if (ok) break;
                io_write("WARNING: Failed to convert:         " + token, status);
                io_write("         on line " + io_fmt_i(tokens.line_number(), 5) + " of input file", status);
            }
            if (x <= xmaxdat) d(x, y) = value;
            // N is the element's number in the file. For example, with 100 by 100 elements, N =
            // 2000 reports 20%.
            const std::int64_t n = static_cast<std::int64_t>(y - 1) * xnumelm + x;
            if (n % 2000 == 0) {
                const auto percent = static_cast<std::int64_t>(100.0 * static_cast<double>(n) / total);
                io_write("INFO: Number of values input = " + io_fmt_i(n, 10) + " (" + io_fmt_i(percent, 3) + "%)",
                         status);
            }
        }
    }
    io_stream_close(unit);
    retstat = 0;
    xnumdat = std::min(xnumelm, xmaxdat);
    ynumdat = rows;
    // The axes give element centres: 0.5, 1.5 and so on.
    for (int i = 1; i <= xnumdat; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ynumdat; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
    title = std::string(io_used(file_name)).substr(0, 80);
    xlabel = "Columns";
    ylabel = "Rows";
    zlabel = "Intensity";
    // When variances are wanted, they start as a copy of the data just read.
    if (variances_exist)
        ma_rcopy(xmaxdat, ymaxdat, data, 1, 1, xnumdat, ynumdat, xmaxdat, ymaxdat, variances, status);
}
