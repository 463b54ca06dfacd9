// Test support (see failing_folder.hpp).
#include "support/failing_folder.hpp"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qtest {

namespace {

constexpr const char* FILLER = ".filler";

} // namespace

FailingFolder::FailingFolder(Kind kind) : kind_(kind)
{
    char pattern[] = "/tmp/qalto-failing-XXXXXX";
    // mkdtemp fills in the six X's in place; when it fails, path_ stays empty, available_ stays
    // false and the destructor returns at once.
    if (::mkdtemp(pattern) == nullptr) return;
    path_ = pattern;
    if (::geteuid() == 0) {
        // The small tmpfs makes the full case quick to fill; mounting it needs root.
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
        available_ = mounted_;
    } else {
        // Without root only the permission bits can refuse a write.
        available_ = kind_ == Kind::read_only;
    }
}

FailingFolder::~FailingFolder()
{
    if (path_.empty()) return;
    // A lazy unmount detaches even with files still open; without a mount, write permission is
    // restored so remove_all can delete the contents.
    if (mounted_) {
        ::umount2(path_.c_str(), MNT_DETACH);
    } else {
        ::chmod(path_.c_str(), 0700);
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void FailingFolder::put(const std::string& name, const std::string& content)
{
    std::ofstream(file(name), std::ios::binary) << content;
}

bool FailingFolder::break_it()
{
    if (!available_) return false;
    if (kind_ == Kind::read_only) {
        // Root writes through the permission bits, so as root only a read-only remount refuses
        // writes.
        if (mounted_) return ::mount("tmpfs", path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        return ::chmod(path_.c_str(), 0555) == 0;
    }
    // Full: one file takes every free byte.
    const int fd = ::open(file(FILLER).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, '\0');
    while (::write(fd, block.data(), block.size()) > 0) {}
    // Whole 4096-byte blocks run until one fails, then single bytes take what is left of the last
    // block, so not a byte stays free.
    while (::write(fd, block.data(), 1) > 0) {}
    ::close(fd);
    return true;
}

std::vector<std::string> FailingFolder::names() const
{
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        const std::string name = entry.path().filename().string();
        if (name != FILLER) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace qtest
