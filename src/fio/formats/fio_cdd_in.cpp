// The compressed diffraction data reader: fio_in_cdd, the search of the
// header fields, the nibble decoder, and the adapter of the input front
// end. Owns the kept input file name (initially "qalto.cdd"). The layout is
// described in fio_cdd.hpp.
#include "fio/formats/fio_cdd.hpp"

#include "fio/fio_records.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct CddInBlock {
    std::string file_name = "qalto.cdd";
};
CddInBlock cdd_in;

constexpr int UNIT = 8;
constexpr int RECORD_BYTES = 512;

// The file's bytes and nibbles in order, record after record; false at the
// end of the whole records of the file.
class RecordReader {
public:
    explicit RecordReader(std::int64_t records) : records_(records) {}
    // Reads record 1; false when it is not in the file.
    bool start() { return load(); }
    const unsigned char* first_record() const { return buffer_.data(); }
    // The record the last byte taken came from.
    std::int64_t record() const { return next_ - 1; }
    void seek(std::size_t position) { position_ = position; }
    bool byte(unsigned char& b)
    {
        if (position_ == buffer_.size() && !load()) return false;
        b = buffer_[position_++];
        return true;
    }
    bool nibble(int& n)
    {
        if (have_high_) {
            have_high_ = false;
            n = high_;
            return true;
        }
        unsigned char b = 0;
        if (!byte(b)) return false;
        n = b & 15;
        high_ = b >> 4;
        have_high_ = true;
        return true;
    }

private:
    bool load()
    {
        if (next_ > records_) return false;
        int retstat = 0;
        fio_record_read(UNIT, next_++, buffer_.data(), retstat);
        position_ = 0;
        return retstat == 0;
    }
    std::array<unsigned char, RECORD_BYTES> buffer_{};
    std::size_t position_ = RECORD_BYTES;
    std::int64_t records_;
    std::int64_t next_ = 1;
    int high_ = 0;
    bool have_high_ = false;
};

enum class Code { value, reserved, ended };

// Decodes the next difference into D.
Code next_difference(RecordReader& in, int& d)
{
    int offset = 0;
    int n = 0;
    for (int escapes = 0; escapes < 3; ++escapes) {
        if (!in.nibble(n)) return Code::ended;
        if (n != 8) {
            d = n < 8 ? n + offset : -((n - 8) + offset);
            return Code::value;
        }
        offset += 7;
    }
    int low = 0, high = 0;
    if (!in.nibble(low) || !in.nibble(high)) return Code::ended;
    if (low != 0 || high != 8) {
        const int b = low + 16 * (high % 8);
        d = high >= 8 ? -(21 + b) : 21 + b;
        return Code::value;
    }
    std::array<int, 4> m{};
    for (int& v : m)
        if (!in.nibble(v)) return Code::ended;
    const int b = m[0] + 16 * m[1] + 256 * m[2] + 4096 * (m[3] % 8);
    if (b == 0 && m[3] == 8) return Code::reserved;
    d = m[3] >= 8 ? -(148 + b) : 148 + b;
    return Code::value;
}

