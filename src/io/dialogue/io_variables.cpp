// The variable table and its string store. Owns the blocks io_vvariables
// (count and values), io_cvariables (names and type letters), io_cstrings
// (the 5000-character store) and io_vstrings (its values' positions).
// Variables live from their first setting until they are removed; the
// table is emptied once at the start of the run.
#include "io/dialogue/io_variables.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_internal.hpp"
#include "io/io_status.hpp"

#include <algorithm>
#include <array>

namespace {

// The variable count, and one value slot per variable for each numeric type; only the slot that
// matches the variable's type letter is kept up to date.
struct IoVvariables {
    int count = 0;
    std::array<int, IO_MAX_VARIABLES> integers{};
    std::array<bool, IO_MAX_VARIABLES> logicals{};
    std::array<float, IO_MAX_VARIABLES> reals{};
    std::array<int, IO_MAX_VARIABLES> string_numbers{}; // value number for 's' and 'u'
};

struct IoCvariables {
    std::array<std::string, IO_MAX_VARIABLES> names;
    std::array<char, IO_MAX_VARIABLES> types{};
};

struct IoCstrings {
    // Starts as 5000 blanks and never changes size. The 1-based position p used in vstrings is
    // text[p - 1].
    std::string text = std::string(IO_STRING_STORE, ' ');
};

// Value k (1-based) occupies the 1-based positions starts[k-1]..ends[k-1]
// of the store; values are numbered in the order of their positions.
struct IoVstrings {
    int count = 0;
    // New values go in at used + 1. After a compaction, used equals the sum of all value lengths.
    int used = 0; // the highest position written
    std::array<int, IO_MAX_STRING_VALUES> starts{};
    std::array<int, IO_MAX_STRING_VALUES> ends{};
};

IoVvariables vvariables;
IoCvariables cvariables;
IoCstrings cstrings;
IoVstrings vstrings;

// The name as the table keeps it: at most 32 characters, up to its used
// length.
std::string_view key(std::string_view name)
{
    // The name is cut to 32 characters before the unused tail is dropped, so nothing after
    // character 32 ever counts.
    name = name.substr(0, IO_VARIABLE_NAME_WIDTH);
    return name.substr(0, static_cast<std::size_t>(slen(name)));
}

// 0-based index of NAME in the table, -1 when it is not defined.
int find(std::string_view name)
{
    // Linear search in definition order. Stored names were made with key() too, so an exact
    // comparison is enough.
    const std::string_view k = key(name);
    for (int i = 0; i < vvariables.count; ++i)
        if (cvariables.names[static_cast<std::size_t>(i)] == k) return i;
    return -1;
}

bool has_string(char type)
{
    return type == 's' || type == 'u';
}

std::string_view stored_value(int number)
{
    // NUMBER must be 1..vstrings.count; this is not checked here.
    const auto k = static_cast<std::size_t>(number - 1);
    const int start = vstrings.starts[k];
    // Example: start 11 and end 15 give the 5 characters text[10..14]. An empty value has end =
    // start - 1, so its length is 0.
    const int length = vstrings.ends[k] - start + 1;
    return std::string_view(cstrings.text).substr(static_cast<std::size_t>(start - 1),
                                                 static_cast<std::size_t>(length));
}

// The first LENGTH characters of STRING, blank-padded when it is shorter.
std::string first_characters(int length, std::string_view string)
{
    // Example: length 5 and "ab" give "ab   ", and length 2 and "abcd" give "ab". A negative
    // length gives an empty string.
    std::string value(string.substr(0, static_cast<std::size_t>(std::max(length, 0))));
    value.resize(static_cast<std::size_t>(std::max(length, 0)), ' ');
    return value;
}

// A type other than 'i', 'l' or 'r' writes nothing, so string values must go through the store
// instead.
void write_value(int i, char type, int integer, bool logical, float real)
{
    const auto k = static_cast<std::size_t>(i);
    if (type == 'i') vvariables.integers[k] = integer;
    if (type == 'l') vvariables.logicals[k] = logical;
    if (type == 'r') vvariables.reals[k] = real;
}

// Writes only the outputs that belong to the stored type; a '*' variable leaves every output as it
// was.
void read_value(int i, char& type, int& integer, bool& logical, float& real, int& length,
                std::string& string)
{
    const auto k = static_cast<std::size_t>(i);
    type = cvariables.types[k];
    switch (type) {
    case 'i': integer = vvariables.integers[k]; break;
    case 'l': logical = vvariables.logicals[k]; break;
    case 'r': real = vvariables.reals[k]; break;
    case 's':
    case 'u':
        string = std::string(stored_value(vvariables.string_numbers[k]));
        length = static_cast<int>(string.size());
        break;
    default: break;
    }
}

// Replaces the string value of variable I by VALUE: in place when it fits
// the room of the old value, else at the end of the store. A value that
// cannot be stored leaves the variable without value (type '*').
void replace_string(int i, const std::string& value, int& retstat, std::int32_t& status)
{
    const auto k = static_cast<std::size_t>(i);
    const int number = vvariables.string_numbers[k];
    const auto n = static_cast<std::size_t>(number - 1);
    const int start = vstrings.starts[n];
    // The room runs up to the start of the next value, or up to the store size for the last value.
    // This relies on value numbers following positions. Example: start 21 with the next value at
    // 31 gives room 10.
    const int room = number < vstrings.count ? vstrings.starts[n + 1] - start : IO_STRING_STORE - start;
    const int length = static_cast<int>(value.size());
    if (length <= room) {
        // This writes exactly value.size() characters, so the store keeps its 5000 characters.
        cstrings.text.replace(static_cast<std::size_t>(start - 1), value.size(), value);
        vstrings.ends[n] = start + length - 1;
        vstrings.used = std::max(vstrings.used, vstrings.ends[n]);
        return;
    }
    // Removing the old number first moves every later value down one number, so the new value,
    // appended last, is number vstrings.count.
    io_varkillstr(number, status);
    io_set_varstr(length, value, retstat, status);
    if (status != STATUS_GOOD) return;
    // On retstat 2 or 3 the old value is already gone, so the variable is marked '*' and can take
    // a new string later.
    if (retstat == 0)
        vvariables.string_numbers[k] = vstrings.count;
    else
        cvariables.types[k] = '*';
}

} // namespace

