// The CCD camera readers: fio_in_hamamatsu, fio_in_photometrics and
// fio_in_princeton, their adapters, and the checks and ending shared with
// the gas detector and image-plate readers. Owns the block of the image
// numbers last read from Photometrics and Princeton files (initially 0, so
// that image 1 is proposed first). The layouts are in fio_ccd.hpp.
#include "fio/formats/fio_ccd.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace {

// The image numbers last chosen from Photometrics and Princeton sequences. ask_image stores each
// answer here and proposes the one after it on the next read of that format, so the value persists
// across calls for the life of the program.
struct CcdBlock {
    int photometrics_image = 0;
    int princeton_image = 0;
};
// The single instance that both readers update through ask_image; fio_ccd_reset_for_tests restores
// its initial zeros.
CcdBlock ccd;

// The length of the scratch buffer handed to the fio_inp_2d* readers, counted in values of the
// pixel type, so it is 16384 bytes for 8-bit pixels and 65536 for 4-byte pixels.
constexpr int BUFFER_VALUES = 16384;

// Little-endian unsigned 16-bit word at byte AT (0-based): bytes 0x34, 0x12 give 0x1234 = 4660, so
// results lie in 0..65535.
int u16(const unsigned char* b, int at)
{
    return b[at] | (b[at + 1] << 8);
}
// The same word read as two's-complement: bytes 0xFF, 0xFF give 65535, which becomes -1.
// Princeton's -1 marker at byte 34 is tested this way.
int s16(const unsigned char* b, int at)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16(b, at)));
}
// Two little-endian halves, the low one first, joined in unsigned arithmetic so that nothing
// shifts into a sign bit. Bytes 00 00 00 80 give the most negative 32-bit value.
std::int32_t s32(const unsigned char* b, int at)
{
    const std::uint32_t v = static_cast<std::uint32_t>(u16(b, at)) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
    return static_cast<std::int32_t>(v);
}

// Opens FILE_NAME (FILE_DEFINED) or asks "DATA FILE NAME" until a file
// opens, writing RETRY after each failure (asked once while a macro or
// standard input answers: RETSTAT 1). With ASK_AGAIN_ON_OPEN_ONLY only
// a failure of the system's open asks again; anything else ends the call
// with the open's RETSTAT + 10. False when no file is open (RETSTAT set).
bool open_file(bool file_defined, std::string_view retry, bool ask_again_on_open_only, int defined_failure,
               std::string& file_name, int& retstat, int& file_id, std::int32_t& status)
{
    static const std::string help[] = {"Name of file containing data set"};
    static const std::string error[] = {"Unacceptable input"};
    // RETSTAT carries both steps: io_trans_path sets it non-zero when the name cannot be
    // translated, and the open is then skipped; otherwise fio_fileopen overwrites it.
    for (;;) {
        if (!file_defined) {
            io_inpc(true, "DATA FILE NAME", 1, help, 1, error, 1, file_name, status);
            if (status != STATUS_GOOD) {
                retstat = 1;
                return false;
            }
        }
        std::string path;
        io_trans_path(file_name, retstat, path, status);
        if (status != STATUS_GOOD) return false;
        bool system_open = false;
        if (retstat == 0) {
            fio_fileopen(path, "READ", retstat, file_id, status);
            if (status != STATUS_GOOD) return false;
            // fio_fileopen's RETSTAT 3 is the only case treated as the system's open failing,
            // which is the one failure ASK_AGAIN_ON_OPEN_ONLY asks again for.
            system_open = retstat == 3;
        }
        if (retstat == 0) return true;
        if (file_defined) {
            // Hamamatsu and Princeton pass 1 and get 1 whatever went wrong; Photometrics passes
            // -1, so a failed system open (3) comes back as 13.
            retstat = defined_failure < 0 ? retstat + 10 : defined_failure;
            return false;
        }
        // system_open stays false when translation failed, so with ASK_AGAIN_ON_OPEN_ONLY a
        // translation RETSTAT of r ends the call as r + 10 and no name is asked.
        if (ask_again_on_open_only && !system_open) {
            retstat += 10;
            return false;
        }
        // A false answer means the user escaped; RETSTAT 1 marks that, as it does for an escape at
        // the first question.
        if (!io_ask_name_again(retry, "", file_name, status)) {
            retstat = 1;
            return false;
        }
    }
}

