// The gas 2-D detector reader: fio_in_gas2d (the ASCII header file, the
// questions, the "hm" binary file) and fio_in_gas4 (a frame of 32-bit
// pixels). Owns the block of the answers kept between calls: the header
// file name (initially "tubu129"), the frame number, whether the "hm" file
// has a header record, byte swapping and signed data. The layout is in
// fio_ccd.hpp.
#include "fio/formats/fio_ccd.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// Answers kept between calls, offered again as defaults. IMAGE holds the last frame read; the next
// call offers the frame after it.
struct GasBlock {
    std::string header_file = "tubu129";
    int image = 0;
    bool binary_header = false;
    bool byte_swap = false;
    bool signed_data = false;
};
GasBlock gas;

constexpr int HEADER_UNIT = 9;
constexpr int BUFFER_VALUES = 16384;

// An integer in the first six characters of LINE, blanks ignored (a blank
// field is 0); false when they hold anything else.
bool field_i6(const std::string& line, int& value)
{
    std::string digits;
    for (char c : line.substr(0, 6))
        if (c != ' ' && c != '\t' && c != '\r') digits += c;
    std::size_t at = 0;
    bool negative = false;
    if (at < digits.size() && (digits[at] == '+' || digits[at] == '-')) negative = digits[at++] == '-';
    int v = 0;
    for (; at < digits.size(); ++at) {
        if (digits[at] < '0' || digits[at] > '9') return false;
        v = v * 10 + (digits[at] - '0'); // at most six characters: no overflow
    }
    value = negative ? -v : v;
    return true;
}

// A line of the header file as its 20-character field, trailing blanks
// dropped.
std::string field_a20(const std::string& line)
{
    // substr accepts lines shorter than 20 characters, so a short line is kept whole.
    return std::string(io_used(std::string_view(line).substr(0, 20)));
}

// FOUND means the section was read. END means the file ended within the four values. BAD means a
// read error or a value that is not an integer. NONE means no section was found.
enum class Scan { found, end, bad, none };

// Reads lines until a "-1" is followed two lines later by a "3", then the
// four values BITS, NX, NY, NFRAMES. A file without the section gives
// NONE, also when it ends first; END is a file that ends within the four
// values. The search reads at most FIO_HEADER_SCAN_MOST bytes (NONE after
// them): a file of another kind, or one line without end, ends it there.
Scan scan_header(std::array<int, 4>& values)
{
    // F is checked for null before each use. The bound on bytes read is the stream position
    // reported by ftello.
    std::FILE* f = io_stream(HEADER_UNIT);
    std::string line, rest, before_last, last;
    // Reads one line, keeping at most 20 characters. The rest of a longer line is drained but not
    // kept.
    auto next = [&](std::string& text) {
        bool too_long = false;
        bool got = io_read_linec(HEADER_UNIT, text, 20, too_long);
        // The rest of a long line is passed over, within the bound.
        while (got && too_long && ::ftello(f) <= FIO_HEADER_SCAN_MOST)
            if (!io_read_linec(HEADER_UNIT, rest, 0, too_long)) break;
        // Passing the byte bound gives NONE even when a line was just read. This is checked before
        // the read result is used.
        if (f != nullptr && ::ftello(f) > FIO_HEADER_SCAN_MOST) return Scan::none;
        if (got) return Scan::found;
        // With no line read, the stream's error flag separates a read failure (BAD) from the end
        // of the file.
        return f != nullptr && std::ferror(f) ? Scan::bad : Scan::end;
    };
    for (;;) {
        const Scan got = next(line);
        // The file ending during the search means the section is absent, so END becomes NONE here.
        // An END from the loop below is returned as END.
        if (got == Scan::end) return Scan::none;
        if (got != Scan::found) return got;
        line = field_a20(line);
        // BEFORE_LAST and LAST hold the lines two and one back. For example, the lines "-1", "5",
        // "3" stop the search at "3". Only trailing blanks are dropped, so " 3" does not match.
        if (line == "3" && before_last == "-1") break;
        before_last = last;
        last = line;
    }
    // One value per line, in the order BITS, NX, NY, NFRAMES.
    for (int& v : values) {
        const Scan got = next(line);
        if (got != Scan::found) return got;
        if (!field_i6(line, v)) return Scan::bad;
    }
    return Scan::found;
}

