// Directory listing: the working directory, packed name lists of files or
// sub-directories, selection by extension, alphabetical order, parent
// directories, names typed into the file selection, and the existence,
// kind and size of files. The system-level helpers (names ending in "c")
// do the POSIX calls; entries are examined relative to the listed
// directory, so the working directory of the process never changes.
// Keeps no state.
#include "io/io_directory.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_files.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"
#include "io/io_tokens.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Name I (1-based) of a packed list.
std::string_view packed_name(const int start[], const std::string& packed, int i)
{
    const int from = start[i - 1];
    const int to = start[i];
    if (from < 1 || to < from || static_cast<std::size_t>(to - 1) > packed.size()) return {};
    return std::string_view(packed).substr(static_cast<std::size_t>(from - 1),
                                           static_cast<std::size_t>(to - from));
}

// A line straight to standard output (not logged).
void put_line(const std::string& line)
{
    // No stream for the unit means the line is dropped silently.
    std::FILE* out = io_stream(IO_UNIT_STDOUT);
    if (out == nullptr) return;
    std::fputs(line.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void report_stat_failure(int error, const char* entry)
{
    // Only EACCES also names the entry; the other codes print one line each.
    switch (error) {
    case ENOENT: break; // the entry went away meanwhile
    case EACCES:
        put_line("WARNING: in io_directoryc from stat: EACCES");
        put_line(std::string("         Problem file/directory = ") + entry + " ");
        break;
    case EBADF: put_line("WARNING: in io_directoryc from stat: EBADF"); break;
    case ENAMETOOLONG: put_line("WARNING: in io_directoryc from stat: ENAMETOOLONG"); break;
    case ENOTDIR: put_line("ERROR: in io_directoryc from stat: ENOTDIR"); break;
    default: put_line("ERROR: in io_directoryc from stat: unknown ??"); break;
    }
}

bool name_exists(const std::string& name, bool& is_directory)
{
    // KIND stays 0 when the status cannot be obtained, so IS_DIRECTORY is then false and the
    // result is false.
    int retstat = 0;
    int kind = 0;
    io_fileexistc(name, retstat, kind);
    is_directory = kind == 2;
    return retstat == 0;
}

// Moves the file selection to NAME, a full name: a directory becomes
// DIRECTORY (ENTRY blank); a file leaves the text before its last "/" in
// DIRECTORY ("/" when that is the first character) and the rest in ENTRY.
// RETSTAT 1 when nothing of that name exists.
void move_to(const std::string& name, std::string& directory, std::string& entry, bool& is_file,
             int& retstat)
{
    // RETSTAT is only set on failure; on success the caller's value stays.
    bool is_directory = false;
    if (!name_exists(name, is_directory)) {
        retstat = 1;
        return;
    }
    is_file = !is_directory;
    if (is_directory) {
        directory = name;
        entry.clear();
        return;
    }
    // Example: "/usr/lib/x.so" gives DIRECTORY "/usr/lib" and ENTRY "x.so"; "/x" gives DIRECTORY
    // "/" and ENTRY "x".
    const std::size_t slash = name.rfind('/');
    directory = slash == 0 ? std::string("/") : name.substr(0, slash);
    entry = name.substr(slash + 1);
}

// D joined with NAME by one "/".
std::string joined(const std::string& d, std::string_view name)
{
    // "/a" with "b" gives "/a/b", "/" with "b" gives "/b", and an empty D gives "/b".
    std::string out = d;
    if (!out.ends_with('/')) out += '/';
    out += name;
    return out;
}

} // namespace

// --- System level ---------------------------------------------------------

void io_getcwdc(int& retstat, std::string& directory)
{
    // A working directory longer than the 511 characters the buffer holds makes getcwd fail,
    // giving RETSTAT 1 with DIRECTORY unchanged.
    char buffer[512];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
        retstat = 1;
        return;
    }
    directory = buffer;
    retstat = 0;
}

void io_fileexistc(const std::string& name, int& retstat, int& kind)
{
    // stat follows symbolic links, so a link to a directory reports KIND 2; on failure KIND is
    // left as it was.
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) {
        retstat = -1;
        return;
    }
    kind = S_ISDIR(info.st_mode) ? 2 : 1;
    retstat = 0;
}

