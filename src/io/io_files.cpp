// File names: the parts of a name (directory, file part, base name,
// extension), default output names, and home directories from the
// password database. Keeps no state.
#include "io/io_files.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_status.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// Index of the "." that starts the extension of the file part of N, or
// npos when the file part has none.
std::size_t extension_dot(std::string_view n)
{
    // The extension's "." must lie after the last "/": for "dir.d/file" the slash is at 5, the
    // file part starts at 6 and the last "." at 3 is earlier, so there is no extension; for
    // "a/b.c.txt" the last "." at 5 is used and the extension is "txt".
    const std::size_t slash = n.rfind('/');
    const std::size_t file_start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = n.rfind('.');
    // A "." that is the first character of the file part still counts, so ".profile" has the
    // extension "profile" and no name before it.
    if (dot == std::string_view::npos || dot < file_start) return std::string_view::npos;
    return dot;
}

} // namespace

void io_dirpath(std::string_view name, std::string& directory, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_DIRPATH V0.2 ")) return;
    const std::string_view n = io_used(name);
    const std::size_t slash = n.rfind('/');
    // The "/" is kept, so "a/b/c.txt" gives "a/b/" and joining DIRECTORY and the file part
    // rebuilds the name.
    directory = slash == std::string_view::npos ? std::string() : std::string(n.substr(0, slash + 1));
}

void io_nodirpath(std::string_view name, std::string& file, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_NODIRPATH V0.2 ")) return;
    const std::string_view n = io_used(name);
    const std::size_t slash = n.rfind('/');
    // A name ending in "/" gives an empty file part.
    file = slash == std::string_view::npos ? std::string(n) : std::string(n.substr(slash + 1));
}

void io_extension(std::string_view name, std::string& extension, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_EXTENSION V0.3 ")) return;
    const std::string_view n = io_used(name);
    const std::size_t dot = extension_dot(n);
    // For "a." the "." is the last character, so the extension is empty.
    extension = dot == std::string_view::npos ? std::string() : std::string(n.substr(dot + 1));
}

void io_noextension(std::string_view name, std::string& name_without_extension,
                    std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_NOEXTENSION V0.3 ")) return;
    const std::string_view n = io_used(name);
    const std::size_t dot = extension_dot(n);
    // The directory stays: "d/f.x" gives "d/f".
    name_without_extension = dot == std::string_view::npos ? std::string(n) : std::string(n.substr(0, dot));
}

void io_basename(std::string_view name, std::string& base, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_BASENAME V0.2 ")) return;
    std::string file;
    // The directory is removed first and the extension is then removed from what is left; "d/f.x"
    // gives "f".
    io_nodirpath(name, file, status);
    io_noextension(file, base, status);
}

void io_fileextension(std::string_view name, std::string_view new_extension, int& retstat,
                      std::string& new_name, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_FILEEXTENSION V0.2 ")) return;
    retstat = 0;
    const std::string_view n = io_used(name);
    const std::size_t dot = extension_dot(n);
    std::string_view extension = io_used(new_extension);
    // Only one leading "." is dropped, so "txt" and ".txt" both give "a.b" → "a.txt". A blank
    // NEW_EXTENSION leaves the name ending in ".".
    if (extension.starts_with('.')) extension.remove_prefix(1);
    new_name = std::string(dot == std::string_view::npos ? n : n.substr(0, dot));
    new_name += '.';
    new_name += extension;
}

void io_outfile(int mode, std::string_view input_name, std::string_view new_extension,
                std::string_view default_name, std::string& name, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_OUTFILE V0.3 ")) return;
    std::string stem;
    // MODE 1 keeps the directory, so the output name lands beside the input.
    if (mode == 1)
        io_noextension(input_name, stem, status);
    else
        io_basename(input_name, stem, status);
    // A stem of used length 0, such as one from ".x", falls back to DEFAULT_NAME, and
    // NEW_EXTENSION is not added to it.
    if (slen(stem) == 0)
        name = std::string(io_used(default_name));
    else
        name = stem + std::string(io_used(new_extension));
}

// --- Home directories -----------------------------------------------------