// Asks the header file's name until it opens (once while a macro or
// standard input answers); false after an escape or a name not asked again.
bool ask_header(std::string& header_name, int& retstat, std::int32_t& status)
{
    // The answer is stored in gas.header_file, so it becomes the next default. HEADER_NAME is a
    // copy that the caller uses for the "hm" name and the title.
    static const std::string help[] = {"Enter the name of input file containing image header data. (Normally",
                                       "this is the file without \"hm\" attached to the name.)"};
    static const std::string error[] = {"Unacceptable input"};
    for (;;) {
        io_inpc(true, "INPUT HEADER FILE NAME", 2, help, 1, error, 1, gas.header_file, status);
        if (status != STATUS_GOOD) return false;
        header_name = gas.header_file;
        io_open_asciifile(false, "READ", HEADER_UNIT, header_name, retstat, status);
        if (status != STATUS_GOOD) return false;
        if (retstat == 0) return true;
        if (!io_ask_name_again("WARNING: The entered file could not be opened (probably it doesn't exist)",
                               "         (You can enter user escape (\\\\) to exit this command.)", gas.header_file,
                               status))
            return false;
    }
}

} // namespace

// Restores the initial answers, including "tubu129" and frame 0.
void fio_gas_reset_for_tests()
{
    gas = GasBlock{};
}

// Reads frame IMAGE of XNUMDAT by YNUMDAT 32-bit values into DATA, whose rows are XMAXDAT long.
// Example: 256 by 256 pixels, frame 3, with the header record: offset 4·2·65536 + 512 = 524800.
void fio_in_gas4(int file_id, int image, bool swap, bool is_signed, bool binary_header, int xmaxdat, int ymaxdat,
                 int xnumdat, int ynumdat, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_GAS4 V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    if (xnumdat < 1 || xnumdat > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ynumdat < 1 || ynumdat > ymaxdat) return st_error(status, ST_FIO + 6, pos);
    if (image < 1) return st_error(status, ST_FIO + 17, pos);

    // The frame is read from its own first byte, also when that is not at
    // the start of a 512-byte record.
    const std::int64_t pixels = static_cast<std::int64_t>(xnumdat) * ynumdat;
    const std::int64_t offset = 4 * (image - 1) * pixels + (binary_header ? 512 : 0);
    // The buffer is never larger than the frame, so a small frame allocates only its own size.
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(std::min<std::int64_t>(pixels, BUFFER_VALUES)));
    std::int64_t done = 0;
    while (done < pixels) {
        const std::int64_t n = std::min<std::int64_t>(pixels - done, BUFFER_VALUES);
        int retstat = 0;
        std::int64_t got = 0;
        const std::int64_t bytes = 4 * n;
        // Only the first chunk is read at OFFSET. Later chunks continue from where the previous
        // read stopped.
        if (done == 0)
            fio_filepreadc(file_id, offset, bytes, bytes, swap ? 2 : 0, retstat, got, buffer.data());
        else
            fio_filereadc(file_id, bytes, bytes, swap ? 2 : 0, retstat, got, buffer.data());
        // A short read is treated as an error, like a failed one.
        if (retstat != 0 || got != bytes) {
            io_write("ERROR: Problem reading file. Operating system error code = " + io_fmt_i(retstat, 8), status);
            return st_error(status, ST_IO + 1005, pos);
        }
        for (std::int64_t k = 0; k < n; ++k) {
            const std::uint32_t word = buffer[static_cast<std::size_t>(k)];
            const std::int64_t at = done + k;
            // The running pixel index is split into a column and a row. For example, with XNUMDAT
            // 100, index 250 is x 51, y 3.
            const int x = static_cast<int>(at % xnumdat) + 1, y = static_cast<int>(at / xnumdat) + 1;
            data[(x - 1) + static_cast<std::int64_t>(y - 1) * xmaxdat] =
                is_signed ? static_cast<float>(static_cast<std::int32_t>(word)) : static_cast<float>(word);
        }
        done += n;
    }
}

