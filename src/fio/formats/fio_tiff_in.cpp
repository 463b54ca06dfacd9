// TIFF input: the reader front end fio_in_iq (file, region and re-bin
// questions), the size inquiry fio_tiff_imagesize, the decoder
// fio_in_iqrimage and the directory helpers fio_tiff_integer,
// fio_tiff_intentry, fio_tiff_ints and fio_tread_bytes. Owns the block of
// the kept reader region (first and last column and row, re-bin factors).
//
// The kept region is changed only by the region questions: an image smaller
// than it is read as far as it goes, and the next read has the whole region.
//
// Every offset the file gives (directories, the strip table, each strip of
// the region) is checked against the file's size before it is followed;
// pixel data are read only when every strip the region needs lies wholly
// in the file. The reader decodes into a copy of the arrays, so that a
// strip that cannot be read after all (the file shrank) changes nothing.
#include "fio/formats/fio_tiff.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <set>
#include <vector>

namespace {

// The reader region kept between calls.
struct TiffInBlock {
    int xstrimage = 1;
    int ystrimage = 1;
    int xendimage = 1152;
    int yendimage = 1482;
    int xnumbin = 1;
    int ynumbin = 1;
};
TiffInBlock tiff_in;

constexpr int MAX_STRIPS = 10000;     // strip offsets the table holds
constexpr std::int64_t CHUNK = 65536; // bytes of pixel data read at a time
constexpr int ENTRY_BYTES = 12;

constexpr int TAG_WIDTH = 256;
constexpr int TAG_HEIGHT = 257;
constexpr int TAG_BITS = 258;
constexpr int TAG_COMPRESSION = 259;
constexpr int TAG_STRIP_OFFSETS = 273;
constexpr int TAG_SAMPLES = 277;
constexpr int TAG_ROWS_PER_STRIP = 278;
constexpr int TAG_SAMPLE_FORMAT = 339;

std::uint32_t u32(const unsigned char* b, bool big)
{
    return static_cast<std::uint32_t>(fio_tiff_integer(b, 4, big, true));
}

int u16(const unsigned char* b, bool big)
{
    return fio_tiff_integer(b, 2, big, true);
}

// The byte width of an integer field type, 0 for any other type.
int integer_width(int type)
{
    switch (type) {
    case 1: case 6: return 1;
    case 3: case 8: return 2;
    case 4: case 9: return 4;
    default: return 0;
    }
}

// The single integer of ENTRY, unsigned types kept unsigned (so that a LONG
// above 2147483647 stays positive). STATUS 181005 as fio_tiff_intentry.
std::int64_t single_value(const unsigned char* entry, bool big, std::int32_t& status)
{
    constexpr std::string_view pos = "Function FIO_TIFF_INTENTRY V0.3 ";
    if (st_bad(status, pos)) return 2147483646;
    const int type = u16(entry + 2, big);
    const std::uint32_t count = u32(entry + 4, big);
    if (count != 1) {
        io_write("WARNING: TIFF Integer tag contains " + io_fmt_i(count, 8) + " values", status);
        st_error(status, ST_FIO + 1005, pos);
        return 2147483646;
    }
    const int width = integer_width(type);
    if (width == 0) {
        st_error(status, ST_FIO + 1005, pos);
        return 2147483646;
    }
    const bool is_unsigned = type == 1 || type == 3 || type == 4;
    if (width == 4 && is_unsigned) return u32(entry + 8, big);
    return fio_tiff_integer(entry + 8, width, big, is_unsigned);
}

// The header of the file open on FILE_ID.
struct Header {
    int state = 0;           // 0 good, 1 not II/MM (or shorter than 8 bytes), 2 bad version
    bool big = false;        // most significant byte first
    int version = 0;
    std::uint32_t first = 0; // offset of the first directory
    std::array<unsigned char, 8> bytes{};
    std::int64_t size = 0;   // the file's size
};

Header read_header(int file_id, std::int32_t& status)
{
    Header h;
    h.size = fio_input_size();
    if (h.size < 8) {
        const int n = static_cast<int>(std::max<std::int64_t>(h.size, 0));
        fio_tread_bytes(file_id, 0, 8, n, h.bytes.data(), status);
        h.state = 1;
        return h;
    }
    fio_tread_bytes(file_id, 0, 8, 8, h.bytes.data(), status);
    if (status != STATUS_GOOD) return h;
    if (h.bytes[0] == 'I' && h.bytes[1] == 'I') {
        h.big = false;
    } else if (h.bytes[0] == 'M' && h.bytes[1] == 'M') {
        h.big = true;
    } else {
        h.state = 1;
        return h;
    }
    h.version = u16(h.bytes.data() + 2, h.big);
    if (h.version != 42) {
        h.state = 2;
        return h;
    }
    h.first = u32(h.bytes.data() + 4, h.big);
    return h;
}

// The entries of directory IMAGE_NUMBER into ENTRIES (12 bytes each).
// False when the chain ends before it, or a directory on the way does not
// lie wholly in the file (a chain that loops back ends too).
bool read_directory(int file_id, const Header& h, int image_number, std::vector<unsigned char>& entries,
                    std::int32_t& status)
{
    std::int64_t dir = h.first;
    std::set<std::int64_t> seen;
    unsigned char word[4];
    for (int image = 1;; ++image) {
        if (dir == 0 || dir + 2 > h.size || !seen.insert(dir).second) return false;
        fio_tread_bytes(file_id, dir, 4, 2, word, status);
        if (status != STATUS_GOOD) return false;
        const std::int64_t n = u16(word, h.big);
        const std::int64_t next_at = dir + 2 + ENTRY_BYTES * n;
        if (image == image_number) {
            if (next_at > h.size) return false;
            entries.assign(static_cast<std::size_t>(ENTRY_BYTES * n), 0);
            if (n > 0)
                fio_tread_bytes(file_id, dir + 2, static_cast<int>(entries.size()), static_cast<int>(entries.size()),
                                entries.data(), status);
            return status == STATUS_GOOD;
        }
        if (next_at + 4 > h.size) return false;
        fio_tread_bytes(file_id, next_at, 4, 4, word, status);
        if (status != STATUS_GOOD) return false;
        dir = u32(word, h.big);
    }
}

// The entry of TAG in ENTRIES, null when absent (the first one counts).
const unsigned char* find_tag(const std::vector<unsigned char>& entries, int tag, bool big)
{
    for (std::size_t at = 0; at + ENTRY_BYTES <= entries.size(); at += ENTRY_BYTES)
        if (u16(&entries[at], big) == tag) return &entries[at];
    return nullptr;
}

// The explanation of a file that does not start as a TIFF file does.
void explain_bad_header(const Header& h, std::int32_t& status)
{
    const std::string lines[] = {
        "WARNING: Bad TIFF file, the first two bytes of a genuine TIFF file",
        "         must be the characters II or MM, which are 73 73 or 77 77",
        "         in decimal (II: least significant byte first, MM: most",
        "         significant byte first).",
        " ",
        "         Bytes 3 and 4 must hold the integer 42 in that byte order,",
        "         so a TIFF file starts with either:",
        " ",
        "         73  73  42  0        or       77  77  0  42",
        " ",
        "         The next four bytes point to the first image file directory;",
        "         this is often 8.",
        " ",
        "         The first 8 bytes of your input file apparently contain the",
        "         values:",
        " ",
        "", // the byte values
        " ",
        "         Please check the file type (perhaps it's not TIFF), or",
        "         possible sources of corruption.",
        " ",
        "         (Warning comes from FIO_TIFF_IMAGESIZE.)",
        " ",
    };
    for (const std::string& line : lines) {
        if (!line.empty()) {
            io_write(line, status);
            continue;
        }
        std::string values = "         ";
        for (const unsigned char b : h.bytes) values += io_fmt_i(b, 5);
        io_write(values, status);
    }
}

// --- Pixel values -------------------------------------------------------------

float square(double v)
{
    return static_cast<float>(v * v / 21471.0);
}

// Reverses the bytes of each 2-byte (WIDTH 2) or 4-byte value of N bytes.
void swap_values(unsigned char* b, std::int64_t n, int width)
{
    if (width == 2) {
        for (std::int64_t i = 0; i + 1 < n; i += 2) {
            std::uint16_t v;
            std::memcpy(&v, b + i, 2);
            v = __builtin_bswap16(v);
            std::memcpy(b + i, &v, 2);
        }
    } else if (width == 4) {
        for (std::int64_t i = 0; i + 3 < n; i += 4) {
            std::uint32_t v;
            std::memcpy(&v, b + i, 4);
            v = __builtin_bswap32(v);
            std::memcpy(b + i, &v, 4);
        }
    }
}

template <class T>
T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Adds the values of one file row to the data row DROW (NX elements): the
// file columns C_LO.. (0-based, COUNT = NX * XREBIN of them) summed in
// blocks of XREBIN, left to right, or right to left into the array with
// REVERSE. ASSIGN (no re-binning: each element gets one value) stores the
// values instead of adding them. GET gives the value of a 0-based column
// of ROW.
template <class Get>
void add_row(const unsigned char* row, int c_lo, int nx, int xrebin, bool reverse, bool assign, float* drow, Get get)
{
    if (xrebin == 1) {
        if (assign && !reverse) {
            for (int m = 0; m < nx; ++m) drow[m] = get(row, c_lo + m);
        } else if (assign) {
            for (int m = 0; m < nx; ++m) drow[nx - 1 - m] = get(row, c_lo + m);
        } else if (!reverse) {
            for (int m = 0; m < nx; ++m) drow[m] += get(row, c_lo + m);
        } else {
            for (int m = 0; m < nx; ++m) drow[nx - 1 - m] += get(row, c_lo + m);
        }
        return;
    }
    int i = reverse ? nx - 1 : 0;
    const int step = reverse ? -1 : 1;
    int k = 0;
    const int count = nx * xrebin;
    for (int m = 0; m < count; ++m) {
        drow[i] += get(row, c_lo + m);
        if (++k == xrebin) {
            k = 0;
            i += step;
        }
    }
}

// What the decoder needs of the directory.
struct Layout {
    int width = 0, height = 0;
    int bits = 0;
    int sample_format = 0;      // 1 unsigned, 2 signed, 3 float; 0 not given
    std::int64_t rows_per_strip = 0;
    std::vector<std::int64_t> offsets;
};

// The bytes of one row of pixels.
std::int64_t row_bytes(const Layout& l)
{
    const std::int64_t w = l.width;
    switch (l.bits) {
    case 8: return w;
    case 12: return (3 * w + 1) / 2;
    case 16: return 2 * w;
    default: return 4 * w;
    }
}

// Adds a row of the layout's pixel type to DROW.
void convert_row(const Layout& l, bool square_law, const unsigned char* row, int c_lo, int nx, int xrebin,
                 bool reverse, bool assign, float* drow)
{
    // Integers are signed by sample format 2; 32-bit integers also when the
    // file does not give a sample format (0).
    const bool is_signed = l.sample_format == 2 || (l.bits == 32 && l.sample_format == 0);
    switch (l.bits) {
    case 8:
        if (is_signed)
            add_row(row, c_lo, nx, xrebin, reverse, assign, drow,
                    [](const unsigned char* r, int c) { return static_cast<float>(static_cast<std::int8_t>(r[c])); });
        else
            add_row(row, c_lo, nx, xrebin, reverse, assign, drow,
                    [](const unsigned char* r, int c) { return static_cast<float>(r[c]); });
        return;
    case 12:
        add_row(row, c_lo, nx, xrebin, reverse, assign, drow, [is_signed](const unsigned char* r, int c) {
            const unsigned char* p = r + static_cast<std::ptrdiff_t>(c / 2) * 3;
            int v = (c % 2 == 0) ? p[0] * 16 + p[1] / 16 : (p[1] % 16) * 256 + p[2];
            if (is_signed && v >= 2048) v -= 4096;
            return static_cast<float>(v);
        });
        return;
    case 16:
        if (square_law) {
            if (is_signed)
                add_row(row, c_lo, nx, xrebin, reverse, assign, drow,
                        [](const unsigned char* r, int c) { return square(load<std::int16_t>(r + 2 * c)); });
            else
                add_row(row, c_lo, nx, xrebin, reverse, assign, drow,
                        [](const unsigned char* r, int c) { return square(load<std::uint16_t>(r + 2 * c)); });
        } else if (is_signed) {
            add_row(row, c_lo, nx, xrebin, reverse, assign, drow, [](const unsigned char* r, int c) {
                return static_cast<float>(load<std::int16_t>(r + 2 * c));
            });
        } else {
            add_row(row, c_lo, nx, xrebin, reverse, assign, drow, [](const unsigned char* r, int c) {
                return static_cast<float>(load<std::uint16_t>(r + 2 * c));
            });
        }
        return;
    default:
        if (l.sample_format == 3) {
            if (square_law)
                add_row(row, c_lo, nx, xrebin, reverse, assign, drow,
                        [](const unsigned char* r, int c) { return square(load<float>(r + 4 * std::ptrdiff_t{c})); });
            else
                add_row(row, c_lo, nx, xrebin, reverse, assign, drow,
                        [](const unsigned char* r, int c) { return load<float>(r + 4 * std::ptrdiff_t{c}); });
        } else if (is_signed) {
            if (square_law)
                add_row(row, c_lo, nx, xrebin, reverse, assign, drow, [](const unsigned char* r, int c) {
                    return square(load<std::int32_t>(r + 4 * std::ptrdiff_t{c}));
                });
            else
                add_row(row, c_lo, nx, xrebin, reverse, assign, drow, [](const unsigned char* r, int c) {
                    return static_cast<float>(load<std::int32_t>(r + 4 * std::ptrdiff_t{c}));
                });
        } else {
            if (square_law)
                add_row(row, c_lo, nx, xrebin, reverse, assign, drow, [](const unsigned char* r, int c) {
                    return square(load<std::uint32_t>(r + 4 * std::ptrdiff_t{c}));
                });
            else
                add_row(row, c_lo, nx, xrebin, reverse, assign, drow, [](const unsigned char* r, int c) {
                    return static_cast<float>(load<std::uint32_t>(r + 4 * std::ptrdiff_t{c}));
                });
        }
        return;
    }
}

// Reads the directory into LAYOUT. RETSTAT 0, or 2 (with its message) for
// a layout that cannot be decoded; a bad STATUS only from the file layer.
void read_layout(int file_id, const Header& h, const std::vector<unsigned char>& entries, Layout& l, int& retstat,
                 std::int32_t& status)
{
    retstat = 2;
    // An entry without its single integer is a file problem, not a program
    // error: it is reported and the image is not decoded.
    auto value = [&](int tag, std::int64_t absent, std::int64_t& v) {
        const unsigned char* e = find_tag(entries, tag, h.big);
        if (e == nullptr) {
            v = absent;
            return true;
        }
        std::int32_t entry_status = STATUS_GOOD;
        v = single_value(e, h.big, entry_status);
        return entry_status == STATUS_GOOD;
    };
    std::int64_t samples = 1;
    if (!value(TAG_SAMPLES, 1, samples)) return;
    if (samples != 1) {
        io_write("WARNING: Only grey-scale images (one sample per pixel) can be input; this image", status);
        io_write("         has " + io_fmt_i(samples, 0) + " samples per pixel (e.g. RGB colour)", status);
        return;
    }
    std::int64_t width = 0, height = 0, bits = 0, compression = 1, rows = 0, format = 0;
    if (!value(TAG_WIDTH, 0, width) || !value(TAG_HEIGHT, 0, height)) return;
    if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) {
        io_write("WARNING: The image width or height is missing or not a valid size", status);
        return;
    }
    if (!value(TAG_BITS, 1, bits)) return;
    if (bits != 8 && bits != 12 && bits != 16 && bits != 32) {
        io_write("WARNING: Un-supported number of bits per pixel (" + io_fmt_i(bits, 2) + ")", status);
        return;
    }
    if (!value(TAG_COMPRESSION, 1, compression)) return;
    if (compression != 1) {
        io_write("WARNING: The Image has been compressed. Data Decompression is not", status);
        io_write("         presently supported.", status);
        return;
    }
    if (!value(TAG_ROWS_PER_STRIP, height, rows)) return;
    if (rows < 1) {
        io_write("WARNING: The number of rows per strip is " + io_fmt_i(rows, 0) + ": the image cannot be decoded",
                 status);
        return;
    }
    if (!value(TAG_SAMPLE_FORMAT, 0, format)) return;
    if ((format == 3 && bits != 32) || format == 5 || format == 6) {
        io_write("WARNING: Un-supported sample format (" + io_fmt_i(format, 2) + ") for " + io_fmt_i(bits, 0) +
                     " bits per pixel",
                 status);
        return;
    }
    l.width = static_cast<int>(width);
    l.height = static_cast<int>(height);
    l.bits = static_cast<int>(bits);
    l.sample_format = static_cast<int>(format);
    l.rows_per_strip = std::min<std::int64_t>(rows, height);

