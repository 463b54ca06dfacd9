// Shared part of the fuzz entries: the input as a file, a quiet dialogue
// whose answers are given lines, and the layer's state reset per input.
#pragma once

#include "fio/fio.hpp"
#include "fio/fio_internal.hpp"
#include "io/io.hpp"
#include "io/io_internal.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

// The file every input is written to (one per process), removed when the
// run ends.
inline const std::string& input_path()
{
    static const std::string path = [] {
        char name[] = "/tmp/qalto-fuzz-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        return std::string(name);
    }();
    static const bool removed_at_exit = [] {
        return std::atexit([] { std::remove(input_path().c_str()); }) == 0;
    }();
    (void)removed_at_exit;
    return path;
}

inline void write_input(const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(input_path().c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// Terminal output goes nowhere; answers come from TEXT in command mode.
class Dialogue {
public:
    explicit Dialogue(const std::string& answers)
        : out_(std::fopen("/dev/null", "w")), in_(std::tmpfile())
    {
        std::int32_t status = STATUS_GOOD;
        st_def_system(status);
        std::fputs(answers.c_str(), in_);
        std::rewind(in_);
        io_stream_attach(IO_UNIT_STDOUT, out_, false);
        io_stream_attach(IO_UNIT_STDIN, in_, false);
        io_dbdb().command_mode = 1;
        io_dbdb().macro_input = 1;
        fio_streams_reset_for_tests();
        fio_records_reset_for_tests();
    }
    ~Dialogue()
    {
        fio_streams_reset_for_tests();
        fio_records_reset_for_tests();
        io_stream_attach(IO_UNIT_STDIN, stdin, false);
        io_stream_attach(IO_UNIT_STDOUT, stdout, false);
        std::fclose(in_);
        std::fclose(out_);
    }
    Dialogue(const Dialogue&) = delete;
    Dialogue& operator=(const Dialogue&) = delete;

private:
    std::FILE* out_;
    std::FILE* in_;
};

} // namespace fuzz
