// The BSL/OTOKO reader: fio_in_bsl (the header file's data sets, the
// choice of data set and image, the binary file) and its adapter of the
// input tables. Owns the block of the data set and image read last (both
// initially 0). The layout is described in fio_bsl.hpp.
#include "fio/formats/fio_bsl.hpp"

#include "fio/fio_front.hpp"
#include "fio/formats/fio_frames_internal.hpp"
#include "gs/gs.hpp"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Holds the data set and image read last, kept between calls. It is used to propose the next ones
// and is cleared by the test reset.
struct BslInBlock {
    int num_dataset = 0;
    int num_image = 0;
};
BslInBlock bsl_in;

// Header lines longer than this are read in pieces; none of the format's is.
constexpr int LINE_MOST = 4096;

struct DataSet {
    int nx = 0, ny = 0, nframes = 0, byte_order = 0, data_type = 0;
    std::string binary; // line b
};

void wrong_file(std::string_view what, std::int32_t& status)
{
    io_write(what, status);
    io_write("         (Maybe wrong file type ?)", status);
}

// Reads the data sets of the header file open as FILE_ID, to its end.
// False (after the warnings) when a line a cannot be understood.
bool read_datasets(int file_id, std::vector<DataSet>& sets, std::int32_t& status)
{
    std::vector<char> line(LINE_MOST);
    int read = 0;
    // The two heading lines are skipped. If the file ends within them, true is returned with no
    // data sets, which the caller reports.
    for (int skip = 0; skip < 2; ++skip) {
        fio_asciireadc(file_id, LINE_MOST, read, line.data());
        if (read != 0) return true;
    }
    // Every pass takes one or two lines of the file, so the loop ends at its end.
    for (;;) {
        fio_asciireadc(file_id, LINE_MOST, read, line.data());
        if (read != 0) return true;
        bool all = false;
        int count = 0;
        std::vector<std::string> tokens;
        // Up to 20 tokens are taken, enough for the five integers plus the writer's five zeros.
        io_tokens(io_used(line.data()), 20, all, count, tokens, status);
        if (status != STATUS_GOOD) return false;
        if (count < 1) {
            wrong_file("WARNING: Could not input header file information.", status);
            return false;
        }
        DataSet set;
        struct Field {
            int* target;
            const char* warning;
            int minimum;
        };
        // NX, NY and NFRAMES must be at least 1. The byte order and type accept any integer; the
        // caller checks the type.
        const Field fields[] = {{&set.nx, "WARNING: Could not input number of X-pixels", 1},
                                {&set.ny, "WARNING: Could not input number of Y-pixels", 1},
                                {&set.nframes, "WARNING: Could not input frame number", 1},
                                {&set.byte_order, "WARNING: Could not input file byte ordering", INT32_MIN},
                                {&set.data_type, "WARNING: Could not input data type", INT32_MIN}};
        for (int i = 0; i < 5; ++i) {
            bool ok = false;
            int value = 0;
            // A missing token leaves OK false, so the warning names the first absent field. A line
            // with three integers warns about the byte ordering.
            if (i < count) io_tokti(tokens[static_cast<std::size_t>(i)], ok, value, status);
            if (!ok || value < fields[i].minimum) {
                wrong_file(fields[i].warning, status);
                return false;
            }
            *fields[i].target = value;
        }
        // Data sets are numbered from 1 in the order they appear.
        io_write("INFO: Data-set (\"memory\")" + io_fmt_i(static_cast<int>(sets.size()) + 1, 2) + " contains " +
                     io_fmt_i(set.nframes, 2) + " image(s) of " + io_fmt_i(set.nx, 6) + " x " + io_fmt_i(set.ny, 6) +
                     " pixels",
                 status);
        fio_asciireadc(file_id, LINE_MOST, read, line.data());
        // A file ending after line a still keeps that data set, with an empty binary name. Leading
        // blanks and tabs of the name are dropped.
        if (read == 0) {
            const std::string_view name = io_used(line.data());
            const std::size_t first = name.find_first_not_of(" \t");
            if (first != std::string_view::npos) set.binary = std::string(name.substr(first));
        }
        sets.push_back(set);
        if (read != 0) return true;
    }
}