    const unsigned char* e = find_tag(entries, TAG_STRIP_OFFSETS, h.big);
    if (e == nullptr) {
        io_write("WARNING: The image has no strip offsets", status);
        return;
    }
    // The values the entry points to must lie in the file.
    const int type = u16(e + 2, h.big);
    const std::int64_t count = u32(e + 4, h.big);
    const bool elsewhere = (type == 4 && count >= 2) || (type == 3 && count >= 3);
    if (elsewhere && count <= MAX_STRIPS) {
        const std::int64_t at = u32(e + 8, h.big);
        if (at + count * (type == 4 ? 4 : 2) > h.size) {
            io_write("WARNING: The strip offsets lie beyond the end of the file", status);
            return;
        }
    }
    bool too_many = false;
    int number = 0;
    l.offsets.assign(MAX_STRIPS, 0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(MAX_STRIPS) * 4);
    std::int32_t entry_status = STATUS_GOOD;
    fio_tiff_ints(file_id, e, h.big, MAX_STRIPS, too_many, number, l.offsets.data(), bytes.data(), entry_status);
    if (too_many) {
        io_write("WARNING: Problem inputting address of start of image. This is probably", status);
        io_write("         because there are too many addresses pointing to different", status);
        io_write("         parts of the image (\"strips\").", status);
        return;
    }
    if (entry_status != STATUS_GOOD) return;
    l.offsets.resize(static_cast<std::size_t>(number));
    retstat = 0;
}

} // namespace