// Only the counts are reset. Old names and text stay in place but cannot be reached, because every
// lookup stops at the counts.
void io_def_variables()
{
    vvariables.count = 0;
    vstrings.count = 0;
    vstrings.used = 0;
}

// Unlike io_def_variables, this restores every block to its first state, including the blank
// store.
void io_variables_reset_for_tests()
{
    vvariables = IoVvariables{};
    cvariables = IoCvariables{};
    cstrings = IoCstrings{};
    vstrings = IoVstrings{};
}

// --- The string store -------------------------------------------------------

void io_set_varstr(int length, std::string_view string, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_VARSTR V0.2 ")) return;
    // The value-count limit is checked before room, so a full value list gives 3 even when the
    // store is also full.
    if (vstrings.count >= IO_MAX_STRING_VALUES) {
        retstat = 3;
        return;
    }
    length = std::max(length, 0);
    // Compaction recovers the characters of removed values and the space left behind when values
    // were moved, so room is checked a second time.
    if (vstrings.used + length > IO_STRING_STORE) {
        io_set_varcompact(status);
        if (vstrings.used + length > IO_STRING_STORE) {
            retstat = 2;
            return;
        }
    }
    // Writes from 0-based index used. Example: used 10 and length 5 fill positions 11..15, giving
    // start 11, end 15 and used 15.
    cstrings.text.replace(static_cast<std::size_t>(vstrings.used), static_cast<std::size_t>(length),
                          first_characters(length, string));
    const auto n = static_cast<std::size_t>(vstrings.count);
    vstrings.starts[n] = vstrings.used + 1;
    vstrings.ends[n] = vstrings.used + length;
    vstrings.used = vstrings.ends[n];
    ++vstrings.count;
    retstat = 0;
}

void io_set_varcompact(std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_VARCOMPACT V0.1 ")) return;
    // Values are moved in number order, which is also position order, so every target lies at or
    // before the space already cleared. Example: values at 1..3 and 11..15 move to 1..3 and 4..8,
    // and used becomes 8.
    int next = 1;
    for (int k = 0; k < vstrings.count; ++k) {
        const auto n = static_cast<std::size_t>(k);
        const int length = vstrings.ends[n] - vstrings.starts[n] + 1;
        if (vstrings.starts[n] != next) {
            // Moving towards the front: the source never lies before the target.
            std::copy_n(cstrings.text.begin() + (vstrings.starts[n] - 1), length,
                        cstrings.text.begin() + (next - 1));
        }
        vstrings.starts[n] = next;
        vstrings.ends[n] = next + length - 1;
        next += length;
    }
    vstrings.used = next - 1;
}

