// Record files: owns the table of units open for direct access (the file,
// its record length, its record count when read and whether the file has
// shrunk since, and the output file that replaces its target when
// closed). A unit read is a byte reader (regular files only); records are
// read and written in order without seeking, and a seek is made only when
// the record asked for is not the next one.
#include "fio/fio_records.hpp"

#include "fio/fio_bytereader.hpp"
#include "fio/fio_files.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

struct RecordUnit {
    bool open = false;
    bool writing = false;
    int record_bytes = 0;
    std::int64_t records = 0; // whole records in a file being read
    bool shrunk = false;      // a record counted at the open could not be read
    FioByteReader in;
    IoSaveFile out;
    std::int64_t next = 1;          // the record the written file's position is at
    std::vector<char> write_buffer; // the written file's stream buffer
};

std::array<RecordUnit, IO_UNIT_MAX + 1> units;

constexpr std::int64_t WRITE_BUFFER = 1 << 20; // bytes a written unit buffers

RecordUnit* unit_of(int unit)
{
    if (unit < 1 || unit > IO_UNIT_MAX) return nullptr;
    return &units[static_cast<std::size_t>(unit)];
}

// Returns U to a closed unit.
void clear(RecordUnit& u)
{
    u.in.close();
    u.out.abandon();
    std::vector<char>().swap(u.write_buffer);
    u.open = u.writing = false;
    u.record_bytes = 0;
    u.records = 0;
    u.shrunk = false;
    u.next = 1;
}

} // namespace

void fio_records_reset_for_tests()
{
    for (RecordUnit& u : units) {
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
        const FioByteReader::Opened opened = u->in.open(path);
        if (opened == FioByteReader::Opened::not_regular) fio_input_refused(name, status);
        if (opened != FioByteReader::Opened::yes) return;
        u->records = u->in.size() / record_bytes;
        u->writing = false;
    } else {
        if (!u->out.open(path)) return;
        // Records are written in order: a large buffer makes few system
        // writes of them (the stream's own would be one block).
        u->write_buffer.resize(static_cast<std::size_t>(WRITE_BUFFER));
        std::setvbuf(u->out.stream(), u->write_buffer.data(), _IOFBF, u->write_buffer.size());
        u->writing = true;
        u->records = 0;
        u->next = 1;
    }
    u->open = true;
    u->record_bytes = record_bytes;
    retstat = 0;
}

void fio_record_read(int unit, std::int64_t record, void* buffer, int& retstat)
{
    fio_record_read_many(unit, record, 1, buffer, retstat);
}

void fio_record_read_many(int unit, std::int64_t first, std::int64_t count, void* buffer, int& retstat)
{
    retstat = 1;
    RecordUnit* u = unit_of(unit);
    if (u == nullptr || !u->open || u->writing) return;
    if (first < 1 || count < 1 || count > u->records - first + 1) return;
    const std::int64_t n = u->record_bytes;
    if (u->in.read_at((first - 1) * n, buffer, count * n) != count * n) {
        u->shrunk = true;
        return;
    }
    retstat = 0;
}

void fio_record_write(int unit, std::int64_t record, const void* buffer, int& retstat)
{
    retstat = 1;
    RecordUnit* u = unit_of(unit);
    if (u == nullptr || !u->open || !u->writing || record < 1) return;
    if (record > INT64_MAX / u->record_bytes) return;
    // The next record is written where the last one ended: a seek would
    // make the stream give up its buffer.
    if (record != u->next &&
        ::fseeko(u->out.stream(), static_cast<off_t>((record - 1) * u->record_bytes), SEEK_SET) != 0) {
        u->out.fail(errno);
        return;
    }
    u->next = 0; // where a failed write leaves the stream is not known
    if (!u->out.write(buffer, static_cast<std::size_t>(u->record_bytes))) return;
    u->next = record + 1;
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
    if (u->writing && (!u->out.is_open() || !u->out.commit())) retstat = 1;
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

bool fio_record_shrunk(int unit)
{
    const RecordUnit* u = unit_of(unit);
    return u != nullptr && u->open && u->shrunk;
}

void fio_record_read_part(int unit, std::int64_t record, void* buffer, int& bytes, int& retstat)
{
    retstat = 1;
    bytes = 0;
    RecordUnit* u = unit_of(unit);
    if (u == nullptr || !u->open || u->writing || record < 1) return;
    if (record > INT64_MAX / u->record_bytes) return;
    const std::int64_t n = u->record_bytes;
    std::memset(buffer, 0, static_cast<std::size_t>(n));
    bytes = static_cast<int>(u->in.read_at((record - 1) * n, buffer, n));
    if (bytes > 0) retstat = 0;
}
