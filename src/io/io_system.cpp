// System services: memory blocks, shared-segment detach, byte order,
// record-length unit, process times, sleeping, bit packing, system names
// and the exchange family. Owns the allocator's fault-injection counter and
// the tests' stand-in for the machine's memory.
#include "io/io_system.hpp"

#include "io/dialogue/io_message.hpp"
#include "io/io_status.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/shm.h>
#include <sys/times.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int SYSTEM_NUMBER = 7;  // LINUX
constexpr int MACHINE_NUMBER = 6; // PC

constexpr const char* system_names[] = {"IBM-AIX", "DEC-UNIX", "HP-UX-9", "HP-UX-10",
                                        "SG-IRIX", "SG-IRIX64", "LINUX", "SUN-OS",
                                        "SUN-SOLARIS", "DEC-VMS", "WINDOWS", "MAC-OSX"};
constexpr const char* machine_names[] = {"IBM-RS6000", "DEC-ALPHA", "HP-700", "HP-800", "SG-MIPS",
                                         "PC", "SUN-4", "DEC-VAX", "MAC"};

int malloc_fail_countdown = 0;
std::int64_t memory_for_tests = 0; // 0: the machine's own

const auto program_start = std::chrono::steady_clock::now();

} // namespace

// Arms a one-shot fault for io_mallocc. Each allocation counts it down, and the request that
// brings it to zero is refused. For example, with 3 the third request fails, and after that the
// counter stays at 0 and allocations succeed again.
void io_malloc_fail_at(int count)
{
    malloc_fail_countdown = count;
}

void io_mallocc(std::int64_t n, void*& handle, int& retstat)
{
    retstat = -1;
    // The countdown is checked before the size, so the armed request fails even when N is valid.
    if (malloc_fail_countdown > 0 && --malloc_fail_countdown == 0) return;
    // Sizes that do not fit size_t are refused rather than cut short by the cast.
    if (n <= 0 || static_cast<std::uint64_t>(n) > SIZE_MAX) return;
    void* p = std::malloc(static_cast<std::size_t>(n));
    // HANDLE is set only on success, so a refused request leaves the caller's previous handle in
    // place.
    if (p == nullptr) return;
    handle = p;
    retstat = 0;
}

void io_malloc(std::int64_t n, void*& handle, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_MALLOC V0.3 ";
    if (st_bad(status, pos)) return;
    if (n <= 0) return st_error(status, ST_IO + 17, pos);
    int retstat = 0;
    io_mallocc(n, handle, retstat);
    // Every failure of io_mallocc (injected, too large, or refused by malloc) is reported as the
    // same status.
    if (retstat != 0) st_error(status, ST_IO + 1002, pos);
}

void io_free(void*& handle, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_FREE V0.2 ";
    if (st_bad(status, pos)) return;
    std::free(handle);
    handle = nullptr;
}

std::int64_t io_physical_memory()
{
    // A positive test value takes precedence over the real page count.
    if (memory_for_tests > 0) return memory_for_tests;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return -1;
    std::int64_t bytes = 0;
    // A product beyond 64 bits is capped at INT64_MAX rather than wrapping to a negative size.
    if (__builtin_mul_overflow(std::int64_t{pages}, std::int64_t{page_size}, &bytes)) return INT64_MAX;
    return bytes;
}

void io_physical_memory_for_tests(std::int64_t bytes)
{
    // Zero and negative values both switch the seam off.
    memory_for_tests = bytes > 0 ? bytes : 0;
}

int io_detachc(void* address)
{
    return shmdt(address);
}

bool io_big_endian()
{
    const std::int32_t one = 1;
    unsigned char first = 0;
    // The lowest-addressed byte of 1 is 0 only when the most significant byte comes first; on a
    // little-endian machine it is 1, giving false.
    std::memcpy(&first, &one, 1);
    return first == 0;
}

bool io_big_endianc()
{
    return false;
}

void io_recl(int& bytes, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_RECL V0.2 ";
    if (st_bad(status, pos)) return;
    std::string system, machine;
    // The system name comes from the fixed build number, so the unit is decided at build time, not
    // probed.
    io_system_name(system, machine, status);
    for (const char* one : {"LINUX", "HP-UX-9", "HP-UX-10", "IBM-AIX"})
        if (system == one) {
            // On these systems the record length is counted in bytes.
            bytes = 1;
            return;
        }
    for (const char* four : {"DEC-UNIX", "DEC-VMS", "SUN-OS", "SUN-SOLARIS", "SG-IRIX", "SG-IRIX64", "WINDOWS"})
        if (system == four) {
            // On these systems the record length is counted in 4-byte words.
            bytes = 4;
            return;
        }
    io_write("ERROR: The unit of record length for fixed-length-record binary files", status);
    io_write("       is not known for this system (" + system + ").", status);
    io_write("       The unit (bytes or 4-byte words) must be looked up in the", status);
    io_write("       compiler documentation of the system, and set in the", status);
    io_write("       system services when the program is built.", status);
    io_write("       Until then the binary file formats with fixed-length", status);
    io_write("       records cannot be read or written.", status);
    io_write(" ", status);
    // Reached only for a name in neither list; BYTES is left unchanged.
    st_error(status, ST_IO + 1009, pos);
}

