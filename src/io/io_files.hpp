// File names and file series: the parts of a name, default output names,
// home directories ("~" and "~user"), opening a text file with a name
// question, and the numbering of file series.
//
// Names are used up to their used length (slen); the directory separator
// is "/". The directory part of a name is everything up to and including
// its last "/", the file part what follows; an extension is the text after
// the last "." of the file part (a "." in a directory name is not one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The longest name a home-directory expansion may produce.
constexpr int IO_PATH_WIDTH = 512;

// --- Name parts -----------------------------------------------------------

// DIRECTORY := NAME up to and including its last "/" (blank without one).
void io_dirpath(std::string_view name, std::string& directory, std::int32_t& status);
// FILE := NAME after its last "/" (the whole name without one).
void io_nodirpath(std::string_view name, std::string& file, std::int32_t& status);
// EXTENSION := the text after the last "." of the file part, without the
// "."; blank when there is none or the "." is the last character.
void io_extension(std::string_view name, std::string& extension, std::int32_t& status);
// NAME_WITHOUT_EXTENSION := NAME before the extension's "."; the whole name
// without an extension; blank when that "." is the name's first character.
void io_noextension(std::string_view name, std::string& name_without_extension,
                    std::int32_t& status);
// BASE := the file part without its extension.
void io_basename(std::string_view name, std::string& base, std::int32_t& status);
// NEW_NAME := NAME with its extension replaced by NEW_EXTENSION (given with
// or without its "."); a name without extension gets one. RETSTAT is 0.
void io_fileextension(std::string_view name, std::string_view new_extension, int& retstat,
                      std::string& new_name, std::int32_t& status);
// A default output name: MODE 1 keeps the directory and drops the
// extension, any other mode drops both; NEW_EXTENSION (with its ".") is
// appended. A blank result gives DEFAULT_NAME.
void io_outfile(int mode, std::string_view input_name, std::string_view new_extension,
                std::string_view default_name, std::string& name, std::int32_t& status);

// --- Home directories -----------------------------------------------------

// TRANSLATED := NAME without leading blanks and tabs, a leading "~" or
// "~user" replaced by that home directory. RETSTAT 0 done; 2 the result is
// longer than IO_PATH_WIDTH; else the RETSTAT of io_userpath, after
// "WARNING: Problem obtaining home directory information".
void io_trans_path(std::string_view name, int& retstat, std::string& translated,
                   std::int32_t& status);
// DIRECTORY := the home directory that TEXT ("~" or "~user") names. "~"
// alone is the home directory of the user running the program (HOME when
// it is set, else the password database). RETSTAT 3 TEXT holds a "/";
// 4 it is shorter than 2 characters; else that of io_homedir.
void io_userpath(std::string_view text, int& retstat, std::string& directory,
                 std::int32_t& status);
// DIRECTORY := the home directory of USER from the password database.
// RETSTAT 0; 1 no such user; 2 the directory is not shorter than
// IO_PATH_WIDTH.
void io_homedir(std::string_view user, int& retstat, std::string& directory,
                std::int32_t& status);
// The login name of the real user id, with USER_ID; "*** UNKNOWN ***" and
// USER_ID -1 when the password database has no name for it.
std::string io_loginname(int& user_id, std::int32_t& status);

// System-level look-ups in the password database.
void io_homedirc(const std::string& user, int& retstat, std::string& directory);
void io_loginnamec(int& user_id, std::string& name);

// --- Opening a text file ----------------------------------------------------
// Opens FILE_NAME ("~" expanded) as a text stream under STREAM (1 to 99,
// else 10017): MODE "READ" or "UPDATE" needs an existing file, any other
// mode ("WRITE") creates or replaces it. With PROMPT the question "FILE
// NAME" is asked first (FILE_NAME the default) and asked again while the
// file cannot be opened (a file to write only at the keyboard: while a
// macro or standard input answers, the open fails with its warning); an
// escape from it leaves STATUS as it is. RETSTAT
// 0 open, 1 not open. "READ" and "UPDATE" open regular files only (a
// device or FIFO is refused with a warning), and no mode opens a file that
// is open as the log, the macro being recorded or the macro being replayed.
void io_open_asciifile(bool prompt, std::string_view mode, int stream, std::string& file_name, int& retstat,
                       std::int32_t& status);

// --- File series ----------------------------------------------------------

// Deduces a numbered series from its first and last names: PREFIX, the
// numbers START to END with STEP +1 or -1, the width (VARIABLE_WIDTH, or
// DIGITS zero-padded digits), POSTFIX and EXTENSION (with its "."). Two
// equal names make a series of one. RETSTAT 0, or -1 when a name is empty
// or a differing part is not a number from 0 to 2147483647.
void io_filesequence(std::string_view first, std::string_view last, int& retstat, int& start,
                     int& end, int& step, std::string& prefix, bool& variable_width, int& digits,
                     std::string& postfix, std::string& extension, std::int32_t& status);
// NAME := PREFIX, NUMBER (natural width, or zero-padded to DIGITS with
// FIXED_WIDTH; left out with FIXED_WIDTH and DIGITS 0) and POSTFIX. RETSTAT
// 0; -1 when NUMBER is negative or longer than DIGITS (NAME is then not
// set). FIXED_WIDTH with DIGITS below 0 gives STATUS 10017.
void io_filename(std::string_view prefix, int number, bool fixed_width, int digits,
                 std::string_view postfix, int& retstat, std::string& name, std::int32_t& status);
// NEW_NAME := FILE_NAME with the last run of digits of its base name
// stepped by INCREMENT (zero padding kept). RETSTAT 0; 2 base name shorter
// than 2 characters; 3 no digits; 4 the number does not fit an integer;
// 5 the new number would be negative or does not fit; 7 the test of MODE
// failed (MODE 1 or 2: no such file exists; MODE 4: one exists).
void io_newfilename(std::string_view file_name, int increment, int mode, int& retstat,
                    std::string& new_name, std::int32_t& status);
