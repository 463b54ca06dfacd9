// Streams named by unit numbers, as the file layers know them: 5 standard
// input, 6 standard output, 8 and 9 direct-access files, 17 text writers and
// PostScript files, 40 the log, 41 the macro being recorded, 42 the macro
// being replayed, 43 the defaults file while it is read; units 1 to 99 are
// available to io_open_asciifile.
#pragma once

#include <cstdio>
#include <string>

constexpr int IO_UNIT_STDIN = 5;
constexpr int IO_UNIT_STDOUT = 6;
constexpr int IO_UNIT_LOG = 40;
constexpr int IO_UNIT_RECORD = 41;
constexpr int IO_UNIT_REPLAY = 42;
constexpr int IO_UNIT_DEFAULTS = 43;
constexpr int IO_UNIT_MAX = 99;

// The stream of UNIT, or nullptr when nothing is attached to it.
std::FILE* io_stream(int unit);

// Opens PATH with the C stdio MODE on UNIT (closing what was there);
// false, with errno set, when the file cannot be opened.
bool io_stream_open(int unit, const std::string& path, const char* mode);

// Attaches an open stream to UNIT. With OWNED the unit closes it.
void io_stream_attach(int unit, std::FILE* file, bool owned);

// Closes (when owned) and detaches UNIT; false when fclose failed.
bool io_stream_close(int unit);

// True when UNIT has a stream attached.
bool io_stream_isopen(int unit);

// What opening a file for reading found.
enum class IoOpenResult { opened, failed, not_regular };

// Opens PATH for reading (UPDATE: reading and writing) on UNIT only when it
// is a regular file, symbolic links followed. A FIFO, a device or a
// directory is never opened: a FIFO would block in the open and a device
// never ends. FAILED leaves errno set.
IoOpenResult io_stream_open_regular(int unit, const std::string& path, bool update);

// The one open of every input file: opens PATH (UPDATE: for reading and
// writing) without waiting, so that a FIFO without a writer cannot block,
// and keeps it only when the open file is a regular file. FD receives the
// descriptor (blocking again) when OPENED, else -1; FAILED leaves errno
// set.
IoOpenResult io_open_regular(const std::string& path, bool update, int& fd);

// True when UNIT's stream and PATH are the same regular file (the same
// device and inode).
bool io_stream_holds(int unit, const std::string& path);

// True when UNIT's stream is a regular file (one that can be cut short and
// positioned; devices and pipes cannot).
bool io_stream_regular(int unit);
