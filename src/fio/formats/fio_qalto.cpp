// The own standard format: fio_in_qalto and fio_out_qalto. Owns the block
// holding the last output name (initially "qalto.qto"). The reader reads
// into copies and changes the caller's arrays and texts only after the
// whole file has been read.
#include "fio/formats/fio_qalto.hpp"

#include "fio/fio_fff.hpp"
#include "fio/fio_internal.hpp"
#include "fio/fio_records.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <vector>

namespace {

// Holds the output name offered by fio_out_qalto, kept between calls and replaced by each name
// given.
struct QaltoBlock {
    std::string output_name = "qalto.qto";
};
QaltoBlock qalto_block;

// Reads the text item NAME into TEXT (cut to the label width) when present.
void read_text(std::string_view name, std::string& text, std::int32_t& status)
{
    int retstat = 0;
    std::string value;
    fio_fread_string(FFF_UNIT, name, retstat, FIO_LABEL_WIDTH, value, status);
    // Results 0 and -1 both take the value read. Any other result leaves TEXT as it was, so the
    // caller's own descriptor stands.
    if (retstat == 0 || retstat == -1) text = value;
}

// Gives the real item NAME, or 1.0e-4 when it cannot be read.
float read_pixel_size(std::string_view name, std::int32_t& status)
{
    int retstat = 0;
    float value = 1.0e-4f;
    fio_fread_real(FFF_UNIT, name, retstat, value, status);
    return retstat == 0 ? value : 1.0e-4f;
}

// Reads an axis of at most MAX values; one that is absent or shorter than
// N is replaced by the pixel centres 0.5, 1.5, ...
void read_axis(std::string_view name, bool swap, int max, int n, float* axis, std::int32_t& status)
{
    int retstat = 0, nx = 0, ny = 0;
    fio_fread_rarray(FFF_UNIT, swap, name, max, 1, retstat, nx, ny, axis, status);
    // On a bad status the axis is left as the read left it, without the pixel-centre fill.
    if (status != STATUS_GOOD) return;
    if ((retstat == 0 || retstat == -1) && nx >= n) return;
    // An axis of 2 values with N = 4 is replaced whole: 0.5, 1.5, 2.5, 3.5.
    for (int i = 1; i <= n; ++i) axis[i - 1] = static_cast<float>(i) - 0.5f;
}

} // namespace

// Restores the offered output name to its initial value so each test starts from the same point.
void fio_qalto_reset_for_tests()
{
    qalto_block = QaltoBlock{};
}

