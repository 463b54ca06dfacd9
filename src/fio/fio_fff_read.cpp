// The Flexible File Format readers: scalar items and the real, integer,
// flag and string arrays (the layout is in fio_fff.hpp). Every size a file
// states is checked against the file's records and the caller's space
// before anything is stored. Keeps no state.
#include "fio/fio_fff.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_records.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A found item: its first record read, the used name length L.
struct Item {
    int retstat = 1;
    int record = 0;
    std::int64_t l = 0;
    std::array<char, FFF_RECORD_BYTES> head{};

    // The 8-digit number at 1-based POSITION of the first record.
    std::int32_t number(std::int64_t position) const
    {
        return io_hextoi(std::string_view(head.data() + position - 1, 8));
    }
};

// Searches NAME and reads its first record; RETSTAT 0 when the item is
// there and of type WANTED, 1 absent, 2 other type.
Item find_item(int unit, std::string_view item_name, char wanted, std::int32_t& status)
{
    Item item;
    bool found = false;
    char type = '!';
    int data_position = 0;
    fio_fread_searchitem(unit, item_name, 1, found, type, item.record, data_position, status);
    if (status != STATUS_GOOD || !found) return item;
    if (type != wanted) {
        item.retstat = 2;
        return item;
    }
    int retstat = 0;
    fio_record_read(unit, item.record, item.head.data(), retstat);
    if (retstat != 0) return item;
    item.l = slen(item_name);
    item.retstat = 0;
    return item;
}

// Reads the data records of an item one after another.
class RecordStream {
public:
    RecordStream(int unit, int first_record, int swap) : unit_(unit), next_(first_record), swap_(swap) {}
    // Copies N bytes to OUT (null: skips them); false when a record cannot
    // be read (the file has become shorter since it was opened).
    bool take(void* out, std::size_t n)
    {
        auto* o = static_cast<unsigned char*>(out);
        while (n > 0) {
            // Whole records the caller takes go straight to OUT.
            const std::size_t whole = used_ == buffer_.size() && o != nullptr ? n / FFF_RECORD_BYTES : 0;
            if (whole > 0) {
                const std::size_t k = whole * FFF_RECORD_BYTES;
                int retstat = 0;
                fio_record_read_many(unit_, next_, static_cast<std::int64_t>(whole), o, retstat);
                if (retstat != 0) return false;
                fio_swap_bytes(o, static_cast<std::int64_t>(k), swap_);
                next_ += static_cast<std::int64_t>(whole);
                o += k;
                n -= k;
                continue;
            }
            if (used_ == buffer_.size()) {
                int retstat = 0;
                fio_record_read(unit_, next_++, buffer_.data(), retstat);
                if (retstat != 0) return false;
                fio_swap_bytes(buffer_.data(), FFF_RECORD_BYTES, swap_);
                used_ = 0;
            }
            const std::size_t k = std::min(n, buffer_.size() - used_);
            if (o != nullptr) {
                std::memcpy(o, buffer_.data() + used_, k);
                o += k;
            }
            used_ += k;
            n -= k;
        }
        return true;
    }

private:
    int unit_;
    std::int64_t next_;
    int swap_;
    std::array<unsigned char, FFF_RECORD_BYTES> buffer_{};
    std::size_t used_ = FFF_RECORD_BYTES;
};

// The sizes of an array item, checked before anything is stored: RETSTAT 3
// (with a warning naming what is wrong) when its number of dimensions is
// not 1 or 2, a size is negative, its record count is not the one its
// sizes need (its rows would be read out of step), or the file does not
// hold its records; -1 when the item is larger than the space, else 0.
struct ArrayPlan {
    int retstat = 3;
    std::int64_t nx = 0, ny = 0;
    int xnum = 0, ynum = 0;
};

// A * B, or INT64_MAX when the product does not fit (no file holds that).
std::int64_t product(std::int64_t a, std::int64_t b)
{
    std::int64_t r = 0;
    return __builtin_mul_overflow(a, b, &r) ? INT64_MAX : r;
}

std::string array_name(std::string_view item_name)
{
    return "array item \"" + std::string(io_used(item_name)) + "\"";
}

// A data record of the item could not be read although the file held it
// when it was opened (it has become shorter since): RETSTAT 3, as for a
// file that ends inside the item. What was stored is the caller's to drop.
void ended_inside(std::string_view item_name, int& retstat, std::int32_t& status)
{
    io_write("WARNING: The file ends inside the " + array_name(item_name), status);
    retstat = 3;
}