void io_varkillstr(int number, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_SET_VARKILLSTR V0.1 ";
    if (st_bad(status, pos)) return;
    // A number outside 1..count sets status ST_IO + 5 and changes nothing.
    if (number < 1 || number > vstrings.count) return st_error(status, ST_IO + 5, pos);
    // Only the position table shifts; the characters stay where they are until a compaction
    // reclaims them.
    for (int k = number; k < vstrings.count; ++k) {
        const auto n = static_cast<std::size_t>(k);
        vstrings.starts[n - 1] = vstrings.starts[n];
        vstrings.ends[n - 1] = vstrings.ends[n];
    }
    --vstrings.count;
    // Example: removing number 2 of 4 turns numbers 3 and 4 into 2 and 3. A variable that still
    // holds NUMBER itself keeps it, and the caller must reassign or remove it.
    for (int i = 0; i < vvariables.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (has_string(cvariables.types[k]) && vvariables.string_numbers[k] > number)
            --vvariables.string_numbers[k];
    }
}

// --- The table ------------------------------------------------------------

void io_set_variable(std::string_view name, char type, int integer, bool logical, float real,
                     int length, std::string_view string, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_VARIABLE V0.5 ")) return;
    retstat = 0;
    const int i = find(name);

    if (i < 0) {
        // A full table is refused before anything is stored.
        if (vvariables.count >= IO_MAX_VARIABLES) {
            retstat = 1;
            return;
        }
        const int n = vvariables.count;
        const auto k = static_cast<std::size_t>(n);
        // Any type letter other than 'i', 'l' or 'r' is treated as a string value.
        if (type == 'i' || type == 'l' || type == 'r') {
            write_value(n, type, integer, logical, real);
        } else {
            io_set_varstr(length, string, retstat, status);
            // On failure the variable is not added, and nothing was appended to the store.
            if (status != STATUS_GOOD || retstat != 0) return;
            vvariables.string_numbers[k] = vstrings.count;
        }
        // The name is stored through key(), so find can compare names exactly.
        cvariables.names[k] = std::string(key(name));
        cvariables.types[k] = type;
        ++vvariables.count;
        return;
    }

    const auto k = static_cast<std::size_t>(i);
    char& current = cvariables.types[k];
    // A string variable that lost its value takes a new string value.
    if (current == '*' && has_string(type)) {
        io_set_varstr(length, string, retstat, status);
        if (status != STATUS_GOOD || retstat != 0) return;
        vvariables.string_numbers[k] = vstrings.count;
        current = type;
        return;
    }
    // A '*' variable given a numeric type also ends up here. The stored value stays unchanged.
    if (current != type) {
        io_write("WARNING: Attempt to change data type or variable", status);
        retstat = 3;
        return;
    }
    // The value is cut or padded to LENGTH first, so the in-place room check uses the final
    // length.
    if (has_string(type))
        replace_string(i, first_characters(length, string), retstat, status);
    else
        write_value(i, type, integer, logical, real);
}

void io_inq_variable(std::string_view name, int& retstat, char& type, int& integer, bool& logical,
                     float& real, int& length, std::string& string, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_VARIABLE V0.3 ")) return;
    const int i = find(name);
    if (i < 0) {
        retstat = 1;
        return;
    }
    retstat = 0;
    read_value(i, type, integer, logical, real, length, string);
}

// NUMBER is the 1-based position in definition order. COUNT is written even when NUMBER is out of
// range.
void io_inq_varnum(int number, int& count, int& retstat, std::string& name, char& type,
                   int& integer, bool& logical, float& real, int& length, std::string& string,
                   std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_VARNUM V0.2 ")) return;
    count = vvariables.count;
    if (number < 1 || number > count) {
        retstat = 1;
        return;
    }
    retstat = 0;
    name = cvariables.names[static_cast<std::size_t>(number - 1)];
    read_value(number - 1, type, integer, logical, real, length, string);
}

int io_var_number(std::string_view name, std::int32_t& status)
{
    if (st_bad(status, "Function IO_VAR_NUMBER V0.2 ")) return 0;
    // find returns -1 for an unknown name, so this gives 0.
    return find(name) + 1;
}

void io_unset_variable(std::string_view name, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_UNSET_VARIABLE V0.3 ")) return;
    const int i = find(name);
    if (i < 0) {
        retstat = 1;
        return;
    }
    retstat = 0;
    const auto k = static_cast<std::size_t>(i);
    // The string value is removed first; this renumbers the other variables' values before the
    // entries shift.
    if (has_string(cvariables.types[k])) io_varkillstr(vvariables.string_numbers[k], status);
    // Shifting keeps definition order, so every later variable's io_var_number drops by one.
    for (int j = i + 1; j < vvariables.count; ++j) {
        const auto from = static_cast<std::size_t>(j);
        const auto to = from - 1;
        cvariables.names[to] = std::move(cvariables.names[from]);
        cvariables.types[to] = cvariables.types[from];
        vvariables.integers[to] = vvariables.integers[from];
        vvariables.logicals[to] = vvariables.logicals[from];
        vvariables.reals[to] = vvariables.reals[from];
        vvariables.string_numbers[to] = vvariables.string_numbers[from];
    }
    --vvariables.count;
}
