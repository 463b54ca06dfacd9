// Direct-access files of fixed-length records on a unit (1 to 99): the
// tagged container and the scaled binary writer read and write whole
// records by number (the first record is 1, at byte 0).
//
// A file opened "WRITE" is written under a temporary name and replaces the
// file of its name only when it is closed after every write succeeded.
#pragma once

#include <cstdint>
#include <string_view>

// Opens FILE_NAME (used length) on UNIT with records of RECORD_BYTES bytes:
// MODE "READ" an existing file, "WRITE" a new one. RETSTAT 0 open; 1 the
// file cannot be opened or the unit is in use. A unit outside 1..99 or
// RECORD_BYTES below 1 give 180017, a blank name 180033, another mode
// 180017.
void fio_record_open(int unit, std::string_view file_name, std::string_view mode, int record_bytes,
                     int& retstat, std::int32_t& status);

// Reads record RECORD into BUFFER (record length bytes). RETSTAT 0; 1 the
// record is not (wholly) in the file, or the unit is not open for reading.
void fio_record_read(int unit, std::int64_t record, void* buffer, int& retstat);
// The same for COUNT records from FIRST on, one after another in BUFFER, in
// one read (a long one goes straight into BUFFER).
void fio_record_read_many(int unit, std::int64_t first, std::int64_t count, void* buffer, int& retstat);

// Writes BUFFER as record RECORD. RETSTAT 0; 1 the write failed (the file
// will then not be kept), RECORD below 1, or the unit is not open for
// writing.
void fio_record_write(int unit, std::int64_t record, const void* buffer, int& retstat);

// Closes UNIT. RETSTAT 0; 1 a written file could not be completed (any old
// file of the name is kept); 2 the unit was not open.
void fio_record_close(int unit, int& retstat);

// Closes UNIT without keeping what was written to it.
void fio_record_discard(int unit);

// The record length of UNIT, 0 when it is not open.
int fio_record_length(int unit);
// The number of whole records of a unit open for reading.
std::int64_t fio_record_count(int unit);
// True when a record of UNIT that the file held at its open could not be
// read whole: the file has become shorter while it was read.
bool fio_record_shrunk(int unit);

// Reads record RECORD into BUFFER as far as the file holds it (the last
// record of a file may be short); BYTES the bytes read, the rest of the
// record zero. RETSTAT 0 when any byte was read; 1 none (beyond the end,
// or the unit is not open for reading).
void fio_record_read_part(int unit, std::int64_t record, void* buffer, int& bytes, int& retstat);
