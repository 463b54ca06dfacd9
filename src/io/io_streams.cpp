// The unit table: owns the mapping from unit numbers to open streams.
#include "io/io_streams.hpp"

#include <array>

namespace {

struct Unit {
    std::FILE* file = nullptr;
    bool owned = false;
};

std::array<Unit, IO_UNIT_MAX + 1>& unit_table()
{
    static std::array<Unit, IO_UNIT_MAX + 1> table = [] {
        std::array<Unit, IO_UNIT_MAX + 1> t{};
        t[IO_UNIT_STDIN] = {stdin, false};
        t[IO_UNIT_STDOUT] = {stdout, false};
        return t;
    }();
    return table;
}

bool valid(int unit)
{
    return unit >= 1 && unit <= IO_UNIT_MAX;
}

} // namespace

std::FILE* io_stream(int unit)
{
    return valid(unit) ? unit_table()[unit].file : nullptr;
}

bool io_stream_isopen(int unit)
{
    return io_stream(unit) != nullptr;
}

bool io_stream_close(int unit)
{
    if (!valid(unit)) return false;
    Unit& u = unit_table()[unit];
    bool ok = true;
    if (u.file != nullptr && u.owned) ok = std::fclose(u.file) == 0;
    u = Unit{};
    return ok;
}

void io_stream_attach(int unit, std::FILE* file, bool owned)
{
    if (!valid(unit)) return;
    io_stream_close(unit);
    unit_table()[unit] = {file, owned};
}

bool io_stream_open(int unit, const std::string& path, const char* mode)
{
    if (!valid(unit)) return false;
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) return false;
    io_stream_attach(unit, file, true);
    return true;
}
