// The internal database: io_access_database with its typed setters and
// inquiries, and the defaults file (io_load_database, io_save_database).
// Owns the store: the entries in the order of their last setting.
#include "io/io_database.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_files.hpp"
#include "io/io_format.hpp"
#include "io/io_internal.hpp"
#include "io/io_numtext.hpp"
#include "io/io_savefile.hpp"
#include "io/io_status.hpp"
#include "io/io_streams.hpp"

#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::string_view HEADER_1 = "DATABASE DEFAULT VALUES FILE";
constexpr std::string_view HEADER_2 = "!!! DO NOT ALTER YOURSELF !!!";
constexpr std::size_t KEY_LINE_WIDTH = 80;
constexpr std::size_t NUMBER_WIDTH = 20; // typed values are read through a text of 20

struct Entry {
    std::string key;   // the key's used characters
    std::string value; // the value, whole
    int packed() const { return static_cast<int>(key.size() + 1 + value.size()); }
};

struct Store {
    std::vector<Entry> entries;
    int packed = 0; // characters the entries take in the packed store
};
Store store;

// The defaults files that exist but were not loaded whole in this run
// (unreadable, or holding more than the store took; their names after "~"
// expansion): they are never saved over.
std::vector<std::string> kept_files;

bool is_kept(const std::string& path)
{
    for (const std::string& p : kept_files)
        if (p == path) return true;
    return false;
}

// Keeps the defaults file FILE_NAME from being saved over in this run.
void keep_file(std::string_view file_name, std::int32_t& status)
{
    int translated = 0;
    std::string path;
    io_trans_path(file_name, translated, path, status);
    struct stat st {};
    if (translated == 0 && !path.empty() && stat(path.c_str(), &st) == 0 && !is_kept(path))
        kept_files.push_back(path);
}

// Keys are the same when their first 32 characters are.
bool same_key(std::string_view a, std::string_view b)
{
    return a.substr(0, IO_DATABASE_KEY_WIDTH) == b.substr(0, IO_DATABASE_KEY_WIDTH);
}

int find(std::string_view key)
{
    for (std::size_t i = 0; i < store.entries.size(); ++i)
        if (same_key(store.entries[i].key, key)) return static_cast<int>(i);
    return -1;
}

void set(std::string_view key_text, int len, std::string_view value_text, int& retstat)
{
    const std::string_view key = io_used(key_text);
    if (key.empty()) return;
    if (key.find(' ') != std::string_view::npos || key.starts_with('\t')) {
        retstat = 1; // it could never be found again
        return;
    }
    std::string value(value_text.substr(0, static_cast<std::size_t>(std::max(len, 0))));
    value.resize(static_cast<std::size_t>(std::max(len, 0)), ' ');
    Entry entry{std::string(key), std::move(value)};

    const int old = find(key);
    const int count = static_cast<int>(store.entries.size()) - (old >= 0 ? 1 : 0);
    const int packed = store.packed - (old >= 0 ? store.entries[static_cast<std::size_t>(old)].packed() : 0);
    if (count >= IO_DATABASE_ENTRIES || packed + entry.packed() >= IO_DATABASE_CHARACTERS) {
        retstat = 1;
        return;
    }
    if (old >= 0) store.entries.erase(store.entries.begin() + old);
    store.packed = packed + entry.packed();
    store.entries.push_back(std::move(entry));
}

// The stored text of KEY cut to the 20 characters a typed value is read
// through; false when the key is absent.
bool typed_text(std::string_view key, std::string& text, int& retstat, std::int32_t& status)
{
    int len = 0;
    io_inq_keyvalue(key, len, text, retstat, status);
    if (status != STATUS_GOOD || retstat != 0) return false;
    if (text.size() > NUMBER_WIDTH) text.resize(NUMBER_WIDTH);
    return true;
}

} // namespace

void io_access_database(int mode, std::string& key, int& len, std::string& value, int& retstat,
                        std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_ACCESS_DATABASE V0.6 ")) return;
    if (mode == 0) {
        set(key, len, value, retstat);
    } else if (mode == 1) {
        const int i = find(io_used(key));
        if (i < 0) {
            retstat = 2;
            return;
        }
        value = store.entries[static_cast<std::size_t>(i)].value;
        len = static_cast<int>(value.size());
        retstat = 0;
    } else if (mode < 0) {
        const std::size_t n = static_cast<std::size_t>(-static_cast<long long>(mode));
        if (n > store.entries.size()) {
            retstat = 2;
            return;
        }
        const Entry& e = store.entries[n - 1];
        key = e.key;
        value = e.value;
        len = static_cast<int>(e.value.size());
        retstat = 0;
    }
}

