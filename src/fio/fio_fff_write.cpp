// The Flexible File Format writers: scalar items and the real, integer,
// flag and string arrays (the layout is in fio_fff.hpp). Keeps no state.
#include "fio/fio_fff.hpp"

#include "fio/fio_records.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Writes one record; a failure is remembered by the unit, which then does
// not keep the file.
void put_record(int unit, int record, const void* buffer)
{
    int retstat = 0;
    fio_record_write(unit, record, buffer, retstat);
}

// Fills data records byte by byte and writes each as it fills.
class RecordFiller {
public:
    // The filler keeps a reference to the caller's record counter. Each flush first increments it,
    // so data records start one past the header record. After finish the counter holds the last
    // data record written.
    RecordFiller(int unit, int& record) : unit_(unit), record_(record) {}
    void add(const void* bytes, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(bytes);
        while (n > 0) {
            // Copies only what fits in the space left, so one add may span several records. For
            // example, with 10 bytes free and 25 to add, 10 bytes complete the current record, it
            // is flushed, and the remaining 15 start the next one.
            const std::size_t take = std::min(n, buffer_.size() - used_);
            std::memcpy(buffer_.data() + used_, b, take);
            used_ += take;
            b += take;
            n -= take;
            // A record that the last add fills exactly is written here. Finish then finds nothing
            // pending and writes no extra record.
            if (used_ == buffer_.size()) flush();
        }
    }
    // Writes a partial last record padded with zero bytes.
    void finish()
    {
        if (used_ > 0) {
            // Flush does not clear the buffer, so bytes from an earlier record would otherwise
            // remain after USED_. This fill zeroes them so the padding is zeros.
            std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(used_), buffer_.end(), 0);
            flush();
        }
    }

private:
    void flush()
    {
        ++record_;
        put_record(unit_, record_, buffer_.data());
        used_ = 0;
    }
    int unit_;
    int& record_;
    std::array<unsigned char, FFF_RECORD_BYTES> buffer_{};
    std::size_t used_ = 0;
};

// Checks an array item's arguments; false (STATUS set) when one is bad.
bool array_arguments(std::string_view pos, std::string_view item_name, int xmaxdat, int ymaxdat, int xstrelm,
                     int ystrelm, int xendelm, int yendelm, std::int32_t& status)
{
    // The checks run in order, and the first one that fails sets STATUS. A region must lie inside
    // the declared array, with start at least 1 and end not before start. The item name must have
    // a used length of 1 to 467.
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos), false;
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos), false;
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_FIO + 5, pos), false;
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_FIO + 6, pos), false;
    const int l = slen(item_name);
    if (l < 1 || l > 467) return st_error(status, ST_FIO + 33, pos), false;
    return true;
}

// Writes the header record of an array item at RECORD; false (STATUS set)
// when its record count does not fit the number form.
bool array_header(std::string_view pos, int unit, std::string_view item_name, char element, int bits,
                  std::int64_t nx, std::int64_t ny, std::int64_t data_records, int record, std::int32_t& status)
{
    // The counts are computed in 64 bits by the callers but written as 32-bit hexadecimal fields.
    // Larger values are refused before anything is written.
    if (data_records > INT32_MAX || nx > INT32_MAX || ny > INT32_MAX)
        return st_error(status, ST_FIO + 9, pos), false;
    // The header record is blank-filled and ends in a line feed. The header text then overwrites
    // it from the first byte.
    std::string buffer(FFF_RECORD_BYTES, ' ');
    buffer.back() = '\n';
    // Field order: a backslash, the used name, a colon, the data record count, 'a', the element
    // letter, the bits per element, 2, then the x and y sizes.
    std::string head = "\\";
    head += io_used(item_name);
    head += ':';
    head += io_itohex(static_cast<std::int32_t>(data_records));
    head += 'a';
    head += element;
    head += io_itohex(bits);
    head += io_itohex(2);
    head += io_itohex(static_cast<std::int32_t>(nx));
    head += io_itohex(static_cast<std::int32_t>(ny));
    buffer.replace(0, head.size(), head);
    // The header takes RECORD itself. The data records follow from RECORD + 1 through the filler.
    put_record(unit, record, buffer.data());
    return true;
}

std::int64_t records_for(std::int64_t bytes)
{
    // Rounds up to whole records. With R bytes per record, R bytes need 1 record and R + 1 bytes
    // need 2.
    return (bytes + FFF_RECORD_BYTES - 1) / FFF_RECORD_BYTES;
}

template <class T>
void write_values(std::string_view pos, char element, int unit, std::string_view item_name, int xmaxdat,
                  int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const T* array, int& record,
                  std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    if (!array_arguments(pos, item_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status)) return;
    // The extents are kept in 64 bits so that nx * ny * 4 cannot overflow int.
    const std::int64_t nx = xendelm - xstrelm + 1;
    const std::int64_t ny = yendelm - ystrelm + 1;
    // Each value is counted as 4 bytes of 32 bits, which matches float and std::int32_t.
    if (!array_header(pos, unit, item_name, element, 32, nx, ny, records_for(nx * ny * 4), record, status))
        return;
    Array2<const T> a(array, xmaxdat, ymaxdat);
    RecordFiller filler(unit, record);
    for (int y = ystrelm; y <= yendelm; ++y)
        filler.add(&a(xstrelm, y), static_cast<std::size_t>(nx) * sizeof(T));
    filler.finish();
    // The counter now points to the next free record. For example, a header at 5 with 3 data
    // records writes 6, 7 and 8, and leaves RECORD at 9.
    ++record;
}

