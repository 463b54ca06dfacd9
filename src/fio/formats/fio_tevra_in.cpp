// The TEVRA reader: fio_in_tevra, its header parser, the search for the
// wanted image and the pixel read. Owns the block holding the wanted image
// number (initially 1). The layout is described in fio_tevra.hpp.
#include "fio/formats/fio_tevra.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct TevraInBlock {
    int image_number = 1;
};
TevraInBlock tevra_in;

constexpr std::size_t KEY_MOST = 64;
constexpr std::size_t VALUE_MOST = 132;
// Pixels are read through a buffer of this many values (a few tens of
// kilobytes: small buffers cost more in calls than the read itself).
constexpr int BUFFER_VALUES = 16384;

// The file read in blocks of 1,024 bytes; POSITION counts the bytes
// consumed, so the last byte taken is byte POSITION (1-based) of the file.
// A search goes at most FIO_HEADER_SCAN_MOST bytes from where it starts
// (bound): a file of another kind ends it there, not at its end.
class Scanner {
public:
    explicit Scanner(int file_id) : file_id_(file_id) {}
    bool next(unsigned char& c)
    {
        if (position_ >= bound_) return false;
        if (used_ == count_ && !refill()) return false;
        c = block_[static_cast<std::size_t>(used_++)];
        ++position_;
        return true;
    }
    // The next byte taken is the one at 0-based OFFSET.
    void skip_to(std::int64_t offset)
    {
        next_offset_ = offset;
        count_ = used_ = 0;
        position_ = offset;
    }
    // A search starts here: it may take FIO_HEADER_SCAN_MOST bytes more.
    void bound_search() { bound_ = position_ + FIO_HEADER_SCAN_MOST; }
    std::int64_t position() const { return position_; }

private:
    bool refill()
    {
        int retstat = 0;
        std::int64_t got = 0;
        fio_filepreadc(file_id_, next_offset_, block_.size(), block_.size(), 0, retstat, got, block_.data());
        if (retstat != 0 && retstat != 5) got = 0;
        count_ = got;
        used_ = 0;
        next_offset_ += got;
        return got > 0;
    }
    int file_id_;
    std::array<unsigned char, 1024> block_{};
    std::int64_t count_ = 0, used_ = 0, position_ = 0, next_offset_ = 0;
    std::int64_t bound_ = FIO_HEADER_SCAN_MOST;
};

enum class PixelType { none, u8, u16, s16, u32, s32, f32 };

struct TypeRow {
    std::string_view name;
    PixelType type;
    float overload;
};
constexpr TypeRow type_table[] = {
    {"UNSIGNEDINTEGER", PixelType::u32, 4294967296.0f}, {"UNSIGNEDLONG", PixelType::u32, 4294967296.0f},
    {"SIGNEDINTEGER", PixelType::s32, 2147483648.0f},   {"UNSIGNEDBYTE", PixelType::u8, 256.0f},
    {"UNSIGNEDSHORT", PixelType::u16, 65535.0f},        {"SIGNEDSHORT", PixelType::s16, 32767.0f},
    {"FLOAT", PixelType::f32, 1.7e38f},                 {"FLOATVALUE", PixelType::f32, 1.7e38f},
    {"REAL", PixelType::f32, 1.7e38f},
};

int type_bytes(PixelType t)
{
    switch (t) {
    case PixelType::u8: return 1;
    case PixelType::u16:
    case PixelType::s16: return 2;
    case PixelType::none: return 0;
    default: return 4;
    }
}

// What one header said.
struct Header {
    int byte_order = 0; // 0 not given, 1 high byte first, 2 low byte first
    PixelType type = PixelType::none;
    float overload = 1.7e38f;
    int dim1 = 0, dim2 = 0;
    int image = 1;
    int size = 0;
    bool has_title = false;
    std::string title;
    std::int64_t end = 0; // 1-based position of the closing "}"
};

