// The byte reader every reader of the file layer builds on: one input file
// opened only when it is a regular file (opened without waiting, so that a
// FIFO cannot block the open and a device is never read), its length taken
// at the open, and its bytes read through one buffer. A read goes to the
// system only when the buffer does not hold the bytes asked for, and it
// names its position, so that reading the next bytes never seeks.
//
// Sizes a header states are checked against the file's length with
// `holds` before anything is allocated or read for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FioByteReader {
public:
    enum class Opened { yes, failed, not_regular };

    FioByteReader() = default;
    ~FioByteReader() { close(); }
    FioByteReader(const FioByteReader&) = delete;
    FioByteReader& operator=(const FioByteReader&) = delete;

    // Opens PATH for reading (an open reader is closed first). NOT_REGULAR:
    // a FIFO, a device or a directory, not opened.
    Opened open(const std::string& path);
    void close();
    bool is_open() const { return fd_ >= 0; }

    // The file's length in bytes at the open (0 when none is open).
    std::int64_t size() const { return size_; }
    // The offset of the next byte a read without a position takes.
    std::int64_t position() const { return position_; }
    // Makes OFFSET the next byte; false (nothing changed) when it is negative.
    bool seek(std::int64_t offset);

    // Reads up to N bytes from the position into OUT and moves past them;
    // the count read, short only at the end of the file or after a failed
    // system read.
    std::int64_t read(void* out, std::int64_t n);
    // The same from OFFSET.
    std::int64_t read_at(std::int64_t offset, void* out, std::int64_t n);
    // Reads one text line from the position: at most MOST bytes, up to and
    // including its line feed. False at the end of the file.
    bool read_line(std::string& line, std::size_t most);

    // True when COUNT items of ITEM_BYTES bytes from the 0-based OFFSET lie
    // wholly in the file (every term checked, so that no product passes the
    // 64-bit range).
    bool holds(std::int64_t offset, std::int64_t count, std::int64_t item_bytes) const;
    // True when a WIDTH by HEIGHT image of VALUE_BYTES values from OFFSET
    // lies wholly in the file.
    bool holds(std::int64_t offset, std::int64_t width, std::int64_t height, std::int64_t value_bytes) const;

private:
    // Fills the buffer from OFFSET; false when nothing could be read.
    bool fill(std::int64_t offset);
    // Reads N bytes at OFFSET straight into OUT; the count read.
    std::int64_t system_read(std::int64_t offset, unsigned char* out, std::int64_t n);

    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::vector<unsigned char> buffer_;
    std::int64_t buffer_start_ = 0; // the file offset of the buffer's first byte
    std::int64_t buffer_count_ = 0; // the bytes it holds
    std::int64_t cut_ = -1;         // where the test seam ended the file (-1 nowhere)
};

// Buffer of the byte reader, and the least read that bypasses it.
constexpr std::int64_t FIO_READ_BUFFER = 65536;

// Test seam: the COUNT-th system read of a byte reader from now on (1 the
// next) finds its file ending where that read starts, and so does every
// later read of that reader, as when a file shrinks while it is read; the
// length taken at the open stays. 0 switches the fault off.
void fio_read_cut_at(int count);

// The warning of an input that is no regular file (a FIFO, a device, a
// directory), refused without being read: two lines, the second FILE_NAME.
void fio_input_refused(std::string_view file_name, std::int32_t& status);
