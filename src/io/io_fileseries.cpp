// Numbered file series: deducing the numbering from the first and last
// names, composing a member's name, and stepping from one name to the
// next. Series numbers run from 0 to the largest 32-bit integer; anything
// else is refused through RETSTAT. Keeps no state.
#include "io/io_fileseries.hpp"
#include "io/io_files.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_directory.hpp"
#include "io/io_format.hpp"
#include "io/io_status.hpp"
#include "io/io_tokens.hpp"

#include <algorithm>
#include <climits>

namespace {

// Reads TEXT, which must be all digits, as a number from 0 to INT_MAX.
bool read_number(std::string_view text, int& value)
{
    // An empty run is never a number, which makes a series whose names differ only in length fail.
    if (text.empty()) return false;
    std::int64_t v = 0;
    for (char c : text) {
        if (!io_isdigit(c)) return false;
        // The sum is kept in 64 bits and checked after each digit, so it cannot overflow:
        // "2147483648" is refused and "007" reads as 7.
        v = v * 10 + (c - '0');
        if (v > INT_MAX) return false;
    }
    value = static_cast<int>(v);
    return true;
}

} // namespace

void io_filesequence(std::string_view first, std::string_view last, int& retstat, int& start,
                     int& end, int& step, std::string& prefix, bool& variable_width, int& digits,
                     std::string& postfix, std::string& extension, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_FILESEQUENCE V0.4 ")) return;
    const std::string_view f = io_used(first);
    const std::string_view l = io_used(last);
    if (f.empty() || l.empty()) {
        retstat = -1;
        return;
    }

    // Here the name is split at its first ".", not its last: "img.001.tif" gives prefix "img" and
    // extension ".001.tif".
    if (f == l) {
        const std::size_t dot = f.find('.');
        prefix = std::string(f.substr(0, dot));
        extension = dot == std::string_view::npos || dot + 1 == f.size() ? std::string()
                                                                         : std::string(f.substr(dot));
        start = end = step = 1;
        postfix.clear();
        variable_width = false;
        digits = 0;
        retstat = 0;
        return;
    }

    // Shared head and shared tail; the tail never overlaps the head.
    const std::size_t shorter = std::min(f.size(), l.size());
    // d becomes the length of the shared head.
    std::size_t d = 0;
    while (d < shorter && f[d] == l[d]) ++d;
    // k becomes the length of the shared tail, limited so that head and tail together never exceed
    // the shorter name.
    std::size_t k = 0;
    while (d + k < shorter && f[f.size() - 1 - k] == l[l.size() - 1 - k]) ++k;

    // Digits at the boundaries belong to the number; the first character
    // always stays in the prefix.
    while (k > 0 && io_isdigit(f[f.size() - k])) --k;
    while (d > 1 && io_isdigit(f[d - 1]) && io_isdigit(l[d - 1])) --d;

    // For "scan009.tif" and "scan010.tif", the head "scan0" (d 5) gives back its digit (d 4) and
    // the tail ".tif" (k 4) has none, so the middles are "009" and "010", which gives 9 to 10 with
    // 3 digits.
    const std::string_view f_middle = f.substr(d, f.size() - d - k);
    const std::string_view l_middle = l.substr(d, l.size() - d - k);
    int first_number = 0;
    int last_number = 0;
    // A non-digit in a middle fails: "a1b.x" and "a2c.x" give the middles "1b" and "2c", so
    // RETSTAT is -1.
    if (!read_number(f_middle, first_number) || !read_number(l_middle, last_number)) {
        retstat = -1;
        return;
    }

    prefix = std::string(f.substr(0, d));
    postfix = std::string(f.substr(f.size() - k));
    start = first_number;
    end = last_number;
    step = start <= end ? 1 : -1;
    // Different widths, such as "f9.x" and "f10.x" with the middles "9" and "10", mean no fixed
    // padding, so DIGITS is 0.
    variable_width = f_middle.size() != l_middle.size();
    digits = variable_width ? 0 : static_cast<int>(f_middle.size());

    // The postfix is split at its first ".": "_a.tar.gz" gives the postfix "_a" and the extension
    // ".tar.gz".
    const std::size_t dot = postfix.find('.');
    if (dot == std::string::npos) {
        extension.clear();
    } else {
        extension = postfix.substr(dot);
        postfix.erase(dot);
    }
    retstat = 0;
}