void io_set_keyvalue(std::string_view key, int len, std::string_view value, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_KEYVALUE V0.3 ")) return;
    std::string k(key), v(value);
    io_access_database(0, k, len, v, retstat, status);
}

void io_set_ikeyvalue(std::string_view key, int value, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_IKEYVALUE V0.3 ")) return;
    const std::string text = io_itoc(value);
    io_set_keyvalue(key, slen(text), text, retstat, status);
}

void io_set_rkeyvalue(std::string_view key, float value, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_RKEYVALUE V0.3 ")) return;
    // Every digit the value needs: a key read back, also from the defaults
    // file of a later run, is the value stored.
    const std::string text = io_rtoc_exact(value);
    io_set_keyvalue(key, slen(text), text, retstat, status);
}

void io_set_lkeyvalue(std::string_view key, bool value, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SET_LKEYVALUE V0.3 ")) return;
    const std::string text = value ? "TRUE" : "FALSE";
    io_set_keyvalue(key, slen(text), text, retstat, status);
}

void io_inq_keyvalue(std::string_view key, int& len, std::string& value, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_KEYVALUE V0.3 ")) return;
    std::string k(key);
    io_access_database(1, k, len, value, retstat, status);
}

void io_inq_ikeyvalue(std::string_view key, int& value, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_IKEYVALUE V0.3 ")) return;
    std::string text;
    if (!typed_text(key, text, retstat, status)) return;
    bool ok = false;
    io_tokti(text, ok, value, status);
    if (!ok) retstat = 3;
}

void io_inq_rkeyvalue(std::string_view key, float& value, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_RKEYVALUE V0.3 ")) return;
    std::string text;
    if (!typed_text(key, text, retstat, status)) return;
    bool ok = false;
    io_toktr(text, ok, value, status);
    if (!ok) retstat = 3;
}

void io_inq_lkeyvalue(std::string_view key, bool& value, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_INQ_LKEYVALUE V0.3 ")) return;
    std::string text;
    if (!typed_text(key, text, retstat, status)) return;
    const std::string_view word = io_used(text);
    if (word == "TRUE") value = true;
    else if (word == "FALSE") value = false;
    else retstat = 3;
}

void io_load_database(std::string_view file_name, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_LOAD_DATABASE V0.5 ")) return;
    retstat = 0;
    std::string name(file_name);
    int opened = 1;
    io_open_asciifile(false, "READ", IO_UNIT_DEFAULTS, name, opened, status);
    if (status != STATUS_GOOD) return;
    if (opened != 0) {
        // A file that is there but could not be read is kept at the save;
        // a missing one (also the missing file of a link) is written then.
        keep_file(file_name, status);
        retstat = -1;
        return;
    }
    // Reads end quietly at the end of the file: the status stays good.
    auto read = [](std::string& line) { return io_read_filec(IO_UNIT_DEFAULTS, line); };
    std::string line;
    bool whole = true; // every pair went into the store as the file has it
    if (read(line) && read(line)) {
        std::string key;
        while (true) {
            if (read(line)) {
                if (line.size() > KEY_LINE_WIDTH) whole = false;
                key = line.substr(0, KEY_LINE_WIDTH);
            }
            std::string value;
            if (!read(value)) break;
            int set_retstat = 0;
            io_set_keyvalue(key, slen(value), value, set_retstat, status);
            if (set_retstat == 1) {
                retstat = 1;
                whole = false;
            }
        }
    }
    io_stream_close(IO_UNIT_DEFAULTS);
    // Saving what was taken would lose the rest of the file.
    if (!whole) keep_file(file_name, status);
}

void io_save_database(std::string_view file_name, int& retstat, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_SAVE_DATABASE V0.5 ")) return;
    retstat = 0;
    int translated = 0;
    std::string path;
    io_trans_path(file_name, translated, path, status);
    if (status != STATUS_GOOD) return;
    if (translated == 0 && is_kept(path)) {
        retstat = IO_DEFAULTS_KEPT;
        return;
    }
    // A new file beside the old one, renamed over it once written whole;
    // through a symbolic link the file it names is replaced.
    IoSaveFile file;
    if (translated != 0 || path.empty() || !file.open(path)) {
        if (std::FILE* out = io_stream(IO_UNIT_STDOUT)) {
            std::fputs(("IO_OPEN_ASCIIFILE retstat = " + io_fmt_i(1, 6) + "\n").c_str(), out);
            std::fflush(out);
        }
        retstat = -1;
        return;
    }
    std::string text = std::string(HEADER_1) + "\n" + std::string(HEADER_2) + "\n";
    for (const Entry& e : store.entries)
        if (!e.key.starts_with('#')) text += e.key + "\n" + e.value + "\n";
    if (!file.write(text) || !file.commit()) retstat = -1;
}

void io_database_reset_for_tests()
{
    store = Store{};
    kept_files.clear();
}
