// Record files: owns the table of units open for direct access (the file,
// its record length, its record count when read, and the output file that
// replaces its target when closed).
#include "fio/fio_records.hpp"

#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

struct RecordUnit {
    bool open = false;
    bool writing = false;
    int record_bytes = 0;
    std::int64_t records = 0; // whole records in a file being read
    std::FILE* in = nullptr;
    IoSaveFile out;
};

std::array<RecordUnit, IO_UNIT_MAX + 1> units;

// Closes nothing: drops an unfinished output file (the old file stays) and
// sets U back to a free unit.
void clear(RecordUnit& u)
{
    u.out.abandon();
    u.in = nullptr;
    u.open = u.writing = false;
    u.record_bytes = 0;
    u.records = 0;
}

RecordUnit* unit_of(int unit)
{
    if (unit < 1 || unit > IO_UNIT_MAX) return nullptr;
    return &units[static_cast<std::size_t>(unit)];
}

} // namespace

void fio_records_reset_for_tests()
{
    for (RecordUnit& u : units) {
        if (u.in != nullptr) std::fclose(u.in);
        clear(u);
    }
}

void fio_record_open(int unit, std::string_view file_name, std::string_view mode, int record_bytes,
                     int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine FIO_RECORD_OPEN V0.1 ";
    if (st_bad(status, pos)) return;
    RecordUnit* u = unit_of(unit);
    if (u == nullptr || record_bytes < 1) return st_error(status, ST_FIO + 17, pos);
    const std::string_view name = io_used(file_name);
    if (name.empty()) return st_error(status, ST_FIO + 33, pos);
    const std::string_view word = io_used(mode);
    if (word != "READ" && word != "WRITE") return st_error(status, ST_FIO + 17, pos);
    retstat = 1;
    if (u->open) return;
    if (name.size() > static_cast<std::size_t>(FIO_NAME_MOST) || name.find('\0') != std::string_view::npos)
        return;
    const std::string path(name);
    if (word == "READ") {
        u->in = std::fopen(path.c_str(), "rb");
        if (u->in == nullptr) return;
        struct stat st {};
        if (::fstat(::fileno(u->in), &st) != 0 || !S_ISREG(st.st_mode)) {
            std::fclose(u->in);
            u->in = nullptr;
            return;
        }
        u->records = static_cast<std::int64_t>(st.st_size) / record_bytes;
        u->writing = false;
    } else {
        if (!u->out.open(path)) return;
        u->writing = true;
        u->records = 0;
    }
    u->open = true;
    u->record_bytes = record_bytes;
    retstat = 0;
}

void fio_record_read(int unit, std::int64_t record, void* buffer, int& retstat)
{
    retstat = 1;
    RecordUnit* u = unit_of(unit);
    if (u == nullptr || !u->open || u->writing) return;
    if (record < 1 || record > u->records) return;
    if (::fseeko(u->in, static_cast<off_t>((record - 1) * u->record_bytes), SEEK_SET) != 0) return;
    const auto n = static_cast<std::size_t>(u->record_bytes);
    if (std::fread(buffer, 1, n, u->in) != n) return;
    retstat = 0;
}

void fio_record_write(int unit, std::int64_t record, const void* buffer, int& retstat)
{
    retstat = 1;
    RecordUnit* u = unit_of(unit);
    if (u == nullptr || !u->open || !u->writing || record < 1) return;
    if (record > INT64_MAX / u->record_bytes) return;
    if (::fseeko(u->out.stream(), static_cast<off_t>((record - 1) * u->record_bytes), SEEK_SET) != 0) {
        u->out.fail(errno);
        return;
    }
    if (!u->out.write(buffer, static_cast<std::size_t>(u->record_bytes))) return;
    if (record > u->records) u->records = record;
    retstat = 0;
}

void fio_record_close(int unit, int& retstat)
{
    RecordUnit* u = unit_of(unit);
    if (u == nullptr || !u->open) {
        retstat = 2;
        return;
    }
    retstat = 0;
    if (u->writing) {
        if (!u->out.is_open() || !u->out.commit()) retstat = 1;
    } else {
        std::fclose(u->in);
    }
    clear(*u);
}

void fio_record_discard(int unit)
{
    RecordUnit* u = unit_of(unit);
    if (u == nullptr || !u->open) return;
    u->out.abandon();
    int retstat = 0;
    fio_record_close(unit, retstat);
}

int fio_record_length(int unit)
{
    const RecordUnit* u = unit_of(unit);
    return u != nullptr && u->open ? u->record_bytes : 0;
}

std::int64_t fio_record_count(int unit)
{
    const RecordUnit* u = unit_of(unit);
    return u != nullptr && u->open ? u->records : 0;
}

void fio_record_read_part(int unit, std::int64_t record, void* buffer, int& bytes, int& retstat)
{
    retstat = 1;
    bytes = 0;
    RecordUnit* u = unit_of(unit);
    if (u == nullptr || !u->open || u->writing || record < 1) return;
    if (record > INT64_MAX / u->record_bytes) return;
    const auto n = static_cast<std::size_t>(u->record_bytes);
    std::memset(buffer, 0, n);
    if (::fseeko(u->in, static_cast<off_t>((record - 1) * u->record_bytes), SEEK_SET) != 0) return;
    bytes = static_cast<int>(std::fread(buffer, 1, n, u->in));
    if (bytes > 0) retstat = 0;
}
