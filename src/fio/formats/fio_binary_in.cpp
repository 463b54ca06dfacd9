// The raw binary reader: fio_in_binary, the reading of its ".info" header
// file fio_in_headerfile and its layout form fio_gui_in_data. Owns the
// block of the kept layout (data type, starting byte, swapping, signed
// integers, width and height of the file image), mirrored in the database
// keys IN_BIN_DATA_TYPE, IN_BIN_START, IN_BIN_SWAP and IN_BIN_SIGNED.
#include "fio/formats/fio_binary.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "gs/gs.hpp"
#include "gs/widgets/gs_form.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace {

// These exact strings are both the menu items and the names type_row matches, so the kept type,
// the database value and the menu must share one spelling.
constexpr const char* TYPE_I4 = "4-BYTE INTEGER";
constexpr const char* TYPE_BYTE = "BYTE VALUES";
constexpr const char* TYPE_I2 = "INTEGER (2-BYTE)";
constexpr const char* TYPE_R4 = "REAL (4-BYTE IEEE)";

// FIRST lets the first call seed WIDTH and HEIGHT with the array sizes. Later calls start from
// whatever the last accepted dialogue left here.
struct BinaryInBlock {
    bool first = true;
    std::string data_type = TYPE_I2;
    int start_byte = 1;
    bool swap = false;
    bool is_signed = false;
    int width = 0, height = 0;
};
BinaryInBlock binary_in;

// The bytes a pixel takes and the overload value of a data type; 0 bytes
// for an unknown type.
struct TypeRow {
    const char* name;
    int bytes;
    bool real;
    float overload;
};
// After a good read, fio_in_binary returns the row's overload as OVERLOAD_VALUE. REAL marks the
// only type read as floats; the others are read as integers of BYTES bytes.
constexpr TypeRow type_rows[] = {
    {TYPE_I4, 4, false, 2147483648.0f},
    {TYPE_BYTE, 1, false, 255.5f},
    {TYPE_I2, 2, false, 65534.5f},
    {TYPE_R4, 4, true, 1.7e38f},
};

// The match is exact on the used text, so any other spelling gives nullptr and fio_in_binary stops
// with RETSTAT 1.
const TypeRow* type_row(std::string_view name)
{
    const std::string used(io_used(name));
    for (const TypeRow& row : type_rows)
        if (used == row.name) return &row;
    return nullptr;
}

// The tokens after the first "=" of LINE (at most 20, each of at most 20
// characters); false when the line holds no "=".
bool tokens_after_equals(const std::string& line, std::vector<std::string>& tokens, std::int32_t& status)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    bool all = false;
    int count = 0;
    tokens.clear();
    io_tokens(std::string_view(line).substr(equals + 1), 20, all, count, tokens, status);
    // COUNT is clamped at 0 before resizing, so a negative count cannot turn into a huge unsigned
    // size.
    tokens.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (std::string& t : tokens) t = t.substr(0, 20);
    return true;
}

// The text from the second character after the "=" of LINE (a single
// blank when the line ends before it); false when there is no "=".
bool text_after_equals(const std::string& line, std::string& text)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    // The +2 skips the '=' and the blank after it: "Title = Scan 3" gives "Scan 3", while "Title
    // =" gives a single blank.
    const std::string rest = equals + 2 < line.size() ? line.substr(equals + 2) : std::string();
    text = slen(rest) > 0 ? std::string(io_used(rest)).substr(0, 80) : std::string(" ");
    return true;
}

// One text line of the input stream without its line end; false at the end
// of the file.
bool read_line(int file_id, std::string& line)
{
    std::array<char, 257> buffer{};
    int retstat = 0;
    fio_asciireadc(file_id, static_cast<int>(buffer.size()), retstat, buffer.data());
    if (retstat != 0) return false;
    line.assign(buffer.data());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
}

void corrupted(std::int32_t& status)
{
    io_write("       the '.info' file is wrong or has been corrupted", status);
}

