// The Huffman coder and decoder on the byte-level streams: fio_out_2di2c,
// fio_in_2di2c, the predictions fio_huffman_predict, the code builder
// fio_huffman_code, and the bit packer io_code_value, io_code_int2,
// io_code_int4. Owns the packer's block: BUFFER of 1,034 bytes (1,024 a
// block and room for the bits of one code), the current byte, the bit
// position in it and the byte position in BUFFER. The layout is described
// in fio_huffman.hpp.
#include "fio/formats/fio_huffman.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr int BLOCK = 1024;
constexpr int MOST_BITS = 32;

// --- The bit packer ------------------------------------------------------------

struct PackerBlock {
    std::array<unsigned char, 1034> buffer{};
    unsigned current = 0; // the byte being filled
    int bit = 7;          // its next bit (7 = most significant)
    int position = 0;     // the byte position in BUFFER
    int file_id = 0;
    bool failed = false;  // a write failed
};
PackerBlock packer;

void packer_start(int file_id)
{
    packer = PackerBlock{};
    packer.file_id = file_id;
}

// Writes the first BYTES of BUFFER.
void packer_write(int bytes)
{
    int retstat = 0;
    std::int64_t written = 0;
    if (bytes > 0) fio_filewritec(packer.file_id, static_cast<std::int64_t>(packer.buffer.size()), bytes, 0,
                                  packer.buffer.data(), retstat, written);
    if (retstat != 0) packer.failed = true;
}

void packer_bit(unsigned value)
{
    packer.current |= (value & 1u) << packer.bit;
    if (--packer.bit >= 0) return;
    packer.buffer[static_cast<std::size_t>(packer.position++)] = static_cast<unsigned char>(packer.current);
    packer.current = 0;
    packer.bit = 7;
    if (packer.position == BLOCK) {
        packer_write(BLOCK);
        packer.position = 0;
    }
}

// Appends the low LENGTH bits of CODE, most significant first (nothing for
// a length below 1).
void io_code_value(std::uint32_t code, int length)
{
    for (int i = std::min(length, MOST_BITS) - 1; i >= 0; --i) packer_bit(code >> i);
}
void io_code_int2(int value)
{
    io_code_value(static_cast<std::uint32_t>(value) & 0xFFFFu, 16);
}
void io_code_int4(int value)
{
    io_code_value(static_cast<std::uint32_t>(value), 32);
}

// Completes a partial byte with zero bits and writes the rest of BUFFER.
void packer_finish()
{
    if (packer.bit != 7) {
        packer.buffer[static_cast<std::size_t>(packer.position++)] = static_cast<unsigned char>(packer.current);
        packer.bit = 7;
    }
    packer_write(packer.position);
    packer.position = 0;
}

// --- Tables ----------------------------------------------------------------------

// True when the used entries (length above 0) of the NUM lengths and codes
// form a prefix code: lengths at most 32, no code wider than its length, no
// code the beginning of another.
bool prefix_code(int num, const int lengths[], const std::uint32_t codes[])
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans; // of the 32-bit code space
    for (int k = 0; k < num; ++k) {
        const int l = lengths[k];
        if (l == 0) continue;
        if (l < 0 || l > MOST_BITS) return false;
        const std::uint64_t code = codes[k];
        if (l < MOST_BITS && (code >> l) != 0) return false;
        const std::uint64_t start = code << (MOST_BITS - l);
        spans.emplace_back(start, start + (std::uint64_t{1} << (MOST_BITS - l)));
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second) return false;
    return true;
}

// The symbol index of residual R in MIN..MAX (0: the escape).
int symbol_of(int r, int min, int max)
{
    return r >= min && r <= max ? r - min + 1 : 0;
}

void put_int(std::vector<unsigned char>& b, int value)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4); // the machine's byte order
    for (unsigned char c : bytes) b.push_back(c);
}

// --- The input stream in blocks --------------------------------------------------

class BitReader {
public:
    explicit BitReader(int file_id) : file_id_(file_id) {}
    bool byte(unsigned char& b)
    {
        if (used_ == count_ && !refill()) return false;
        b = block_[static_cast<std::size_t>(used_++)];
        return true;
    }
    bool bytes(void* out, int n)
    {
        auto* p = static_cast<unsigned char*>(out);
        for (int i = 0; i < n; ++i)
            if (!byte(p[i])) return false;
        return true;
    }
    bool bit(unsigned& b)
    {
        if (bit_ < 0) {
            unsigned char c = 0;
            if (!byte(c)) return false;
            current_ = c;
            bit_ = 7;
        }
        b = (current_ >> bit_--) & 1u;
        return true;
    }
    bool bits(int n, std::uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < n; ++i) {
            unsigned b = 0;
            if (!bit(b)) return false;
            value = (value << 1) | b;
        }
        return true;
    }
    // The bytes of the file not yet taken (-1: unknown).
    std::int64_t remaining() const
    {
        const std::int64_t size = fio_input_size();
        return size < 0 ? -1 : size - (offset_ - (count_ - used_));
    }

