// Files written whole or not at all. Every writer of the program saves
// through IoSaveFile: the bytes go to a new file of a unique name (mkstemp)
// in the target's own folder, which is flushed, synced to the disc and
// renamed onto the target only when every write succeeded. On any failure
// the new file is removed and the old target, if any, stays as it was.
//
// - A target that is the file open as the log, the macro being recorded or
//   the macro being replayed is refused (error EBUSY): replacing it would
//   lose what the run is still writing or reading there.
// - A symbolic link is followed: the file it names is replaced, in that
//   file's folder, and the link stays.
// - A target that exists and is no regular file (a device, a pipe) is
//   written in place; nothing is renamed.
// - The new file gets the permission bits of the file it replaces, or
//   those a newly created file gets under the current mask.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class IoSaveFile {
public:
    IoSaveFile() = default;
    IoSaveFile(const IoSaveFile&) = delete;
    IoSaveFile& operator=(const IoSaveFile&) = delete;
    ~IoSaveFile() { abandon(); }

    // Creates the new file for TARGET (a path; "~" already expanded).
    // False, with error() telling why, when it cannot be created.
    bool open(const std::string& target);
    // Writes N bytes of DATA; false (the file then failed) on a short write.
    bool write(const void* data, std::size_t n);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // The open stream, for writers that print through a unit of their own;
    // a failed write there is found by commit().
    std::FILE* stream() const { return file_; }
    // Marks the file failed with the system error ERROR (a failure seen by
    // the caller): commit() will then keep the old file.
    void fail(int error);
    // Flushes, syncs, closes and renames onto the target. False when
    // anything failed: the new file is removed, the old target kept, and
    // error() tells why. The object is closed afterwards.
    bool commit();
    // Closes and removes the new file; the old target stays.
    void abandon();

    bool is_open() const { return file_ != nullptr; }
    int error() const { return error_; }
    // The file the finished file replaces (links followed).
    const std::string& target() const { return target_; }

private:
    bool record(int error); // keeps the first error; always false
    std::FILE* file_ = nullptr;
    int fd_ = -1; // the file's descriptor, synced by commit()
    std::string target_;
    std::string temp_; // empty when written in place
    bool failed_ = false;
    int error_ = 0;
};

// Saves BYTES as the whole content of PATH; false, with ERROR the system
// error, when it failed (the old file is then kept).
bool io_save_whole(const std::string& path, std::string_view bytes, int& error);

// The number of saves that failed in this run (a file that could not be
// created, refused, or failed while written): a caller can tell a failure
// from a choice not to write.
std::int64_t io_save_failures();

// Test seam: the COUNT-th write through IoSaveFile from now on fails as if
// the disc were full (0 switches the fault off).
void io_save_fail_at(int count);
// Test seam: the COUNT-th time from now on that the stream of a file opened
// after this call passes its buffer to the system (a flush, also one the
// stream makes itself between writes), that write fails as if the disc were
// full; the later ones succeed, as if space had been freed (0 switches the
// fault off).
void io_save_stream_fail_at(int count);