// Reads a QALTO file of named items: descriptors, data, axes and, if wanted, variances. Nothing of
// the caller's changes unless the data array is read, and RETSTAT 1 marks a refused file.
void fio_in_qalto(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                  int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                  float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                  std::string& zlabel, float& x_pixel_size, float& y_pixel_size, float& overload_value,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_QALTO V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    if (!file_defined) {
        static const std::string help[] = {"Name of input file containing data"};
        static const std::string error[] = {"Unacceptable input"};
        io_inpc(true, "INPUT FILE NAME", 1, help, 1, error, 1, file_name, status);
        if (status != STATUS_GOOD) return;
    }
    std::string path;
    io_trans_path(file_name, retstat, path, status);
    // A name whose path cannot be translated returns with RETSTAT as io_trans_path set it.
    if (status != STATUS_GOOD || retstat != 0) return;

    fio_record_open(FFF_UNIT, path, "READ", FFF_RECORD_BYTES, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Error in opening file", status);
        retstat = 1;
        return;
    }

    // A file without its byte order is taken to be in the host's order.
    int item = 0;
    std::string order;
    fio_fread_string(FFF_UNIT, "$BIG_ENDIAN", item, 5, order, status);
    // Swapping is needed when the file's order differs from the host's: TRUE read on a
    // little-endian host gives SWAP. Only the start of the text is tested, and a missing item
    // means no swap.
    const bool swap = (item == 0) && ((order.rfind("TRUE", 0) == 0) != io_big_endian());

    // The descriptors are kept aside until the data have been read: a file
    // whose data cannot be read changes nothing.
    std::string new_title = title, new_xlabel = xlabel, new_ylabel = ylabel, new_zlabel = zlabel;
    read_text("title", new_title, status);
    read_text("x_axis_label", new_xlabel, status);
    read_text("y_axis_label", new_ylabel, status);
    read_text("z_axis_label", new_zlabel, status);
    const float new_x_pixel_size = read_pixel_size("x_pixel_size", status);
    const float new_y_pixel_size = read_pixel_size("y_pixel_size", status);

    std::string overload;
    fio_fread_string(FFF_UNIT, "overload_value", item, 20, overload, status);
    float value = 65532.5f;
    bool success = false;
    if (item == 0 || item == -1) io_toktr(overload, success, value, status);
    // An overload that is absent or cannot be parsed as a number becomes 65532.5.
    const float new_overload = success ? value : 65532.5f;

    // The close result is ignored, since every path that uses this lambda has already decided the
    // outcome.
    auto close = []() {
        int close_retstat = 0;
        fio_record_close(FFF_UNIT, close_retstat);
    };
    // A file that became shorter while it was read (a record it held at the
    // open could no longer be read) gives nothing.
    auto shrunk = [&]() {
        if (!fio_record_shrunk(FFF_UNIT)) return false;
        io_write("WARNING: The file became shorter while it was read; nothing was input:", status);
        io_write(io_used(file_name), status);
        close();
        retstat = 1;
        return true;
    };

    // The arrays are read into copies and given to the caller only when the
    // whole file has been read: a refused file changes nothing.
    const std::int64_t elements = std::int64_t{xmaxdat} * ymaxdat;
    // Variances get a one-value block when they are not wanted, so no whole array is set aside for
    // them.
    IoBlock<float> new_data(elements, status);
    IoBlock<float> new_variances(variances_exist ? elements : 1, status);
    std::vector<float> new_x_axis(static_cast<std::size_t>(xmaxdat)), new_y_axis(static_cast<std::size_t>(ymaxdat));
    if (status != STATUS_GOOD) return close();
    int nx = 0, ny = 0;
    fio_fread_rarray(FFF_UNIT, swap, "data_array", xmaxdat, ymaxdat, item, nx, ny, new_data.data(), status);
    if (status != STATUS_GOOD) return close();
    if (shrunk()) return;
    // A data array that cannot be read, or holds no values, refuses the whole file. The message
    // depends on the code the read returned.
    if ((item != 0 && item != -1) || nx < 1 || ny < 1) {
        // Without its data the file gives nothing.
        if (item == 1 || item == 2)
            io_write("WARNING: Data array not found", status);
        else if (item == 3)
            io_write("WARNING: Data array not input", status);
        else
            io_write("WARNING: The data array holds no values", status);
        close();
        retstat = 1;
        return;
    }
    // Result -1 still counts as a read, but the user is warned that the array is incomplete.
    if (item == -1) io_write("WARNING: Not all of the data could be input", status);

    read_axis("x_axis", swap, xmaxdat, nx, new_x_axis.data(), status);
    read_axis("y_axis", swap, ymaxdat, ny, new_y_axis.data(), status);
    // A variances array that cannot be read clears the flag rather than refusing the file. The
    // caller's variances are then left as they were.
    bool new_variances_exist = variances_exist;
    if (variances_exist) {
        int vx = 0, vy = 0;
        fio_fread_rarray(FFF_UNIT, swap, "variances_array", xmaxdat, ymaxdat, item, vx, vy, new_variances.data(),
                         status);
        if (item != 0 && item != -1) new_variances_exist = false;
    }
    if (status != STATUS_GOOD) return close();
    // The length is checked again after the axes and variances, since those reads come after the
    // first check.
    if (shrunk()) return;
    close();

    // Only the NX by NY part is copied; elements of DATA beyond it keep their old values.
    ma_rcopy(xmaxdat, ymaxdat, new_data.data(), 1, 1, nx, ny, xmaxdat, ymaxdat, data, status);
    std::copy_n(new_x_axis.begin(), nx, x_axis);
    std::copy_n(new_y_axis.begin(), ny, y_axis);
    if (new_variances_exist)
        ma_rcopy(xmaxdat, ymaxdat, new_variances.data(), 1, 1, nx, ny, xmaxdat, ymaxdat, variances, status);
    variances_exist = new_variances_exist;
    xnumdat = nx;
    ynumdat = ny;
    retstat = 0;
    title = new_title;
    xlabel = new_xlabel;
    ylabel = new_ylabel;
    zlabel = new_zlabel;
    x_pixel_size = new_x_pixel_size;
    y_pixel_size = new_y_pixel_size;
    overload_value = new_overload;
}

