// The Fuji BAS-2000 / BAS-1500 reader: fio_in_bas2000 (the ".inf" header
// file, the search for its ".img" file, the pixels and their
// linearisation) and its adapter of the input tables. Keeps nothing between
// calls. The layout is described in fio_adsc_fuji.hpp.
#include "fio/formats/fio_adsc_fuji.hpp"

#include "fio/fio_front.hpp"
#include "fio/formats/fio_frames_internal.hpp"
#include "gs/gs.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int INF_LINES = 10;

// A warning in the terminal form, or as a graphical box.
void warn(bool gui, const std::string& terminal, const std::string& box, std::int32_t& status)
{
    // The window form uses the upper-case BOX text in a warning box. The terminal form writes the
    // TERMINAL line. Neither form changes the caller's flow; the caller decides whether the field
    // counts as missing.
    if (gui) {
        const std::string lines[] = {box};
        fio_warning_box(1, lines, status);
    } else {
        io_write(terminal, status);
    }
}

// A message shown at once: a prompt box in the window, else an INFO line.
void progress(bool gui, const std::string& terminal, const std::string& box, std::int32_t& status)
{
    // The box appears only when GUI is set and a graphics window exists. gs_update makes the
    // prompt visible before the long step that follows. Without a window the terminal line is
    // written instead.
    if (gui && fio_graphical()) {
        const std::string lines[] = {box};
        gs_fprompt(1, 1, lines, status);
        gs_update(status);
    } else {
        io_write(terminal, status);
    }
}

// The check runs on its own status, so a failing existence query gives false without touching the
// caller's status. Empty names, which find_binary makes from too-short names, are rejected before
// any query. True only when the query succeeds, finds the name and reports type 1.
bool regular_file(const std::string& name)
{
    bool found = false;
    int type = 0, retstat = 0;
    std::int32_t own = STATUS_GOOD;
    if (name.empty()) return false;
    io_fileexist(name, found, type, retstat, own);
    return own == STATUS_GOOD && found && type == 1;
}

// The ".img" file beside the ".inf" file NAME: empty when none exists.
std::string find_binary(const std::string& name, std::int32_t& status)
{
    // Candidates are tried in order, and the first that passes regular_file wins. First come the
    // name returned by io_noextension plus ".img" and ".IMG". Then comes the name with its last
    // three characters replaced by "img" and "IMG"; for "scan.inf" that gives "scan.img".
    std::string base;
    io_noextension(name, base, status);
    const std::string base_used(io_used(base));
    const std::string stem = name.size() >= 3 ? name.substr(0, name.size() - 3) : std::string();
    const std::string candidates[] = {base_used + ".img", base_used + ".IMG", stem.empty() ? "" : stem + "img",
                                      stem.empty() ? "" : stem + "IMG"};
    for (const std::string& candidate : candidates)
        if (regular_file(candidate)) return candidate;
    return {};
}

} // namespace