// The pixels' bytes, or -1 when Dim_1 * Dim_2 * bytes passes the 64-bit range.
std::int64_t image_bytes(const Header& h)
{
    const std::int64_t b = type_bytes(h.type);
    if (h.dim1 < 1 || h.dim2 < 1 || b == 0) return 0;
    const std::int64_t pixels = static_cast<std::int64_t>(h.dim1) * h.dim2; // below 2^62
    if (pixels > std::numeric_limits<std::int64_t>::max() / b) return -1;
    return pixels * b;
}

void conversion_warning(const std::string& key, const std::string& value, std::int32_t& status)
{
    io_write("WARNING: Problem of converting key value", status);
    io_write("         Keyword = " + io_fmt_a(key, 50), status);
    io_write("         Value   = " + io_fmt_a(value, 50), status);
}

// Takes one entry into H; false when the entry refuses the file.
bool apply_entry(const std::string& raw_key, const std::string& value, Header& h, std::int32_t& status)
{
    const std::string key = io_upper(raw_key);
    const std::string upper = io_upper(value);
    auto integer = [&](int& target) {
        bool ok = false;
        int v = 0;
        if (!value.empty()) io_tokti(value, ok, v, status);
        if (ok) target = v;
        else conversion_warning(raw_key, value, status);
    };
    if (key == "BYTEORDER") {
        if (upper == "HIGHBYTEFIRST") h.byte_order = 1;
        else if (upper == "LOWBYTEFIRST") h.byte_order = 2;
        else conversion_warning(raw_key, value, status);
    } else if (key == "COMPRESSION") {
        if (upper != "NOSPECIFICVALUE" && upper != "NONE") {
            io_write("WARNING: The image data in this file has been written using a compression", status);
            io_write("         algorithm. It cannot be input.", status);
            return false;
        }
    } else if (key == "DATATYPE") {
        for (const TypeRow& row : type_table) {
            if (upper == row.name) {
                h.type = row.type;
                h.overload = row.overload;
                return true;
            }
        }
        io_write("WARNING: The image data in this file has been written using an unsupported", status);
        io_write("         data type. It cannot be input.", status);
        return false;
    } else if (key == "DIM_1") {
        integer(h.dim1);
    } else if (key == "DIM_2") {
        integer(h.dim2);
    } else if (key == "IMAGE") {
        integer(h.image);
    } else if (key == "SIZE") {
        integer(h.size);
    } else if (key == "HEADERID") {
        const std::size_t at = upper.find("EH:");
        bool ok = false;
        int number = 0;
        if (at != std::string::npos && at + 9 <= upper.size()) io_tokti(upper.substr(at + 3, 6), ok, number, status);
        if (!ok) conversion_warning(raw_key, value, status);
    } else if (key == "TITLE") {
        h.has_title = true;
        h.title = value;
    }
    return true;
}

enum class Parse { header, refused, failed };

// Parses the entries of one header (the "{" already taken) up to its "}".
Parse parse_header(Scanner& scan, Header& h, std::int32_t& status)
{
    std::string key, value;
    bool in_value = false;
    unsigned char c = 0;
    for (;;) {
        if (!scan.next(c)) {
            io_write(in_value ? "WARNING: Error in reading key value" : "WARNING: Error in reading keyword", status);
            return Parse::failed;
        }
        if (!in_value) {
            if (c == '}') break;
            if (c == '=') in_value = true;
            else if (c == ';') key.clear();
            else if (c > '!' && key.size() < KEY_MOST) key += static_cast<char>(c);
            continue;
        }
        if (c == ';' || c == '!' || c == '}') {
            if (!apply_entry(key, value, h, status)) return Parse::refused;
            key.clear();
            value.clear();
            in_value = false;
            if (c == '}') break;
        } else if (c > '!' && value.size() < VALUE_MOST) {
            value += static_cast<char>(c);
        }
    }
    h.end = scan.position();
    return Parse::header;
}

