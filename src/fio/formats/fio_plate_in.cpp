// The image-plate and film readers: fio_in_raxis with its header reader
// fio_in_raxisheaderc, fio_in_dip2000 and fio_in_pelm, and their adapters.
// Owns the block of the answers kept between calls: the DIP-2000 file name
// ("fetestn001.ipf") and byte reversal (NO); the PELM file name
// ("0015.new"), its sizes (2404 by 2044) and bins (2 by 2). The layouts are
// in fio_ccd.hpp.
#include "fio/formats/fio_ccd.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The answers the DIP-2000 and PELM readers keep between calls, so each prompt offers the last
// value given. fio_in_raxis keeps none of its answers here.
struct PlateBlock {
    std::string dip_file = "fetestn001.ipf";
    bool dip_swap = false;
    std::string pelm_file = "0015.new";
    int pelm_xsize = 2404, pelm_ysize = 2044;
    int pelm_xbin = 2, pelm_ybin = 2;
};
PlateBlock plate;

// Number of values in the buffer handed to fio_inp_2di2 for its reads.
constexpr int BUFFER_VALUES = 16384;
// A DIP-2000 image is always DIP_SIDE by DIP_SIDE 16-bit values, 5000 bytes per row, with no
// header before them.
constexpr int DIP_SIDE = 2500;

// Opens NAME ("~" expanded) on the input stream; RETSTAT as the open's.
void open_name(std::string_view name, int& retstat, int& file_id, std::int32_t& status)
{
    std::string path;
    io_trans_path(name, retstat, path, status);
    // A failed path translation leaves RETSTAT non-zero and skips the open, so callers test
    // RETSTAT once to cover both steps.
    if (status == STATUS_GOOD && retstat == 0) fio_fileopen(path, "READ", retstat, file_id, status);
}

// Reads the four bytes at offset AT as a 32-bit integer in host order, reversing them first when
// SWAP is set. The same call therefore serves files written in either byte order. AT must leave
// four bytes in the buffer.
std::int32_t word(const unsigned char* b, int at, bool swap)
{
    std::array<unsigned char, 4> w{};
    std::memcpy(w.data(), b + at, 4);
    if (swap) std::reverse(w.begin(), w.end());
    std::int32_t v = 0;
    std::memcpy(&v, w.data(), 4);
    return v;
}

} // namespace

// Restores the kept answers to their initial values so each test starts from the same point.
void fio_plate_reset_for_tests()
{
    plate = PlateBlock{};
}

// Reads the first 1,024 bytes and takes from them the image sizes at offsets 768 and 772, the
// header length at 784 and the ratio at 800. A short read gives RETSTAT 1 and leaves the other
// outputs unset.
void fio_in_raxisheaderc(int file_id, int& retstat, bool& swap, int& header_length, int& nx, int& ny, int& ratio)
{
    std::array<unsigned char, 1024> h{};
    std::int64_t got = 0;
    int read = 0;
    fio_filereadc(file_id, 1024, 1024, 0, read, got, h.data());
    if (read != 0 || got != 1024) {
        retstat = 1;
        return;
    }
    auto plausible = [](std::int32_t v) { return v >= 0 && v <= 16000; };
    // The byte order is judged from the two sizes. If both, read in host order, lie in 0..16000,
    // no swap is needed; otherwise they are taken as written the other way. For example, a width
    // of 3000 stored in the opposite order reads as a value outside that range and so sets SWAP.
    swap = !(plausible(word(h.data(), 768, false)) && plausible(word(h.data(), 772, false)));
    nx = word(h.data(), 768, swap);
    ny = word(h.data(), 772, swap);
    header_length = word(h.data(), 784, swap);
    ratio = word(h.data(), 800, swap);
    retstat = 0;
}