// Reads the first BYTES bytes of the open file into HEADER; false (the file
// closed, RETSTAT set) when they cannot all be read.
bool read_header(int file_id, std::int64_t bytes, unsigned char* header, bool warn, int& retstat, std::int32_t& status)
{
    std::int64_t got = 0;
    // Reads from file offset 0. Success needs both RETSTAT 0 and every byte; a short read with
    // RETSTAT 0 is given 5, the code the readers use for a refused image.
    fio_filepreadc(file_id, 0, bytes, bytes, 0, retstat, got, header);
    if (retstat == 0 && got == bytes) return true;
    if (retstat == 0) retstat = 5;
    if (warn) io_write("WARNING: Problem reading in file header", status);
    // Closed here, so callers just return when this is false.
    fio_input_close(file_id);
    return false;
}

// Only reports the size; the actual cut to the arrays happens in read_image through min(nx,
// xmaxdat) and min(ny, ymaxdat).
void size_lines(int nx, int ny, int xmaxdat, int ymaxdat, std::int32_t& status)
{
    io_write("INFO: Size of image = " + io_fmt_i(nx, 5) + " * " + io_fmt_i(ny, 5), status);
    if (nx > xmaxdat) {
        io_write("WARNING: The image width has more pixels than the current program array", status);
        io_write("         X-dimension; only part of the image will be input", status);
    }
    if (ny > ymaxdat) {
        io_write("WARNING: The image height has more pixels than the current program array", status);
        io_write("         Y-dimension; only part of the image will be input", status);
    }
}

// The image of a sequence of COUNT: the one after KEPT (1 after the last),
// asked when there are several. False after an escape.
bool ask_image(bool gui, int count, int& kept, int& image, std::int32_t& status)
{
    // A file with a single image (or none stated) is read as image 1 without a question.
    image = 1;
    if (count > 1) {
        // For example, with count 4, kept 2 proposes 3, while kept 4 wraps to 1; a negative kept
        // also restarts at 1.
        image = kept + 1 > count || kept < 0 ? 1 : kept + 1;
        static const std::string help[] = {"Enter number of the required image to input from the image sequence"};
        static const std::string error[] = {"Enter integer within given range"};
        // Callers pass their FILE_DEFINED here as GUI. Either routine bounds the answer to
        // 1..count.
        auto ask = gui && fio_graphical() ? gs_inpi : io_inpi;
        ask(true, 1, count, true, "IMAGE NUMBER", 1, help, 1, error, image, status);
        if (status != STATUS_GOOD) return false;
    }
    // Stored only after a successful answer, or 1 for a single image, so an escape leaves the next
    // proposal unchanged.
    kept = image;
    return true;
}

// The 0-based first byte of frame IMAGE of FRAME_BYTES bytes after HEADER
// bytes, -1 when it passes the 64-bit range.
std::int64_t frame_offset(std::int64_t header, std::int64_t frame_bytes, int image)
{
    const std::int64_t before = image - 1;
    // Overflow test done by division before multiplying. For example, header 4100, frame 2097152
    // bytes, image 3 gives 4100 + 4194304 = 4198404; a product past the range yields -1, which
    // read_frame refuses.
    if (before > 0 && frame_bytes > (std::numeric_limits<std::int64_t>::max() - header) / before) return -1;
    return header + frame_bytes * before;
}