void fio_out_qalto(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, const float* x_axis, const float* y_axis, const float* data,
                   const float* variances, std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, bool variances_exist, float x_pixel_size,
                   float y_pixel_size, int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_QALTO V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_FIO + 6, pos);

    // This is a reference, so the name given below is stored back into the block for the next
    // call.
    std::string& name = qalto_block.output_name;
    static const std::string error[] = {"Unacceptable input"};
    bool chosen = false; // the offered name was taken, or another selected
    if (gui) {
        io_outfile(0, input_file, ".qto", "qalto.qto", name, status);
        if (status != STATUS_GOOD) return;
        static const std::string select[] = {"SELECT OUTPUT FILE FOR", "QALTO STANDARD FORMAT"};
        static const std::string info[] = {
            "Use the file selection tool to select a directory", "and an output file to contain the data, storage in",
            "QALTO standard format. Normally such a file ends", "with the extension \".qto\"."};
        // A positive result is passed back as RETSTAT with nothing written. Zero means a name was
        // picked; a negative value falls through to the typed prompt.
        const int got = fio_gui_output_name("USE ", "QALTO", select, info, name, status);
        if (status != STATUS_GOOD) return;
        if (got > 0) {
            retstat = got;
            return;
        }
        chosen = got == 0;
    }
    if (!chosen) {
        static const std::string help[] = {"Name of file to contain output data"};
        io_inpc(true, "OUTPUT FILE NAME", 1, help, 1, error, 1, name, status);
        if (status != STATUS_GOOD) return;
    }

    std::string path;
    io_trans_path(name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    // RETSTAT is left as io_trans_path set it, so the caller sees the translation's own code.
    if (retstat != 0) {
        io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
        return;
    }
    fio_record_open(FFF_UNIT, path, "WRITE", FFF_RECORD_BYTES, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Error in opening file", status);
        retstat = 1;
        return;
    }

    std::string overload = "1.7e38";
    int length = 0, found = 0;
    std::string stored;
    io_inq_keyvalue("#OVERLOAD_VALUE", length, stored, found, status);
    // The stored keyword value, cut to 20 characters, replaces the 1.7e38 default. The reader
    // reads the item back with the same width of 20.
    if (found == 0 && slen(stored) > 0) overload = std::string(io_used(stored).substr(0, 20));

    auto label = [](std::string_view text) { return text.substr(0, FIO_LABEL_WIDTH); };
    int record = 1;
    io_fwrite_string(FFF_UNIT, "$FFF_START", "QALTO Data File", record, status);
    // Both order words are five characters, the width the reader asks for, and the reader tests
    // only whether the text starts with TRUE.
    io_fwrite_string(FFF_UNIT, "$BIG_ENDIAN", io_big_endian() ? "TRUE " : "FALSE", record, status);
    io_fwrite_string(FFF_UNIT, "header", "QALTO file", record, status);
    io_fwrite_string(FFF_UNIT, "title", label(title), record, status);
    io_fwrite_string(FFF_UNIT, "x_axis_label", label(xlabel), record, status);
    io_fwrite_string(FFF_UNIT, "y_axis_label", label(ylabel), record, status);
    io_fwrite_string(FFF_UNIT, "z_axis_label", label(zlabel), record, status);
    io_fwrite_real(FFF_UNIT, "x_pixel_size", x_pixel_size, record, status);
    io_fwrite_real(FFF_UNIT, "y_pixel_size", y_pixel_size, record, status);
    io_fwrite_string(FFF_UNIT, "overload_value", overload, record, status);
    // Only the chosen region of each array is written, with the axes cut to the same X and Y
    // ranges.
    io_fwrite_rarray(FFF_UNIT, "data_array", xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, record,
                     status);
    io_fwrite_rarray(FFF_UNIT, "x_axis", xmaxdat, 1, xstrelm, 1, xendelm, 1, x_axis, record, status);
    io_fwrite_rarray(FFF_UNIT, "y_axis", ymaxdat, 1, ystrelm, 1, yendelm, 1, y_axis, record, status);
    if (variances_exist)
        io_fwrite_rarray(FFF_UNIT, "variances_array", xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                         variances, record, status);
    io_fwrite_string(FFF_UNIT, "$FFF_END", "End of image data", record, status);

    if (status != STATUS_GOOD) {
        // Nothing half written is left under the name.
        fio_record_discard(FFF_UNIT);
        return;
    }
    int close_retstat = 0;
    fio_record_close(FFF_UNIT, close_retstat);
    // A close that fails after good writes is reported as RETSTAT 1, with STATUS left good.
    if (close_retstat != 0) {
        io_write("WARNING: Error in writing file", status);
        retstat = 1;
        return;
    }
    retstat = 0;
}