// Reads a RAXIS image of 16-bit values that follows a header of the length the file states. Data
// goes into the arrays from their first element, and any part beyond XMAXDAT or YMAXDAT is not
// read.
void fio_in_raxis(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                  int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                  std::string& /*title*/, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                  float& /*x_pixel_size*/, float& /*y_pixel_size*/, float& /*overload_value*/, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_RAXIS V0.4 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    int file_id = FIO_INPUT_STREAM;
    if (file_defined) {
        open_name(io_used(file_name), retstat, file_id, status);
        if (status != STATUS_GOOD || retstat != 0) return;
    } else {
        static const std::string help[] = {"Name of file containing RAXIS detector format data"};
        static const std::string error[] = {"Unacceptable input"};
        // The name is asked again until the file opens. A failed prompt or a declined retry ends
        // with RETSTAT 1 and nothing read.
        for (;;) {
            io_inpc(true, "RAXIS DETECTOR DATA FILE NAME", 1, help, 1, error, 1, file_name, status);
            if (status != STATUS_GOOD) {
                retstat = 1;
                return;
            }
            open_name(io_used(file_name), retstat, file_id, status);
            // A bad status from the open is passed on as it stands, without RETSTAT being set
            // here.
            if (status != STATUS_GOOD) return;
            if (retstat == 0) break;
            if (!io_ask_name_again("Error in opening file, Please retype name", "", file_name, status)) {
                retstat = 1;
                return;
            }
        }
    }

    bool swap = false;
    int header_length = 0, nx = 0, ny = 0, ratio = 1;
    fio_in_raxisheaderc(file_id, retstat, swap, header_length, nx, ny, ratio);
    // The file is closed on every refusal from here on, since it is already open.
    if (retstat != 0) {
        io_write("WARNING: Problem reading in file header", status);
        fio_input_close(file_id);
        retstat = 1;
        return;
    }
    // Pixels that would start inside the 1,024 header bytes read are the
    // header's own: such a file is refused.
    if (header_length < 1024) {
        io_write("WARNING: The header length given by the file (" + io_fmt_i(header_length, 0) +
                     ") is shorter than the header: image not input",
                 status);
        fio_input_close(file_id);
        retstat = 1;
        return;
    }
    // The file must be long enough to hold the stated header and image; otherwise it is closed and
    // refused.
    if (!fio_ccd_image_fits(header_length, nx, ny, 2, status)) {
        fio_input_close(file_id);
        retstat = 1;
        return;
    }
    // Only the part that fits the arrays is requested: a 3000 by 3000 image read into 2048 by 2048
    // arrays gives 2048 by 2048.
    const int xend = std::min(nx, xmaxdat), yend = std::min(ny, ymaxdat);
    std::vector<std::int16_t> buffer(BUFFER_VALUES);
    // The pixels are taken from just after the stated header, passed as HEADER_LENGTH + 1. This
    // read sets XNUMDAT and YNUMDAT.
    fio_inp_2di2(file_id, swap, true, false, false, false, nx, ny, 1, 1, xend, yend, 1, 1,
                 static_cast<std::int64_t>(header_length) + 1, BUFFER_VALUES, buffer.data(), xmaxdat, ymaxdat, xnumdat,
                 ynumdat, data, status);
    fio_input_close(file_id);
    if (status != STATUS_GOOD) return;

    // Values below zero hold the high range, in steps of the ratio.
    const float r = static_cast<float>(ratio);
    // A negative value v stands for (v + 32768) times the ratio: with ratio 8, -32000 gives 768 ×
    // 8 = 6144. Values of zero and above are kept as read.
    for (int y = 1; y <= ynumdat; ++y)
        for (int x = 1; x <= xnumdat; ++x) {
            float& v = data[(x - 1) + static_cast<std::int64_t>(y - 1) * xmaxdat];
            if (v < 0.0f) v = (v + 32768.0f) * r;
        }
    retstat = 0;
    fio_ccd_finish(xmaxdat, ymaxdat, variances_exist, xnumdat, ynumdat, x_axis, y_axis, data, variances, xlabel, ylabel,
                   zlabel, status);
}