template <class BytesNeeded>
ArrayPlan plan_array(int unit, std::string_view item_name, const Item& item, int xmax, int ymax,
                     BytesNeeded bytes_needed, std::int32_t& status)
{
    ArrayPlan plan;
    const std::string name = array_name(item_name);
    const std::int64_t dimensions = item.number(item.l + 21);
    plan.nx = item.number(item.l + 29);
    plan.ny = item.number(item.l + 37);
    if (dimensions < 1 || dimensions > 2 || plan.nx < 0 || plan.ny < 0) {
        io_write("WARNING: The sizes of " + name + " are not valid: " + io_fmt_i(dimensions, 0) + " dimensions of " +
                     io_fmt_i(plan.nx, 0) + " by " + io_fmt_i(plan.ny, 0),
                 status);
        return plan;
    }
    const std::int64_t bytes = bytes_needed(plan.nx, plan.ny);
    const std::int64_t records = bytes / FFF_RECORD_BYTES + (bytes % FFF_RECORD_BYTES != 0 ? 1 : 0);
    const std::int64_t stated = item.number(item.l + 3);
    if (stated != records) {
        io_write("WARNING: The " + name + " holds " + io_fmt_i(stated, 0) + " records; its sizes " +
                     io_fmt_i(plan.nx, 0) + " by " + io_fmt_i(plan.ny, 0) + " need " + io_fmt_i(records, 0),
                 status);
        return plan;
    }
    if (records > fio_record_count(unit) - item.record) {
        io_write("WARNING: The file ends inside the " + name, status);
        return plan;
    }
    plan.xnum = static_cast<int>(std::min<std::int64_t>(plan.nx, xmax));
    plan.ynum = static_cast<int>(std::min<std::int64_t>(plan.ny, ymax));
    plan.retstat = plan.nx > xmax || plan.ny > ymax ? -1 : 0;
    return plan;
}

void report_size(const ArrayPlan& plan, std::int32_t& status)
{
    if (plan.retstat == -1)
        io_write("File array size = " + io_fmt_i(plan.nx, 10) + io_fmt_i(plan.ny, 10), status);
}

template <class T>
void read_values(std::string_view pos, int unit, bool swap, std::string_view item_name, int xmaxdat, int ymaxdat,
                 int& retstat, int& xnumdat, int& ynumdat, T* array, std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    const Item item = find_item(unit, item_name, 'a', status);
    retstat = item.retstat;
    if (status != STATUS_GOOD || retstat != 0) return;
    const ArrayPlan plan = plan_array(
        unit, item_name, item, xmaxdat, ymaxdat,
        [](std::int64_t nx, std::int64_t ny) { return product(product(nx, ny), 4); }, status);
    retstat = plan.retstat;
    if (retstat == 3) return;
    report_size(plan, status);
    Array2<T> a(array, xmaxdat, ymaxdat);
    RecordStream in(unit, item.record + 1, swap ? 2 : 0);
    for (int y = 1; y <= plan.ynum; ++y) {
        if (!in.take(a.row(y), static_cast<std::size_t>(plan.xnum) * sizeof(T)) ||
            !in.take(nullptr, static_cast<std::size_t>(plan.nx - plan.xnum) * sizeof(T)))
            return ended_inside(item_name, retstat, status);
    }
    xnumdat = plan.xnum;
    ynumdat = plan.ynum;
}

} // namespace

void fio_fread_integer(int unit, std::string_view item_name, int& retstat, std::int32_t& value,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_FREAD_INTEGER V0.2 ";
    if (st_bad(status, pos)) return;
    const Item item = find_item(unit, item_name, 'i', status);
    retstat = item.retstat;
    if (retstat == 0) value = item.number(item.l + 12);
}

void fio_fread_real(int unit, std::string_view item_name, int& retstat, float& value, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_FREAD_REAL V0.2 ";
    if (st_bad(status, pos)) return;
    const Item item = find_item(unit, item_name, 'r', status);
    retstat = item.retstat;
    if (retstat == 0) value = io_hextor(std::string_view(item.head.data() + item.l + 11, 8));
}