void fio_tiff_in_reset_for_tests()
{
    tiff_in = TiffInBlock{};
}

int fio_tiff_integer(const unsigned char* bytes, int number_of_bytes, bool big_endian_order, bool is_unsigned)
{
    const int n = std::clamp(number_of_bytes, 1, 4);
    std::uint32_t v = 0;
    for (int k = 0; k < n; ++k) {
        const unsigned char b = big_endian_order ? bytes[k] : bytes[n - 1 - k];
        v = (v << 8) | b;
    }
    if (!is_unsigned && n < 4) {
        const std::uint32_t sign = 1u << (8 * n - 1);
        if ((v & sign) != 0) v |= ~((sign << 1) - 1);
    }
    return static_cast<int>(v);
}

int fio_tiff_intentry(const unsigned char entry[12], bool big_endian_order, std::int32_t& status)
{
    const std::int64_t v = single_value(entry, big_endian_order, status);
    return static_cast<int>(static_cast<std::uint32_t>(v));
}

void fio_tiff_ints(int file_id, const unsigned char entry[12], bool big_endian_order, int max_values,
                   bool& too_many, int& number, std::int64_t* values, unsigned char* byte_buffer,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_TIFF_INTS V0.3 ";
    if (st_bad(status, pos)) return;
    too_many = false;
    const int type = u16(entry + 2, big_endian_order);
    const std::uint32_t count = u32(entry + 4, big_endian_order);
    if (count == 0) {
        number = 0;
        return;
    }
    if (count == 1) {
        const std::int64_t v = single_value(entry, big_endian_order, status);
        if (status != STATUS_GOOD) return;
        number = 1;
        values[0] = v;
        return;
    }
    if ((type == 4) || (type == 3 && count >= 3)) {
        if (count > static_cast<std::uint32_t>(std::max(max_values, 0))) {
            too_many = true;
            return;
        }
        const int width = type == 4 ? 4 : 2;
        const int n = static_cast<int>(count) * width;
        std::memset(byte_buffer, 0, static_cast<std::size_t>(n));
        fio_tread_bytes(file_id, u32(entry + 8, big_endian_order), max_values * 4, n, byte_buffer, status);
        if (status != STATUS_GOOD) return;
        for (int k = 0; k < static_cast<int>(count); ++k) {
            const unsigned char* p = byte_buffer + static_cast<std::ptrdiff_t>(k) * width;
            values[k] = width == 4 ? std::int64_t{u32(p, big_endian_order)} : u16(p, big_endian_order);
        }
        number = static_cast<int>(count);
        return;
    }
    if (max_values < 2) {
        too_many = true;
        return;
    }
    values[0] = u16(entry + 8, big_endian_order);
    values[1] = u16(entry + 10, big_endian_order);
    number = 2;
}

