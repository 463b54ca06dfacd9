// The Flexible File Format's number forms, flag words, scalar records and
// item search (the layout is in fio_fff.hpp). Keeps no state.
#include "fio/fio_fff.hpp"

#include "fio/fio_records.hpp"
#include "io/io.hpp"

#include <bit>
#include <cstring>

namespace {

// Indexed by a value from 0 to 15. io_itohex also indexes it with its first digit plus 8, which
// stays in range because that digit is at most 7 for any magnitude below 2^31.
constexpr char hex_digits[] = "0123456789abcdef";

// Accepts either case. Any other character, a blank included, counts as 0 rather than failing.
int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The used length of NAME, or -1 when it is blank or longer than MOST.
int name_length(std::string_view item_name, int most)
{
    // Encoders pass 492 as MOST: a string's text starts at 0-based L+19, and the record's last
    // byte, 511, must stay free for the line feed.
    const int l = slen(item_name);
    return l < 1 || l > most ? -1 : l;
}

// The start of a scalar record: "\", name, ":", "00000000", TYPE.
void scalar_head(std::string_view name, char type, int record_length, std::string& buffer)
{
    // Callers have already checked RECORD_LENGTH against FFF_RECORD_BYTES, so the blanks and the
    // line feed fill one whole record. The head then covers 0-based bytes 0..L+10.
    buffer.assign(static_cast<std::size_t>(record_length), ' ');
    buffer.back() = '\n';
    std::string head = "\\";
    head += name;
    head += ':';
    head += "00000000";
    head += type;
    buffer.replace(0, head.size(), head);
}

} // namespace

std::string io_itohex(std::int32_t value)
{
    // The bit pattern 80000000 has no magnitude of its own: written "80000000".
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    if (value == INT32_MIN) magnitude = 0;
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = hex_digits[magnitude & 15u];
        magnitude >>= 4;
    }
    // Sets the sign on the first digit. For -1, the magnitude 1 gives "00000001", and adding 8 to
    // the first digit gives "80000001".
    if (value < 0) text[0] = hex_digits[hex_value(text[0]) + 8];
    return text;
}

std::string io_rtohex(float value)
{
    // -0.0f has the pattern of INT32_MIN, so it is written "80000000", and io_hextoi reads that
    // back as the same pattern.
    return io_itohex(std::bit_cast<std::int32_t>(value));
}