private:
    bool refill()
    {
        int retstat = 0;
        std::int64_t got = 0;
        fio_filepreadc(file_id_, offset_, BLOCK, BLOCK, 0, retstat, got, block_.data());
        if (retstat != 0 && retstat != 5) got = 0;
        count_ = got;
        used_ = 0;
        offset_ += got;
        return got > 0;
    }
    int file_id_;
    std::array<unsigned char, BLOCK> block_{};
    std::int64_t count_ = 0, used_ = 0, offset_ = 0;
    unsigned current_ = 0;
    int bit_ = -1;
};

} // namespace

// --- Predictions ---------------------------------------------------------------------

int fio_huffman_predict(int predictor, int x, int y, int nx, const std::uint16_t* row, const std::uint16_t* above)
{
    if (y == 1) return x == 1 ? 0 : row[x - 2];
    const int b = above[x - 1];
    if (x == 1) return predictor == 4 && nx > 1 ? (b + above[x]) / 2 : b;
    const int a = row[x - 2];
    const int c = above[x - 2];
    switch (predictor) {
    case 2: return (a + b) / 2;
    case 3: return (a + b + c) / 3;
    case 4: return x == nx ? (a + b + c) / 3 : (a + b + c + above[x]) / 4;
    default: return a;
    }
}

namespace {

// Calls WORK with the residual of each pixel of the region of IMAGE (row
// length XMAX) whose first pixel is (XSTART, YSTART), in coding order.
template <class Work>
void each_residual(int predictor, int xmax, int xstart, int ystart, int nx, int ny, const std::uint16_t* image,
                   Work&& work)
{
    auto row_of = [&](int y) { return image + static_cast<std::ptrdiff_t>(ystart + y - 2) * xmax + (xstart - 1); };
    for (int y = 1; y <= ny; ++y) {
        const std::uint16_t* row = row_of(y);
        const std::uint16_t* above = y > 1 ? row_of(y - 1) : nullptr;
        for (int x = 1; x <= nx; ++x)
            work(static_cast<int>(row[x - 1]) - fio_huffman_predict(predictor, x, y, nx, row, above));
    }
}

} // namespace

// --- Code builder ------------------------------------------------------------------------

void fio_huffman_code(int num, const std::int64_t counts[], int lengths[], std::uint32_t codes[])
{
    constexpr std::int64_t REMOVED = std::numeric_limits<std::int64_t>::max();
    std::vector<std::int64_t> c(counts, counts + std::max(num, 0));
    int used = 0;
    for (int k = 0; k < num; ++k) {
        lengths[k] = 0;
        codes[k] = 0;
        if (c[static_cast<std::size_t>(k)] > 0) ++used;
        else c[static_cast<std::size_t>(k)] = 0;
    }
    // The smallest live count other than EXCEPT, the first in index order
    // among equals.
    auto smallest = [&](int except) {
        int best = -1;
        for (int k = 0; k < num; ++k) {
            const std::int64_t v = c[static_cast<std::size_t>(k)];
            if (k == except || v <= 0 || v == REMOVED) continue;
            if (best < 0 || v < c[static_cast<std::size_t>(best)]) best = k;
        }
        return best;
    };
    std::vector<std::pair<int, int>> pairs; // FIRST, SECOND
    for (int step = 0; step < used - 1; ++step) {
        const int first = smallest(-1);
        const int second = smallest(first);
        pairs.emplace_back(first, second);
        c[static_cast<std::size_t>(second)] += c[static_cast<std::size_t>(first)];
        c[static_cast<std::size_t>(first)] = REMOVED;
    }
    if (used == 1) {
        // One symbol: one bit a pixel.
        lengths[smallest(-1)] = 1;
        return;
    }
    if (pairs.empty()) return;
    // The merged node lives on in SECOND: bit 0 to SECOND, bit 1 to FIRST.
    const auto [last_first, last_second] = pairs.back();
    lengths[last_second] = 1;
    codes[last_second] = 0;
    lengths[last_first] = 1;
    codes[last_first] = 1;
    for (auto p = pairs.rbegin() + 1; p != pairs.rend(); ++p) {
        const auto [first, second] = *p;
        lengths[first] = lengths[second] + 1;
        lengths[second] += 1;
        codes[second] = 2u * codes[second];
        codes[first] = codes[second] + 1u;
    }
}