// The integer of an 8-character field: optional blanks, an optional sign,
// digits, optional blanks.
bool field_integer(const unsigned char* p, int& value)
{
    std::string_view t(reinterpret_cast<const char*>(p), 8);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return false;
    int v = 0; // at most 8 digits
    for (const char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

// The 0-based position just after KEY in the first record, or npos.
std::size_t after(const unsigned char* record, std::string_view key)
{
    const std::string_view text(reinterpret_cast<const char*>(record), RECORD_BYTES);
    const std::size_t at = text.find(key);
    return at == std::string_view::npos ? at : at + key.size();
}

const char* const NOT_CDD = "WARNING: The file is not a \"Compressed Diffraction Data\" file";

// Decodes the image of the open unit and, when the whole of it that fits
// the arrays was decoded, copies it into DATA (XNUM by YNUM); false, with a
// warning and DATA unchanged, for a file that is refused or damaged.
bool decode(std::int64_t records, int xmaxdat, int ymaxdat, int& xnum, int& ynum, float* data,
            std::int32_t& status)
{
    RecordReader in(records);
    if (!in.start()) {
        io_write(NOT_CDD, status);
        return false;
    }
    const unsigned char* first = in.first_record();
    if (std::memcmp(first, "CDD V", 5) != 0) {
        io_write(NOT_CDD, status);
        return false;
    }
    const std::size_t x_at = after(first, "X NUMBER =");
    const std::size_t y_at = after(first, "Y NUMBER =");
    const std::size_t data_at = after(first, "DATA (C1) =");
    int nx = 0, ny = 0;
    if (x_at == std::string_view::npos || y_at == std::string_view::npos || data_at == std::string_view::npos ||
        x_at + 8 > RECORD_BYTES || y_at + 8 > RECORD_BYTES || !field_integer(first + x_at, nx) ||
        !field_integer(first + y_at, ny) || nx < 1 || ny < 1) {
        io_write("WARNING: The image sizes of the file cannot be read", status);
        return false;
    }
    io_write("INFO: Size of image = " + io_fmt_i(nx, 8) + " times " + io_fmt_i(ny, 8) + " pixels", status);

    xnum = std::min(nx, xmaxdat);
    ynum = std::min(ny, ymaxdat);
    // Every pixel takes at least one nibble: a file too short for the image
    // its header states is refused before anything is decoded. All rows
    // are decoded, also those beyond the arrays, so that a file cut short
    // is found whatever the arrays' size.
    const std::int64_t nibbles = 2 * (records * RECORD_BYTES - static_cast<std::int64_t>(data_at) - 4);
    const char* const ENDED = "WARNING: The file ends before the end of the image data";
    if (static_cast<std::int64_t>(nx) * ny > nibbles) {
        io_write(ENDED, status);
        return false;
    }
    in.seek(data_at);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char b = 0;
        if (!in.byte(b)) {
            io_write(ENDED, status);
            return false;
        }
        u |= static_cast<std::uint32_t>(b) << (8 * i);
    }
    IoBlock<float> work(static_cast<std::int64_t>(xnum) * ynum, status);
    if (status != STATUS_GOOD) return false;
    Array2<float> w(work.data(), xnum, ynum);

    // The running value in 64 bits: the sum of many large differences stays
    // exact.
    std::int64_t row_start = static_cast<std::int32_t>(u);
    for (int y = 1; y <= ny; ++y) {
        std::int64_t value = row_start;
        for (int x = 1; x <= nx; ++x) {
            int d = 0;
            const Code c = next_difference(in, d);
            if (c == Code::ended) {
                io_write(ENDED, status);
                return false;
            }
            if (c == Code::reserved) io_write("ERROR: NOT IMPLEMENTED", status);
            else value += d;
            if (x == 1) row_start = value;
            if (x <= xnum && y <= ynum) w(x, y) = static_cast<float>(value);
        }
    }
    // The codes end in the last record: whole records after it mean that
    // the header's sizes are not those the data were coded with.
    if (in.record() < records) {
        io_write("WARNING: The file holds more coded data than the image sizes of its header", status);
        io_write("         (" + io_fmt_i(nx, 0) + " by " + io_fmt_i(ny, 0) + " pixels) take: image not input", status);
        return false;
    }
    ma_rcopy(xnum, ynum, work.data(), 1, 1, xnum, ynum, xmaxdat, ymaxdat, data, status);
    return status == STATUS_GOOD;
}

} // namespace

void fio_cdd_in_reset_for_tests()
{
    cdd_in = CddInBlock{};
}

void fio_in_cdd(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                std::string& ylabel, std::string& zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_IN_CDD V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);

    static const std::string help[] = {"Name of file containing compressed diffraction data"};
    static const std::string error[] = {"Unacceptable input"};
    for (;;) {
        io_inpc(true, "DATA FILE NAME", 1, help, 1, error, 1, cdd_in.file_name, status);
        if (status != STATUS_GOOD) return;
        cdd_in.file_name = std::string(io_used(cdd_in.file_name));
        std::string path;
        int retstat = 0;
        io_trans_path(cdd_in.file_name, retstat, path, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) fio_record_open(UNIT, path, "READ", RECORD_BYTES, retstat, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) break;
        if (!io_ask_name_again("Error in opening file, Please retype name", "", cdd_in.file_name, status)) return;
    }

    int xnum = 0, ynum = 0;
    const bool good = decode(fio_record_count(UNIT), xmaxdat, ymaxdat, xnum, ynum, data, status);
    int close = 0;
    fio_record_close(UNIT, close);
    if (!good || status != STATUS_GOOD) return;
    xnumdat = xnum;
    ynumdat = ynum;
    for (int x = 1; x <= xnum; ++x) x_axis[x - 1] = static_cast<float>(x) - 0.5f;
    for (int y = 1; y <= ynum; ++y) y_axis[y - 1] = static_cast<float>(y) - 0.5f;
    title = cdd_in.file_name.substr(0, 80);
    xlabel = "Columns";
    ylabel = "Rows";
    zlabel = "Intensity";
    if (variances_exist) ma_rcopy(xmaxdat, ymaxdat, data, 1, 1, xnum, ynum, xmaxdat, ymaxdat, variances, status);
}

// The reader answers no RETSTAT: a read that gave no extent failed, and
// changed nothing.
void fio_read_cdd(FioInCall& c)
{
    int xnum = 0, ynum = 0;
    fio_in_cdd(c.xmaxdat, c.ymaxdat, c.variances_exist, xnum, ynum, c.x_axis, c.y_axis, c.data, c.variances, c.title,
               c.xlabel, c.ylabel, c.zlabel, c.status);
    c.retstat = xnum >= 1 && ynum >= 1 ? 0 : 1;
    if (c.retstat != 0) return;
    c.xnumdat = xnum;
    c.ynumdat = ynum;
}
