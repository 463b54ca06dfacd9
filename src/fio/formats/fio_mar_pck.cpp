// The decoder of packed image blocks: fio_in_pckc and fio_in_pckimage.
// Keeps no state between calls. The block's layout is described in
// fio_mar.hpp.
//
// The decoder holds two rows of 16-bit values whatever the image size and
// stores each row as soon as it is complete. It reads no further than the
// file and decodes no more pixels than the block's size (at most 9,999 by
// 9,999, limited to the arrays' rows); a stream that ends before the last
// pixel is an error.
#include "fio/formats/fio_mar.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>
#include <vector>

namespace {

constexpr int LINE_MOST = 8191;       // characters of a line beside its leading line feed
constexpr std::int64_t CHUNK = 65536; // bytes read at a time

// The input stream from a known position, in chunks, without messages.
class ByteSource {
public:
    ByteSource(int file_id, std::int64_t position) : file_id_(file_id), next_(position) {}
    bool next(unsigned char& c)
    {
        if (used_ == count_ && !refill()) return false;
        c = block_[static_cast<std::size_t>(used_++)];
        return true;
    }

private:
    bool refill()
    {
        if (ended_) return false;
        int retstat = 0;
        std::int64_t got = 0;
        fio_filepreadc(file_id_, next_, CHUNK, CHUNK, 0, retstat, got, block_.data());
        if (retstat != 0 && retstat != 5) got = 0;
        if (got < CHUNK) ended_ = true;
        count_ = got;
        used_ = 0;
        next_ += got;
        return got > 0;
    }
    int file_id_;
    std::int64_t next_;
    std::array<unsigned char, CHUNK> block_{};
    std::int64_t count_ = 0, used_ = 0;
    bool ended_ = false;
};

// Bits least significant first from the source.
class BitSource {
public:
    explicit BitSource(ByteSource& bytes) : bytes_(bytes) {}
    // The next N (0 to 32) bits; false when the stream has ended.
    bool take(int n, std::uint32_t& value)
    {
        while (have_ < n) {
            unsigned char c = 0;
            if (!bytes_.next(c)) return false;
            bits_ |= static_cast<std::uint64_t>(c) << have_;
            have_ += 8;
        }
        value = n == 0 ? 0u : static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << n) - 1));
        bits_ >>= n;
        have_ -= n;
        return true;
    }

private:
    ByteSource& bytes_;
    std::uint64_t bits_ = 0;
    int have_ = 0;
};

// Matches LINE against "CCP4 packed image, X: %04d, Y: %04d" as a formatted
// scan does: a blank of the pattern takes any white space (also none), each
// number at most four characters (a sign and digits) after white space.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool match_header(std::string_view line, int& x, int& y)
{
    constexpr std::string_view pattern = " CCP4 packed image, X: #, Y: #";
    std::size_t at = 0;
    int numbers[2] = {0, 0};
    int n = 0;
    for (const char p : pattern) {
        if (p == ' ') {
            while (at < line.size() && is_space(line[at])) ++at;
        } else if (p == '#') {
            while (at < line.size() && is_space(line[at])) ++at;
            int width = 0;
            bool negative = false;
            if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
                negative = line[at] == '-';
                ++at;
                ++width;
            }
            int value = 0, digits = 0;
            while (width < 4 && at < line.size() && line[at] >= '0' && line[at] <= '9') {
                value = value * 10 + (line[at] - '0');
                ++at;
                ++width;
                ++digits;
            }
            if (digits == 0) return false;
            numbers[n++] = negative ? -value : value;
        } else {
            if (at >= line.size() || line[at] != p) return false;
            ++at;
        }
    }
    x = numbers[0];
    y = numbers[1];
    return true;
}