// --- Coder ----------------------------------------------------------------------------------

void fio_huffman_check(int mode, int predictor, int min, int max, int xmax, int ymax, int xstart, int ystart,
                       int xend, int yend, const std::uint16_t* image, int code_lengths[], std::uint32_t codes[],
                       int& retstat)
{
    if ((mode != 0 && mode != 1) || predictor < 1 || predictor > 4) {
        retstat = 1;
        return;
    }
    if (min < -65534 || max > 65535 || max < min) {
        retstat = 2;
        return;
    }
    const int n = max - min + 2;
    if (n > FIO_HUFFMAN_TABLE) {
        retstat = 3;
        return;
    }
    if (xmax < 1 || ymax < 1) {
        retstat = 4;
        return;
    }
    if (xstart < 1 || xend < xstart || xend > xmax) {
        retstat = 5;
        return;
    }
    if (ystart < 1 || yend < ystart || yend > ymax) {
        retstat = 6;
        return;
    }
    const int nx = xend - xstart + 1;
    const int ny = yend - ystart + 1;
    auto residuals = [&](auto&& work) { each_residual(predictor, xmax, xstart, ystart, nx, ny, image, work); };

    if (mode == 0) {
        std::vector<std::int64_t> counts(static_cast<std::size_t>(n), 0);
        residuals([&](int r) { ++counts[static_cast<std::size_t>(symbol_of(r, min, max))]; });
        fio_huffman_code(n, counts.data(), code_lengths, codes);
        for (int k = 0; k < n; ++k) {
            if (code_lengths[k] > MOST_BITS) {
                retstat = 7;
                return;
            }
        }
    } else {
        for (int k = 0; k < n; ++k) {
            if (code_lengths[k] > MOST_BITS) {
                retstat = 7;
                return;
            }
        }
        // A residual without a code could not be read back.
        bool coded = prefix_code(n, code_lengths, codes);
        if (coded) residuals([&](int r) { coded = coded && code_lengths[symbol_of(r, min, max)] > 0; });
        if (!coded) {
            retstat = 8;
            return;
        }
    }
    retstat = 0;
}

void fio_out_2di2c(int file_id, int mode, int predictor, int min, int max, int xmax, int ymax, int xstart,
                   int ystart, int xend, int yend, const std::uint16_t* image, int code_lengths[],
                   std::uint32_t codes[], int& retstat)
{
    fio_huffman_check(mode, predictor, min, max, xmax, ymax, xstart, ystart, xend, yend, image, code_lengths, codes,
                      retstat);
    if (retstat != 0) return;
    const int n = max - min + 2;
    const int nx = xend - xstart + 1;
    const int ny = yend - ystart + 1;
    auto residuals = [&](auto&& work) { each_residual(predictor, xmax, xstart, ystart, nx, ny, image, work); };

    std::vector<unsigned char> head;
    for (int v : {nx, ny, 16, predictor, min, max}) put_int(head, v);
    for (int k = 0; k < n; ++k) head.push_back(static_cast<unsigned char>(code_lengths[k]));
    for (int k = 0; k < n; ++k) put_int(head, static_cast<int>(codes[k]));
    int written_status = 0;
    std::int64_t written = 0;
    fio_filewritec(file_id, static_cast<std::int64_t>(head.size()), static_cast<std::int64_t>(head.size()), 0,
                   head.data(), written_status, written);

    packer_start(file_id);
    packer.failed = written_status != 0;
    residuals([&](int r) {
        const int k = symbol_of(r, min, max);
        io_code_value(codes[k], code_lengths[k]);
        if (k != 0) return;
        if (r >= -32767 && r <= 32767) {
            io_code_int2(r);
        } else {
            io_code_int2(0x8000);
            io_code_int4(r);
        }
    });
    packer_finish();
    retstat = packer.failed ? 9 : 0;
}

// --- Decoder ------------------------------------------------------------------------------------