void fio_tread_bytes(int file_id, std::int64_t byte_offset, int buffer_size, int number_of_bytes,
                     unsigned char* buffer, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_TREAD_BYTES V0.3 ";
    if (st_bad(status, pos)) return;
    if (buffer_size < 1) return st_error(status, ST_FIO + 1, pos);
    if (number_of_bytes < 0 || number_of_bytes > buffer_size) return st_error(status, ST_FIO + 5, pos);
    int retstat = 0;
    std::int64_t num_read = 0;
    fio_filepreadc(file_id, byte_offset, buffer_size, number_of_bytes, 0, retstat, num_read, buffer);
    if (retstat != 0 && retstat != 5) return st_error(status, ST_FIO + 1005, pos);
}

void fio_tiff_imagesize(int file_id, int image_number, int& retstat, int& width, int& height,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_TIFF_IMAGESIZE V0.4 ";
    if (st_bad(status, pos)) return;
    if (image_number < 1) return st_error(status, ST_IO + 17, pos);
    const Header h = read_header(file_id, status);
    if (status != STATUS_GOOD) return;
    if (h.state != 0) {
        if (h.state == 2) io_write("WARNING: Bad TIFF file, tiff version = " + io_fmt_i(h.version, 10), status);
        explain_bad_header(h, status);
        retstat = 3;
        return;
    }
    std::vector<unsigned char> entries;
    if (!read_directory(file_id, h, image_number, entries, status)) {
        retstat = 2;
        return;
    }
    // An entry that gives no single integer counts as a missing tag.
    auto size_of = [&](int tag, int missing, int& v) {
        const unsigned char* e = find_tag(entries, tag, h.big);
        if (e == nullptr) {
            retstat = missing;
            return false;
        }
        std::int32_t entry_status = STATUS_GOOD;
        const std::int64_t value = single_value(e, h.big, entry_status);
        if (entry_status != STATUS_GOOD) {
            retstat = missing;
            return false;
        }
        if (value < 1 || value > INT_MAX) {
            retstat = 3;
            return false;
        }
        v = static_cast<int>(value);
        return true;
    };
    int w = 0, ht = 0;
    if (!size_of(TAG_WIDTH, 4, w) || !size_of(TAG_HEIGHT, 5, ht)) return;
    width = w;
    height = ht;
    retstat = 0;
}

