// The unit table: owns the mapping from unit numbers to open streams.
#include "io/io_streams.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With owned set, the table closes the stream when the unit is closed or another stream is
// attached to it; the standard streams are not owned.
struct Unit {
    std::FILE* file = nullptr;
    bool owned = false;
};

// Indexed directly by unit number (slot 0 unused); built on the first call with standard input on
// unit 5 and standard output on unit 6.
std::array<Unit, IO_UNIT_MAX + 1>& unit_table()
{
    static std::array<Unit, IO_UNIT_MAX + 1> table = [] {
        std::array<Unit, IO_UNIT_MAX + 1> t{};
        t[IO_UNIT_STDIN] = {stdin, false};
        t[IO_UNIT_STDOUT] = {stdout, false};
        return t;
    }();
    return table;
}

// Every index into the table passes this check first, so unit 0 and units above 99 are refused.
bool valid(int unit)
{
    return unit >= 1 && unit <= IO_UNIT_MAX;
}

} // namespace

std::FILE* io_stream(int unit)
{
    return valid(unit) ? unit_table()[unit].file : nullptr;
}

bool io_stream_isopen(int unit)
{
    return io_stream(unit) != nullptr;
}

bool io_stream_close(int unit)
{
    if (!valid(unit)) return false;
    Unit& u = unit_table()[unit];
    bool ok = true;
    // An unowned stream is only detached, never closed, so detaching unit 6 leaves standard output
    // open.
    if (u.file != nullptr && u.owned) ok = std::fclose(u.file) == 0;
    // The slot is cleared even when fclose failed; the result only reports the failure.
    u = Unit{};
    return ok;
}

void io_stream_attach(int unit, std::FILE* file, bool owned)
{
    if (!valid(unit)) return;
    io_stream_close(unit);
    unit_table()[unit] = {file, owned};
}

bool io_stream_open(int unit, const std::string& path, const char* mode)
{
    if (!valid(unit)) return false;
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) return false;
    io_stream_attach(unit, file, true);
    return true;
}

IoOpenResult io_open_regular(const std::string& path, bool update, int& fd)
{
    fd = -1;
    // Opened without waiting, so that a FIFO without a writer cannot block
    // here; its kind is then read from the open file itself.
    const int opened = ::open(path.c_str(), (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // The errno set by open is left for the caller.
    if (opened < 0) return IoOpenResult::failed;
    struct stat st {};
    // The kind is taken from the open descriptor, not the name, so the file tested is the one
    // actually opened.
    if (fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(opened);
        return IoOpenResult::not_regular;
    }
    const int flags = fcntl(opened, F_GETFL);
    // Blocking is restored so that later reads wait normally.
    if (flags != -1) fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    fd = opened;
    return IoOpenResult::opened;
}

IoOpenResult io_stream_open_regular(int unit, const std::string& path, bool update)
{
    if (!valid(unit)) {
        errno = EBADF;
        return IoOpenResult::failed;
    }
    int fd = -1;
    const IoOpenResult result = io_open_regular(path, update, fd);
    if (result != IoOpenResult::opened) return result;
    std::FILE* file = fdopen(fd, update ? "r+" : "r");
    if (file == nullptr) {
        // errno is saved because close may overwrite it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return IoOpenResult::failed;
    }
    io_stream_attach(unit, file, true);
    return IoOpenResult::opened;
}

bool io_stream_holds(int unit, const std::string& path)
{
    std::FILE* file = io_stream(unit);
    if (file == nullptr) return false;
    struct stat open_file {};
    struct stat named {};
    // A path that does not exist, or a stream whose state cannot be read, counts as not held.
    if (fstat(fileno(file), &open_file) != 0 || stat(path.c_str(), &named) != 0) return false;
    // Matching device and inode catches the same file under another name or through a link; only
    // regular files can match, never a pipe or a terminal.
    return S_ISREG(open_file.st_mode) && open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

bool io_stream_regular(int unit)
{
    std::FILE* file = io_stream(unit);
    struct stat st {};
    return file != nullptr && fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
}