void fio_fread_string(int unit, std::string_view item_name, int& retstat, int length, std::string& string,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_FREAD_STRING V0.2 ";
    if (st_bad(status, pos)) return;
    if (length < 0) return st_error(status, ST_FIO + 17, pos);
    const Item item = find_item(unit, item_name, 's', status);
    retstat = item.retstat;
    if (retstat != 0) return;
    const std::int64_t stored = item.number(item.l + 12);
    // The text must lie within its record, before the closing line feed.
    if (stored < 0 || item.l + 19 + stored > FFF_RECORD_BYTES - 1) {
        retstat = 3;
        return;
    }
    const std::int64_t n = std::min<std::int64_t>(stored, length);
    string.assign(item.head.data() + item.l + 19, static_cast<std::size_t>(n));
    retstat = stored > length ? -1 : 0;
}

void fio_fread_rarray(int unit, bool swap, std::string_view item_name, int xmaxdat, int ymaxdat, int& retstat,
                      int& xnumdat, int& ynumdat, float* array, std::int32_t& status)
{
    read_values("Subroutine FIO_FREAD_RARRAY V0.2 ", unit, swap, item_name, xmaxdat, ymaxdat, retstat, xnumdat,
                ynumdat, array, status);
}

void fio_fread_iarray(int unit, bool swap, std::string_view item_name, int xmaxdat, int ymaxdat, int& retstat,
                      int& xnumdat, int& ynumdat, std::int32_t* array, std::int32_t& status)
{
    read_values("Subroutine FIO_FREAD_IARRAY V0.2 ", unit, swap, item_name, xmaxdat, ymaxdat, retstat, xnumdat,
                ynumdat, array, status);
}

void fio_fread_l1array(int unit, std::string_view item_name, int xmaxdat, int ymaxdat, int& retstat,
                       int& xnumdat, int& ynumdat, MaskByte* flags, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_FREAD_L1ARRAY V0.2 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_FIO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_FIO + 2, pos);
    const Item item = find_item(unit, item_name, 'a', status);
    retstat = item.retstat;
    if (status != STATUS_GOOD || retstat != 0) return;
    const ArrayPlan plan = plan_array(
        unit, item_name, item, xmaxdat, ymaxdat,
        [](std::int64_t nx, std::int64_t ny) {
            const std::int64_t flags = product(nx, ny);
            return product(flags / 31 + (flags % 31 != 0 ? 1 : 0), 4);
        },
        status);
    retstat = plan.retstat;
    if (retstat == 3) return;
    report_size(plan, status);
    Array2<MaskByte> a(flags, xmaxdat, ymaxdat);
    RecordStream in(unit, item.record + 1, 0);
    bool word_flags[31] = {};
    int k = 31;
    for (int y = 1; y <= plan.ynum; ++y)
        for (std::int64_t x = 1; x <= plan.nx; ++x) {
            if (k == 31) {
                std::int32_t word = 0;
                if (!in.take(&word, 4)) return ended_inside(item_name, retstat, status);
                io_unpack_integer(word, word_flags);
                k = 0;
            }
            const bool flag = word_flags[k++];
            if (x <= plan.xnum) a(static_cast<int>(x), y) = flag ? 1 : 0;
        }
    xnumdat = plan.xnum;
    ynumdat = plan.ynum;
}

void fio_fread_carray(int unit, std::string_view item_name, int max_strings, int& retstat, int& num_strings,
                      int length, std::string strings[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_FREAD_CARRAY V0.2 ";
    if (st_bad(status, pos)) return;
    if (max_strings < 1) return st_error(status, ST_FIO + 1, pos);
    if (length < 1) return st_error(status, ST_FIO + 17, pos);
    const Item item = find_item(unit, item_name, 'a', status);
    retstat = item.retstat;
    if (status != STATUS_GOOD || retstat != 0) return;
    const ArrayPlan plan = plan_array(
        unit, item_name, item, length, max_strings, [](std::int64_t nx, std::int64_t ny) { return product(nx, ny); },
        status);
    retstat = plan.retstat;
    if (retstat == 3) return;
    report_size(plan, status);
    RecordStream in(unit, item.record + 1, 0);
    std::string text(static_cast<std::size_t>(plan.xnum), ' ');
    for (int i = 1; i <= plan.ynum; ++i) {
        if (!in.take(text.data(), text.size()) || !in.take(nullptr, static_cast<std::size_t>(plan.nx - plan.xnum)))
            return ended_inside(item_name, retstat, status);
        std::string& s = strings[i - 1];
        if (s.size() < text.size()) s.resize(text.size(), ' ');
        s.replace(0, text.size(), text);
    }
    num_strings = plan.ynum;
}
