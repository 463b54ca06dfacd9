// The byte reader: FioByteReader, the one way the file layer opens and
// reads an input file. Keeps no state of its own beyond each reader but
// the read-fault seam of the tests.
#include "fio/fio_bytereader.hpp"

#include "io/io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts system reads across all readers in the process. When it reaches zero, the reader doing
// that read records its offset as the cut.
int cut_countdown = 0; // system reads until the injected end of the file; 0 none

} // namespace

// Any file already open is closed first. The size is taken once from fstat here and is not
// refreshed later.
FioByteReader::Opened FioByteReader::open(const std::string& path)
{
    close();
    int fd = -1;
    switch (io_open_regular(path, false, fd)) {
    case IoOpenResult::not_regular: return Opened::not_regular;
    case IoOpenResult::failed: return Opened::failed;
    case IoOpenResult::opened: break;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Opened::failed;
    }
    fd_ = fd;
    size_ = static_cast<std::int64_t>(st.st_size);
    position_ = 0;
    // The buffer is emptied, so no bytes from an earlier file can be served.
    buffer_start_ = buffer_count_ = 0;
    cut_ = -1;
    return Opened::yes;
}

void FioByteReader::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = position_ = 0;
    buffer_start_ = buffer_count_ = 0;
    cut_ = -1;
    // Swapping with an empty vector frees the buffer's memory. fill allocates it again on next
    // use.
    std::vector<unsigned char>().swap(buffer_);
}

// Only moves the position, with no system call. A position past the end is allowed, and reads from
// there return 0 bytes.
bool FioByteReader::seek(std::int64_t offset)
{
    if (offset < 0 || fd_ < 0) return false;
    position_ = offset;
    return true;
}

// Loops on pread until n bytes are read, the end of the file is reached, or an error occurs, and
// returns how many bytes it got. Once cut_ is set, a read starting at or after it returns 0. For
// example, with cut_ 100, a read at 90 for 50 bytes gets at most 10.
std::int64_t FioByteReader::system_read(std::int64_t offset, unsigned char* out, std::int64_t n)
{
    // The countdown moves only while positive. This read's offset becomes the cut, so this read
    // and every later one on this reader stop there.
    if (cut_countdown > 0 && --cut_countdown == 0) cut_ = offset;
    if (cut_ >= 0) n = std::clamp<std::int64_t>(cut_ - offset, 0, n);
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t got =
            ::pread(fd_, out + done, static_cast<std::size_t>(n - done), static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    return done;
}

bool FioByteReader::fill(std::int64_t offset)
{
    if (buffer_.empty()) buffer_.resize(static_cast<std::size_t>(FIO_READ_BUFFER));
    buffer_start_ = offset;
    // Returns false when nothing was read, which ends the callers' loops at the end of the file or
    // the cut.
    buffer_count_ = system_read(offset, buffer_.data(), FIO_READ_BUFFER);
    return buffer_count_ > 0;
}

std::int64_t FioByteReader::read(void* out, std::int64_t n)
{
    if (fd_ < 0 || n <= 0) return 0;
    auto* o = static_cast<unsigned char*>(out);
    std::int64_t done = 0;
    while (done < n) {
        // Bytes already buffered are served first. For example, with buffer_start_ 4096,
        // buffer_count_ 4096 and position_ 5000, within is 904 and up to 3192 bytes are copied.
        const std::int64_t within = position_ - buffer_start_;
        if (within >= 0 && within < buffer_count_) {
            const std::int64_t k = std::min(n - done, buffer_count_ - within);
            std::memcpy(o + done, buffer_.data() + within, static_cast<std::size_t>(k));
            done += k;
            position_ += k;
            continue;
        }
        // A large read goes straight to the caller's memory.
        if (n - done >= FIO_READ_BUFFER) {
            // This bypasses the buffer and leaves it untouched. The loop ends afterwards, because
            // a short result here means end of file, the cut, or an error.
            const std::int64_t got = system_read(position_, o + done, n - done);
            done += got;
            position_ += got;
            break;
        }
        // Otherwise the buffer is refilled at the position. If the refill fails, read returns the
        // partial count.
        if (!fill(position_)) break;
    }
    return done;
}

std::int64_t FioByteReader::read_at(std::int64_t offset, void* out, std::int64_t n)
{
    if (!seek(offset)) return 0;
    return read(out, n);
}

// Appends bytes up to and including the first newline, but no more than most. A longer line is
// split, and the rest comes back on the next call. Returns false only when nothing was read.
bool FioByteReader::read_line(std::string& line, std::size_t most)
{
    line.clear();
    if (fd_ < 0) return false;
    while (line.size() < most) {
        std::int64_t within = position_ - buffer_start_;
        if (within < 0 || within >= buffer_count_) {
            if (!fill(position_)) break;
            within = 0;
        }
        const auto* start = buffer_.data() + within;
        const std::size_t available = std::min(static_cast<std::size_t>(buffer_count_ - within), most - line.size());
        const void* end = std::memchr(start, '\n', available);
        const std::size_t k =
            end == nullptr ? available : static_cast<std::size_t>(static_cast<const unsigned char*>(end) - start) + 1;
        line.append(reinterpret_cast<const char*>(start), k);
        position_ += static_cast<std::int64_t>(k);
        if (end != nullptr) break;
    }
    return !line.empty();
}

// Division instead of multiplication keeps the test from overflowing. For example, with size 1000,
// offset 200 and 4-byte items, 200 items fit and 201 do not.
bool FioByteReader::holds(std::int64_t offset, std::int64_t count, std::int64_t item_bytes) const
{
    if (fd_ < 0 || offset < 0 || offset > size_ || count < 0 || item_bytes < 1) return false;
    return count <= (size_ - offset) / item_bytes;
}

// width is first held to room / value_bytes, so width * value_bytes cannot overflow. For example,
// with room 1000 and 2-byte values, a width of 10 allows up to 50 rows.
bool FioByteReader::holds(std::int64_t offset, std::int64_t width, std::int64_t height, std::int64_t value_bytes) const
{
    if (fd_ < 0 || offset < 0 || offset > size_ || width < 1 || height < 1 || value_bytes < 1) return false;
    const std::int64_t room = size_ - offset;
    if (width > room / value_bytes) return false;
    return height <= room / (width * value_bytes);
}

// Writes the warning, then the file name through io_used.
void fio_input_refused(std::string_view file_name, std::int32_t& status)
{
    io_write("WARNING: Not a regular file (a device, a FIFO or a directory):", status);
    io_write(io_used(file_name), status);
}

// A count of zero or less turns the cut off. A positive count cuts at the offset of that many
// system reads from now.
void fio_read_cut_at(int count)
{
    cut_countdown = count > 0 ? count : 0;
}
