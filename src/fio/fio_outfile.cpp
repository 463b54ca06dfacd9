// Output files that appear whole or not at all: the temporary file beside
// the target, its rename when complete, and the write-fault seam of the
// tests (its counter is the only state kept).
#include "fio/fio_internal.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int fault_countdown = 0; // writes until the injected failure; 0 none

// The permission bits a newly created file gets under the current mask.
mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void fio_write_fail_at(int count)
{
    fault_countdown = count > 0 ? count : 0;
}

bool fio_write_fault()
{
    if (fault_countdown == 0) return false;
    if (--fault_countdown != 0) return false;
    errno = ENOSPC;
    return true;
}

bool fio_out_open(const std::string& target, bool text, FioOutFile& out)
{
    out = FioOutFile{};
    const char* mode = text ? "w" : "wb";
    std::string real = target;
    mode_t permissions = new_file_mode();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            // A device or pipe: written in place, nothing to rename.
            out.file = std::fopen(target.c_str(), mode);
            if (out.file == nullptr) return false;
            out.target = target;
            return true;
        }
        if (char* resolved = ::realpath(target.c_str(), nullptr)) {
            real = resolved;
            std::free(resolved);
        }
        permissions = st.st_mode & 07777;
    }
    // The temporary file lies in the target's directory, so that the rename
    // stays within one file system; its name is short whatever the target's.
    const std::size_t slash = real.rfind('/');
    const std::string temp = (slash == std::string::npos ? std::string() : real.substr(0, slash + 1)) +
                             ".qalto-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::fchmod(fd, permissions);
    out.file = ::fdopen(fd, mode);
    if (out.file == nullptr) {
        const int saved = errno;
        ::close(fd);
        ::unlink(name.data());
        errno = saved;
        return false;
    }
    out.target = real;
    out.temp = name.data();
    return true;
}

bool fio_out_write(FioOutFile& out, const void* data, std::size_t n)
{
    if (out.file == nullptr) {
        errno = EBADF;
        return false;
    }
    if (n == 0) return true;
    if (fio_write_fault()) {
        out.failed = true;
        return false;
    }
    if (std::fwrite(data, 1, n, out.file) != n) {
        out.failed = true;
        return false;
    }
    return true;
}

bool fio_out_finish(FioOutFile& out)
{
    bool ok = out.file != nullptr && !out.failed;
    if (out.file != nullptr) {
        if (std::fflush(out.file) != 0 || std::ferror(out.file) != 0) ok = false;
        if (std::fclose(out.file) != 0) ok = false;
    }
    if (!out.temp.empty()) {
        if (ok && std::rename(out.temp.c_str(), out.target.c_str()) != 0) ok = false;
        if (!ok) ::unlink(out.temp.c_str());
    }
    out = FioOutFile{};
    return ok;
}