// Reads the header lines, checks the fields, finds and reads the binary pixels, then maps each
// stored value through a logarithmic table. With GUI set, FILE_NAME is opened once without
// questions. Otherwise the name is asked until a file opens.
void fio_in_bas2000(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name, int& retstat,
                    int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                    float& x_pixel_size, float& y_pixel_size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_BAS2000 V0.5 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    // Every early return leaves RETSTAT at 1. It becomes 0 only on the last line, when STATUS is
    // still good.
    retstat = 1;

    // The header file.
    int file_id = FIO_INPUT_STREAM;
    if (gui) {
        int open = 0;
        fio_frames::open_named(file_name, "READ_ASCII", open, file_id, status);
        if (status != STATUS_GOOD || open != 0) return;
    } else {
        int open = 0;
        if (!fio_frames::ask_and_open("DATA FILE NAME (.inf file)", "Name of file containing file header",
                                      "WARNING: Error in opening  header file, Please retype name", "READ_ASCII",
                                      file_name, open, file_id, status))
            return;
    }
    // Reading stops at the first failed line read, so NUM_LINES counts the lines actually held.
    // Trailing blanks are dropped from each line.
    std::string lines[INF_LINES];
    int num_lines = 0;
    for (; num_lines < INF_LINES; ++num_lines) {
        char line[512];
        int read = 0;
        fio_asciireadc(file_id, sizeof line, read, line);
        if (read != 0) break;
        lines[num_lines] = std::string(io_used(line));
    }
    // The header is closed before the binary file is opened. The same FILE_ID variable then
    // receives the binary file's stream.
    fio_input_close(file_id);
    if (num_lines == 0) {
        io_write("WARNING: Problem reading from .inf file", status);
        return;
    }

    // Line numbers are 1-based. A line that was not read, or that is empty, gives false without
    // calling the tokenizer.
    auto real = [&](int line, float& value) {
        bool ok = false;
        if (line <= num_lines && slen(lines[line - 1]) > 0) io_toktr(io_used(lines[line - 1]), ok, value, status);
        return ok;
    };
    auto integer = [&](int line, int& value) {
        bool ok = false;
        if (line <= num_lines && slen(lines[line - 1]) > 0) io_tokti(io_used(lines[line - 1]), ok, value, status);
        return ok;
    };
    // XP and YP keep 1.0e-4 when the header size is missing. A header size is scaled by 1e-6, so
    // 100 in the header gives the same 1.0e-4.
    float x_size = 0.0f, y_size = 0.0f, latitude = 0.0f, xp = 1.0e-4f, yp = 1.0e-4f;
    int bits = 0, nx = 0, ny = 0, sensitivity = 0;
    // A missing pixel size only warns and the default is kept. The fields below also clear GOOD
    // and stop the input.
    if (real(4, x_size) && x_size > 0.0f) {
        xp = x_size * 1.0e-6f;
    } else {
        warn(gui, "WARNING: X pixel size not properly defined", "X PIXEL SIZE NOT PROPERLY DEFINED", status);
    }
    if (real(5, y_size) && y_size > 0.0f) {
        yp = y_size * 1.0e-6f;
    } else {
        warn(gui, "WARNING: Y pixel size not properly defined", "Y PIXEL SIZE NOT PROPERLY DEFINED", status);
    }
    bool good = true;
    // Widths 8 to 16 bits are accepted. 8 bits are read as single bytes; 9 to 16 bits as two-byte
    // values.
    if (!integer(6, bits) || bits < 8 || bits > 16) {
        warn(gui, "WARNING: Number of bits is not properly defined", "NUMBER OF BITS IS NOT PROPERLY DEFINED", status);
        good = false;
    }
    if (!integer(7, nx) || nx < 1) {
        warn(gui, "WARNING: Number of pixels in X-direction undefined", "NUMBER OF PIXELS IN X-DIRECTION UNDEFINED",
             status);
        good = false;
    }
    if (!integer(8, ny) || ny < 1) {
        warn(gui, "WARNING: Number of pixels in Y-direction undefined", "NUMBER OF PIXELS IN Y-DIRECTION UNDEFINED",
             status);
        good = false;
    }
    if (!integer(9, sensitivity) || sensitivity <= 0) {
        warn(gui, "WARNING: Sensitivity undefined", "SENSITIVITY UNDEFINED", status);
        good = false;
    }
    if (!real(10, latitude) || !std::isfinite(latitude)) {
        warn(gui, "WARNING: Latitude undefined", "LATITUDE UNDEFINED", status);
        good = false;
    }
    // Every field is checked before returning, so all missing fields are reported in one pass.
    if (status != STATUS_GOOD || !good) return;

    io_write("INFO: Full image size = " + io_fmt_i(nx, 9) + " * " + io_fmt_i(ny, 9) + " pixels", status);
    // An image larger than the arrays is only warned about. Reading is clipped to the array size
    // through XEND and YEND.
    if (nx > xmaxdat || ny > ymaxdat) {
        io_write("WARNING: The image is bigger than the presently defined program arrays", status);
        io_write("         only a part of the image will be input.", status);
    }

    // The binary file.
    std::string binary = find_binary(std::string(io_used(file_name)), status);
    if (status != STATUS_GOOD) return;
    if (binary.empty()) {
        // No ".img" found: with a window the user picks a file, starting from the ".inf" name. Any
        // nonzero SELECT abandons the input. Otherwise the name is asked on the terminal.
        if (gui && fio_graphical()) {
            static const std::string prompt[] = {"THE MATCHING .IMG FILE HAS NOT BEEN FOUND",
                                                 "PLEASE SELECT THE BINARY FILE"};
            static const std::string info[] = {"Select the binary \".img\" file that belongs to the",
                                               "\".inf\" header file."};
            int select = 1;
            binary = std::string(io_used(file_name));
            gs_fileselection(2, 2, prompt, 2, 2, info, GS_SELECT_EXISTING, false, select, binary, status);
            if (status != STATUS_GOOD || select != 0) return;
        } else {
            static const std::string help[] = {"Name of file containing the binary data"};
            static const std::string error[] = {"Unacceptable input"};
            io_inpc(true, "BINARY DATA FILE NAME (.img file)", 1, help, 1, error, 1, binary, status);
            // A user escape is passed to st_def_system instead of being returned as it is.
            if (status == STATUS_ESCAPE) return st_def_system(status);
            if (status != STATUS_GOOD) return;
        }
    }
    int open = 0;
    fio_frames::open_named(binary, "READ", open, file_id, status);
    if (status != STATUS_GOOD) return;
    if (open != 0) {
        io_write("WARNING: Error in opening binary file", status);
        io_write("WARNING: File open status = " + io_fmt_i(open, 6), status);
        io_write("         Name of required binary file: " + std::string(io_used(binary)), status);
        return;
    }
    const int bytes = bits == 8 ? 1 : 2;
    // The file must hold all NX by NY values of BYTES each from its first byte. Otherwise nothing
    // is read and the file is closed.
    if (!fio_input_holds(0, nx, ny, bytes)) {
        io_write("WARNING: The file ends before the end of the image data: image not input", status);
        return fio_input_close(file_id);
    }

    progress(gui, "INFO: Inputting data from file", "INPUTTING DATA FROM FILE", status);
    const int xend = std::min(nx, xmaxdat), yend = std::min(ny, ymaxdat);
    constexpr int N = fio_frames::BUFFER_VALUES;
    if (bytes == 1) {
        std::vector<std::int8_t> buffer(N);
        fio_inp_2dbyte(file_id, false, false, false, false, nx, ny, 1, 1, xend, yend, 1, 1, 1, N, buffer.data(),
                       xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
    } else {
        std::vector<std::int16_t> buffer(N);
        // The swap flag passed is set on a little-endian host.
        fio_inp_2di2(file_id, !io_big_endian(), false, false, false, false, nx, ny, 1, 1, xend, yend, 1, 1, 1, N,
                     buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
    }
    // The file is closed before STATUS is checked, so a failed read still closes it.
    fio_input_close(file_id);
    if (status != STATUS_GOOD) return;

    // Linearisation through the table of the 2^BITS stored values.
    progress(gui, "INFO: Linearising data", "LINEARISING DATA", status);
    // One table entry per stored value: 256 for 8 bits, 65536 for 16 bits.
    const int entries = 1 << bits;
    std::vector<float> table(static_cast<std::size_t>(entries));
    // SENSITIVITY is above zero here, because zero and below were refused earlier. Example with
    // sensitivity 4000, latitude 4 and 8 bits: scale 100. Entry 0 is 100·10^-2 = 1, entry 128 is
    // 100 and entry 255 is about 9640.
    const double scale = 100.0 * (4000.0 / sensitivity);
    for (int i = 0; i < entries; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<float>(
            scale * std::pow(10.0, static_cast<double>(latitude) * (static_cast<double>(i) / entries - 0.5)));
    Array2<float> out(data, xmaxdat, ymaxdat);
    for (int y = 1; y <= ynumdat; ++y)
        for (int x = 1; x <= xnumdat; ++x) {
            // Each read value is rounded and clamped to the table range before lookup. For
            // example, -3 uses entry 0 and anything above the last index uses the last entry.
            const long v = std::lround(out(x, y));
            out(x, y) = table[static_cast<std::size_t>(std::clamp<long>(v, 0, entries - 1))];
        }
    fio_frames::finish_image(xmaxdat, ymaxdat, xnumdat, ynumdat, variances_exist, x_axis, y_axis, data, variances,
                             xlabel, ylabel, zlabel, status);
    // The title is the header file name without its directory.
    io_nodirpath(io_used(file_name), title, status);
    // The pixel sizes are returned even when they are the 1.0e-4 defaults.
    x_pixel_size = xp;
    y_pixel_size = yp;
    if (status == STATUS_GOOD) retstat = 0;
}

// The front end's FILE_DEFINED flag is passed as GUI. A name already given therefore skips the
// questions.
void fio_read_bas2000(FioInCall& c)
{
    fio_in_bas2000(c.file_defined, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat, c.xnumdat,
                   c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel, c.zlabel,
                   c.x_pixel_size, c.y_pixel_size, c.status);
}