void io_filename(std::string_view prefix, int number, bool fixed_width, int digits,
                 std::string_view postfix, int& retstat, std::string& name, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FILENAME V0.3 ";
    if (st_bad(status, pos)) return;
    // This is a STATUS error, not a RETSTAT: NAME and RETSTAT are left unchanged.
    if (fixed_width && digits < 0) return st_error(status, ST_IO + 17, pos);
    retstat = 0;
    std::string number_text;
    // With FIXED_WIDTH and DIGITS 0 the number is left out, so even a negative NUMBER is accepted.
    if (!fixed_width || digits > 0) {
        if (number < 0) {
            retstat = -1;
            return;
        }
        number_text = io_fmt_i(number, 0);
        if (fixed_width) {
            // Digits are never cut off: 1234 with DIGITS 3 gives -1, while 7 with DIGITS 3 gives
            // "007".
            if (static_cast<int>(number_text.size()) > digits) {
                retstat = -1;
                return;
            }
            number_text.insert(0, static_cast<std::size_t>(digits) - number_text.size(), '0');
        }
    }
    name = std::string(io_used(prefix)) + number_text + std::string(io_used(postfix));
}

void io_newfilename(std::string_view file_name, int increment, int mode, int& retstat,
                    std::string& new_name, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_NEWFILENAME V0.5 ")) return;
    std::string directory;
    std::string base;
    std::string extension;
    io_dirpath(file_name, directory, status);
    io_basename(file_name, base, status);
    io_extension(file_name, extension, status);
    // Each of the three calls can set STATUS; a single check after them covers all three.
    if (status != STATUS_GOOD) return;
    base.resize(static_cast<std::size_t>(slen(base)));
    if (base.size() < 2) {
        retstat = 2;
        return;
    }

    // The last run of digits of the base name.
    std::size_t run_end = base.size();
    while (run_end > 0 && !io_isdigit(base[run_end - 1])) --run_end;
    if (run_end == 0) {
        retstat = 3;
        return;
    }
    std::size_t run_start = run_end;
    while (run_start > 0 && io_isdigit(base[run_start - 1])) --run_start;
    const std::string_view run = std::string_view(base).substr(run_start, run_end - run_start);
    int old_number = 0;
    // The run is non-empty and all digits, so this fails only when the number exceeds INT_MAX.
    if (!read_number(run, old_number)) {
        retstat = 4;
        return;
    }

    // The sum is formed in 64 bits, so a large INCREMENT is caught by the range test instead of
    // overflowing.
    const std::int64_t stepped = static_cast<std::int64_t>(old_number) + increment;
    if (stepped < 0 || stepped > INT_MAX) {
        retstat = 5;
        return;
    }
    std::string number_text = io_fmt_i(stepped, 0);
    // Padding is kept only when the run has leading zeros: "img007" + 1 gives "img008", while
    // "img100" - 1 gives "img99"; a result wider than the run, such as 999 + 1, grows.
    const bool padded = run.size() > io_fmt_i(old_number, 0).size();
    if (padded && number_text.size() < run.size())
        number_text.insert(0, run.size() - number_text.size(), '0');

    std::string result = directory;
    // io_dirpath keeps its "/", so in practice this adds nothing.
    if (!result.empty() && !result.ends_with('/')) result += '/';
    result += base.substr(0, run_start);
    result += number_text;
    result += base.substr(run_end);
    // An empty extension adds no ".", so "a1." becomes "a2".
    if (!extension.empty()) result += "." + extension;
    new_name = result;

    // NEW_NAME is already set, so after RETSTAT 7 it still holds the candidate name.
    if (mode == 1 || mode == 2 || mode == 4) {
        bool exists = false;
        int type = 0;
        int exist_retstat = 0;
        io_fileexist(result, exists, type, exist_retstat, status);
        if (status != STATUS_GOOD) return;
        // MODE 1 or 2 fails when the file does not exist and MODE 4 fails when it does; the
        // RETSTAT of io_fileexist is not consulted.
        if ((mode == 4) == exists) {
            retstat = 7;
            return;
        }
    }
    retstat = 0;
}