void fio_in_iqrimage(int file_id, int image_number, bool x_reverse, bool square_law, int xmaxdat, int ymaxdat,
                     int xstart, int ystart, int& xend, int& yend, int xrebin, int yrebin, int& retstat,
                     int& xnumdat, int& ynumdat, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_IQRIMAGE V0.5 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    if (image_number < 1) return st_error(status, ST_FIO + 17, pos);
    if (xrebin < 1) return st_error(status, ST_FIO + 17, pos);
    if (yrebin < 1) return st_error(status, ST_FIO + 18, pos);
    if (xstart < 1 || xend < xstart || (std::int64_t{xend} - xstart + 1) / xrebin > xmaxdat)
        return st_error(status, ST_FIO + 13, pos);
    if (ystart < 1 || yend < ystart || (std::int64_t{yend} - ystart + 1) / yrebin > ymaxdat)
        return st_error(status, ST_FIO + 14, pos);

    const Header h = read_header(file_id, status);
    if (status != STATUS_GOOD) return;
    if (h.state == 1) {
        io_write("WARNING: The File does not start with II nor with MM. It is not a", status);
        io_write("         correctly defined TIFF file or has been corrupted.", status);
        retstat = 3;
        return;
    }
    if (h.state == 2) {
        io_write("WARNING: Bad TIFF file, tiff version = " + io_fmt_i(h.version, 12), status);
        io_write("         (this should equal 42)", status);
        retstat = 3;
        return;
    }
    std::vector<unsigned char> entries;
    if (!read_directory(file_id, h, image_number, entries, status)) {
        if (status == STATUS_GOOD) retstat = 1;
        return;
    }
    Layout l;
    read_layout(file_id, h, entries, l, retstat, status);
    if (status != STATUS_GOOD || retstat != 0) return;

    // The region within the image.
    if (l.width < xstart || l.height < ystart) {
        retstat = 4;
        return;
    }
    retstat = 0;
    if (xend > l.width) {
        xend = l.width;
        retstat = -1;
    }
    if (yend > l.height) {
        yend = l.height;
        retstat = -1;
    }
    const int nx = (xend - xstart + 1) / xrebin;
    const int ny = (yend - ystart + 1) / yrebin;
    if (nx < 1 || ny < 1) {
        retstat = 4;
        return;
    }

    // The file rows (1 = top) and columns (0-based) of the whole blocks:
    // program row y is file row HEIGHT - y + 1.
    const std::int64_t height = l.height;
    const std::int64_t r_first = height - (std::int64_t{ystart} + std::int64_t{ny} * yrebin - 1) + 1;
    const std::int64_t r_last = height - ystart + 1;
    const std::int64_t x_last = std::int64_t{xstart} + std::int64_t{nx} * xrebin - 1;
    const int c_lo = static_cast<int>(x_reverse ? l.width - x_last : xstart - 1);

    // Every strip the region needs must be in the table and in the file.
    const std::int64_t s = l.rows_per_strip;
    const std::int64_t k_first = (r_first - 1) / s + 1;
    const std::int64_t k_last = (r_last - 1) / s + 1;
    const std::int64_t rb = row_bytes(l);
    if (k_last > static_cast<std::int64_t>(l.offsets.size())) {
        io_write("WARNING: The table of strip offsets is shorter than the image: strip " + io_fmt_i(k_last, 0) +
                     " is not given",
                 status);
        retstat = 2;
        return;
    }
    for (std::int64_t k = k_first; k <= k_last; ++k) {
        const std::int64_t offset = l.offsets[static_cast<std::size_t>(k - 1)];
        const std::int64_t rows_needed = std::min(k * s, r_last) - (k - 1) * s;
        // A strip may not start inside the 8-byte file header: one at 0
        // would show the header's own bytes as pixels.
        if (offset < 8) {
            io_write("WARNING: Strip " + io_fmt_i(k, 0) + " of the image starts inside the file header (offset " +
                         io_fmt_i(offset, 0) + ")",
                     status);
            retstat = 2;
            return;
        }
        if (offset > h.size || rows_needed > (h.size - offset) / rb) {
            io_write("WARNING: Strip " + io_fmt_i(k, 0) + " of the image reaches beyond the end of the file", status);
            retstat = 2;
            return;
        }
    }

    // Without re-binning every element receives exactly one pixel, so the
    // elements are set as they come; otherwise they are cleared and summed.
    const bool assign = xrebin == 1 && yrebin == 1;
    if (!assign) ma_rvalue(xmaxdat, ymaxdat, 1, 1, nx, ny, 0.0f, data, status);
    if (status != STATUS_GOOD) return;
    const bool other_order = h.big != io_big_endian();
    // 16-bit and 32-bit values of the other byte order are swapped as read;
    // 8-bit and packed 12-bit data never.
    const int swap_width = !other_order ? 0 : (l.bits == 16 ? 2 : (l.bits == 32 ? 4 : 0));
    const std::int64_t chunk_rows = std::max<std::int64_t>(1, CHUNK / rb);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min(chunk_rows, r_last - r_first + 1) * rb));
    Array2<float> out(data, xmaxdat, ymaxdat);

    for (std::int64_t k = k_first; k <= k_last; ++k) {
        const std::int64_t strip_first = (k - 1) * s + 1;
        const std::int64_t ra = std::max(strip_first, r_first);
        const std::int64_t rz = std::min(k * s, r_last);
        const std::int64_t offset = l.offsets[static_cast<std::size_t>(k - 1)];
        for (std::int64_t r = ra; r <= rz;) {
            const std::int64_t rows = std::min(chunk_rows, rz - r + 1);
            const std::int64_t n = rows * rb;
            int read_retstat = 0;
            std::int64_t num_read = 0;
            fio_filepreadc(file_id, offset + (r - strip_first) * rb, static_cast<std::int64_t>(buffer.size()), n,
                           0, read_retstat, num_read, buffer.data());
            if (read_retstat != 0 || num_read != n) {
                io_write("WARNING: Strip " + io_fmt_i(k, 0) + " of the image could not be read", status);
                retstat = 2;
                return;
            }
            swap_values(buffer.data(), n, swap_width);
            for (std::int64_t q = 0; q < rows; ++q, ++r) {
                const std::int64_t y = height - r + 1;
                const int j = static_cast<int>((y - ystart) / yrebin) + 1;
                convert_row(l, square_law, buffer.data() + q * rb, c_lo, nx, xrebin, x_reverse, assign, &out(1, j));
            }
        }
    }
    xnumdat = nx;
    ynumdat = ny;
}