std::int32_t io_hextoi(std::string_view text)
{
    // Only the first 8 used characters count. The sign digit is read only when there are at least
    // 8; shorter text is always positive.
    const std::string_view used = io_used(text);
    const std::size_t n = used.size() < 8 ? used.size() : 8;
    // Needed because the sign rule alone would read "80000000" as -0, which is 0.
    if (n == 8 && used.substr(0, 8) == "80000000") return INT32_MIN;
    std::int64_t value = 0;
    bool negative = false;
    for (std::size_t i = 0; i < n; ++i) {
        int digit = hex_value(used[i]);
        if (i == 0 && used.size() >= 8 && digit >= 8) {
            digit -= 8;
            negative = true;
        }
        value = value * 16 + digit;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

float io_hextor(std::string_view text)
{
    return std::bit_cast<float>(io_hextoi(text));
}

std::int32_t io_pack_integer(const bool flags[31])
{
    std::uint32_t word = 0;
    for (int k = 0; k < 31; ++k)
        if (flags[k]) word |= std::uint32_t{1} << k;
    return static_cast<std::int32_t>(word);
}

void io_unpack_integer(std::int32_t word, bool flags[31])
{
    const auto bits = static_cast<std::uint32_t>(word);
    // Bit 31 of WORD is ignored.
    for (int k = 0; k < 31; ++k) flags[k] = ((bits >> k) & 1u) != 0;
}

void io_encode_integer(std::string_view item_name, std::int32_t value, int record_length, std::string& buffer,
                       std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_ENCODE_INTEGER V0.2 ";
    if (st_bad(status, pos)) return;
    if (record_length != FFF_RECORD_BYTES) return st_error(status, ST_FIO + 17, pos);
    const int l = name_length(item_name, 492);
    if (l < 0) return st_error(status, ST_FIO + 33, pos);
    scalar_head(item_name.substr(0, static_cast<std::size_t>(l)), 'i', record_length, buffer);
    // The 8 digits overwrite 0-based L+11..L+18, just after the type letter at L+10.
    buffer.replace(static_cast<std::size_t>(l) + 11, 8, io_itohex(value));
}

void io_encode_real(std::string_view item_name, float value, int record_length, std::string& buffer,
                    std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_ENCODE_REAL V0.2 ";
    if (st_bad(status, pos)) return;
    if (record_length != FFF_RECORD_BYTES) return st_error(status, ST_FIO + 17, pos);
    const int l = name_length(item_name, 492);
    if (l < 0) return st_error(status, ST_FIO + 33, pos);
    scalar_head(item_name.substr(0, static_cast<std::size_t>(l)), 'r', record_length, buffer);
    buffer.replace(static_cast<std::size_t>(l) + 11, 8, io_rtohex(value));
}

void io_encode_string(std::string_view item_name, std::string_view string, int record_length,
                      std::string& buffer, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_ENCODE_STRING V0.2 ";
    if (st_bad(status, pos)) return;
    if (record_length != FFF_RECORD_BYTES) return st_error(status, ST_FIO + 17, pos);
    const int l = name_length(item_name, 492);
    const std::string_view text = io_used(string);
    // A name length plus text length of at most 492 puts the last character at 0-based 510 at
    // most.
    if (l < 0 || l + static_cast<int>(text.size()) > 492) return st_error(status, ST_FIO + 33, pos);
    scalar_head(item_name.substr(0, static_cast<std::size_t>(l)), 's', record_length, buffer);
    buffer.replace(static_cast<std::size_t>(l) + 11, 8, io_itohex(static_cast<std::int32_t>(text.size())));
    // The text is written without any check of its own, so the length test above must come first.
    buffer.replace(static_cast<std::size_t>(l) + 19, text.size(), text);
}

void fio_fread_searchitem(int unit, std::string_view item_name, int start_record, bool& found, char& type,
                          int& item_record, int& data_position, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_FREAD_SEARCHITEM V0.2 ";
    if (st_bad(status, pos)) return;
    const std::string_view name = io_used(item_name);
    const auto l = static_cast<std::int64_t>(name.size());
    found = false;
    type = '!';
    char record[FFF_RECORD_BYTES];
    // Every step moves at least one record on, and a record past the end of
    // the file ends the search: the walk always ends.
    std::int64_t current = start_record < 1 ? 1 : start_record;
    // L does not change inside the loop, so this acts as a test made once. A blank name, or one
    // longer than 500, ends the search at once as not found.
    while (l > 0 && l <= FFF_RECORD_BYTES - 12) {
        int retstat = 0;
        fio_record_read(unit, current, record, retstat);
        // Any failed read, such as a record past the end of the file, ends the search as not
        // found.
        if (retstat != 0) break;
        if (record[0] != '\\') {
            ++current;
            continue;
        }
        // The colon must follow the name, so a search for "ab" passes over an item named "abc".
        // The comparison is case-sensitive.
        if (std::memcmp(record + 1, name.data(), static_cast<std::size_t>(l)) == 0 && record[l + 1] == ':') {
            found = true;
            type = record[l + 10];
            item_record = static_cast<int>(current);
            data_position = static_cast<int>(l) + 11;
            return;
        }
        const void* colon = std::memchr(record + 2, ':', FFF_RECORD_BYTES - 2);
        const std::int64_t p = colon == nullptr ? FFF_RECORD_BYTES + 1
                                                : static_cast<const char*>(colon) - record + 1; // 1-based
        std::int64_t count = 0;
        // Keeps the 8 digits inside the record. Without a colon, the count stays 0.
        if (p <= FFF_RECORD_BYTES - 8) count = io_hextoi(std::string_view(record + p, 8));
        // A negative count would walk backwards: such a record is stepped over.
        current += count > 0 ? count + 1 : 1;
    }
    io_write("INFO: File item not found: " + std::string(name), status);
}
