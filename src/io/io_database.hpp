// The internal database: typed values kept under keys from one operation to
// the next, and from one run to the next through the defaults file.
//
// At most 200 entries in 8000 characters (key, one blank and value each);
// keys are compared over their first 32 characters, case-sensitive, and
// hold no blank; keys beginning "#" live for the current run only. Values
// are stored as text: integers as io_itoc writes them, reals as
// io_rtoc_exact (read back bit for bit), logicals as "TRUE" or "FALSE".
//
// RETSTAT: 0 found or done, 1 store full (or a key with a blank refused),
// 2 key absent, 3 stored text not of the asked type, -1 defaults file not
// opened. The setters report only a refusal: on success RETSTAT is left as
// the caller had it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int IO_DATABASE_ENTRIES = 200;
constexpr int IO_DATABASE_CHARACTERS = 8000;
constexpr std::size_t IO_DATABASE_KEY_WIDTH = 32;

// The store itself. MODE 0: KEY gets VALUE(1:LEN) (an all-blank key is
// ignored). MODE 1: LEN and VALUE of KEY. MODE -n: KEY, LEN and VALUE of
// entry n, RETSTAT 2 beyond the last (to walk the store). Other modes do
// nothing.
void io_access_database(int mode, std::string& key, int& len, std::string& value, int& retstat,
                        std::int32_t& status);

// Typed setters.
void io_set_keyvalue(std::string_view key, int len, std::string_view value, int& retstat, std::int32_t& status);
void io_set_ikeyvalue(std::string_view key, int value, int& retstat, std::int32_t& status);
void io_set_rkeyvalue(std::string_view key, float value, int& retstat, std::int32_t& status);
void io_set_lkeyvalue(std::string_view key, bool value, int& retstat, std::int32_t& status);

// Typed inquiries; VALUE is changed only when the key is found and its text
// reads as the type, so the caller's value serves as the default.
void io_inq_keyvalue(std::string_view key, int& len, std::string& value, int& retstat, std::int32_t& status);
void io_inq_ikeyvalue(std::string_view key, int& value, int& retstat, std::int32_t& status);
void io_inq_rkeyvalue(std::string_view key, float& value, int& retstat, std::int32_t& status);
void io_inq_lkeyvalue(std::string_view key, bool& value, int& retstat, std::int32_t& status);

// The defaults file ("~/.qalto.def"): "DATABASE DEFAULT VALUES FILE",
// "!!! DO NOT ALTER YOURSELF !!!", then a key line and a value line for
// each entry whose key does not begin with "#", in store order. Loading
// adds the pairs to the store (RETSTAT 1 when some did not fit; -1 when
// the file could not be opened: missing, unreadable, or no regular file).
// Saving writes a new file beside the old one and renames it over it, so a
// failed save (RETSTAT -1) leaves the old file as it was; a symbolic link
// is followed, and the file it names is the one replaced. A file that
// exists but was not loaded whole by this run (unreadable, or holding more
// keys or longer entries than the store took) is never saved over: RETSTAT
// IO_DEFAULTS_KEPT, nothing written.
void io_load_database(std::string_view file_name, int& retstat, std::int32_t& status);
void io_save_database(std::string_view file_name, int& retstat, std::int32_t& status);

// RETSTAT of io_save_database for a file kept because it was not loaded whole.
constexpr int IO_DEFAULTS_KEPT = 2;
