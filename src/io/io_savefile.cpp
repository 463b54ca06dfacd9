// Files written whole or not at all: IoSaveFile and io_save_whole. Owns the
// run's count of failed saves and the two write-fault seams of the tests.
#include "io/io_savefile.hpp"

#include "io/io_streams.hpp"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::int64_t failures = 0;      // saves that failed in this run
int fault_countdown = 0;        // writes until the injected failure; 0 none
int stream_fault_countdown = 0; // system writes of a stream until the injected failure; 0 none

// Counts one write; true when this one must fail.
bool write_fault()
{
    if (fault_countdown == 0 || --fault_countdown != 0) return false;
    return true;
}

// The stream of a file while the stream fault is armed: its buffer goes to
// the descriptor (the cookie) through these, which fail the counted write.
int cookie_fd(void* cookie)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
}

ssize_t cookie_write(void* cookie, const char* buffer, std::size_t n)
{
    if (stream_fault_countdown > 0 && --stream_fault_countdown == 0) {
        errno = ENOSPC;
        return -1;
    }
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::write(cookie_fd(cookie), buffer + done, n - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

int cookie_seek(void* cookie, off64_t* position, int whence)
{
    const off64_t at = ::lseek64(cookie_fd(cookie), *position, whence);
    if (at < 0) return -1;
    *position = at;
    return 0;
}

int cookie_close(void* cookie)
{
    return ::close(cookie_fd(cookie));
}

// The stream over FD: a plain one, or while the stream fault is armed one
// whose writes it counts.
std::FILE* stream_over(int fd)
{
    if (stream_fault_countdown == 0) return ::fdopen(fd, "w");
    const cookie_io_functions_t functions{nullptr, cookie_write, cookie_seek, cookie_close};
    return ::fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)), "w", functions);
}

// The permission bits a newly created file gets under the current mask.
mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file that PATH finally names, symbolic links followed (a relative
// target is taken from the link's folder). A dangling link gives the name
// of the file it would create.
std::string link_target(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return path;
        target.resize(static_cast<std::size_t>(n));
        if (!target.starts_with('/')) {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
        }
        path = target;
    }
    return path;
}

// The folder part of PATH with its final slash ("" for a bare name).
std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Syncs the folder that holds PATH, so that the rename itself is on the
// disc; a folder that cannot be synced costs nothing but that.
void sync_folder(const std::string& path)
{
    const std::string folder = folder_of(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// True when PATH is the file open as the log or a macro.
bool busy(const std::string& path)
{
    for (const int unit : {IO_UNIT_LOG, IO_UNIT_RECORD, IO_UNIT_REPLAY})
        if (io_stream_holds(unit, path)) return true;
    return false;
}

} // namespace

bool IoSaveFile::record(int error)
{
    if (!failed_) {
        failed_ = true;
        error_ = error != 0 ? error : EIO;
        ++failures;
    }
    return false;
}

void IoSaveFile::fail(int error)
{
    record(error);
}

bool IoSaveFile::open(const std::string& target)
{
    abandon();
    failed_ = false;
    error_ = 0;
    target_ = link_target(target);
    if (target_.empty()) return record(ENOENT);
    if (busy(target_)) return record(EBUSY);

    mode_t permissions = new_file_mode();
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            // A device or a pipe is written in place. Opened without
            // waiting, so that a pipe nobody reads is refused, not waited on.
            const int fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
            if (fd < 0) return record(errno);
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            file_ = stream_over(fd);
            if (file_ == nullptr) {
                const int error = errno;
                ::close(fd);
                return record(error);
            }
            fd_ = fd;
            return true;
        }
        permissions = st.st_mode & 07777;
    }
    // The new file lies in the target's folder, so that the rename stays
    // within one file system; its name is short whatever the target's.
    std::string pattern = folder_of(target_) + ".qalto-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return record(errno);
    ::fchmod(fd, permissions);
    file_ = stream_over(fd);
    if (file_ == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(name.data());
        return record(error);
    }
    fd_ = fd;
    temp_ = name.data();
    return true;
}

bool IoSaveFile::write(const void* data, std::size_t n)
{
    if (file_ == nullptr) return record(EBADF);
    if (failed_) return false;
    if (n == 0) return true;
    if (write_fault()) {
        errno = ENOSPC;
        return record(ENOSPC);
    }
    if (std::fwrite(data, 1, n, file_) != n) return record(errno);
    return true;
}

bool IoSaveFile::commit()
{
    if (file_ == nullptr) return record(EBADF);
    if (std::fflush(file_) != 0) record(errno);
    if (std::ferror(file_) != 0) record(EIO);
    if (!temp_.empty() && !failed_ && ::fsync(fd_) != 0) record(errno);
    if (std::fclose(file_) != 0) record(errno);
    file_ = nullptr;
    fd_ = -1;
    if (!temp_.empty()) {
        if (!failed_ && std::rename(temp_.c_str(), target_.c_str()) != 0) record(errno);
        if (failed_)
            ::unlink(temp_.c_str());
        else
            sync_folder(target_);
        temp_.clear();
    }
    return !failed_;
}

void IoSaveFile::abandon()
{
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool io_save_whole(const std::string& path, std::string_view bytes, int& error)
{
    IoSaveFile file;
    const bool ok = file.open(path) && file.write(bytes) && file.commit();
    error = ok ? 0 : file.error();
    return ok;
}

std::int64_t io_save_failures()
{
    return failures;
}

void io_save_fail_at(int count)
{
    fault_countdown = count > 0 ? count : 0;
}

void io_save_stream_fail_at(int count)
{
    stream_fault_countdown = count > 0 ? count : 0;
}
