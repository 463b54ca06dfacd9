// Opening a text file by name, and the decision whether a file name that
// did not open is asked for again.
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
// opening file: " and the name (io_ask_name_again). An escape from the
// question leaves STATUS as it is. RETSTAT 0 open, 1 not open. "READ" and
// "UPDATE" open regular files only (a device or FIFO is refused with a
// warning), and no mode opens a file that is open as the log, the macro
// being recorded or the macro being replayed.
void io_open_asciifile(bool prompt, std::string_view mode, int stream, std::string& file_name, int& retstat,
                       std::int32_t& status);

// After a file name that could not be opened (for reading or writing):
// true when the name is to be asked for again, at the keyboard, after
// writing RETRY (one line, or two with RETRY_MORE; nothing when RETRY is
// empty); false while a macro or standard input answers (io_inq_inmacro),
// after "WARNING: Error in opening file: " and FILE_NAME: the operation
// then fails, so that the next line of the script is never taken as a file
// name. The one place every opener that asks for a name decides it.
bool io_ask_name_again(std::string_view retry, std::string_view retry_more, std::string_view file_name,
                       std::int32_t& status);