// Reads a DIP-2000 image, asking for the file name and the byte order, both kept in the block for
// the next call. There is no RETSTAT: a call that reads nothing leaves XNUMDAT and YNUMDAT unset,
// and fio_read_dip2000 judges success by them.
void fio_in_dip2000(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                    float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                    std::string& ylabel, std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_DIP2000 V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    static const std::string help[] = {"Name of file containing data set"};
    static const std::string error[] = {"Unacceptable input"};
    int file_id = FIO_INPUT_STREAM;
    for (;;) {
        io_inpc(true, "DATA FILE NAME", 1, help, 1, error, 1, plate.dip_file, status);
        if (status != STATUS_GOOD) return;
        int retstat = 0;
        open_name(io_used(plate.dip_file), retstat, file_id, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) break;
        // Declining a new name returns with the status the prompt left and no extent set.
        if (!io_ask_name_again("Error in opening file, Please retype name", "", plate.dip_file, status)) return;
    }
    static const std::string swap_help[] = {"\"YES\" if the byte order needs to be changed"};
    static const std::string swap_error[] = {"Enter \"YES\" or \"NO\""};
    io_inpl(false, false, true, true, "PERFORM BYTE SWAPPING", 1, swap_help, 1, swap_error, plate.dip_swap, status);
    // The file is closed on this and every later early return, since it is already open.
    if (status != STATUS_GOOD) return fio_input_close(file_id);

    // The file holds its whole fixed image, or it is refused.
    if (!fio_ccd_image_fits(0, DIP_SIDE, DIP_SIDE, 2, status)) return fio_input_close(file_id);
    // Only the top-left part that fits the arrays is kept: with 1024 by 1024 arrays, the first
    // 1024 values of each of the first 1024 rows.
    const int nx = std::min(xmaxdat, DIP_SIDE), ny = std::min(ymaxdat, DIP_SIDE);
    std::vector<std::int16_t> row(DIP_SIDE);
    for (int y = 1; y <= ny; ++y) {
        int retstat = 0;
        std::int64_t got = 0;
        const std::int64_t bytes = 2 * DIP_SIDE;
        // Each row is read at its own offset, (y - 1) × 5000 bytes, with byte swapping when asked.
        // The whole row is read even when fewer of its values are kept.
        fio_filepreadc(file_id, (y - 1) * bytes, bytes, bytes, plate.dip_swap ? 1 : 0, retstat, got, row.data());
        if (retstat != 0 || got != bytes) {
            // Only a file cut short while it is read gets here.
            io_write("WARNING: The file ends before the end of the image data: image not input", status);
            return fio_input_close(file_id);
        }
        for (int x = 1; x <= nx; ++x) {
            const int v = row[static_cast<std::size_t>(x - 1)];
            data[(x - 1) + static_cast<std::int64_t>(y - 1) * xmaxdat] =
                v < 0 ? 32768.0f - 256.0f * static_cast<float>(v) : static_cast<float>(v);
        }
    }
    fio_input_close(file_id);
    xnumdat = nx;
    ynumdat = ny;
    // The file name, cut to 80 characters, becomes the title.
    title = std::string(io_used(plate.dip_file)).substr(0, 80);
    fio_ccd_finish(xmaxdat, ymaxdat, variances_exist, xnumdat, ynumdat, x_axis, y_axis, data, variances, xlabel, ylabel,
                   zlabel, status);
}

