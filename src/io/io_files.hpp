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

#include "io/io_asciifile.hpp"  // opening a text file by name
#include "io/io_fileseries.hpp" // numbered file series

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
