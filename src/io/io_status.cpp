// Status values and their explanation: owns the error position block
// (st_dbposition) and the first-call flag of st_def_system.
#include "io/io_status.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_format.hpp"
#include "io/io_internal.hpp"

#include <cstdlib>

namespace {

// Width of the error position: st_save cuts or pads every text to this many characters and
// st_def_system blanks it to this width, so "no position" is always a string of blanks of this
// length.
constexpr std::size_t POSITION_WIDTH = 132;

// The module's shared state: position holds the first position recorded since the last
// st_def_system (all blanks when none); first_call stays true until st_def_system has run
// io_def_system once.
struct StatusBlock {
    std::string position = std::string(POSITION_WIDTH, ' ');
    bool first_call = true;
};
StatusBlock st_block;

// A blank position is the sign that nothing was recorded; st_save tests it to keep only the first
// position, and st_out tests it for a good status.
bool position_blank()
{
    return st_block.position.find_first_not_of(' ') == std::string::npos;
}

// A key and its text: in module_table the key is a module base, in code_table a code within a
// module.
struct Row {
    std::int64_t key;
    const char* text;
};

// Searched by exact match on the base in module_line; a base without a row prints "UNKNOWN:".
constexpr Row module_table[] = {
    {10000, "IO: Input/Output and Status"},
    {20000, "MA: Mathematics"},
    {30000, "GR: Graphics"},
    {40000, "NAG: NAG mathematics library"},
    {50000, "DS: Data Storage"},
    {60000, "GKS: Graphics Kernel System"},
    {70000, "HDS: Hierarchical Data Storage system"},
    {80000, "PHIGS: Programmers Hierarchical Interactive Graphics System"},
    {100000, "MORVANE (MRV): MORVANE graphics module"},
    {110000, "QALTO (QTO): 2-D fitting module"},
    {130000, "TG: \"Tavro Graphics\""},
    {140000, "GS: \"Graphics System\""},
    {180000, "FIO: File Input/Output Module"},
    {9980000, "SPECIAL: using standard status values"},
    {9990000, "SPECIAL: using non-standard status values"},
};

// Codes 1 to 48: twelve kinds of argument error, four dimensions each.
constexpr const char* argument_errors[48] = {
    "First array dimension illegally defined",
    "Second array dimension illegally defined",
    "Third array dimension illegally defined",
    "Fourth or greater array dimension illegally defined",
    "First dimension data region illegally defined",
    "Second dimension data region illegally defined",
    "Third dimension data region illegally defined",
    "Fourth or greater dimension data region illegally defined",
    "First dimension internal array limit exceeded",
    "Second dimension internal array limit exceeded",
    "Third dimension internal array limit exceeded",
    "Fourth or greater dimension internal array limit exceeded",
    "First dimension: illegal relationship between two variables",
    "Second dimension: illegal relationship between two variables",
    "Third dimension: illegal relationship between two variables",
    "Fourth of greater dimension: illegal relationship between two variables",
    "First dimension: integer value out of acceptable range",
    "Second dimension: integer value out of acceptable range",
    "Third dimension: integer value out of acceptable range",
    "Fourth or greater dimension: integer value out of acceptable range",
    "First dimension: real value out of acceptable range",
    "Second dimension: real value out of acceptable range",
    "Third dimension: real value out of acceptable range",
    "Fourth or greater dimension: real value out of acceptable range",
    "First dimension: number of elements is not a power of two",
    "Second dimension: number of elements is not a power of two",
    "Third dimension: number of elements is not a power of two",
    "Fourth of greater dimension: number of elements is not a power of two",
    "First dimension: a value which must be even is not",
    "Second dimension: a value which must be even is not",
    "Third dimension: a value which must be even is not",
    "Fourth of greater dimension: a value which must be even is not",
    "First dimension: badly defined character variable",
    "Second dimension: badly defined character variable",
    "Third dimension: badly defined character variable",
    "Fourth of greater dimension: badly defined character variable",
    "First dimension external array limit exceeded",
    "Second dimension external array limit exceeded",
    "Third dimension external array limit exceeded",
    "Fourth or greater dimension external array limit exceeded",
    "First dimension: double value out of acceptable range",
    "Second dimension: double value out of acceptable range",
    "Third dimension: double value out of acceptable range",
    "Fourth or greater dimension: double value out of acceptable range",
    "First dimension: value out of acceptable range",
    "Second dimension: value out of acceptable range",
    "Third dimension: value out of acceptable range",
    "Fourth or greater dimension: value out of acceptable range",
};

// Codes above 48 are matched exactly here; a code without a row leaves code_line with nullptr, and
// st_out then prints a warning with the whole status value.
constexpr Row code_table[] = {
    {1000, "Failed to open file: (file not found or bad file name ?)"},
    {1001, "Bad input: End of file found"},
    {1002, "Bad memory allocation: Memory allocation failed"},
    {1003, "Divide by zero encountered: result set to -1.7014117e38"},
    {1004, "Logarithm of zero or a negative number: result set to -38.0"},
    {1005, "Bad data in file input"},
    {1006, "Inversion (or similar) failed owing to singular or ill-conditioned matrix"},
    {1007, "Operation not possible owing to bad internal state (internal data-base)"},
    {1008, "Bad input: Error during READ statement"},
    {1009, "Unknown operating system/compiler characteristics (edit and re-compile)"},
    {1010, "Write to output file failed"},
    {1011, "Read from file failed (but not EOF)"},
    {1012, "Array element values not in required order"},
    {1013, "Syntax error from an input macro"},
    {1014, "Bad data has caused problem with algorithm"},
    {1015, "String of insufficient length for assignment"},
    {1016, "Problem encoutnered when closing a file"},
    {1017, "String of insufficient length for input"},
    {2001, "Failed to open X-11 window (use \"xhost+\" on X-server ?)"},
    {2002, "Illegal graphics workstation number access attempted"},
    {9999, "Other, undefined error (doesn't fit normal categories)"},
};

// Linear search, first match wins; the table is small and only read when a status is explained.
const char* module_line(std::int64_t base)
{
    for (const Row& row : module_table)
        if (row.key == base) return row.text;
    return "UNKNOWN:";
}

// The classification of CODE, or nullptr when the code has no row.
const char* code_line(std::int64_t code)
{
    // Codes 1 to 48 index the argument table one lower: code 17 gives entry 16, "First dimension:
    // integer value out of acceptable range".
    if (code >= 1 && code <= 48) return argument_errors[code - 1];
    for (const Row& row : code_table)
        if (row.key == code) return row.text;
    // Code 0 and codes between 49 and 999 have no row and end here.
    return nullptr;
}

} // namespace

