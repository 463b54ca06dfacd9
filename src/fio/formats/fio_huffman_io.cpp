// The Huffman-coded test format's front-end routines: fio_out_huffman,
// fio_in_huffman, the conversions fio_subouthuff and fio_in_subhuff, and
// the adapters of the front ends' rows. Owns the writer's block (file name
// "test.huf", predictor 1, mode 0, the code of the last good output and
// whether there is one) and the reader's file name ("test.huf").
#include "fio/formats/fio_huffman.hpp"

#include "fio/fio_files.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Settings kept from one output call to the next: the name, predictor and mode go to the prompts
// as their current values, so each call offers the previous answers. LENGTHS and CODES hold the
// code of the last good output, and CODE_EXISTS is set only after such an output; mode 1 is
// refused while it is false.
struct HuffmanOutBlock {
    std::string file_name = "test.huf";
    int predictor = 1;
    int mode = 0;
    std::array<int, FIO_HUFFMAN_TABLE> lengths{};
    std::array<std::uint32_t, FIO_HUFFMAN_TABLE> codes{};
    bool code_exists = false;
};
struct HuffmanInBlock {
    std::string file_name = "test.huf";
};
// One block each for the writer and the reader; fio_huffman_reset_for_tests puts both back to
// their defaults.
HuffmanOutBlock huffman_out;
HuffmanInBlock huffman_in;


} // namespace

// Resetting also drops any saved code, so a mode 1 output is refused again until a mode 0 output
// succeeds.
void fio_huffman_reset_for_tests()
{
    huffman_out = HuffmanOutBlock{};
    huffman_in = HuffmanInBlock{};
}

// Converts the NX by NY region of DATA that starts at XSTART, YSTART into unsigned 16-bit pixels,
// packed NX wide: pixel (i, j) goes to WORK[(j-1)*NX + (i-1)]. Values of 65535 or more become
// 65535. Values that are zero, negative or NaN become 0, because both tests are false for them.
// Others are rounded: 2.5 gives 3, 0.4 gives 0, 70000 gives 65535 and -7 gives 0. XEND and YEND
// are not used; NX and NY carry the extent.
void fio_subouthuff(int xmaxdat, int ymaxdat, int xstart, int ystart, int /*xend*/, int /*yend*/, const float* data,
                    int nx, int ny, std::uint16_t* work)
{
    const Array2<const float> d(data, xmaxdat, ymaxdat);
    for (int j = 1; j <= ny; ++j) {
        for (int i = 1; i <= nx; ++i) {
            const float v = d(xstart + i - 1, ystart + j - 1);
            std::uint16_t w = 0;
            if (v >= 65535.0f) w = 65535;
            else if (v > 0.0f) w = static_cast<std::uint16_t>(std::lround(v)); // half away from zero
            work[static_cast<std::ptrdiff_t>(j - 1) * nx + (i - 1)] = w;
        }
    }
}

// Unlike fio_subouthuff, the rows of IMAGE are read with a stride of XMAXDAT, not NX, so IMAGE
// must be laid out XMAXDAT wide. Each 16-bit value converts to a float exactly.
void fio_in_subhuff(int xmaxdat, int ymaxdat, int nx, int ny, const std::uint16_t* image, float* data)
{
    Array2<float> d(data, xmaxdat, ymaxdat);
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) d(i, j) = image[static_cast<std::ptrdiff_t>(j - 1) * xmaxdat + (i - 1)];
}