namespace {

// The region form: six integer fields, shown again while the region is
// impossible or too large. The form widget while the window is open, else
// the fields asked in turn in the terminal. False after CANCEL (or an
// escape in the terminal).
bool region_form(int width, int height, int xmaxdat, int ymaxdat, TiffInBlock& region, std::int32_t& status)
{
    static const std::string error[] = {"Value must be within given range"};
    static const std::string title[] = {"INPUT REGION AND RE-BIN FACTOR FORM"};
    static const std::string info[] = {
        "This form allows you to specify the size and position of",
        "the region of data to be input, and if required to re-bin",
        "the raw data on input. These options allow handling of very",
        "large images, by working on sub-regions, or by working at",
        "reduced resolution. By default the whole of the image will be",
        "input at full resolution (provided that the program arrays",
        "are large enough).",
        "",
        "Take care to define valid regions e.g. The end pixel must",
        "be greater of equal to the start pixel in each dimension.",
    };
    struct Field {
        const char* name;
        const char* prompt;
        const char* help;
        bool horizontal;
    };
    static constexpr Field fields[6] = {
        {"X-START", "LEFT-HAND PIXEL INPUT LIMIT", "Enter number of horizontal pixel for left limit of input region",
         true},
        {"Y-START", "LOWER PIXEL INPUT LIMIT", "Enter number of vertical pixel for lower limit of input region", false},
        {"X-END", "RIGHT-HAND PIXEL INPUT LIMIT", "Enter number of horizontal pixel for right limit of input region",
         true},
        {"Y-END", "UPPER PIXEL INPUT LIMIT", "Enter number of vertical pixel for upper limit of input region", false},
        {"X RE-BIN", "HORIZONTAL RE-BIN FACTOR",
         "Enter number of horizontal raw data pixels to be re-binned into one pi", true},
        {"Y RE-BIN", "VERTICAL RE-BIN FACTOR", "Enter number of vertical raw data pixels to be re-binned into one pixe",
         false},
    };
    constexpr std::size_t NV = 6;
    std::array<int, NV> v = {1, 1, width, height, 1, 1};
    bool window = false;
    gs_inq_window(window, status);
    if (!window) io_write(title[0], status);
    for (;;) {
        if (window) {
            // Each row's description is the question's title; the prompt its help.
            std::array<GsFormRow, NV> rows;
            for (std::size_t f = 0; f < NV; ++f) {
                rows[f] = {.name = fields[f].name, .type = GS_FORM_INTEGER, .prompt = fields[f].help,
                           .description = fields[f].prompt, .range = true, .imin = 1,
                           .imax = fields[f].horizontal ? width : height, .ivalue = v[f]};
            }
            int retstat = -1;
            gs_form(title, info, rows, retstat, status);
            if (status != STATUS_GOOD || retstat != 0) return false;
            for (std::size_t f = 0; f < NV; ++f) v[f] = rows[f].ivalue;
        } else {
            for (std::size_t f = 0; f < NV; ++f) {
                const std::string help[] = {fields[f].help};
                io_inpi(true, 1, fields[f].horizontal ? width : height, true, fields[f].prompt, 1, help, 1, error, v[f],
                        status);
                if (status != STATUS_GOOD) return false;
            }
        }
        if (v[0] > v[2] || v[1] > v[3]) {
            gs_warn(window, {"INPUT REGION IMPOSSIBLY DEFINED"}, status);
        } else if ((v[2] - v[0] + 1) / v[4] > xmaxdat || (v[3] - v[1] + 1) / v[5] > ymaxdat) {
            gs_warn(window, {"INPUT REGION TOO LARGE FOR ARRAYS"}, status);
        } else {
            region = {v[0], v[1], v[2], v[3], v[4], v[5]};
            return true;
        }
        if (status != STATUS_GOOD) return false;
    }
}

// The region and re-bin questions of the terminal, the kept region as
// defaults. False after an escape.
bool region_questions(int width, int height, int xmaxdat, int ymaxdat, TiffInBlock& region, std::int32_t& status)
{
    static const std::string bin_error[] = {"Number of pixels must be postive"};
    static const std::string x_bin_help[] = {"Number of pixels for rebinning in X-direction"};
    static const std::string y_bin_help[] = {"Number of pixels for rebinning in Y-direction"};
    static const std::string pixel_help[] = {"Enter number of pixel of region of image to input"};
    static const std::string pixel_error[] = {"Value must be within given range"};
    TiffInBlock r = region;
    for (;;) {
        r.xnumbin = std::clamp(r.xnumbin, 1, width);
        io_inpi(true, 1, width, true, "X REBIN NUMBER", 1, x_bin_help, 1, bin_error, r.xnumbin, status);
        r.ynumbin = std::clamp(r.ynumbin, 1, height);
        io_inpi(true, 1, height, true, "Y REBIN NUMBER", 1, y_bin_help, 1, bin_error, r.ynumbin, status);
        io_inpi(false, 0, 0, true, "LEFT-HAND PIXEL OF IMAGE REGION", 1, pixel_help, 1, pixel_error, r.xstrimage,
                status);
        io_inpi(false, 0, 0, true, "LOWER PIXEL OF IMAGE REGION", 1, pixel_help, 1, pixel_error, r.ystrimage,
                status);
        if (status != STATUS_GOOD) return false;
        // The last column or row the arrays can hold from the start.
        auto most = [](int start, int maxdat, int bin) {
            return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{maxdat} * bin + start - 1, start, INT_MAX));
        };
        const int x_most = most(r.xstrimage, xmaxdat, r.xnumbin);
        r.xendimage = std::clamp(std::min(width, x_most), r.xstrimage, x_most);
        io_inpi(true, r.xstrimage, x_most, true, "RIGHT-HAND PIXEL OF IMAGE REGION", 1, pixel_help, 1, pixel_error,
                r.xendimage, status);
        const int y_most = most(r.ystrimage, ymaxdat, r.ynumbin);
        r.yendimage = std::clamp(std::min(height, y_most), r.ystrimage, y_most);
        io_inpi(true, r.ystrimage, y_most, true, "UPPER PIXEL OF IMAGE REGION", 1, pixel_help, 1, pixel_error,
                r.yendimage, status);
        if (status != STATUS_GOOD) return false;
        if ((std::int64_t{r.xendimage} - r.xstrimage + 1) / r.xnumbin <= xmaxdat &&
            (std::int64_t{r.yendimage} - r.ystrimage + 1) / r.ynumbin <= ymaxdat) {
            region = r;
            return true;
        }
        io_write("WARNING: Program arrays are not large enough to hold requested image.", status);
        io_write("Redefine smaller region (or change array sizes).", status);
    }
}

} // namespace