// Reads the Dim_1 by Dim_2 image starting at 0-based OFFSET into DATA.
void read_pixels(int file_id, const Header& h, std::int64_t offset, int xmaxdat, int ymaxdat, int& xnumdat,
                 int& ynumdat, float* data, std::int32_t& status)
{
    const bool swap = h.byte_order != 0 && (h.byte_order == 1) != io_big_endian();
    const int xend = std::min(h.dim1, xmaxdat);
    const int yend = std::min(h.dim2, ymaxdat);
    const std::int64_t start = offset + 1;
    switch (h.type) {
    case PixelType::u8: {
        std::vector<std::int8_t> buffer(BUFFER_VALUES);
        fio_inp_2dbyte(file_id, false, false, false, false, h.dim1, h.dim2, 1, 1, xend, yend, 1, 1, start,
                       BUFFER_VALUES, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
        break;
    }
    case PixelType::u16:
    case PixelType::s16: {
        std::vector<std::int16_t> buffer(BUFFER_VALUES);
        fio_inp_2di2(file_id, swap, h.type == PixelType::s16, false, false, false, h.dim1, h.dim2, 1, 1, xend,
                     yend, 1, 1, start, BUFFER_VALUES, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data,
                     status);
        break;
    }
    case PixelType::u32:
    case PixelType::s32: {
        std::vector<std::int32_t> buffer(BUFFER_VALUES);
        fio_inp_2di4(file_id, swap, h.type == PixelType::s32, false, false, false, h.dim1, h.dim2, 1, 1, xend,
                     yend, 1, 1, start, BUFFER_VALUES, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data,
                     status);
        break;
    }
    case PixelType::f32: {
        std::vector<float> buffer(BUFFER_VALUES);
        fio_inp_2dr4(file_id, swap, false, false, false, h.dim1, h.dim2, 1, 1, xend, yend, 1, 1, start,
                     BUFFER_VALUES, buffer.data(), xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
        break;
    }
    case PixelType::none: break;
    }
}

// Tells which "Image" numbers the headers passed over held (SEEN, in file
// order), runs of consecutive numbers as "first to last".
void report_images_held(std::vector<int> seen, std::int32_t& status)
{
    if (seen.empty()) return;
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    std::vector<std::string> runs;
    for (std::size_t i = 0; i < seen.size();) {
        std::size_t j = i;
        while (j + 1 < seen.size() && seen[j + 1] == seen[j] + 1) ++j;
        runs.push_back(j == i ? io_itoc(seen[i]) : io_itoc(seen[i]) + " to " + io_itoc(seen[j]));
        i = j + 1;
    }
    std::string line = "INFO: The file holds \"Image\" numbers:";
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::string piece = " " + runs[k] + (k + 1 < runs.size() ? "," : "");
        if (line.size() + piece.size() > 78) {
            io_write(line, status);
            line = "     ";
        }
        line += piece;
    }
    io_write(line, status);
}

// Asks for the file until it opens (once while a macro or standard input
// answers) and for the image number; false after a user escape (the file
// then closed) or a name not asked again.
bool ask_file(std::string& file_name, int& retstat, int& file_id, std::int32_t& status)
{
    static const std::string help[] = {"Name of file containing \"TEVRA\" (NARV sub-set) format data"};
    static const std::string error[] = {"Unacceptable input"};
    for (;;) {
        io_inpc(true, "\"TEVRA\" (limited NARV) DATA FILE NAME", 1, help, 1, error, 1, file_name, status);
        if (status != STATUS_GOOD) return false;
        std::string path;
        io_trans_path(file_name, retstat, path, status);
        if (status != STATUS_GOOD) return false;
        if (retstat == 0) fio_fileopen(path, "READ", retstat, file_id, status);
        if (status != STATUS_GOOD) return false;
        if (retstat == 0) break;
        if (!io_ask_name_again("Error in opening file, Please retype name", "", file_name, status)) {
            retstat = 1;
            return false;
        }
    }
    static const std::string image_help[] = {"Index number of required image"};
    static const std::string image_error[] = {"Enter valid integer within given range"};
    // Files written by other programs number their first image 0.
    io_inpi(true, 0, 99999, true, "IMAGE NUMBER", 1, image_help, 1, image_error, tevra_in.image_number, status);
    if (status != STATUS_GOOD) {
        int close = 0;
        fio_fileclosec(file_id, close);
        return false;
    }
    return true;
}

} // namespace

void fio_tevra_in_reset_for_tests()
{
    tevra_in = TevraInBlock{};
}

