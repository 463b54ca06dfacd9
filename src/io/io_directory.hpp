// Directory listing for the file selection: the working directory, the
// files or sub-directories of a directory as a packed name list, filtering
// by extension and wildcard pattern, alphabetical order, moving between
// directories, and the existence, kind and size of a file. The working
// directory of the process is never changed.
//
// Packed name list: the names stored end to end in PACKED, whose length
// (set by the caller) is the room for them; START holds MAX + 1 entries
// and name i (1-based) occupies the 1-based positions START[i-1] to
// START[i] - 1 of PACKED, so START[COUNT] is the position after the last
// name. SELECTED (COUNT flags) and ORDER (indices 1..COUNT) are arrays of
// at least MAX elements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// DIRECTORY := the working directory. RETSTAT 1 when it cannot be obtained.
void io_getcwd(int& retstat, std::string& directory, std::int32_t& status);

// Lists PATH: with WANT_FILES every entry that is not a directory, else the
// sub-directories ("." and ".." never), in the order the system gives.
// RETSTAT 0; 1 the directory cannot be opened; 2 more than MAX entries;
// 3 the names do not fit PACKED (after 2 and 3 the names listed so far
// stay).
void io_directory(bool want_files, std::string_view path, int max, int& retstat, int& count,
                  int start[], std::string& packed, std::int32_t& status);

// The file listing of the file selection: the files of PATH, those with
// any of the first NUMBER_OF_EXTENSIONS EXTENSIONS (all when there are
// none) and, when PATTERN is not blank, matching it; ORDER holds the
// NUMBER_SELECTED selected names in alphabetical order.
void io_listfiles(std::string_view path, int max, int max_extensions, int number_of_extensions,
                  const std::string extensions[], std::string_view pattern, int& retstat,
                  int& count, bool selected[], int& number_selected, int order[], int start[],
                  std::string& packed, std::int32_t& status);

// Adds to the selection every name whose extension is EXTENSION, then
// counts the selected names. MAX below 2 gives 10033.
void io_filestype(int max, int count, const int start[], const std::string& packed,
                  std::string_view extension, bool selected[], int& number_selected,
                  std::int32_t& status);
// MATCH := NAME has a "." that is neither its first nor its last character
// and the text after its last "." equals EXTENSION (case matters). An
// empty NAME or EXTENSION gives 10033.
void io_filetype(std::string_view name, std::string_view extension, bool& match,
                 std::int32_t& status);
// Keeps selected only the selected names that match PATTERN ("*" stands
// for any run of characters), then counts them. MAX below 2 gives 10033.
void io_filesmatch(int max, int count, const int start[], const std::string& packed,
                   std::string_view pattern, bool selected[], int& number_selected,
                   std::int32_t& status);
// ORDER := the indices of the selected names, sorted by their first 132
// characters in character-code order (blank-padded); equal names keep
// their list order. MAX below 2 gives 10033.
void io_filesorder(int max, int count, const int start[], const std::string& packed,
                   int number_selected, const bool selected[], int order[], std::int32_t& status);

// DIRECTORY := its parent. RETSTAT 1 when it is shorter than 2 characters.
void io_up_directory(std::string& directory, int& retstat, std::int32_t& status);
// Interprets ENTRY, a name typed into the file selection, relative to
// DIRECTORY: a directory becomes the new DIRECTORY (ENTRY blank), a file
// sets IS_FILE and leaves its directory in DIRECTORY and its name in ENTRY;
// "." changes nothing and each leading ".." goes up one level. RETSTAT 0;
// 1 no such file or directory, or more ".." than levels; 2 ".." followed by
// anything but "/"; or the RETSTAT of the home-directory expansion.
void io_changedir(std::string& directory, std::string& entry, int& retstat, bool& is_file,
                  std::int32_t& status);

// EXISTS := the file status of NAME (leading blanks dropped, links
// followed) can be obtained; TYPE 2 for a directory, 1 for anything else
// (unset when it does not exist). RETSTAT is 0. An empty NAME gives 10033.
void io_fileexist(std::string_view name, bool& exists, int& type, int& retstat,
                  std::int32_t& status);
// SIZE := the size of NAME in bytes, -1 when it cannot be obtained. An
// empty NAME gives 10033.
void io_filesize(std::string_view name, std::int64_t& size, std::int32_t& status);

// System-level helpers: the directory stream with the file status of each
// entry (RETSTAT as io_directory), the file status of a name (RETSTAT 0,
// or -1 when it cannot be obtained; KIND 2 directory, 1 other), and the
// working directory (RETSTAT 0 or 1).
void io_directoryc(bool want_files, const std::string& path, int max, int& retstat, int& count,
                   int start[], std::string& packed);
void io_fileexistc(const std::string& name, int& retstat, int& kind);
void io_filesizec(const std::string& name, std::int64_t& size);
void io_getcwdc(int& retstat, std::string& directory);
