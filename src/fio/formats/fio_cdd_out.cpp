// The compressed diffraction data writer: fio_out_cdd, the nibble code of a
// difference, and the adapter of the output front end. Owns the kept output
// file name (initially "qalto.cdd"). The layout is described in fio_cdd.hpp.
#include "fio/formats/fio_cdd.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_records.hpp"
#include "io/io.hpp"

#include <array>
#include <cmath>
#include <cstring>

void fio_cdd_in_reset_for_tests();

namespace {

struct CddOutBlock {
    std::string file_name = "qalto.cdd";
};
CddOutBlock cdd_out;

constexpr int UNIT = 9;
constexpr int RECORD_BYTES = 512;

// The nibbles of the code of D (|D| at most FIO_CDD_LARGEST) in stream
// order; the count is returned.
int code_nibbles(int d, std::array<int, 9>& n)
{
    const int a = d < 0 ? -d : d;
    const int s = d < 0 ? 8 : 0;
    if (a <= 7) {
        n[0] = a + s;
        return 1;
    }
    if (a <= 14) {
        n[0] = 8;
        n[1] = a - 7 + s;
        return 2;
    }
    if (a <= 21) {
        n[0] = n[1] = 8;
        n[2] = a - 14 + s;
        return 3;
    }
    if (a <= 148) {
        const int b = a - 21;
        n[0] = n[1] = n[2] = 8;
        n[3] = b % 16;
        n[4] = b / 16 + s;
        return 5;
    }
    const int b = a - 148;
    n[0] = n[1] = n[2] = 8;
    n[3] = 0;
    n[4] = 8;
    n[5] = b % 16;
    n[6] = (b / 16) % 16;
    n[7] = (b / 256) % 16;
    n[8] = b / 4096 + s;
    return 9;
}

// The nibble stream in 512-byte records written to UNIT as they fill.
class RecordWriter {
public:
    // Places the header bytes at the start of the first record.
    void header(const std::string& text, std::int32_t v0)
    {
        std::memcpy(buffer_.data(), text.data(), text.size());
        const auto u = static_cast<std::uint32_t>(v0);
        for (int i = 0; i < 4; ++i)
            buffer_[text.size() + static_cast<std::size_t>(i)] = static_cast<unsigned char>(u >> (8 * i));
        position_ = text.size() + 4;
    }
    bool put(int nibble)
    {
        if (low_) {
            buffer_[position_] = static_cast<unsigned char>(nibble);
            low_ = false;
            return true;
        }
        buffer_[position_] = static_cast<unsigned char>(buffer_[position_] | (nibble << 4));
        low_ = true;
        return ++position_ < buffer_.size() || flush();
    }
    // Completes a half-filled byte and writes the last record when it holds
    // any byte.
    bool finish()
    {
        if (!low_) {
            low_ = true;
            ++position_;
        }
        return position_ == 0 || flush();
    }

private:
    bool flush()
    {
        std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(position_), buffer_.end(), 0);
        int retstat = 0;
        fio_record_write(UNIT, record_++, buffer_.data(), retstat);
        position_ = 0;
        return retstat == 0;
    }
    std::array<unsigned char, RECORD_BYTES> buffer_{};
    std::size_t position_ = 0;
    bool low_ = true;
    std::int64_t record_ = 1;
};

// A difference beyond the codes: the messages of its size.
void too_large(double magnitude, std::int32_t& status)
{
    if (magnitude <= 65685.0) io_write("ERROR: NOT IMPLEMENTED", status);
    else io_write("ERROR: This value is too large to be stored", status);
}

} // namespace

void fio_cdd_reset_for_tests()
{
    cdd_out = CddOutBlock{};
    fio_cdd_in_reset_for_tests();
}

void fio_out_cdd(int xmaxdat, int ymaxdat, int xstart, int ystart, int xend, int yend, const float* data,
                 std::string_view /*title*/, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_OUT_CDD V0.3 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    if (xstart < 1 || xend < xstart || xend > xmaxdat) return st_error(status, ST_FIO + 5, pos);
    if (ystart < 1 || yend < ystart || yend > ymaxdat) return st_error(status, ST_FIO + 6, pos);

    static const std::string help[] = {"Name of file to contain output data"};
    static const std::string error[] = {"Unacceptable input"};
    io_inpc(true, "OUTPUT FILE NAME", 1, help, 1, error, 1, cdd_out.file_name, status);
    if (status != STATUS_GOOD) return;
    cdd_out.file_name = std::string(io_used(cdd_out.file_name));

    std::string path;
    int retstat = 0;
    io_trans_path(cdd_out.file_name, retstat, path, status);
    if (status != STATUS_GOOD) return;
    // A file not written fails the command: 181000 not opened, 181010 not
    // written whole.
    if (retstat != 0) {
        io_write("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
        return st_error(status, ST_FIO + 1000, pos);
    }
    fio_record_open(UNIT, path, "WRITE", RECORD_BYTES, retstat, status);
    if (status != STATUS_GOOD) return;
    if (retstat != 0) {
        io_write("WARNING: Error in opening file", status);
        return st_error(status, ST_FIO + 1000, pos);
    }

    const Array2<const float> d(data, xmaxdat, ymaxdat);
    const int nx = xend - xstart + 1;
    const int ny = yend - ystart + 1;
    // Nothing of an image that cannot be stored whole is kept: the old file
    // of the name stays.
    auto abandon = [&] {
        fio_record_discard(UNIT);
        io_write("WARNING: The image has not been output", status);
        st_error(status, ST_FIO + 1010, pos);
    };
    const double first = std::round(static_cast<double>(d(xstart, ystart)));
    if (!(std::fabs(first) < 2147483648.0)) {
        too_large(std::fabs(first), status);
        return abandon();
    }
    RecordWriter out;
    out.header("CDD V01.00A X NUMBER =" + io_fmt_i(nx, 8) + "; Y NUMBER =" + io_fmt_i(ny, 8) + "; DATA (C1) =",
               static_cast<std::int32_t>(first));

    std::array<int, 9> nibbles{};
    for (int y = ystart; y <= yend; ++y) {
        for (int x = xstart; x <= xend; ++x) {
            const float previous = x > xstart ? d(x - 1, y) : y > ystart ? d(xstart, y - 1) : d(x, y);
            // Rounded half away from zero.
            const double diff = std::round(static_cast<double>(d(x, y)) - static_cast<double>(previous));
            if (!(std::fabs(diff) <= FIO_CDD_LARGEST)) {
                too_large(std::fabs(diff), status);
                return abandon();
            }
            const int count = code_nibbles(static_cast<int>(diff), nibbles);
            for (int k = 0; k < count; ++k) {
                if (!out.put(nibbles[static_cast<std::size_t>(k)])) {
                    io_write("WARNING: Error in writing file", status);
                    return abandon();
                }
            }
        }
    }
    if (!out.finish()) {
        io_write("WARNING: Error in writing file", status);
        return abandon();
    }
    fio_record_close(UNIT, retstat);
    if (retstat != 0) {
        io_write("WARNING: Error in writing file", status);
        st_error(status, ST_FIO + 1010, pos);
    }
}

void fio_write_cdd(FioOutCall& c)
{
    fio_out_cdd(c.xmaxdat, c.ymaxdat, c.xstrelm, c.ystrelm, c.xendelm, c.yendelm, c.data, c.title, c.status);
}