// Reads a headerless image of one-byte pixels with asked sizes, summing bins of XBIN by YBIN
// pixels over an asked region. All answers except the region's start and end are kept in the
// block.
void fio_in_pelm(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                 float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                 std::string& ylabel, std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_PELM V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    PlateBlock& p = plate;
    static const std::string name_help[] = {"Name of file containing data set"};
    static const std::string name_error[] = {"Unacceptable input"};
    static const std::string limits[] = {"Must be within defined limits"};
    int file_id = FIO_INPUT_STREAM;
    for (;;) {
        static const std::string x_help[] = {"Number of pixels in the input data image in the X-dimension"};
        static const std::string y_help[] = {"Number of pixels in the input data image in the Y-dimension"};
        io_inpc(true, "DATA FILE NAME", 1, name_help, 1, name_error, 1, p.pelm_file, status);
        io_inpi(true, 1, 10000, true, "INPUT DATA X-SIZE", 1, x_help, 1, limits, p.pelm_xsize, status);
        io_inpi(true, 1, 10000, true, "INPUT DATA Y-SIZE", 1, y_help, 1, limits, p.pelm_ysize, status);
        // Status is tested once, after all three prompts.
        if (status != STATUS_GOOD) return;
        int retstat = 0;
        open_name(io_used(p.pelm_file), retstat, file_id, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) break;
        if (!io_ask_name_again("Error in opening file, Please retype name", "", p.pelm_file, status)) return;
    }

    // The region and the bins, asked again until the result fits the arrays.
    int xstart = 1, ystart = 1, xend = p.pelm_xsize, yend = p.pelm_ysize, nx = 0, ny = 0;
    for (;;) {
        static const std::string xs_help[] = {"Start of input region in the X-dimension"};
        static const std::string ys_help[] = {"Start of input region in the Y-dimension"};
        static const std::string xe_help[] = {"End of input region in the X-dimension"};
        static const std::string ye_help[] = {"End of input region in the Y-dimension"};
        static const std::string xb_help[] = {"Number of pixels for rebinning in X-direction"};
        static const std::string yb_help[] = {"Number of pixels for rebinning in Y-direction"};
        static const std::string bin_error[] = {"Number of pixels must be postive"};
        io_inpi(true, 1, p.pelm_xsize, true, "X-START ELEMENT", 1, xs_help, 1, limits, xstart, status);
        io_inpi(true, 1, p.pelm_ysize, true, "Y-START ELEMENT", 1, ys_help, 1, limits, ystart, status);
        // The kept end is moved into the new start's range so the prompt offers a valid value:
        // with start 100 and kept end 50, the end offered is 100.
        xend = std::clamp(xend, xstart, p.pelm_xsize);
        yend = std::clamp(yend, ystart, p.pelm_ysize);
        io_inpi(true, xstart, p.pelm_xsize, true, "X-END ELEMENT", 1, xe_help, 1, limits, xend, status);
        io_inpi(true, ystart, p.pelm_ysize, true, "Y-END ELEMENT", 1, ye_help, 1, limits, yend, status);
        const int width = xend - xstart + 1, height = yend - ystart + 1;
        // Bins are kept between 1 and the region's size: a bin of 2 on a region one pixel wide
        // becomes 1.
        p.pelm_xbin = std::clamp(p.pelm_xbin, 1, std::max(width, 1));
        p.pelm_ybin = std::clamp(p.pelm_ybin, 1, std::max(height, 1));
        io_inpi(true, 1, width, true, "X REBIN NUMBER", 1, xb_help, 1, bin_error, p.pelm_xbin, status);
        io_inpi(true, 1, height, true, "Y REBIN NUMBER", 1, yb_help, 1, bin_error, p.pelm_ybin, status);
        if (status != STATUS_GOOD) return fio_input_close(file_id);
        // Pixels left over after whole bins are dropped: a width of 5 with a bin of 2 gives 2
        // output columns.
        nx = width / p.pelm_xbin;
        ny = height / p.pelm_ybin;
        // A result too large for the arrays brings back all the region and bin questions, with the
        // last answers offered.
        if (nx <= xmaxdat && ny <= ymaxdat) break;
        io_write("WARNING: Dynamic arrays not large enough to hold requested image.", status);
        io_write("Redefine smaller region (or change array sizes).", status);
    }

    // The file holds the whole image of the sizes given, or it is refused.
    if (!fio_ccd_image_fits(0, p.pelm_xsize, p.pelm_ysize, 1, status)) return fio_input_close(file_id);
    const int xbin = p.pelm_xbin, ybin = p.pelm_ybin;
    std::vector<unsigned char> row(static_cast<std::size_t>(p.pelm_xsize));
    std::vector<float> sums(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0.0f);
    // Only rows that fall in whole bins are read: start 1, NY 1022 and bin 2 read rows 1 to 2044.
    for (int r = ystart; r <= ystart + ny * ybin - 1; ++r) {
        int retstat = 0;
        std::int64_t got = 0;
        const std::int64_t bytes = p.pelm_xsize;
        fio_filepreadc(file_id, (r - 1) * bytes, bytes, bytes, 0, retstat, got, row.data());
        if (retstat != 0 || got != bytes) {
            io_write("WARNING: The file ends before the end of the image data: image not input", status);
            return fio_input_close(file_id);
        }
        // Row r and column c add to output bin ((c - xstart) / xbin, (r - ystart) / ybin). With
        // start 1 and bin 2, pixels 1 and 2 both add to bin 0.
        const std::size_t out_row = static_cast<std::size_t>((r - ystart) / ybin);
        for (int c = xstart; c <= xstart + nx * xbin - 1; ++c)
            sums[static_cast<std::size_t>((c - xstart) / xbin) + out_row * static_cast<std::size_t>(nx)] +=
                static_cast<float>(row[static_cast<std::size_t>(c - 1)]);
    }
    fio_input_close(file_id);

    // The sums are copied into DATA with its row stride of XMAXDAT, which differs from the packed
    // stride NX used in SUMS.
    for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i)
            data[(i - 1) + static_cast<std::int64_t>(j - 1) * xmaxdat] =
                sums[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx)];
    xnumdat = nx;
    ynumdat = ny;
    fio_ccd_finish(xmaxdat, ymaxdat, variances_exist, xnumdat, ynumdat, x_axis, y_axis, data, variances, xlabel, ylabel,
                   zlabel, status);
    // The axes are written after fio_ccd_finish, so they are what the caller gets: each bin's
    // centre in input pixels. With bin size 2 from start 1, bin 1 lies at 1.0 and bin 2 at 3.0.
    for (int i = 1; i <= nx; ++i)
        x_axis[i - 1] = (static_cast<float>(i) - 0.5f) * static_cast<float>(xbin) + static_cast<float>(xstart - 1);
    for (int j = 1; j <= ny; ++j)
        y_axis[j - 1] = (static_cast<float>(j) - 0.5f) * static_cast<float>(ybin) + static_cast<float>(ystart - 1);
    title = "Collagen";
}