// An integer question in the window or the terminal.
void ask_number(bool gui, int maximum, std::string_view prompt, const std::string& help, int& value,
                std::int32_t& status)
{
    // The answer is limited to 1 to MAXIMUM. The window is used only when GUI is set and graphics
    // are available.
    const std::string help_lines[] = {help};
    static const std::string error[] = {"Enter integer in range"};
    if (gui && fio_graphical())
        gs_inpi(true, 1, maximum, true, prompt, 1, help_lines, 1, error, value, status);
    else
        io_inpi(true, 1, maximum, true, prompt, 1, help_lines, 1, error, value, status);
}

} // namespace

void fio_bsl_in_reset_for_tests()
{
    bsl_in = BslInBlock{};
}

void fio_in_bsl(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name, int& retstat,
                int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                float& overload_value, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_BSL V0.6 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    // Every early return below reports -1, except an open failure of the binary file, which gives
    // its own status.
    retstat = -1;

    // The header file: asked again at the keyboard until it opens.
    int file_id = FIO_INPUT_STREAM;
    // In GUI mode one open is tried and a failure ends the call. At the terminal the name is asked
    // again until it opens or the user gives up.
    for (;;) {
        if (!gui) {
            static const std::string help[] = {"Name of input header file"};
            static const std::string error[] = {"Unacceptable input"};
            io_inpc(true, "INPUT FILE NAME", 1, help, 1, error, 1, file_name, status);
            if (status == STATUS_ESCAPE) {
                // A user escape resets the status to good and returns with RETSTAT -1.
                st_def_system(status);
                return;
            }
            if (status != STATUS_GOOD) return;
        }
        int open = 0;
        fio_frames::open_named(file_name, "READ_ASCII", open, file_id, status);
        if (status != STATUS_GOOD) return;
        if (open == 0) break;
        if (gui) {
            io_write("WARNING: The entered file could not be opened (probably it doesn't exist)", status);
            io_write("         (You can enter user escape (\\\\) to exit this command.)", status);
            return;
        }
        if (!io_ask_name_again("WARNING: The entered file could not be opened (probably it doesn't exist)",
                               "         (You can enter user escape (\\\\) to exit this command.)", file_name, status))
            return;
    }

    std::vector<DataSet> sets;
    const bool understood = read_datasets(file_id, sets, status);
    // The header file is closed before any question is asked, whether or not it was understood.
    fio_input_close(file_id);
    if (status != STATUS_GOOD || !understood) return;
    if (sets.empty()) {
        wrong_file("WARNING: Could not input header file information.", status);
        return;
    }
    const int num_sets = static_cast<int>(sets.size());

    // The next data set after the last one is proposed, wrapping to 1. The first call proposes 1;
    // with 3 sets after set 3 it proposes 1 again.
    int dataset = bsl_in.num_dataset + 1 > num_sets ? 1 : bsl_in.num_dataset + 1;
    ask_number(gui, num_sets, "DATA-SET (\"MEMORY\") NUMBER", "Enter number of data-set (\"memory\") to input", dataset,
               status);
    if (status != STATUS_GOOD) return;
    // The choice is kept even when the steps below fail.
    bsl_in.num_dataset = dataset;
    const DataSet& set = sets[static_cast<std::size_t>(dataset - 1)];
    // An oversized data set is only warned about, and the read is cut to the arrays through XEND
    // and YEND.
    if (set.nx > xmaxdat || set.ny > ymaxdat)
        io_write("WARNING: Internal dimensions are too small to input all of the data", status);
    if (set.data_type != 0 && set.data_type != 3 && set.data_type != 4) {
        io_write("WARNING: File data type not presently supported", status);
        return;
    }
    // The kept image number is shared by all data sets and wraps against the chosen set's NFRAMES.
    int image = bsl_in.num_image + 1 > set.nframes ? 1 : bsl_in.num_image + 1;
    ask_number(gui, set.nframes, "IMAGE NUMBER", "Enter number of image within the data-set (\"memory\") to input",
               image, status);
    if (status != STATUS_GOOD) return;
    bsl_in.num_image = image;

    // The binary file, in the header file's directory.
    std::string directory;
    io_dirpath(io_used(file_name), directory, status);
    if (status != STATUS_GOOD) return;
    // The binary name is appended to the header file's directory. A path given on line b is not
    // treated specially.
    const std::string binary = std::string(io_used(directory)) + set.binary;
    int open = 0;
    fio_frames::open_named(binary, "READ", open, file_id, status);
    if (status != STATUS_GOOD) return;
    if (open != 0) {
        io_write("WARNING: Error in opening binary image file:", status);
        io_write("       " + binary, status);
        retstat = open;
        return;
    }
    const int value_bytes = set.data_type == 0 ? 4 : 2;
    // Sizes are checked before they are multiplied: an image or an offset
    // beyond the 64-bit range cannot be in a file.
    constexpr std::int64_t LARGEST = std::numeric_limits<std::int64_t>::max();
    // Both factors are at least 1, so IMAGE_BYTES is positive whenever SIZED holds.
    const std::int64_t pixels = static_cast<std::int64_t>(set.nx) * set.ny; // both below 2^31
    const bool sized = pixels <= LARGEST / value_bytes && fio_input_holds(0, set.nx, set.ny, value_bytes);
    const std::int64_t image_bytes = sized ? pixels * value_bytes : 0;
    const std::int64_t offset =
        sized && image_bytes > 0 && image - 1 <= LARGEST / image_bytes ? image_bytes * (image - 1) : -1;
    if (offset < 0 || !fio_input_holds(offset, set.nx, set.ny, value_bytes)) {
        io_write("WARNING: The file ends before the end of the image data: image not input", status);
        return fio_input_close(file_id);
    }

    // Byte order 0 means most significant byte first, and the words are swapped when that differs
    // from the host. For example, order 1 on a little-endian host is not swapped.
    const bool swap = (set.byte_order == 0) != io_big_endian();
    const int xend = std::min(set.nx, xmaxdat), yend = std::min(set.ny, ymaxdat);
    constexpr int N = fio_frames::BUFFER_VALUES;
    if (set.data_type == 0) {
        std::vector<float> buffer(N);
        fio_inp_2dr4(file_id, swap, false, false, false, set.nx, set.ny, 1, 1, xend, yend, 1, 1, offset + 1, N,
                     buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
    } else {
        std::vector<std::int16_t> buffer(N);
        // Type 3 is read as signed 16-bit and type 4 as unsigned.
        fio_inp_2di2(file_id, swap, set.data_type == 3, false, false, false, set.nx, set.ny, 1, 1, xend, yend, 1, 1,
                     offset + 1, N, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
    }
    int close = 0;
    // The file is closed before STATUS is checked, so it is closed even when the read failed.
    fio_fileclosec(file_id, close);
    if (status != STATUS_GOOD) return;
    if (close != 0) {
        io_write("WARNING: Problem closing file: Return status = " + io_fmt_i(close, 6), status);
        retstat = close;
        return;
    }
    fio_frames::finish_image(xmaxdat, ymaxdat, xnumdat, ynumdat, variances_exist, x_axis, y_axis, data, variances,
                             xlabel, ylabel, zlabel, status);
    // The title is the binary file's full path, cut to 80 characters.
    title = binary.substr(0, 80);
    overload_value = 1.7e38f;
    retstat = 0;
}

void fio_read_bsl(FioInCall& c)
{
    // The table's FILE_DEFINED is passed as GUI, so a named file is opened without asking for its
    // name.
    fio_in_bsl(c.file_defined, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat, c.ynumdat,
               c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel, c.overload_value,
               c.status);
}