// Reads the ASCII header for the image size and frame count, guesses whether the "hm" file has a
// header record, and asks the questions. It then reads one frame of 16- or 32-bit pixels. With GUI
// set, FILE_NAME is the header file and the terminal questions are skipped.
void fio_in_gas2d(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name, int& retstat,
                  int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                  std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_GAS2D V0.7 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    // RETSTAT stays 1 on every early return and becomes 0 only after the pixels are read.
    retstat = 1;

    std::string header_name;
    if (gui) {
        header_name = std::string(io_used(file_name));
        int opened = 0;
        io_open_asciifile(false, "READ", HEADER_UNIT, header_name, opened, status);
        if (status != STATUS_GOOD || opened != 0) return;
    } else {
        int opened = 0;
        if (!ask_header(header_name, opened, status)) return;
        static const char* const info[] = {"INFO: This format used to be defined with the binary \"histogramming",
                                           "      memory\" file starting with a 512 byte \"header\". This header no",
                                           "      longer seems to exist. You need to specify whether this header",
                                           "      exists or not. If you have trouble inputting the data, try the",
                                           "      opposite choice. (Unfortunately, the ASCII header is not always",
                                           "      correct, which may be a further problem.)"};
        for (const char* line : info) io_write(line, status);
    }

    std::array<int, 4> values{};
    // The header file is closed before any result is looked at, so every path below finds it
    // closed.
    const Scan scan = scan_header(values);
    io_stream_close(HEADER_UNIT);
    if (scan == Scan::end)
        return (gui ? gs_warn(fio_graphical(), {"PROBLEM WITH HEADER FILE:", "EOF, NO IMAGE HEADER SECTION"}, status)
                    : io_write("WARNING: End of file found, before image header section. No data input", status));
    if (scan == Scan::bad)
        return (gui ? gs_warn(fio_graphical(), {"PROBLEM WITH HEADER FILE:", "BAD DATA BEFORE IMAGE HEADER SECTION"},
                              status)
                    : io_write("WARNING: Bad input, before image header section. No data input", status));
    if (scan == Scan::none)
        return (gui ? gs_warn(fio_graphical(), {"PROBLEM WITH HEADER FILE:", "IMAGE HEADER SECTION NOT FOUND"}, status)
                    : io_write("WARNING: No image header section. No data input", status));
    const int bits = values[0], nx = values[1], ny = values[2], nframes = values[3];
    if (nframes == 1)
        io_write("INFO: The file contains one image (frame) of " + io_fmt_i(nx, 6) + " * " + io_fmt_i(ny, 6) +
                     " pixels.",
                 status);
    else
        io_write("INFO: The file contains " + io_fmt_i(nframes, 4) + " images (frames) of " + io_fmt_i(nx, 6) + " * " +
                     io_fmt_i(ny, 6) + " pixels.",
                 status);
    io_write("      Each pixel is stored using " + io_fmt_i(bits, 2) + " bits.", status);
    // A header with no pixels or no frames is refused after the sizes are reported.
    if (nx < 1 || ny < 1 || nframes < 1)
        return (
            gui ? gs_warn(fio_graphical(), {"PROBLEM WITH HEADER FILE:", "NO IMAGE IN IMAGE HEADER SECTION"}, status)
                : io_write("WARNING: The image header section gives no image. No data input", status));
    // Unlike a clipped read, an image larger than the arrays is refused entirely.
    if (nx > xmaxdat || ny > ymaxdat)
        return (gui ? gs_warn(fio_graphical(), {"IMAGE TOO BIG FOR PROGRAMS ARRAYS"}, status)
                    : io_write("WARNING: The program arrays are not big enough to input an image.", status));

    // The header record is assumed when the file is longer than its frames.
    // The "hm" file beside the header ("~" expanded as for the header).
    std::string hm_name;
    int translated = 0;
    // The binary name is the header name plus "hm". If translation fails, the untranslated name is
    // used.
    io_trans_path(header_name + "hm", translated, hm_name, status);
    if (status != STATUS_GOOD) return;
    if (translated != 0) hm_name = header_name + "hm";
    // If the size is not set, it stays -1 and the guess below gives no header record.
    std::int64_t hm_size = -1;
    io_filesize(hm_name, hm_size, status);
    const std::int64_t frame_pixels = static_cast<std::int64_t>(nx) * ny;
    // Example: one 512 by 512 frame of 16 bits is 524288 bytes. A header record is assumed only
    // when the file is at least 524800 bytes, the frames plus 512. max guards against a negative
    // BITS.
    gas.binary_header = hm_size > nframes * frame_pixels * std::max(bits, 0) / 8 + 511;
    if (!gui) {
        static const std::string help[] = {"The binary file (\"hm\") which contains the image data may or may not",
                                           "a 512 byte header record at the start of the file (old files used to",
                                           "be defined this way, the new files no longer seem to have this",
                                           "record. Enter \"YES\" if your file has a header record, \"NO\" if it",
                                           "does not. If you don't know, just try both, or count the number of",
                                           "bytes in the file and compare to sensible image sizes.",
                                           "The default should now be correct."};
        static const std::string error[] = {"Enter \"YES\" or \"NO\""};
        // Only in terminal mode is the user asked, starting from the guess. With GUI set the guess
        // is used as it is.
        io_inpl(false, false, true, true, "BINARY \"HM\" FILE HEADER", 7, help, 1, error, gas.binary_header, status);
    }

    int image = 1;
    if (nframes > 1) {
        // The default is the frame after the last one read, wrapping to 1. Example with 5 frames:
        // last 2 offers 3, last 5 offers 1. The initial 0 offers 1.
        image = gas.image + 1 > nframes || gas.image < 0 ? 1 : gas.image + 1;
        static const std::string help[] = {"Enter number of the required image to input from the image sequence"};
        static const std::string error[] = {"Enter integer within given range"};
        // The graphical and terminal integer prompts take the same arguments, so either is chosen
        // by the mode.
        auto ask = gui && fio_graphical() ? gs_inpi : io_inpi;
        ask(true, 1, nframes, true, "IMAGE NUMBER", 1, help, 1, error, image, status);
    }
    if (status != STATUS_GOOD) return;
    // The frame is kept only after every question succeeded.
    gas.image = image;

    // The pixels are stored most significant byte first.
    gas.byte_swap = !io_big_endian();
    // With GUI set the data are read as unsigned, whatever SIGNED_DATA holds from an earlier
    // terminal call.
    bool is_signed = false;
    if (!gui) {
        static const std::string swap_help[] = {"Enter \"YES\" to swap the byte order on input. Normally byte swapping",
                                                "should not be necessary for HP, Sun, and Silicon Graphics",
                                                "workstations. It will normally be necessary for VAX workstations."};
        static const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
        io_inpl(false, false, true, true, "PERFORM BYTE SWAPPING", 3, swap_help, 1, yes_no, gas.byte_swap, status);
        static const std::string signed_help[] = {"\"YES\" if the data is signed, \"NO\" for unsigned data"};
        io_inpl(false, false, true, true, "SIGNED DATA", 1, signed_help, 1, yes_no, gas.signed_data, status);
        is_signed = gas.signed_data;
    }
    if (status != STATUS_GOOD) return;

    int file_id = FIO_INPUT_STREAM, opened = 0;
    fio_fileopen(hm_name, "READ", opened, file_id, status);
    if (status != STATUS_GOOD) return;
    if (opened != 0) {
        if (!gui) {
            io_write("WARNING: Error in opening histogram memory file", status);
            io_write("WARNING: File open status = " + io_fmt_i(opened, 6), status);
        } else {
            gs_warn(fio_graphical(), {"PROBLEM WITH HISTOGRAM MEMORY FILE:", "FILE NOT OPENED"}, status);
        }
        return;
    }
    // The close status is ignored; the close only releases the stream on every exit path.
    auto close = [&] {
        int closed = 0;
        fio_fileclosec(file_id, closed);
    };
    // The width is checked only after the file opened, so the refusal closes it first.
    if (bits != 16 && bits != 32) {
        close();
        return (gui ? gs_warn(fio_graphical(), {"PROBLEM WITH HEADER FILE:", "UNKNOWN IMAGE HEADER FILE TYPE"}, status)
                    : io_write("WARNING: Unknown number of bits per pixel (data length)", status));
    }
    const int bytes = bits / 8;
    const std::int64_t offset = (image - 1) * frame_pixels * bytes + (gas.binary_header ? 512 : 0);
    // If the frame does not fit in the file, the file is only closed. No pixels are read and
    // RETSTAT stays 1.
    if (!fio_ccd_image_fits(offset, nx, ny, bytes, status)) return close();

    if (bits == 16) {
        std::vector<std::int16_t> buffer(BUFFER_VALUES);
        fio_inp_2di2(file_id, gas.byte_swap, is_signed, false, false, false, nx, ny, 1, 1, nx, ny, 1, 1, offset + 1,
                     BUFFER_VALUES, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
    } else {
        // fio_in_gas4 computes the offset itself from IMAGE and the header flag. It does not
        // return the image size, so XNUMDAT and YNUMDAT are set here.
        fio_in_gas4(file_id, image, gas.byte_swap, is_signed, gas.binary_header, xmaxdat, ymaxdat, nx, ny, data,
                    status);
        if (status == STATUS_GOOD) {
            xnumdat = nx;
            ynumdat = ny;
        }
    }
    // The file is closed before STATUS is checked, so a failed read still closes it.
    close();
    if (status != STATUS_GOOD) return;

    retstat = 0;
    // With GUI set, the title is the name without its directory. In terminal mode the full header
    // name becomes both the title and the returned FILE_NAME. Either title is cut to 80
    // characters.
    if (gui) {
        io_nodirpath(header_name, title, status);
    } else {
        title = header_name;
        file_name = header_name;
    }
    title = title.substr(0, 80);
    fio_ccd_finish(xmaxdat, ymaxdat, variances_exist, xnumdat, ynumdat, x_axis, y_axis, data, variances, xlabel, ylabel,
                   zlabel, status);
}

// The front end's FILE_DEFINED flag is passed as GUI, so a name already given skips the questions.
void fio_read_gas2d(FioInCall& c)
{
    fio_in_gas2d(c.file_defined, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat, c.ynumdat,
                 c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel, c.status);
}