// Scans for the header line within FIO_HEADER_SCAN_MOST bytes (a file of
// another kind ends the search there); X and Y the block's size (0 when
// none found).
void find_header(ByteSource& bytes, int& x, int& y)
{
    std::string line = "\n";
    line.reserve(LINE_MOST + 2);
    x = y = 0;
    unsigned char c = 0;
    for (std::int64_t taken = 0; taken < FIO_HEADER_SCAN_MOST && bytes.next(c); ++taken) {
        if (c == '\n') {
            int px = 0, py = 0;
            // A size below 1 is no size: the search goes on.
            if (match_header(line, px, py) && px > 0 && py > 0) {
                x = px;
                y = py;
                return;
            }
            line.resize(1);
        } else if (static_cast<int>(line.size()) - 1 >= LINE_MOST) {
            line.resize(1);
        } else {
            line += static_cast<char>(c);
        }
    }
}

constexpr std::array<int, 8> field_width = {0, 4, 5, 6, 7, 8, 16, 32};

} // namespace

void fio_in_pckimage(int xmaxdat, int ymaxdat, int xneed, int yneed, int& retstat, int& xpacked, int& ypacked,
                     float* data)
{
    xpacked = ypacked = 0;
    const std::int64_t start = fio_input_position();
    if (start < 0) return; // no input stream open

    ByteSource bytes(FIO_INPUT_STREAM, start);
    int x = 0, y = 0;
    find_header(bytes, x, y);
    if (x == 0) {
        retstat = 1;
        return;
    }
    xpacked = x;
    ypacked = y;
    if (std::min(x, xmaxdat) < xneed || std::min(y, ymaxdat) < yneed) {
        retstat = 4;
        return;
    }

    // Two rows of values, indexed by the pixel's position modulo 2X.
    std::vector<std::int16_t> v;
    try {
        v.resize(2 * static_cast<std::size_t>(x));
    } catch (const std::bad_alloc&) {
        retstat = 2;
        return;
    }
    const std::int64_t row_pixels = x;
    const std::int64_t ring = 2 * row_pixels;
    auto at = [&](std::int64_t p) -> std::int16_t& { return v[static_cast<std::size_t>(p % ring)]; };

    const int rows = std::min(y, ymaxdat);
    const int columns = std::min(x, xmaxdat);
    const std::int64_t n = row_pixels * rows;
    BitSource bits(bytes);
    std::int64_t p = 0;
    while (p < n) {
        std::uint32_t header = 0;
        if (!bits.take(6, header)) {
            retstat = 3;
            return;
        }
        const int count = 1 << (header & 7u);
        const int width = field_width[(header >> 3) & 7u];
        for (int k = 0; k < count && p < n; ++k, ++p) {
            std::uint32_t field = 0;
            if (!bits.take(width, field)) {
                retstat = 3;
                return;
            }
            std::int64_t d = field;
            if (width > 0 && (field >> (width - 1)) != 0) d -= std::int64_t{1} << width;
            std::int64_t value = d;
            if (p >= 1 && p <= row_pixels) {
                value = at(p - 1) + d;
            } else if (p > row_pixels) {
                const std::int64_t sum =
                    std::int64_t{at(p - 1)} + at(p - row_pixels + 1) + at(p - row_pixels) + at(p - row_pixels - 1) + 2;
                value = d + sum / 4; // truncated toward zero
            }
            at(p) = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
            if ((p + 1) % row_pixels == 0) {
                // Row r is complete: it lies at positions r X .. r X + X - 1.
                const std::int64_t r = p / row_pixels;
                float* out = data + r * static_cast<std::int64_t>(xmaxdat);
                for (int i = 0; i < columns; ++i)
                    out[i] = static_cast<float>(static_cast<std::uint16_t>(at(r * row_pixels + i)));
            }
        }
    }
    retstat = 0;
}

void fio_in_pckc(int xmaxdat, int ymaxdat, int& retstat, float* data)
{
    int x = 0, y = 0;
    fio_in_pckimage(xmaxdat, ymaxdat, 0, 0, retstat, x, y, data);
}