void st_def_system(std::int32_t& status)
{
    // The status is set good before io_def_system, so that it is entered with a good status
    // whatever the caller passed in.
    status = STATUS_GOOD;
    st_block.position.assign(POSITION_WIDTH, ' ');
    // Only the first call sets the input defaults; later calls only reset the status and the
    // position, until st_reset_for_tests sets the flag again.
    if (st_block.first_call) {
        io_def_system(status);
        st_block.first_call = false;
    }
}

void st_save(std::string_view text)
{
    // Once any non-blank character is stored, later calls return here, so the position names where
    // the failure was first seen, not every caller it passed through on the way up.
    if (!position_blank()) return;
    // A 200-character text keeps its first 132 characters; a 20-character one is padded with 112
    // blanks. A text of only blanks leaves the position blank, so a later call can still record
    // one.
    std::string position(text.substr(0, POSITION_WIDTH));
    position.resize(POSITION_WIDTH, ' ');
    st_block.position = std::move(position);
}

const std::string& st_position()
{
    return st_block.position;
}

std::int32_t st_good()
{
    return STATUS_GOOD;
}

std::int32_t st_errorcode(std::int32_t status)
{
    // The three special values pass through unchanged; taken mod 10000 they would give meaningless
    // codes (STATUS_GOOD would give 3647).
    if (status == STATUS_GOOD || status == STATUS_ESCAPE || status == STATUS_NO_ANSWER)
        return status;
    // Widened to 64 bits before llabs: a status of -110017 gives 17.
    return static_cast<std::int32_t>(std::llabs(static_cast<std::int64_t>(status)) % 10000);
}

void st_out(std::int32_t status)
{
    // The writes report into their own status, which is not checked, so explaining STATUS never
    // changes it.
    std::int32_t ok = STATUS_GOOD;
    // A good status prints nothing unless a position was recorded since the last st_def_system.
    if (status == STATUS_GOOD) {
        if (position_blank()) return;
        io_write(" ", ok);
        io_write("STATUS: The \"status\" value appears to be good, but an error position has", ok);
        io_write("been reported in:", ok);
        io_write(st_block.position, ok);
        io_write("This is probably due to incorrect calling arguments", ok);
        return;
    }
    if (status == STATUS_ESCAPE) {
        io_write(" ", ok);
        io_write("STATUS: The \"status\" value is set to the user escape value", ok);
        return;
    }
    // 64-bit arithmetic: |INT32_MIN| must not overflow.
    const std::int64_t value = status;
    // Truncating division keeps the sign: 110017 gives base 110000 and code 17, while -110017
    // gives base -110000, which matches no module row and prints "UNKNOWN:", though its code is
    // still found from the absolute value.
    const std::int64_t base = (value / 10000) * 10000;
    const std::int64_t code = (value < 0 ? -value : value) % 10000;
    const char* classification = code_line(code);

    io_write(" ", ok);
    io_write("STATUS: The error was identified in module:", ok);
    io_write(module_line(base), ok);
    io_write(" ", ok);
    io_write("STATUS: Position where error condition was identified", ok);
    io_write(st_block.position, ok);
    // The warning comes only for a code without a row; the classification line then reads
    // "Undefined error value".
    if (classification == nullptr)
        io_write("WARNING: Unknown value for the status variable; value = " + io_fmt_i(value, 14), ok);
    io_write(" ", ok);
    io_write("STATUS: The error condition has been classified as:", ok);
    io_write(classification != nullptr ? classification : "Undefined error value", ok);
}

void st_reset_for_tests()
{
    // Both the position and the first-call flag go back to their start, so the next st_def_system
    // runs io_def_system again.
    st_block = StatusBlock{};
}