// The layout form through the form widget.
bool layout_form(int& width, int& height, std::string& data_type, bool& is_signed, bool& swap, int& start_byte,
                 std::int32_t& status)
{
    static const std::string title[] = {"TYPE AND SIZE OF FILE DATA", "(need to specify image size)"};
    static const std::string info[] = {
        "This size form allows you to specifythe type and size",
        "of data to be input,",
        "",
        "The \"X-PIXELS\" and \"Y-PIXELS\" buttons",
        "allow the number of pixels to be changed.",
        "",
        "The \"DATA TYPE\" button allows the type of data",
        "stored for each pixel to be selected",
    };
    // MAX leaves room beyond the six fields in use; only the first N entries of each array are
    // filled.
    constexpr int N = 6, MAX = N + 5;
    std::string names[MAX] = {"X-PIXELS", "Y-PIXELS", "DATA TYPE", "SIGNED", "BYTE SWAP", "STARTING BYTE"};
    std::string helps[MAX] = {"Enter number of pixels horizontally in the image",
                              "Enter number of pixels vertically in the image",
                              "Choice type of data stored for pixelvalues",
                              "Enter \"YES\" for signed values (integers only)",
                              "Enter \"YES\" to swap bytes on input (integers only)",
                              "Enter byte number for start of binary data (numbering from 1"};
    static const std::string prompts[N] = {"FIRST DIMENSION OF FILE IMAGE",  "SECOND DIMENSION OF FILE IMAGE",
                                           "DATA TYPE OF PIXEL VALUES",      "SIGNED OR UNSIGNED (INTEGERS)",
                                           "SWAP BYTES ON INPUT (INTEGERS)", "BYTE NUMBER FOR START OF BINARY DATA"};
    static const int types[N] = {GS_FORM_INTEGER, GS_FORM_INTEGER, GS_FORM_DATATYPE,
                                 GS_FORM_LOGICAL, GS_FORM_LOGICAL, GS_FORM_INTEGER};
    const bool ranges[N] = {true, true, false, false, false, true};
    const int lo[N] = {1, 1, 0, 0, 0, 1};
    const int hi[N] = {999999, 999999, 0, 0, 0, 2147483647};
    const float rlo[N] = {}, rhi[N] = {};
    // Starting values are pulled into the form's ranges so the form opens with legal entries; for
    // example, a width of 0 shows as 1.
    int integers[N] = {std::clamp(width, 1, 999999), std::clamp(height, 1, 999999), 0, 0, 0,
                       std::max(start_byte, 1)};
    bool logicals[N] = {false, false, false, is_signed, swap, false};
    float reals[N] = {};
    std::string strings[N] = {"", "", data_type, "", "", ""};
    // The form must set RETSTAT to 0 for a confirmed form. Any other value is treated as a cancel
    // and becomes STATUS_ESCAPE, leaving the caller's values alone.
    int retstat = -1;
    gs_form(2, 2, title, static_cast<int>(std::size(info)), static_cast<int>(std::size(info)), info, MAX, N, names,
            types, prompts, helps, ranges, lo, hi, rlo, rhi, integers, logicals, reals, strings, retstat, status);
    if (status != STATUS_GOOD) return false;
    if (retstat != 0) {
        status = STATUS_ESCAPE;
        return false;
    }
    width = integers[0];
    height = integers[1];
    data_type = strings[2];
    is_signed = logicals[3];
    swap = logicals[4];
    start_byte = integers[5];
    return true;
}

const std::string type_help[] = {"4-BYTE INTEGER: Signed or unsigned, either byte order",
                                 "BYTE VALUES: Single signed or unsigned integers",
                                 "INTEGER (2-BYTE): Signed or unsigned either byte order",
                                 "REAL (4-BYTE IEEE): Floating point real numbers"};
const std::string type_items[] = {TYPE_I4, TYPE_BYTE, TYPE_I2, TYPE_R4};
const std::string type_error[] = {"Enter type of data from available choices"};
const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};

// The data type from the keyboard menu.
void ask_type(std::string_view prompt, std::string& data_type, std::int32_t& status)
{
    // A current type that type_row does not know is offered as the 2-byte integer type instead.
    std::string answer = type_row(data_type) != nullptr ? std::string(io_used(data_type)) : TYPE_I2;
    io_menu(true, prompt, 4, type_help, 1, type_error, 4, 4, type_items, answer, status);
    // DATA_TYPE keeps its old value unless the menu ended with good status.
    if (status == STATUS_GOOD) data_type = answer;
}

} // namespace

void fio_binary_in_reset_for_tests()
{
    binary_in = BinaryInBlock{};
}