// Asks for the file name, predictor and mode, then converts the region and builds and checks the
// code. Only after that does it open, write and close the file, and then save the code for later
// mode 1 calls. RETSTAT is 0 when written, 1 for a bad directory path or a failed open, and 2 when
// there is no code for mode 1 or the coding or writing fails.
void fio_out_huffman(bool /*gui*/, std::string_view /*input_file*/, int xmaxdat, int ymaxdat, int xstart, int ystart,
                     int xend, int yend, const float* /*x_axis*/, const float* /*y_axis*/, const float* data,
                     std::string_view /*title*/, std::string_view /*xlabel*/, std::string_view /*ylabel*/,
                     std::string_view /*zlabel*/, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_HUFFMAN V0.2 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    // A region with XEND less than XSTART, such as XSTART 5 and XEND 4, is refused here; NX and NY
    // below are therefore at least 1.
    if (xstart < 1 || xend < xstart || xend > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ystart < 1 || yend < ystart || yend > ymaxdat) return st_error(status, ST_FIO + 6, pos);

    HuffmanOutBlock& k = huffman_out;
    io_write(" ", status);
    io_write("WARNING: THIS IS ONLY FOR TEST PURPOSES", status);
    io_write(" ", status);
    const int nx = xend - xstart + 1;
    const int ny = yend - ystart + 1;
    // The pixel count is formed in 64 bits because a region of 50,000 by 50,000 pixels would
    // overflow an int.
    IoBlock<std::uint16_t> work(static_cast<std::int64_t>(nx) * ny, status);
    if (status != STATUS_GOOD) return;

    static const std::string error[] = {"Unacceptable input"};
    static const std::string name_help[] = {"Name of file to contain output data"};
    io_inpc(true, "OUTPUT FILE NAME", 1, name_help, 1, error, 1, k.file_name, status);
    if (status != STATUS_GOOD) return;
    k.file_name = std::string(io_used(k.file_name));
    std::string path;
    io_trans_path(k.file_name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
        retstat = 1;
        return;
    }

    static const std::string predictor_help[] = {
        "Enter choice of predictor algorithm:",
        " ",
        "x is the current pixel and a, b, c and d are previous",
        "pixels as shown:",
        " ",
        "           a x",
        "           c b d",
        " ",
        "         1: predictor = x - a",
        "         2: predictor  = x - Int ( (a + b) / 2 )",
        "         3: predictor  = x - Int ( (a + b + c) / 3)",
        "         4: predictor  = x - Int ( (a + b + c + d) / 4)",
        " ",
        "(All in integer arithmetic)"};
    static const std::string range_error[] = {"Enter integer value within given range"};
    io_inpi(true, 1, 4, true, "PREDICTOR ALGORITHM TO APPLY", 14, predictor_help, 1, range_error, k.predictor,
            status);
    static const std::string mode_help[] = {"Enter mode of operation: 0 = Calculate probabilities and Huffman code",
                                            "                         1 = Use existing Huffman code (must exist)"};
    io_inpi(true, 0, 1, true, "MODE OF OPERATION", 2, mode_help, 1, range_error, k.mode, status);
    if (status != STATUS_GOOD) return;

    // An existing code is one this run has written with.
    if (k.mode == 1 && !k.code_exists) {
        io_write("WARNING: No Huffman code exists yet: output with mode 0 first", status);
        retstat = 2;
        return;
    }

    fio_subouthuff(xmaxdat, ymaxdat, xstart, ystart, xend, yend, data, nx, ny, work.data());
    float elapsed0 = 0.0f, cpu0 = 0.0f;
    // Timing starts before the code is built, so the reported time covers building, writing and
    // closing.
    io_times(elapsed0, cpu0, status);

    // The code is built and checked before the file is opened, so that an
    // image that cannot be coded leaves any old file as it was.
    std::array<int, FIO_HUFFMAN_TABLE> lengths = k.lengths;
    std::array<std::uint32_t, FIO_HUFFMAN_TABLE> codes = k.codes;
    int coded = 0;
    // It works on copies of the saved code, so a failed check or write leaves the code of the last
    // good output in place. A nonzero CODED means failure.
    fio_huffman_check(k.mode, k.predictor, FIO_HUFFMAN_MIN, FIO_HUFFMAN_MAX, nx, ny, 1, 1, nx, ny, work.data(),
                      lengths.data(), codes.data(), coded);
    int file_id = FIO_OUTPUT_STREAM;
    if (coded == 0) {
        fio_fileopen(path, "WRITE", retstat, file_id, status);
        if (status != STATUS_GOOD) return;
        if (retstat != 0) {
            io_write("WARNING: Error in opening file", status);
            retstat = 1;
            return;
        }
        fio_out_2di2c(file_id, k.mode, k.predictor, FIO_HUFFMAN_MIN, FIO_HUFFMAN_MAX, nx, ny, 1, 1, nx, ny,
                      work.data(), lengths.data(), codes.data(), coded);
        // A failed close turns an otherwise good write into CODED 9, so that output is reported as
        // bad and its code is not saved. A nonzero CODED from the write is kept as it is.
        int close = 0;
        fio_fileclosec(file_id, close);
        if (close != 0) {
            io_write("WARNING: Problem closing file: Return status = " + io_fmt_i(close, 6), status);
            if (coded == 0) coded = 9;
        }
    }
    if (coded != 0) {
        io_write("ERROR: Bad output of Huffman coded data", status);
        io_write("       Return status = " + io_fmt_i(coded, 6), status);
        retstat = 2;
        return;
    }
    // Reached only when the check, the write and the close have all succeeded; this is the state
    // that mode 1 later relies on.
    k.lengths = lengths;
    k.codes = codes;
    k.code_exists = true;

    float elapsed1 = 0.0f, cpu1 = 0.0f;
    io_times(elapsed1, cpu1, status);
    io_write("INFO: Time for output = " + io_fmt_f(elapsed1 - elapsed0, 12, 2) + " seconds", status);
    io_write("INFO: CPU Time for output = " + io_fmt_f(cpu1 - cpu0, 12, 2) + " seconds", status);
    // The ratio is the raw size at 2 bytes a pixel over the file's size: a 100 by 100 region in a
    // 5,000-byte file gives 20,000 / 5,000 = 4.0. A size of 0 skips the line rather than divide by
    // it.
    std::int64_t size = 0;
    io_filesize(path, size, status);
    if (size > 0)
        io_write("INFO: Compression ratio = " +
                     io_fmt_f(static_cast<float>(2.0 * nx * ny / static_cast<double>(size)), 8, 4),
                 status);
    retstat = 0;
}