// --- Adapters: the prompting readers tell a read by the extent they set -------

void fio_read_dip2000(FioInCall& c)
{
    // The extent starts at zero, so a reader that returns early leaves it there. The call then
    // counts as failed, and the caller's XNUMDAT and YNUMDAT stay untouched.
    int xnum = 0, ynum = 0;
    fio_in_dip2000(c.xmaxdat, c.ymaxdat, c.variances_exist, xnum, ynum, c.x_axis, c.y_axis, c.data, c.variances,
                   c.title, c.xlabel, c.ylabel, c.zlabel, c.status);
    c.retstat = c.status == STATUS_GOOD && xnum >= 1 && ynum >= 1 ? 0 : 1;
    if (c.retstat != 0) return;
    c.xnumdat = xnum;
    c.ynumdat = ynum;
}

void fio_read_pelm(FioInCall& c)
{
    int xnum = 0, ynum = 0;
    fio_in_pelm(c.xmaxdat, c.ymaxdat, c.variances_exist, xnum, ynum, c.x_axis, c.y_axis, c.data, c.variances, c.title,
                c.xlabel, c.ylabel, c.zlabel, c.status);
    // Same rule as fio_read_dip2000: a good status and an extent of at least 1 by 1 are needed, or
    // RETSTAT is 1.
    c.retstat = c.status == STATUS_GOOD && xnum >= 1 && ynum >= 1 ? 0 : 1;
    if (c.retstat != 0) return;
    c.xnumdat = xnum;
    c.ynumdat = ynum;
}