void fio_gui_in_data(int xmaxdat, int ymaxdat, int& width, int& height, std::string& data_type, bool& is_signed,
                     bool& swap, int& start_byte, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_GUI_IN_DATA V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    // Works on copies, so an escape or failure in any field leaves all six outputs unchanged.
    int w = width, h = height, s = start_byte;
    std::string t = data_type;
    bool sg = is_signed, sw = swap;
    if (fio_graphical()) {
        if (!layout_form(w, h, t, sg, sw, s, status)) return;
    } else {
        // Without the window the six fields are asked in the terminal, in
        // the form's order.
        static const std::string error[] = {"Value must be within given range"};
        static const std::string w_help[] = {"Enter number of pixels horizontally in the image"};
        static const std::string h_help[] = {"Enter number of pixels vertically in the image"};
        static const std::string sg_help[] = {"Enter \"YES\" for signed values (integers only)"};
        static const std::string sw_help[] = {"Enter \"YES\" to swap bytes on input (integers only)"};
        static const std::string s_help[] = {"Enter byte number for start of binary data (numbering from 1"};
        // Values are pulled into range first, so the value handed to each prompt lies within the
        // range it enforces.
        w = std::clamp(w, 1, 999999);
        h = std::clamp(h, 1, 999999);
        s = std::max(s, 1);
        io_inpi(true, 1, 999999, true, "FIRST DIMENSION OF FILE IMAGE", 1, w_help, 1, error, w, status);
        io_inpi(true, 1, 999999, true, "SECOND DIMENSION OF FILE IMAGE", 1, h_help, 1, error, h, status);
        ask_type("DATA TYPE OF PIXEL VALUES", t, status);
        io_inpl(false, false, true, true, "SIGNED OR UNSIGNED (INTEGERS)", 1, sg_help, 1, yes_no, sg, status);
        io_inpl(false, false, true, true, "SWAP BYTES ON INPUT (INTEGERS)", 1, sw_help, 1, yes_no, sw, status);
        io_inpi(true, 1, 2147483647, true, "BYTE NUMBER FOR START OF BINARY DATA", 1, s_help, 1, error, s, status);
        if (status != STATUS_GOOD) return;
    }
    width = w;
    height = h;
    data_type = t;
    is_signed = sg;
    swap = sw;
    start_byte = s;
}