void io_filesizec(const std::string& name, std::int64_t& size)
{
    struct stat info {};
    size = stat(name.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

void io_directoryc(bool want_files, const std::string& path, int max, int& retstat, int& count,
                   int start[], std::string& packed)
{
    // COUNT and START[0] are set before the open, so even a directory that cannot be opened leaves
    // a consistent empty list.
    count = 0;
    start[0] = 1;
    DIR* stream = opendir(path.c_str());
    if (stream == nullptr) {
        retstat = 1;
        return;
    }
    // Each entry is examined through the stream's descriptor with fstatat, so names are resolved
    // relative to PATH without changing the working directory.
    const int directory_fd = dirfd(stream);
    retstat = 0;
    std::size_t next = 0; // 0-based position of the next free character
    while (const dirent* entry = readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        // Flag 0 follows links: a dangling link fails with ENOENT and is skipped without a
        // message.
        if (fstatat(directory_fd, entry->d_name, &info, 0) != 0) {
            report_stat_failure(errno, entry->d_name);
            continue;
        }
        // With WANT_FILES directories are skipped, without it everything else is.
        if (S_ISDIR(info.st_mode) == want_files) continue;
        // The limit is only checked when one more qualifying entry turns up, so exactly MAX
        // entries still ends with RETSTAT 0.
        if (count >= max) {
            retstat = 2;
            break;
        }
        // When the name does not fit, the part that fits is written into the rest of PACKED, but
        // COUNT and START are not advanced, so that piece is not a listed name. Example: PACKED of
        // 10 characters, NEXT 7, name "abcdef": "abc" lands in positions 8 to 10 and RETSTAT is 3.
        if (next + name.size() > packed.size()) {
            packed.replace(next, packed.size() - next, name.substr(0, packed.size() - next));
            retstat = 3;
            break;
        }
        // Overwrites exactly as many characters as the name holds, so PACKED keeps the length the
        // caller gave it. Example: "ab" at NEXT 0 makes NEXT 2 and START[1] 3; START[COUNT] is
        // written with COUNT at most MAX, hence its MAX + 1 entries.
        packed.replace(next, name.size(), name);
        next += name.size();
        ++count;
        start[count] = static_cast<int>(next) + 1;
    }
    closedir(stream);
}

// --- Status level ---------------------------------------------------------

void io_getcwd(int& retstat, std::string& directory, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_GETCWD V0.2 ")) return;
    io_getcwdc(retstat, directory);
}

void io_directory(bool want_files, std::string_view path, int max, int& retstat, int& count,
                  int start[], std::string& packed, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_DIRECTORY V0.4 ")) return;
    // Blanking first leaves every character after the listed names blank.
    std::fill(packed.begin(), packed.end(), ' ');
    io_directoryc(want_files, std::string(io_used(path)), max, retstat, count, start, packed);
}

void io_filetype(std::string_view name, std::string_view extension, bool& match,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FILETYPE V0.2 ";
    if (st_bad(status, pos)) return;
    const std::string_view n = io_used(name);
    const std::string_view e = io_used(extension);
    // On this error MATCH is left as it was.
    if (n.empty() || e.empty()) return st_error(status, ST_IO + 33, pos);
    const std::size_t dot = n.rfind('.');
    // "a.f" matches "f"; ".f" (dot first) and "a." (dot last) never match; "a.b.f" compares only
    // "f".
    match = dot != std::string_view::npos && dot != 0 && dot + 1 != n.size() && n.substr(dot + 1) == e;
}

void io_filestype(int max, int count, const int start[], const std::string& packed,
                  std::string_view extension, bool selected[], int& number_selected,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FILESTYPE V0.2 ";
    if (st_bad(status, pos)) return;
    if (max < 2) return st_error(status, ST_IO + 33, pos);
    // Names already selected are not tested again, so the selection only grows; the count is
    // rebuilt over all names, old selections included.
    number_selected = 0;
    for (int i = 1; i <= count; ++i) {
        if (!selected[i - 1]) {
            const std::string_view name = packed_name(start, packed, i);
            if (!name.empty()) {
                bool match = false;
                io_filetype(name, extension, match, status);
                // A failure ends the loop early, leaving NUMBER_SELECTED counted only up to this
                // name.
                if (status != STATUS_GOOD) return;
                selected[i - 1] = match;
            }
        }
        if (selected[i - 1]) ++number_selected;
    }
}

void io_filesorder(int max, int count, const int start[], const std::string& packed,
                   int /*number_selected*/, const bool selected[], int order[],
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FILESORDER V0.3 ";
    if (st_bad(status, pos)) return;
    if (max < 2) return st_error(status, ST_IO + 33, pos);

    // Names compare as texts of 132 characters, blank-padded, by code.
    constexpr std::size_t key_width = 132;
    // KEYS is indexed by list position and filled only for selected names. Names equal over their
    // first 132 characters compare equal and keep their list order. Bytes compare as unsigned, so
    // "B" (66) sorts before "a" (97), and bytes above 127 sort after ASCII.
    std::vector<std::string> keys(static_cast<std::size_t>(count));
    std::vector<int> chosen;
    for (int i = 1; i <= count; ++i) {
        if (!selected[i - 1]) continue;
        std::string key(packed_name(start, packed, i).substr(0, key_width));
        key.resize(key_width, ' ');
        keys[static_cast<std::size_t>(i - 1)] = std::move(key);
        chosen.push_back(i);
    }
    std::stable_sort(chosen.begin(), chosen.end(), [&keys](int a, int b) {
        const std::string& ka = keys[static_cast<std::size_t>(a - 1)];
        const std::string& kb = keys[static_cast<std::size_t>(b - 1)];
        return std::lexicographical_compare(
            ka.begin(), ka.end(), kb.begin(), kb.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    // Only as many ORDER elements are written as there are selected flags; NUMBER_SELECTED is not
    // consulted, and the rest of ORDER is untouched.
    std::copy(chosen.begin(), chosen.end(), order);
}

void io_up_directory(std::string& directory, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_UP_DIRECTORY V0.2 ")) return;
    std::string d(io_used(directory));
    // "/" and an empty name both give RETSTAT 1, and DIRECTORY is left unchanged.
    if (d.size() < 2) {
        retstat = 1;
        return;
    }
    retstat = 0;
    // A trailing "/" is skipped to find the one before it: "/usr/lib" gives "/usr", "/usr/" gives
    // "/", "/usr" gives "/". A name with no other "/", such as "ab" or "a/", leaves DIRECTORY
    // empty with RETSTAT 0.
    std::size_t slash = d.rfind('/');
    if (slash != std::string::npos && slash + 1 == d.size())
        slash = slash == 0 ? std::string::npos : d.rfind('/', slash - 1);
    if (slash == std::string::npos)
        directory.clear();
    else
        directory = slash == 0 ? std::string("/") : d.substr(0, slash);
}

void io_changedir(std::string& directory, std::string& entry, int& retstat, bool& is_file,
                  std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_CHANGEDIR V0.4 ")) return;
    retstat = 0;
    std::string t;
    // A translation that gives an empty name ends the call with nothing changed.
    io_trans_path(entry, retstat, t, status);
    if (status != STATUS_GOOD || retstat != 0) return;
    if (t.empty()) return;
    std::string d(io_used(directory));
    bool is_directory = false;

    // Anything after "./" is ignored; DIRECTORY stays as it is.
    if (t == "." || t.starts_with("./")) {
        entry.clear();
        is_file = false;
        return;
    }

    if (t.starts_with('/')) return move_to(t, directory, entry, is_file, retstat);

    // A name such as "..x" also starts with "..", and gets RETSTAT 2 from the loop below.
    if (t.starts_with("..")) {
        std::string up = d;
        std::size_t p = 0;
        // Each "../" step moves P by 3. Example: DIRECTORY "/home/u/src" with "../../x" goes to
        // "/home/u", then to "/home", then stops at "x" and moves to "/home/x". From "/home", ".."
        // leaves UP empty, which becomes "/"; a further ".." finds no "/" and gives RETSTAT 1.
        while (t.compare(p, 2, "..") == 0) {
            if (p + 2 < t.size() && t[p + 2] != '/') {
                retstat = 2;
                return;
            }
            // One level up: drop the text from the last "/" to the end
            // (a trailing "/" alone).
            const std::size_t slash = up.rfind('/');
            if (slash == std::string::npos) {
                retstat = 1;
                return;
            }
            up.erase(up.ends_with('/') ? up.size() - 1 : slash);
            p = std::min(p + 3, t.size());
        }
        if (p >= t.size()) {
            directory = up.empty() ? std::string("/") : up;
            entry.clear();
            is_file = false;
            return;
        }
        // An empty UP still yields an absolute name here, because joined puts the "/" in front.
        return move_to(joined(up, std::string_view(t).substr(p)), directory, entry, is_file, retstat);
    }

    // Example: DIRECTORY "/data" with "run/a.txt" names a file, giving DIRECTORY "/data/run" and
    // ENTRY "a.txt". A file name without "/" leaves both DIRECTORY and ENTRY as they were.
    const std::string candidate = joined(d, t);
    if (!name_exists(candidate, is_directory)) {
        retstat = 1;
        return;
    }
    if (is_directory) {
        directory = candidate;
        entry.clear();
        is_file = false;
        return;
    }
    is_file = true;
    const std::size_t slash = t.rfind('/');
    if (slash != std::string::npos) {
        directory = joined(d, std::string_view(t).substr(0, slash));
        entry = t.substr(slash + 1);
    }
}

void io_fileexist(std::string_view name, bool& exists, int& type, int& retstat,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FILEEXIST V0.3 ";
    if (st_bad(status, pos)) return;
    std::string_view n = io_used(name);
    const std::size_t first = n.find_first_not_of(' ');
    if (first == std::string_view::npos) return st_error(status, ST_IO + 33, pos);
    // Only leading blanks are stripped here; a name of blanks alone is the error above.
    n.remove_prefix(first);
    retstat = 0;
    int result = 0;
    int kind = 0;
    io_fileexistc(std::string(n), result, kind);
    exists = result == 0;
    // For a missing name TYPE keeps the caller's value, while RETSTAT is always reset to 0.
    if (exists) type = kind;
}

void io_filesize(std::string_view name, std::int64_t& size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FILESIZE V0.2 ";
    if (st_bad(status, pos)) return;
    const std::string_view n = io_used(name);
    if (n.empty()) return st_error(status, ST_IO + 33, pos);
    io_filesizec(std::string(n), size);
}

void io_filesmatch(int max, int count, const int start[], const std::string& packed,
                   std::string_view pattern, bool selected[], int& number_selected,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FILESMATCH V0.2 ";
    if (st_bad(status, pos)) return;
    if (max < 2) return st_error(status, ST_IO + 33, pos);
    number_selected = 0;
    for (int i = 1; i <= count; ++i) {
        // Names not yet selected are neither tested nor counted. An empty name counts as no match
        // and is deselected.
        if (!selected[i - 1]) continue;
        const std::string_view name = packed_name(start, packed, i);
        bool match = false;
        if (!name.empty()) io_stringmatch(name, pattern, match, status);
        if (status != STATUS_GOOD) return;
        selected[i - 1] = match;
        if (match) ++number_selected;
    }
}

void io_listfiles(std::string_view path, int max, int /*max_extensions*/, int number_of_extensions,
                  const std::string extensions[], std::string_view pattern, int& retstat,
                  int& count, bool selected[], int& number_selected, int order[], int start[],
                  std::string& packed, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_LISTFILES V0.3 ")) return;
    // Only files are listed. RETSTAT 2 or 3 returns at once, so the partial list that remains gets
    // no selection and no order.
    io_directory(true, path, max, retstat, count, start, packed, status);
    if (status != STATUS_GOOD || retstat != 0) return;

    const bool all = number_of_extensions < 1;
    // With no extensions everything starts selected; otherwise everything starts unselected and
    // each extension adds its matches in turn.
    std::fill(selected, selected + count, all);
    number_selected = all ? count : 0;
    for (int e = 0; e < number_of_extensions; ++e)
        io_filestype(max, count, start, packed, extensions[e], selected, number_selected, status);
    if (slen(pattern) > 0) io_filesmatch(max, count, start, packed, pattern, selected, number_selected, status);
    io_filesorder(max, count, start, packed, number_selected, selected, order, status);
}