// Reads the whole region that fits the arrays of an NX by NY image of 1,
// 2 or 4-byte integers (or floats) from 1-based byte START.
enum class Pixel { u8, u16, s16, s32, f32 };
void read_image(int file_id, Pixel type, bool x_reverse, bool y_reverse, int nx, int ny, std::int64_t start,
                int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    const bool swap = io_big_endian(); // the pixels are little-endian
    // The region read is columns 1..xend by rows 1..yend; START is 1-based, and read_frame adds 1
    // to its 0-based offset.
    const int xend = std::min(nx, xmaxdat), yend = std::min(ny, ymaxdat);
    switch (type) {
    case Pixel::u8: {
        std::vector<std::int8_t> buffer(BUFFER_VALUES);
        fio_inp_2dbyte(file_id, false, x_reverse, y_reverse, false, nx, ny, 1, 1, xend, yend, 1, 1, start,
                       BUFFER_VALUES, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
        break;
    }
    case Pixel::u16:
    case Pixel::s16: {
        std::vector<std::int16_t> buffer(BUFFER_VALUES);
        // u16 and s16 share the 2-byte reader, and the third argument asks for signed values only
        // for s16.
        fio_inp_2di2(file_id, swap, type == Pixel::s16, x_reverse, y_reverse, false, nx, ny, 1, 1, xend, yend, 1, 1,
                     start, BUFFER_VALUES, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
        break;
    }
    case Pixel::s32: {
        std::vector<std::int32_t> buffer(BUFFER_VALUES);
        fio_inp_2di4(file_id, swap, true, x_reverse, y_reverse, false, nx, ny, 1, 1, xend, yend, 1, 1, start,
                     BUFFER_VALUES, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
        break;
    }
    case Pixel::f32: {
        std::vector<float> buffer(BUFFER_VALUES);
        fio_inp_2dr4(file_id, swap, x_reverse, y_reverse, false, nx, ny, 1, 1, xend, yend, 1, 1, start, BUFFER_VALUES,
                     buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
        break;
    }
    }
}

int pixel_bytes(Pixel type)
{
    // 1 byte for u8, 2 for u16 and s16, 4 for s32 and f32. Frame sizes and file-length checks use
    // it.
    return type == Pixel::u8 ? 1 : type == Pixel::u16 || type == Pixel::s16 ? 2 : 4;
}

// What the CCD readers share after the header: the frame checked against
// the file, read, the file closed and the ending.
struct Frame {
    Pixel type;
    bool x_reverse, y_reverse;
    int nx, ny;
    // Can be -1 when frame_offset overflowed; read_frame tests for that before anything is read.
    std::int64_t offset; // 0-based first pixel byte
};

bool read_frame(int file_id, const Frame& f, int xmaxdat, int ymaxdat, bool variances_exist, std::string& file_name,
                int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel, std::int32_t& status)
{
    // A negative offset is rejected before fio_ccd_image_fits checks the pixel counts and the file
    // length from this frame's own offset. Either failure closes the file and sets RETSTAT 5.
    if (f.offset < 0 || !fio_ccd_image_fits(f.offset, f.nx, f.ny, pixel_bytes(f.type), status)) {
        fio_input_close(file_id);
        retstat = 5;
        return false;
    }
    read_image(file_id, f.type, f.x_reverse, f.y_reverse, f.nx, f.ny, f.offset + 1, xmaxdat, ymaxdat, xnumdat, ynumdat,
               data, status);
    // The file is closed before STATUS is tested, so it is also closed after a failed pixel read.
    fio_input_close(file_id);
    if (status != STATUS_GOOD) return false;
    // RETSTAT 0 is set only here, after a good read. The title is the used part of the file name,
    // at most 80 characters.
    retstat = 0;
    title = std::string(io_used(file_name)).substr(0, 80);
    fio_ccd_finish(xmaxdat, ymaxdat, variances_exist, xnumdat, ynumdat, x_axis, y_axis, data, variances, xlabel, ylabel,
                   zlabel, status);
    return true;
}

} // namespace

void fio_ccd_reset_for_tests()
{
    ccd = CcdBlock{};
}

// Takes 64-bit sizes, so Princeton can pass its unclamped row count. Counts below one are refused
// before fio_input_holds is asked whether the open input holds NX * NY pixels of BYTES from
// OFFSET.
bool fio_ccd_image_fits(std::int64_t offset, std::int64_t nx, std::int64_t ny, int bytes, std::int32_t& status)
{
    if (nx < 1 || ny < 1) {
        io_write("WARNING: The image size given by the file is below one pixel: image not input", status);
        return false;
    }
    if (!fio_input_holds(offset, nx, ny, bytes)) {
        io_write("WARNING: The file ends before the end of the image data: image not input", status);
        return false;
    }
    return true;
}

void fio_ccd_finish(int xmaxdat, int ymaxdat, bool variances_exist, int xnumdat, int ynumdat, float* x_axis,
                    float* y_axis, const float* data, float* variances, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, std::int32_t& status)
{
    // Pixel i covers i-1..i, so its axis value is the centre: 0.5 for the first, 511.5 for the
    // 512th.
    for (int i = 1; i <= xnumdat; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ynumdat; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
    xlabel = "Columns";
    ylabel = "Rows";
    zlabel = "Intensity";
    // Only the read XNUMDAT by YNUMDAT region is copied; the variances start equal to the
    // intensities.
    if (variances_exist) ma_rcopy(xmaxdat, ymaxdat, data, 1, 1, xnumdat, ynumdat, xmaxdat, ymaxdat, variances, status);
}

void fio_in_hamamatsu(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                      int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                      float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                      std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_HAMAMATSU V0.5 ";
    if (st_bad(status, pos)) return;
    // Arrays smaller than one pixel are rejected before any file is opened.
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    int file_id = FIO_INPUT_STREAM;
    // With a name asked, every kind of open failure asks again; a given name that fails returns
    // RETSTAT 1.
    if (!open_file(file_defined, "WARNING: Error in opening file, Please retype name", false, 1, file_name, retstat,
                   file_id, status))
        return;
    std::array<unsigned char, 128> h{};
    // 128 bytes cover the fields of both layouts. A short header is refused silently, with no
    // warning.
    if (!read_header(file_id, 128, h.data(), false, retstat, status)) return;

    Frame f{};
    int x_offset = 0, y_offset = 0, bits = 16;
    if (h[0] == 'I' && h[1] == 'M') {
        // "IM" layout: sizes at bytes 4 and 6, offsets at 8 and 10, pixel-type word at 12. Pixels
        // start 64 bytes plus the word at byte 2 in, so a word of 100 gives 164.
        f.nx = u16(h.data(), 4);
        f.ny = u16(h.data(), 6);
        x_offset = u16(h.data(), 8);
        y_offset = u16(h.data(), 10);
        // Only a type word of 2 means 16 bits; every other value is read as 8 bits.
        bits = u16(h.data(), 12) == 2 ? 16 : 8;
        f.offset = 64 + u16(h.data(), 2);
    } else {
        // Without "IM" the fields sit at 16..23 and 48, and pixels always start at byte 256.
        x_offset = u16(h.data(), 16);
        y_offset = u16(h.data(), 18);
        f.nx = u16(h.data(), 20);
        f.ny = u16(h.data(), 22);
        bits = u16(h.data(), 48);
        f.offset = 256;
    }
    // The "IM" pixel type decides the width; the other layout is always
    // 16-bit whatever its bits word says.
    f.type = h[0] == 'I' && h[1] == 'M' && bits == 8 ? Pixel::u8 : Pixel::u16;
    // Both layouts are flipped in both directions while being read.
    f.x_reverse = f.y_reverse = true;
    io_write("INFO: Image X-offset = " + io_fmt_i(x_offset, 5), status);
    io_write("INFO: Image Y-offset = " + io_fmt_i(y_offset, 5), status);
    size_lines(f.nx, f.ny, xmaxdat, ymaxdat, status);
    io_write("INFO: Number of bits per pixel = " + io_fmt_i(bits, 5), status);

    // The result is not needed: read_frame has already set RETSTAT, STATUS and the outputs.
    read_frame(file_id, f, xmaxdat, ymaxdat, variances_exist, file_name, retstat, xnumdat, ynumdat, x_axis, y_axis,
               data, variances, title, xlabel, ylabel, zlabel, status);
}

void fio_in_photometrics(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                         int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                         float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                         std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_PHOTOMETRICS V0.5 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    int file_id = FIO_INPUT_STREAM;
    // Photometrics asks again only after a failed system open; a given name that fails returns its
    // RETSTAT + 10.
    if (!open_file(file_defined, "Error in opening file, Please retype name", true, -1, file_name, retstat, file_id,
                   status))
        return;
    std::array<unsigned char, 172> h{};
    if (!read_header(file_id, 172, h.data(), true, retstat, status)) return;

    // 16-bit unsigned pixels, flipped in Y only; width at byte 4's neighbours 12 and 14 hold width
    // and height. The offset is filled in once the image is chosen.
    Frame f{Pixel::u16, false, true, u16(h.data(), 12), u16(h.data(), 14), 0};
    // The header length word at byte 4 gives where the first frame's pixels begin.
    const int header = u16(h.data(), 4);
    // The signed image count at byte 170; zero or a negative count is taken as one image.
    const int count = std::max(s16(h.data(), 170), 1);
    size_lines(f.nx, f.ny, xmaxdat, ymaxdat, status);
    io_write("INFO: Number of stored images = " + io_fmt_i(count, 5), status);
    // Pixels that would start inside the 172 header bytes are the header's
    // own: such a file is refused.
    if (header < 172) {
        io_write("WARNING: The header length given by the file (" + io_fmt_i(header, 0) +
                     ") is shorter than the header: image not input",
                 status);
        fio_input_close(file_id);
        retstat = 5;
        return;
    }
    // Checks that at least the first frame fits before any question is asked; the chosen frame is
    // checked again in read_frame at its own offset.
    if (!fio_ccd_image_fits(header, f.nx, f.ny, 2, status)) {
        fio_input_close(file_id);
        retstat = 5;
        return;
    }
    int image = 1;
    if (!ask_image(file_defined, count, ccd.photometrics_image, image, status)) {
        fio_input_close(file_id);
        // An escape from the image question returns RETSTAT 1, as an escape from the name question
        // does.
        retstat = 1;
        return;
    }
    // Frames follow one another at 2 * nx * ny bytes each: 512 by 512 with header 172 puts image 2
    // at 172 + 524288 = 524460.
    f.offset = frame_offset(header, 2 * static_cast<std::int64_t>(f.nx) * f.ny, image);
    read_frame(file_id, f, xmaxdat, ymaxdat, variances_exist, file_name, retstat, xnumdat, ynumdat, x_axis, y_axis,
               data, variances, title, xlabel, ylabel, zlabel, status);
}

void fio_in_princeton(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                      int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                      float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                      std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_PRINCETON V0.5 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    int file_id = FIO_INPUT_STREAM;
    if (!open_file(file_defined, "WARNING: Error in opening file, Please retype name", false, 1, file_name, retstat,
                   file_id, status))
        return;
    // The Princeton header has a fixed length, and the first frame starts directly after it.
    constexpr int HEADER = 4100;
    std::vector<unsigned char> h(HEADER);
    if (!read_header(file_id, HEADER, h.data(), true, retstat, status)) return;

    // Width at byte 42, height at 656, pixel type at 108 and frame count at 1446.
    const int nx = u16(h.data(), 42);
    std::int64_t ny = u16(h.data(), 656);
    int type = s16(h.data(), 108);
    std::int64_t frames = s32(h.data(), 1446);
    // A zero frame count selects the other field set: pixels are forced to 16-bit unsigned and the
    // height comes from byte 34. A height of -1 there sends it to the 32-bit word at 664, and
    // frames become the word at 656 divided by it. For example, 1024 / 256 gives 4 frames; a
    // height of zero or below gives 0 frames.
    if (frames == 0) {
        type = 3;
        ny = s16(h.data(), 34);
        if (ny == -1) {
            ny = s32(h.data(), 664);
            frames = ny > 0 ? u16(h.data(), 656) / ny : 0;
        }
    }
    // At least one image, even for a zero or negative frame count.
    const int count = static_cast<int>(std::max<std::int64_t>(frames, 1));
    // Clamped only for the size lines, whose fields are five digits wide.
    const int shown_ny = static_cast<int>(std::clamp<std::int64_t>(ny, -99999, 99999));
    size_lines(nx, shown_ny, xmaxdat, ymaxdat, status);
    io_write("INFO: Number of stored images = " + io_fmt_i(count, 5), status);

    // The height is clamped into the int field; the check below uses the unclamped ny, so a zero
    // or negative height is refused there.
    Frame f{Pixel::u16, false, true, nx, static_cast<int>(std::clamp<std::int64_t>(ny, 0, 0x7FFFFFFF)), HEADER};
    // Pixel type codes 0..3 map to float, 32-bit signed, 16-bit signed and 16-bit unsigned; any
    // other code refuses the file with RETSTAT 5.
    switch (type) {
    case 0: f.type = Pixel::f32; break;
    case 1: f.type = Pixel::s32; break; // signed, as other programs write it
    case 2: f.type = Pixel::s16; break;
    case 3: f.type = Pixel::u16; break;
    default:
        io_write("WARNING: Unknown data type " + io_fmt_i(type, 6) + " in the file header: image not input", status);
        fio_input_close(file_id);
        retstat = 5;
        return;
    }
    if (!fio_ccd_image_fits(HEADER, f.nx, ny, pixel_bytes(f.type), status)) {
        fio_input_close(file_id);
        retstat = 5;
        return;
    }
    int image = 1;
    if (!ask_image(file_defined, count, ccd.princeton_image, image, status)) {
        fio_input_close(file_id);
        retstat = 1;
        return;
    }
    // The frame size includes the pixel width: a 100 by 100 float image 3 starts at 4100 + 2 *
    // 40000 = 84100.
    f.offset = frame_offset(HEADER, static_cast<std::int64_t>(f.nx) * f.ny * pixel_bytes(f.type), image);
    read_frame(file_id, f, xmaxdat, ymaxdat, variances_exist, file_name, retstat, xnumdat, ynumdat, x_axis, y_axis,
               data, variances, title, xlabel, ylabel, zlabel, status);
}

// --- Adapters -------------------------------------------------------------------

void fio_read_hamamatsu(FioInCall& c)
{
    // Each adapter unpacks a FioInCall into the reader's arguments in order. The reader writes its
    // RETSTAT, extents and labels straight into the call's fields.
    fio_in_hamamatsu(c.file_defined, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat,
                     c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel,
                     c.status);
}

// Same unpacking for the Photometrics reader; its kept image number lives in ccd, not in the call.
void fio_read_photometrics(FioInCall& c)
{
    fio_in_photometrics(c.file_defined, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat,
                        c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel,
                        c.status);
}

void fio_read_princeton(FioInCall& c)
{
    // Same unpacking for the Princeton reader.
    fio_in_princeton(c.file_defined, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat,
                     c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel,
                     c.status);
}