void fio_in_2di2c(int file_id, int xmax, int ymax, int& nx, int& ny, std::uint16_t* image, int& retstat)
{
    if (xmax < 1 || ymax < 1) {
        retstat = 1;
        return;
    }
    BitReader in(file_id);
    std::int32_t head[6] = {};
    if (!in.bytes(head, static_cast<int>(sizeof head))) {
        retstat = 5;
        return;
    }
    nx = head[0];
    ny = head[1];
    const int predictor = head[3], min = head[4], max = head[5];
    io_say_stdout("Image size = " + std::to_string(nx) + " by " + std::to_string(ny) + " pixels");
    io_say_stdout("predictor, min_symbol, max_symbol = " + std::to_string(predictor) + " " + std::to_string(min) + " " +
            std::to_string(max));
    const std::int64_t range = static_cast<std::int64_t>(max) - min;
    if (range >= 2047) {
        retstat = 3;
        return;
    }
    if (nx < 1 || ny < 1 || predictor < 1 || predictor > 4 || range < 0) {
        retstat = 5;
        return;
    }
    const int n = static_cast<int>(range) + 2;
    std::vector<unsigned char> length_bytes(static_cast<std::size_t>(n));
    std::vector<std::uint32_t> codes(static_cast<std::size_t>(n));
    if (!in.bytes(length_bytes.data(), n) || !in.bytes(codes.data(), 4 * n)) {
        retstat = 5;
        return;
    }
    std::vector<int> lengths(length_bytes.begin(), length_bytes.end());
    if (!prefix_code(n, lengths.data(), codes.data()) ||
        std::all_of(lengths.begin(), lengths.end(), [](int l) { return l == 0; })) {
        retstat = 6;
        return;
    }
    // The codes of each length, in code order, with their symbol index.
    std::array<std::vector<std::pair<std::uint32_t, int>>, MOST_BITS + 1> by_length;
    int shortest = MOST_BITS, longest = 1;
    for (int k = 0; k < n; ++k) {
        const int l = lengths[static_cast<std::size_t>(k)];
        if (l == 0) continue;
        by_length[static_cast<std::size_t>(l)].emplace_back(codes[static_cast<std::size_t>(k)], k);
        shortest = std::min(shortest, l);
        longest = std::max(longest, l);
    }
    for (auto& list : by_length) std::sort(list.begin(), list.end());

    // Every pixel takes at least one bit: a stream too short for the image
    // is refused before anything is allocated for it.
    const std::int64_t remaining = in.remaining();
    if (remaining >= 0 && static_cast<std::int64_t>(nx) * ny > 8 * remaining) {
        retstat = 7;
        return;
    }
    std::vector<std::uint16_t> row, above;
    try {
        row.resize(static_cast<std::size_t>(nx));
        above.resize(static_cast<std::size_t>(nx));
    } catch (const std::bad_alloc&) {
        retstat = 4;
        return;
    }

    // The symbol index of the next code; -1 when the stream ends or holds
    // bits that begin no code.
    auto next_symbol = [&]() {
        std::uint32_t value = 0;
        if (!in.bits(shortest, value)) return -1;
        for (int l = shortest;; ++l) {
            const auto& list = by_length[static_cast<std::size_t>(l)];
            const auto at = std::lower_bound(list.begin(), list.end(), std::make_pair(value, -1));
            if (at != list.end() && at->first == value) return at->second;
            if (l == longest) return -1;
            unsigned b = 0;
            if (!in.bit(b)) return -1;
            value = (value << 1) | b;
        }
    };
    for (int y = 1; y <= ny; ++y) {
        std::swap(row, above);
        for (int x = 1; x <= nx; ++x) {
            const int k = next_symbol();
            if (k < 0) {
                retstat = 7;
                return;
            }
            std::int64_t r = static_cast<std::int64_t>(min) - 1 + k;
            if (k == 0) {
                std::uint32_t bits = 0;
                if (!in.bits(16, bits)) {
                    retstat = 7;
                    return;
                }
                r = static_cast<std::int16_t>(bits);
                if (r == -32768) {
                    if (!in.bits(32, bits)) {
                        retstat = 7;
                        return;
                    }
                    r = static_cast<std::int32_t>(bits);
                }
            }
            const std::int64_t p = fio_huffman_predict(predictor, x, y, nx, row.data(), y > 1 ? above.data() : nullptr);
            const auto v = static_cast<std::uint16_t>(((p + r) % 65536 + 65536) % 65536);
            row[static_cast<std::size_t>(x - 1)] = v;
            if (x <= xmax && y <= ymax) image[static_cast<std::ptrdiff_t>(y - 1) * xmax + (x - 1)] = v;
        }
    }
    // The stream ends with the byte of the last code.
    if (in.remaining() > 0) {
        retstat = 8;
        return;
    }
    retstat = 0;
}
