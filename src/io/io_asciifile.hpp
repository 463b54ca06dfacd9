// Opening a text file by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Opens FILE_NAME ("~" expanded) as a text stream under STREAM (1 to 99,
// else 10017): MODE "READ" or "UPDATE" needs an existing file, any other
// mode ("WRITE") creates or replaces it. With PROMPT the question "FILE
// NAME" is asked first (FILE_NAME the default) and asked again while the
// file cannot be opened, at the keyboard only: while a macro or standard
// input answers, in every mode, the open fails with "WARNING: Error in
// opening file: " and the name. An escape from the question leaves STATUS
// as it is. RETSTAT 0 open, 1 not open. "READ" and "UPDATE" open regular
// files only (a device or FIFO is refused with a warning), and no mode opens a file that
// is open as the log, the macro being recorded or the macro being replayed.
void io_open_asciifile(bool prompt, std::string_view mode, int stream, std::string& file_name, int& retstat,
                       std::int32_t& status);