void fio_in_tevra(bool file_defined, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                  int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                  float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                  std::string& zlabel, float& /*x_pixel_size*/, float& /*y_pixel_size*/, float& overload_value,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_TEVRA V0.8 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    int file_id = FIO_INPUT_STREAM;
    int wanted = tevra_in.image_number;
    if (file_defined) {
        std::string path;
        io_trans_path(file_name, retstat, path, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) fio_fileopen(path, "READ", retstat, file_id, status);
        if (status != STATUS_GOOD || retstat != 0) return;
        wanted = -1; // the first header's image
    } else {
        if (!ask_file(file_name, retstat, file_id, status)) {
            retstat = 1;
            return;
        }
        wanted = tevra_in.image_number;
    }

    auto refuse = [&] {
        int close = 0;
        fio_fileclosec(file_id, close);
        retstat = 5;
    };

    const std::int64_t file_size = fio_input_size();
    Scanner scan(file_id);
    Header h;
    std::vector<int> seen; // the "Image" numbers passed over
    for (;;) {
        unsigned char c = 0;
        bool found = false;
        scan.bound_search();
        while (scan.next(c)) {
            if (c == '{') {
                found = true;
                break;
            }
        }
        if (!found) {
            io_write("WARNING: Error in reading start of header: image not input", status);
            report_images_held(seen, status);
            return refuse();
        }
        h = Header{};
        scan.bound_search();
        if (parse_header(scan, h, status) != Parse::header) return refuse();
        if (wanted == -1) wanted = h.image;
        if (h.image == wanted) break;
        seen.push_back(h.image);
        if (h.size < 1) {
            io_write("ERROR: The required \"Image\" number has not been found and I think that", status);
            io_write("       there are no more \"Image\" sections, since the \"Size\" keyword", status);
            io_write("       has not been found either ", status);
            io_write("", status);
            io_write("        \"Image\" number " + io_fmt_i(h.image, 8) + " was the last found", status);
            report_images_held(seen, status);
            return refuse();
        }
        io_write("INFO: \"Image\" number " + io_fmt_i(h.image, 8) + " has been found, continuing search ...",
                 status);
        // The unwanted image's pixels are passed over, so that a "{" among
        // them is not taken for the next header.
        const std::int64_t bytes = image_bytes(h);
        if (bytes > 0 && file_size >= 0) scan.skip_to(std::min(file_size, h.end + 1 + bytes));
        else if (bytes < 0) scan.skip_to(std::max<std::int64_t>(file_size, 0));
    }

    // Everything the read needs is checked before a pixel is taken.
    if (h.dim1 < 1 || h.dim2 < 1) {
        io_write("WARNING: The image size (\"Dim_1\", \"Dim_2\") is missing or not positive:", status);
        io_write("         image not input", status);
        return refuse();
    }
    if (h.type == PixelType::none) {
        io_write("WARNING: The header gives no \"DataType\": image not input", status);
        return refuse();
    }
    const std::int64_t offset = h.end + 1; // the byte after "}" is skipped
    const std::int64_t bytes = image_bytes(h);
    if (bytes < 0 || file_size < 0 || offset > file_size || bytes > file_size - offset) {
        io_write("WARNING: The file ends before the end of the image data: image not input", status);
        return refuse();
    }

    read_pixels(file_id, h, offset, xmaxdat, ymaxdat, xnumdat, ynumdat, data, status);
    int close = 0;
    fio_fileclosec(file_id, close);
    if (status != STATUS_GOOD) return;
    retstat = 0;
    if (!file_defined) tevra_in.image_number = wanted;

    for (int i = 1; i <= xnumdat; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= ynumdat; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
    title = h.has_title ? h.title.substr(0, 80) : std::string(io_used(file_name));
    xlabel = "Columns";
    ylabel = "Rows";
    zlabel = "Intensity";
    overload_value = h.overload;
    if (variances_exist)
        ma_rcopy(xmaxdat, ymaxdat, data, 1, 1, xnumdat, ynumdat, xmaxdat, ymaxdat, variances, status);
}