void io_loginnamec(int& user_id, std::string& name)
{
    // getuid gives the real user id, not the effective one.
    const uid_t uid = getuid();
    const passwd* entry = getpwuid(uid);
    // With no entry, the empty NAME and id -1 are what io_loginname turns into "*** UNKNOWN ***".
    if (entry == nullptr || entry->pw_name == nullptr) {
        name.clear();
        user_id = -1;
        return;
    }
    name = entry->pw_name;
    user_id = static_cast<int>(uid);
}

void io_homedirc(const std::string& user, int& retstat, std::string& directory)
{
    // The entry is copied into DIRECTORY at once, before any other password look-up can reuse its
    // storage.
    const passwd* entry = getpwnam(user.c_str());
    if (entry == nullptr || entry->pw_dir == nullptr) {
        retstat = 1;
        return;
    }
    directory = entry->pw_dir;
    retstat = 0;
}

std::string io_loginname(int& user_id, std::int32_t& status)
{
    if (st_bad(status, "Function IO_LOGINNAME V0.2 ")) return std::string();
    std::string name;
    io_loginnamec(user_id, name);
    if (slen(name) == 0) {
        user_id = -1;
        return "*** UNKNOWN ***";
    }
    return name;
}

void io_homedir(std::string_view user, int& retstat, std::string& directory, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_HOMEDIR V0.2 ")) return;
    std::string found;
    io_homedirc(std::string(io_used(user)), retstat, found);
    if (retstat != 0) return;
    // The test is ">=", so a directory of exactly IO_PATH_WIDTH characters is refused with RETSTAT
    // 2.
    if (static_cast<int>(found.size()) >= IO_PATH_WIDTH) {
        retstat = 2;
        return;
    }
    directory = found;
}

void io_userpath(std::string_view text, int& retstat, std::string& directory, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_USERPATH V0.2 ")) return;
    const std::string_view t = io_used(text);
    if (t == "~") {
        // The user running the program: HOME names it, as in every shell.
        const char* home = std::getenv("HOME");
        if (home != nullptr && *home != '\0') {
            // This applies the same width rule as io_homedir: the directory must be shorter than
            // IO_PATH_WIDTH.
            retstat = static_cast<int>(std::string_view(home).size()) < IO_PATH_WIDTH ? 0 : 2;
            if (retstat == 0) directory = home;
            return;
        }
        // Without HOME, the login name, or "*** UNKNOWN ***", is looked up like any other user
        // name.
        int user_id = 0;
        const std::string user = io_loginname(user_id, status);
        io_homedir(user, retstat, directory, status);
        return;
    }
    // io_trans_path cuts the name at its first "/" before calling, so a "/" here comes only from
    // other callers.
    if (t.find('/') != std::string_view::npos) {
        retstat = 3;
        return;
    }
    // The first character is dropped without being checked, so any text of two or more characters
    // names the user that follows it.
    if (t.size() < 2) {
        retstat = 4;
        return;
    }
    io_homedir(t.substr(1), retstat, directory, status);
}

void io_trans_path(std::string_view name, int& retstat, std::string& translated,
                   std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_TRANS_PATH V0.3 ")) return;
    retstat = 0;
    std::string_view n = io_used(name);
    // A name made only of blanks and tabs gives an empty TRANSLATED with RETSTAT 0.
    const std::size_t first = n.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        translated.clear();
        return;
    }
    n.remove_prefix(first);
    // The length is checked both before expansion and again after it.
    if (static_cast<int>(n.size()) > IO_PATH_WIDTH) {
        retstat = 2;
        return;
    }
    // This is set before expansion, so a name without "~", or one whose home directory cannot be
    // found, is returned as given.
    translated = std::string(n);
    if (!n.starts_with('~')) return;

    const std::size_t slash = n.find('/');
    // For "~bob/data" the home part is "~bob" and the rest is "/data"; with no "/" the whole name
    // is the home part.
    const std::string_view home = n.substr(0, slash);
    std::string directory;
    io_userpath(home, retstat, directory, status);
    if (retstat != 0) {
        io_write("WARNING: Problem obtaining home directory information", status);
        return;
    }
    std::string result = directory;
    // The rest keeps its "/", so "/home/bob" + "/data" gives "/home/bob/data".
    if (slash != std::string_view::npos) result += n.substr(slash);
    if (static_cast<int>(result.size()) > IO_PATH_WIDTH) {
        retstat = 2;
        return;
    }
    translated = result;
}