void fio_in_headerfile(std::string_view file_name, std::string& title, std::string& xlabel, std::string& ylabel,
                       std::string& zlabel, int& width, int& height, float& lowest, float& highest, int& bytes,
                       bool& swap, bool& is_signed, float& x_pixel_size, float& y_pixel_size,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_HEADERFILE V0.3 ";
    if (st_bad(status, pos)) return;
    if (slen(file_name) == 0) return st_error(status, ST_FIO + 33, pos);

    // RETSTAT starts at 1, so a name too long for FIO_NAME_MOST is never opened and is reported
    // the same way as a missing .info file.
    int retstat = 1, file_id = FIO_INPUT_STREAM;
    const std::string name = std::string(io_used(file_name)) + ".info";
    if (name.size() <= static_cast<std::size_t>(FIO_NAME_MOST)) fio_fileopen(name, "READ_ASCII", retstat, file_id, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: No '.info' file, so unknown image size, and pixel sizes", status);
        io_write("         (Pixel sizes defaulted to 100 x 100 microns.)", status);
        return;
    }
    io_write("INFO: '.info' file has been found and will be used for defaults", status);

    std::string line;
    std::vector<std::string> tokens;
    // Each exit after the open goes through finish, so the stream is closed whichever line fails.
    auto finish = [&]() { fio_input_close(file_id); };
    auto wrong = [&]() {
        io_write("ERROR: The '.info' file is the wrong file or has been corrupted", status);
        finish();
    };
    for (int number = 1; number <= 13; ++number) {
        if (!read_line(file_id, line)) {
            io_write("WARNING: Problem reading from .info file", status);
            return finish();
        }
        if (number == 1 || number == 7) continue;
        if (number == 4) {
            // The data's byte order against the machine's.
            bool big = false;
            // "big endian" is searched for first, so a line naming both orders counts as big.
            if (line.find("big endian") != std::string::npos) {
                big = true;
            } else if (line.find("little endian") == std::string::npos) {
                io_write("ERROR: The endianess of the data is not correctly defined,", status);
                corrupted(status);
                return finish();
            }
            // SWAP is true when the data's order differs from the machine's. For example, "big
            // endian" data on a little-endian machine gives true != false, so the bytes are
            // swapped.
            swap = big != io_big_endian();
            continue;
        }
        if (number >= 8 && number <= 11) {
            std::string text;
            if (!text_after_equals(line, text)) return wrong();
            (number == 8 ? title : number == 9 ? xlabel : number == 10 ? ylabel : zlabel) = text;
            continue;
        }
        // For the remaining lines, a missing '=' means the file is taken as the wrong file.
        if (!tokens_after_equals(line, tokens, status)) return wrong();
        bool ok = false;
        switch (number) {
        case 2: {
            int w = 0, h = 0;
            bool ok_h = false;
            // With fewer than two tokens both flags stay false and the line is refused.
            if (tokens.size() >= 2) {
                io_tokti(tokens[0], ok, w, status);
                io_tokti(tokens[1], ok_h, h, status);
            }
            // A size below one pixel is no size.
            if (!ok || !ok_h || w < 1 || h < 1) {
                io_write("ERROR: The image size values are not correct, the '.info' file is", status);
                io_write("       wrong or has been corrupted", status);
                return finish();
            }
            // The outputs are written only after both values pass, so a bad line leaves the
            // caller's width and height as they were.
            width = w;
            height = h;
            break;
        }
        case 3: {
            int count = 0;
            // Any count that converts is returned; fio_in_binary maps only 2 and 4 to a data type.
            if (tokens.size() >= 2) io_tokti(tokens[0], ok, count, status);
            bool sign = false;
            // The sign token must match exactly, parentheses included.
            if (ok && tokens[1] == "(unsigned)") sign = false;
            else if (ok && tokens[1] == "(signed)") sign = true;
            else ok = false;
            if (!ok) {
                io_write("ERROR: Number of bytes per pixel, or signed/unsigned values is not correct,", status);
                corrupted(status);
                return finish();
            }
            bytes = count;
            is_signed = sign;
            break;
        }
        case 5:
        case 6: {
            float microns = 0.0f;
            if (!tokens.empty()) io_toktr(tokens[0], ok, microns, status);
            if (!ok) {
                io_write(number == 5 ? "ERROR: The X pixel size is not correctly defined,"
                                     : "ERROR: The Y pixel size is not correctly defined, ",
                         status);
                corrupted(status);
                return finish();
            }
            (number == 5 ? x_pixel_size : y_pixel_size) = microns * 1.0e-6f;
            break;
        }
        default: { // 12 and 13
            float value = 0.0f;
            if (!tokens.empty()) io_toktr(tokens[0], ok, value, status);
            if (!ok) {
                io_write("ERROR: The lowest value is not correctly defined,", status);
                corrupted(status);
                return finish();
            }
            (number == 12 ? lowest : highest) = value;
            break;
        }
        }
        // A STATUS that went bad while a line was being converted ends the read.
        if (status != STATUS_GOOD) return finish();
    }
    finish();
}