// Asks for a file until one opens, then decodes the image into an XMAXDAT by YMAXDAT work block
// and closes the file. It then copies the part that fits into DATA and sets pixel-centre axes and
// the labels. On any failure XNUMDAT, YNUMDAT and DATA are left unchanged.
void fio_in_huffman(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                    float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_HUFFMAN V0.2 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    static const std::string help[] = {"Name of file containing Huffman compressed data"};
    static const std::string error[] = {"Unacceptable input"};
    int file_id = FIO_INPUT_STREAM;
    // A path that will not translate, or a file that will not open, leads to a new prompt. If the
    // user declines, the routine returns with no file open.
    for (;;) {
        io_inpc(true, "DATA FILE NAME", 1, help, 1, error, 1, huffman_in.file_name, status);
        if (status != STATUS_GOOD) return;
        huffman_in.file_name = std::string(io_used(huffman_in.file_name));
        std::string path;
        int retstat = 0;
        io_trans_path(huffman_in.file_name, retstat, path, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) fio_fileopen(path, "READ", retstat, file_id, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) break;
        if (!io_ask_name_again("Error in opening file, Please retype name", "", huffman_in.file_name, status)) return;
    }

    // If the work block cannot be had, the file already opened is closed before the return.
    IoBlock<std::uint16_t> work(static_cast<std::int64_t>(xmaxdat) * ymaxdat, status);
    if (status != STATUS_GOOD) {
        int close = 0;
        fio_fileclosec(file_id, close);
        return;
    }
    float elapsed0 = 0.0f, cpu0 = 0.0f, elapsed1 = 0.0f, cpu1 = 0.0f;
    io_times(elapsed0, cpu0, status);
    int nx = 0, ny = 0, retstat = 0;
    fio_in_2di2c(file_id, xmaxdat, ymaxdat, nx, ny, work.data(), retstat);
    io_times(elapsed1, cpu1, status);
    int close = 0;
    // The stream is closed before RETSTAT is examined, so both the error path and the good path
    // leave no stream open.
    fio_fileclosec(file_id, close);
    if (retstat != 0) {
        io_write("ERROR: Bad input of Huffman coded data", status);
        io_write("       Return status = " + io_fmt_i(retstat, 6), status);
        switch (retstat) {
        case 5: io_write("       The header is short or its sizes are not valid", status); break;
        case 6: io_write("       The table of codes is not a valid code", status); break;
        case 7: io_write("       The coded data end before the end of the image", status); break;
        case 8:
            io_write("       Coded data follow the end of the image: its sizes are not the header's", status);
            break;
        default: break;
        }
        return;
    }
    if (close != 0) io_write("WARNING: Problem closing file: Return status = " + io_fmt_i(close, 6), status);
    io_write("INFO: Time for input = " + io_fmt_f(elapsed1 - elapsed0, 12, 2) + " seconds", status);
    io_write("INFO: CPU Time for input = " + io_fmt_f(cpu1 - cpu0, 12, 2) + " seconds", status);

    // The image is cut to the arrays: NX 3000 with XMAXDAT 2048 gives XNUMDAT 2048.
    xnumdat = std::min(nx, xmaxdat);
    ynumdat = std::min(ny, ymaxdat);
    fio_in_subhuff(xmaxdat, ymaxdat, xnumdat, ynumdat, work.data(), data);
    // The axis values are pixel centres: column 1 is at 0.5 and column 2 at 1.5.
    for (int x = 1; x <= xnumdat; ++x) x_axis[x - 1] = static_cast<float>(x) - 0.5f;
    for (int y = 1; y <= ynumdat; ++y) y_axis[y - 1] = static_cast<float>(y) - 0.5f;
    title = huffman_in.file_name.substr(0, 80);
    xlabel = "Columns";
    ylabel = "Rows";
    zlabel = "Intensity";
    // The variances, when wanted, are a copy of the intensities over the stored region.
    if (variances_exist)
        ma_rcopy(xmaxdat, ymaxdat, data, 1, 1, xnumdat, ynumdat, xmaxdat, ymaxdat, variances, status);
}

// The reader answers no RETSTAT: a read that gave no extent failed, and
// changed nothing.
void fio_read_huffman(FioInCall& c)
{
    // These start at 0 and stay 0 when the read fails, because fio_in_huffman sets the extent only
    // after a good decode. That is what the RETSTAT test below depends on, and the caller's extent
    // is left as it was.
    int xnum = 0, ynum = 0;
    fio_in_huffman(c.xmaxdat, c.ymaxdat, c.variances_exist, xnum, ynum, c.x_axis, c.y_axis, c.data, c.variances,
                   c.title, c.xlabel, c.ylabel, c.zlabel, c.status);
    c.retstat = xnum >= 1 && ynum >= 1 ? 0 : 1;
    if (c.retstat != 0) return;
    c.xnumdat = xnum;
    c.ynumdat = ynum;
}

// The row's element range, XSTRELM to XENDELM and YSTRELM to YENDELM, is the region written.
// RETSTAT is passed back as fio_out_huffman sets it.
void fio_write_huffman(FioOutCall& c)
{
    fio_out_huffman(c.gui, c.input_file, c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.x_axis,
                    c.y_axis, c.data, c.title, c.xlabel, c.ylabel, c.zlabel, c.retstat, c.status);
}