void write_scalar(int unit, const std::string& buffer, int& record)
{
    // A scalar item is one encoded record at RECORD. On an encoding error the callers return
    // before this, so RECORD is unchanged.
    put_record(unit, record, buffer.data());
    ++record;
}

} // namespace

void io_fwrite_integer(int unit, std::string_view item_name, std::int32_t value, int& record,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FWRITE_INTEGER V0.2 ";
    if (st_bad(status, pos)) return;
    std::string buffer;
    io_encode_integer(item_name, value, FFF_RECORD_BYTES, buffer, status);
    // An encoding failure leaves the encoder's STATUS in place and adds this routine's position.
    // Nothing is written.
    if (status != STATUS_GOOD) return st_save(pos);
    write_scalar(unit, buffer, record);
}

void io_fwrite_real(int unit, std::string_view item_name, float value, int& record, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FWRITE_REAL V0.2 ";
    if (st_bad(status, pos)) return;
    std::string buffer;
    io_encode_real(item_name, value, FFF_RECORD_BYTES, buffer, status);
    if (status != STATUS_GOOD) return st_save(pos);
    write_scalar(unit, buffer, record);
}

void io_fwrite_string(int unit, std::string_view item_name, std::string_view string, int& record,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FWRITE_STRING V0.2 ";
    if (st_bad(status, pos)) return;
    std::string buffer;
    io_encode_string(item_name, string, FFF_RECORD_BYTES, buffer, status);
    if (status != STATUS_GOOD) return st_save(pos);
    write_scalar(unit, buffer, record);
}

void io_fwrite_rarray(int unit, std::string_view item_name, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, const float* array, int& record, std::int32_t& status)
{
    write_values("Subroutine IO_FWRITE_RARRAY V0.2 ", 'r', unit, item_name, xmaxdat, ymaxdat, xstrelm, ystrelm,
                 xendelm, yendelm, array, record, status);
}

void io_fwrite_iarray(int unit, std::string_view item_name, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, const std::int32_t* array, int& record, std::int32_t& status)
{
    write_values("Subroutine IO_FWRITE_IARRAY V0.2 ", 'i', unit, item_name, xmaxdat, ymaxdat, xstrelm, ystrelm,
                 xendelm, yendelm, array, record, status);
}

void io_fwrite_l1array(int unit, std::string_view item_name, int xmaxdat, int ymaxdat, int xstrelm,
                       int ystrelm, int xendelm, int yendelm, const MaskByte* flags, int& record,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FWRITE_L1ARRAY V0.2 ";
    if (st_bad(status, pos)) return;
    if (!array_arguments(pos, item_name, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status)) return;
    const std::int64_t nx = xendelm - xstrelm + 1;
    const std::int64_t ny = yendelm - ystrelm + 1;
    // Flags are packed 31 to a 32-bit word, rounded up. For example, 100 flags need (100 + 30) /
    // 31 = 4 words, which is 16 bytes.
    const std::int64_t words = (nx * ny + 30) / 31;
    if (!array_header(pos, unit, item_name, 'l', 1, nx, ny, records_for(words * 4), record, status)) return;
    Array2<const MaskByte> a(flags, xmaxdat, ymaxdat);
    RecordFiller filler(unit, record);
    bool word_flags[31] = {};
    int k = 0;
    for (int y = ystrelm; y <= yendelm; ++y)
        for (int x = xstrelm; x <= xendelm; ++x) {
            // Flags are taken row by row with x running fastest. Any nonzero byte counts as set.
            word_flags[k++] = a(x, y) != 0;
            if (k == 31) {
                const std::int32_t word = io_pack_integer(word_flags);
                filler.add(&word, 4);
                k = 0;
            }
        }
    // Leftover flags fill a last partial word, with the unused places set false. For 100 flags, 93
    // go into three full words and 7 remain, so 24 places are cleared.
    if (k > 0) {
        std::fill(word_flags + k, word_flags + 31, false);
        const std::int32_t word = io_pack_integer(word_flags);
        filler.add(&word, 4);
    }
    filler.finish();
    ++record;
}

void io_fwrite_carray(int unit, std::string_view item_name, int max_strings, int first, int last,
                      const std::string strings[], int& record, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FWRITE_CARRAY V0.2 ";
    if (st_bad(status, pos)) return;
    // These are the same checks as for the arrays, applied to a single range of strings. FIRST and
    // LAST are 1-based.
    if (max_strings < 1) return st_error(status, ST_FIO + 1, pos);
    if (first < 1 || last < first || last > max_strings) return st_error(status, ST_FIO + 5, pos);
    const int l = slen(item_name);
    if (l < 1 || l > 467) return st_error(status, ST_FIO + 33, pos);
    std::int64_t width = 0;
    // Every string is written at the longest used length among FIRST..LAST. If all are empty the
    // width is 0, the header gives 0 data records, and finish writes nothing.
    for (int i = first; i <= last; ++i) width = std::max<std::int64_t>(width, slen(strings[i - 1]));
    const std::int64_t n = last - first + 1;
    // The header records the width as the x size and the string count as the y size, with 8-bit
    // elements.
    if (!array_header(pos, unit, item_name, 's', 8, width, n, records_for(width * n), record, status)) return;
    RecordFiller filler(unit, record);
    std::string padded;
    for (int i = first; i <= last; ++i) {
        // Each string is cut or blank-padded to exactly WIDTH characters. With width 5, "ab" is
        // written as "ab" followed by three blanks.
        padded = strings[i - 1].substr(0, static_cast<std::size_t>(width));
        padded.resize(static_cast<std::size_t>(width), ' ');
        filler.add(padded.data(), padded.size());
    }
    filler.finish();
    ++record;
}