void io_timesc(float& elapsed, float& cpu, int& retstat)
{
    struct tms t {};
    if (times(&t) == static_cast<clock_t>(-1)) {
        retstat = 1;
        return;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0) {
        std::fputs("ERROR: Number of CPU clock ticks per second is unknown\n", stdout);
        retstat = 2;
        return;
    }
    // The children's times cover only children that have ended and been waited for.
    const double used = static_cast<double>(t.tms_utime + t.tms_stime + t.tms_cutime + t.tms_cstime);
    cpu = static_cast<float>(used / static_cast<double>(ticks));
    // The elapsed time is measured from when this file's statics were initialised, so it is steady
    // and not affected by changes to the wall clock.
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - program_start;
    elapsed = static_cast<float>(since.count());
    retstat = 0;
}

void io_times(float& elapsed, float& cpu, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_TIMES V0.2 ";
    if (st_bad(status, pos)) return;
    int retstat = 0;
    io_timesc(elapsed, cpu, retstat);
    if (retstat != 0) st_error(status, ST_IO + 9999, pos);
}

void io_sleepc(int seconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

void io_sleep(float seconds, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_SLEEP V0.2 ";
    if (st_bad(status, pos)) return;
    int whole = 1;
    // Fractions are cut, not rounded. Values below one, including negatives and NaN, give one
    // second, and very large values are capped before the conversion so that it cannot overflow
    // int.
    if (seconds >= 1.0f) whole = seconds >= 2.0e9f ? 2000000000 : static_cast<int>(seconds);
    io_sleepc(whole);
}

void io_pack32c(int n, const bool flags[], std::int32_t& value)
{
    std::uint32_t bits = 0;
    // Flags past the 32nd are ignored. For example, flags true, false, true give 5.
    for (int i = 0; i < n && i < 32; ++i)
        if (flags[i]) bits |= std::uint32_t{1} << i;
    value = static_cast<std::int32_t>(bits);
}

void io_unpack32c(std::int32_t& value, int n, bool flags[])
{
    // The shift is done unsigned so no sign bit is pulled in. For example, -1 unpacked with N=1
    // leaves 0x7FFFFFFF; 5 with N=2 gives flags true, false and leaves 1.
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < n; ++i) {
        flags[i] = (bits & 1u) != 0;
        bits >>= 1;
    }
    value = static_cast<std::int32_t>(bits);
}

void io_system_namec(int& system_number, int& machine_number)
{
    system_number = SYSTEM_NUMBER;
    machine_number = MACHINE_NUMBER;
}

void io_system_name(std::string& system, std::string& machine, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine IO_SYSTEM_NAME V0.2 ";
    if (st_bad(status, pos)) return;
    int s = 0, m = 0;
    io_system_namec(s, m);
    // The ranges match the two table sizes, and the numbers are 1-based; a number out of range
    // leaves that name unchanged.
    if (s >= 1 && s <= 12) system = system_names[s - 1];
    if (m >= 1 && m <= 9) machine = machine_names[m - 1];
}

void io_iswap(std::int32_t& a, std::int32_t& b, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_ISWAP V0.1 ")) return;
    std::swap(a, b);
}

void io_iswap(void*& a, void*& b, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_ISWAP V0.1 ")) return;
    std::swap(a, b);
}

void io_rswap(float& a, float& b, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_RSWAP V0.1 ")) return;
    std::swap(a, b);
}

void io_dswap(double& a, double& b, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_DSWAP V0.1 ")) return;
    std::swap(a, b);
}

void io_lswap(bool& a, bool& b, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_LSWAP V0.1 ")) return;
    std::swap(a, b);
}

void io_cswap(std::string& a, std::string& b, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_CSWAP V0.1 ")) return;
    // Lengths are exchanged along with the contents.
    a.swap(b);
}

void io_rset(float value, float& target, std::int32_t& status)
{
    if (st_bad(status, "Subroutine IO_RSET V0.1 ")) return;
    target = value;
}