void fio_in_binary(bool file_defined, bool interactive, int xmaxdat, int ymaxdat, bool& variances_exist,
                   std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis,
                   float* data, float* /*variances*/, std::string& title, std::string& xlabel, std::string& ylabel,
                   std::string& zlabel, float& x_pixel_size, float& y_pixel_size, float& overload_value,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_BINARY V0.7 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    // K is the kept layout itself, so changes to it persist between calls.
    BinaryInBlock& k = binary_in;
    if (k.first) {
        k.width = xmaxdat;
        k.height = ymaxdat;
        k.first = false;
    }
    {
        int len = 0, found = 0;
        std::string type;
        io_inq_keyvalue("IN_BIN_DATA_TYPE", len, type, found, status);
        // The database type is used only when the inquiry reports found 0 with good status, and it
        // is cut to 20 characters.
        if (found == 0 && status == STATUS_GOOD) k.data_type = type.substr(0, 20);
        io_inq_ikeyvalue("IN_BIN_START", k.start_byte, found, status);
        io_inq_lkeyvalue("IN_BIN_SWAP", k.swap, found, status);
        io_inq_lkeyvalue("IN_BIN_SIGNED", k.is_signed, found, status);
        if (status != STATUS_GOOD) return;
    }

    // The dialogue works on copies; the kept layout changes only after it
    // ends without escape.
    BinaryInBlock s = k;
    // Pixel sizes from an .info file go into these copies and reach the caller only after a good
    // read.
    float x_size = x_pixel_size, y_size = y_pixel_size;
    std::string path(io_used(file_name));
    if (interactive) {
        std::string info_title, info_x, info_y, info_z;
        float lowest = 0.0f, highest = 0.0f;
        int bytes = 0;
        if (!file_defined) {
            // The terminal dialogue never asks for the starting byte, so it restarts at 1 on each
            // such call.
            s.start_byte = 1;
            static const std::string help[] = {"Name of input file containing data"};
            static const std::string error[] = {"Unacceptable input"};
            io_inpc(true, "INPUT FILE NAME", 1, help, 1, error, 1, file_name, status);
            if (status == STATUS_GOOD) {
                io_trans_path(file_name, retstat, path, status);
                if (status != STATUS_GOOD || retstat != 0) return;
                // An .info file beside the data can preset the size, sign, byte order and pixel
                // sizes before the prompts are shown.
                if (slen(path) > 0)
                    fio_in_headerfile(path, info_title, info_x, info_y, info_z, s.width, s.height, lowest, highest,
                                      bytes, s.swap, s.is_signed, x_size, y_size, status);
                // Its bytes per pixel pick the 2- or 4-byte integer type; other counts leave the
                // type as it was.
                if (bytes == 2) s.data_type = TYPE_I2;
                if (bytes == 4) s.data_type = TYPE_I4;
            }
            static const std::string error_range[] = {"Enter integer in range"};
            static const std::string x_help[] = {"Number of data elements horizontally in each line of data"};
            static const std::string y_help[] = {"Number of data elements vertically (number of lines)"};
            // Sizes are pulled into the prompts' range of 1 to 10,000,000 first.
            s.width = std::clamp(s.width, 1, 10000000);
            s.height = std::clamp(s.height, 1, 10000000);
            io_inpi(true, 1, 10000000, true, "X NUMBER PIXELS", 1, x_help, 1, error_range, s.width, status);
            io_inpi(true, 1, 10000000, true, "Y NUMBER PIXELS", 1, y_help, 1, error_range, s.height, status);
            // A larger image is still accepted; later only the part that fits the arrays, counted
            // from the first row and column, is read.
            if (status == STATUS_GOOD && (s.width > xmaxdat || s.height > ymaxdat))
                io_write("WARNING: Internal dimensions are too small to input all of the data", status);
            ask_type("DATA TYPE", s.data_type, status);
            // Swap and sign are asked only for the 2- and 4-byte integer types; for bytes and
            // reals the kept values are used unchanged.
            if (status == STATUS_GOOD && (s.data_type == TYPE_I2 || s.data_type == TYPE_I4)) {
                static const std::string swap_help[] = {"Enter \"YES\" if the byte order needs to be changed"};
                static const std::string sign_help[] = {"Enter \"YES\" if the data is signed, \"NO\" for unsigned data"};
                io_inpl(false, false, true, true, "PERFORM BYTE SWAPPING", 1, swap_help, 1, yes_no, s.swap, status);
                io_inpl(false, false, true, true, "SIGNED DATA", 1, sign_help, 1, yes_no, s.is_signed, status);
            }
        } else {
            if (slen(path) > 0)
                fio_in_headerfile(path, info_title, info_x, info_y, info_z, s.width, s.height, lowest, highest,
                                  bytes, s.swap, s.is_signed, x_size, y_size, status);
            fio_gui_in_data(xmaxdat, ymaxdat, s.width, s.height, s.data_type, s.is_signed, s.swap, s.start_byte,
                            status);
        }
        // Escape is a cancel, not an error: STATUS is set back and RETSTAT -1 tells the caller.
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            retstat = -1;
            return;
        }
        if (status != STATUS_GOOD) return;
        // Only now does the accepted layout replace the kept one and go to the database, so a
        // later non-interactive call reuses it.
        k = s;
        int db = 0;
        const std::string_view type = io_used(k.data_type);
        io_set_keyvalue("IN_BIN_DATA_TYPE", static_cast<int>(type.size()), type, db, status);
        io_set_ikeyvalue("IN_BIN_START", k.start_byte, db, status);
        io_set_lkeyvalue("IN_BIN_SWAP", k.swap, db, status);
        io_set_lkeyvalue("IN_BIN_SIGNED", k.is_signed, db, status);
        if (file_defined && fio_graphical()) {
            static const std::string inputting[] = {"INPUTTING DATA FROM FILE"};
            gs_fprompt(1, 1, inputting, status);
            gs_update(status);
        }
        if (status != STATUS_GOOD) return;
    } else {
        // A non-interactive call uses the kept layout unchanged and only expands the path.
        io_trans_path(file_name, retstat, path, status);
        if (status != STATUS_GOOD || retstat != 0) return;
    }

    const TypeRow* type = type_row(s.data_type);
    if (type == nullptr) {
        io_write("WARNING: Unknown data type", status);
        retstat = 1;
        return;
    }

    int file_id = FIO_INPUT_STREAM;
    // An empty path is never opened, so it returns with RETSTAT 3 and the message below.
    retstat = 3;
    if (slen(path) > 0) fio_fileopen(path, "READ", retstat, file_id, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Error in opening file", status);
        return;
    }

    // The region is the left part of the file's first rows, as far as the
    // arrays hold it. A file too short for it is refused before anything
    // is read, so the arrays stay as they were.
    const int width = std::max(s.width, 1), height = std::max(s.height, 1);
    const int nx = std::min(width, xmaxdat), ny = std::min(height, ymaxdat);
    const std::int64_t start = std::max(s.start_byte, 1);
    // Whole rows of WIDTH pixels are needed even when only NX columns fit. For example, width
    // 1000, NY 500 and 2-byte pixels need 1,000,000 bytes after START - 1.
    if (!fio_input_holds(start - 1, width, ny, type->bytes)) {
        fio_input_close(file_id);
        retstat = 5;
        return;
    }
    int nx_read = 0, ny_read = 0;
    // Reals go to the default case whatever their size; integers choose by byte count. Each buffer
    // is 20,000 bytes (20000 × 1, 10000 × 2, 5000 × 4).
    switch (type->real ? 0 : type->bytes) {
    case 1: {
        std::vector<std::int8_t> buffer(20000);
        fio_inp_2dbyte(file_id, s.is_signed, false, false, false, width, height, 1, 1, nx, ny, 1, 1, start, 20000,
                       buffer.data(), xmaxdat, ymaxdat, nx_read, ny_read, data, status);
        break;
    }
    case 2: {
        std::vector<std::int16_t> buffer(10000);
        fio_inp_2di2(file_id, s.swap, s.is_signed, false, false, false, width, height, 1, 1, nx, ny, 1, 1, start,
                     10000, buffer.data(), xmaxdat, ymaxdat, nx_read, ny_read, data, status);
        break;
    }
    case 4: {
        std::vector<std::int32_t> buffer(5000);
        fio_inp_2di4(file_id, s.swap, s.is_signed, false, false, false, width, height, 1, 1, nx, ny, 1, 1, start,
                     5000, buffer.data(), xmaxdat, ymaxdat, nx_read, ny_read, data, status);
        break;
    }
    default: {
        std::vector<float> buffer(5000);
        fio_inp_2dr4(file_id, s.swap, false, false, false, width, height, 1, 1, nx, ny, 1, 1, start, 5000,
                     buffer.data(), xmaxdat, ymaxdat, nx_read, ny_read, data, status);
        break;
    }
    }
    if (status == ST_IO + 1005) {
        // The file ended under the reader (it shrank while being read).
        st_def_system(status);
        retstat = 5;
    }
    int close = 0;
    // The file is closed even after a failed read.
    fio_fileclosec(file_id, close);
    if (status != STATUS_GOOD) return;
    if (close != 0) {
        io_write("WARNING: Problem closing file: Return status = " + io_fmt_i(close, 6), status);
        // A close failure becomes the RETSTAT only when the read itself had succeeded.
        if (retstat == 0) retstat = close;
        return;
    }
    // With a non-zero RETSTAT the outputs keep their old values.
    if (retstat != 0) return;

    xnumdat = nx_read;
    ynumdat = ny_read;
    // Axis values are pixel centres: pixel 1 spans 0 to 1 and gets 0.5.
    for (int i = 1; i <= xnumdat; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ynumdat; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
    // The title is the file name as typed, cut to 80 characters.
    title = std::string(io_used(file_name)).substr(0, 80);
    xlabel = "Columns";
    ylabel = "Rows";
    zlabel = "Intensity";
    variances_exist = false;
    x_pixel_size = x_size;
    y_pixel_size = y_size;
    overload_value = type->overload;
    retstat = 0;
}

// Copies the table's call record into fio_in_binary's arguments, field by field, so the results
// land back in the record.
void fio_read_binary(FioInCall& c)
{
    fio_in_binary(c.file_defined, c.interactive, c.xmaxdat, c.ymaxdat, c.variances_exist, c.file_name, c.retstat,
                  c.xnumdat, c.ynumdat, c.x_axis, c.y_axis, c.data, c.variances, c.title, c.xlabel, c.ylabel,
                  c.zlabel, c.x_pixel_size, c.y_pixel_size, c.overload_value, c.status);
}