void fio_in_iq(bool file_defined, bool interactive, bool x_reverse, bool square_law, int xmaxdat, int ymaxdat,
               bool& variances_exist, std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
               float* x_axis, float* y_axis, float* data, float* variances, std::string& title,
               std::string& xlabel, std::string& ylabel, std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_IQ V0.6 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    // The file.
    int file_id = FIO_INPUT_STREAM;
    for (;;) {
        if (!file_defined) {
            static const std::string help[] = {"Name of tiff file containing image"};
            static const std::string error[] = {"Unacceptable input"};
            io_inpc(true, "DATA FILE NAME", 1, help, 1, error, 1, file_name, status);
            if (status != STATUS_GOOD) {
                retstat = 1;
                return;
            }
        }
        std::string path;
        io_trans_path(file_name, retstat, path, status);
        if (status != STATUS_GOOD || retstat != 0) return;
        int open_retstat = 3;
        if (slen(path) > 0) fio_fileopen(path, "READ", open_retstat, file_id, status);
        if (status != STATUS_GOOD) return;
        if (open_retstat == 0) break;
        if (file_defined || !io_ask_name_again("Error in opening file, Please retype name", "", file_name, status)) {
            retstat = 1;
            return;
        }
    }

    int width = 0, height = 0, size_retstat = 0;
    fio_tiff_imagesize(file_id, 1, size_retstat, width, height, status);
    if (status != STATUS_GOOD || size_retstat != 0) {
        fio_input_close(file_id);
        if (status != STATUS_GOOD) return;
        if (file_defined) {
            gs_warn(fio_graphical(), {"IMAGE SIZE NOT RETURNED FROM FILE"}, status);
        } else {
            io_write("WARNING: Image size not returned from file", status);
        }
        retstat = 1;
        return;
    }
    io_write("INFO: Full image size = " + io_fmt_i(width, 9) + " * " + io_fmt_i(height, 9) + " pixels", status);
    fio_set_input_image(width, height);

    // The region of this read: the kept one, or the answers, which are
    // kept. The arrays, and an image smaller than the region, cut this read
    // only: the next image of a series is read with the kept region again.
    TiffInBlock region = tiff_in;
    if (!interactive) {
        region.xendimage = static_cast<int>(
            std::min<std::int64_t>(region.xendimage, std::int64_t{region.xstrimage} + xmaxdat - 1));
        region.yendimage = static_cast<int>(
            std::min<std::int64_t>(region.yendimage, std::int64_t{region.ystrimage} + ymaxdat - 1));
    } else {
        const bool answered = file_defined ? region_form(width, height, xmaxdat, ymaxdat, region, status)
                                           : region_questions(width, height, xmaxdat, ymaxdat, region, status);
        if (!answered) {
            fio_input_close(file_id);
            retstat = 1;
            return;
        }
        tiff_in = region;
    }

    // The image is decoded into a copy and given to the caller only when
    // every strip could be read: a file that becomes shorter while it is
    // read leaves the data as they were.
    IoBlock<float> decoded(std::int64_t{xmaxdat} * ymaxdat, status);
    if (status != STATUS_GOOD) return fio_input_close(file_id);
    int decode_retstat = 0, nx = 0, ny = 0;
    fio_in_iqrimage(file_id, 1, x_reverse, square_law, xmaxdat, ymaxdat, region.xstrimage, region.ystrimage,
                    region.xendimage, region.yendimage, region.xnumbin, region.ynumbin, decode_retstat, nx, ny,
                    decoded.data(), status);
    fio_input_close(file_id);
    if (status != STATUS_GOOD) return;
    switch (decode_retstat) {
    case -1: io_write("WARNING: Image does not contain all of desired region", status); break;
    case 0: break;
    case 1: io_write("WARNING: Image not found", status); break;
    case 2: io_write("WARNING: Cannot decode image", status); break;
    case 3: io_write("WARNING: Bad tiff file ", status); break;
    default: io_write("WARNING: Image contains none of desired region", status); break;
    }
    if (decode_retstat > 0) {
        retstat = 1;
        return;
    }
    if (nx >= 1 && ny >= 1) ma_rcopy(xmaxdat, ymaxdat, decoded.data(), 1, 1, nx, ny, xmaxdat, ymaxdat, data, status);
    xnumdat = nx;
    ynumdat = ny;
    if (variances_exist) ma_rcopy(xmaxdat, ymaxdat, data, 1, 1, nx, ny, xmaxdat, ymaxdat, variances, status);
    for (int i = 1; i <= nx; ++i)
        x_axis[i - 1] = (static_cast<float>(i) - 0.5f) * static_cast<float>(region.xnumbin) +
                        static_cast<float>(region.xstrimage) - 1.0f;
    for (int j = 1; j <= ny; ++j)
        y_axis[j - 1] = (static_cast<float>(j) - 0.5f) * static_cast<float>(region.ynumbin) +
                        static_cast<float>(region.ystrimage) - 1.0f;
    title = std::string(io_used(file_name).substr(0, 80));
    xlabel = "Columns";
    ylabel = "Rows";
    zlabel = "Intensity";
    retstat = 0;
}
