// System services: memory, shared-segment detach, byte order, record-length
// unit, times and sleep, bit packing, system names and value exchange.
// Routines whose names end in "c" are the thin system-level calls; the
// others follow the status convention.
#pragma once

#include <cstdint>
#include <string>

// Allocates N bytes and sets HANDLE (contents undefined). N <= 0 gives
// 10017, a refused request 11002 with HANDLE unchanged.
void io_malloc(std::int64_t n, void*& handle, std::int32_t& status);
// The system-level allocation: RETSTAT 0 and HANDLE set, or -1.
void io_mallocc(std::int64_t n, void*& handle, int& retstat);
// Gives a block back; HANDLE becomes null.
void io_free(void*& handle, std::int32_t& status);
// The bytes of physical memory of the machine, -1 when unknown.
std::int64_t io_physical_memory();
// Test seam: io_physical_memory answers BYTES (0 the machine's own again).
void io_physical_memory_for_tests(std::int64_t bytes);
// Detaches the shared-memory segment attached at ADDRESS.
int io_detachc(void* address);

// Test seam: the allocator refuses the COUNT-th request from now on
// (0 switches the fault off).
void io_malloc_fail_at(int count);

bool io_big_endian();
bool io_big_endianc();

// Bytes in one unit of record length of fixed-length-record files.
void io_recl(int& bytes, std::int32_t& status);

// Elapsed seconds since the program started and CPU seconds of the process
// and its finished children.
void io_times(float& elapsed, float& cpu, std::int32_t& status);
void io_timesc(float& elapsed, float& cpu, int& retstat);

// Waits SECONDS cut to whole seconds, at least one.
void io_sleep(float seconds, std::int32_t& status);
void io_sleepc(int seconds);

// VALUE := sum of 2**(i-1) over the true flags 1..N (N <= 32).
void io_pack32c(int n, const bool flags[], std::int32_t& value);
// FLAGS(i) := bit i-1 of VALUE; VALUE is shifted right N times.
void io_unpack32c(std::int32_t& value, int n, bool flags[]);

// The names of this build's operating system and machine.
void io_system_name(std::string& system, std::string& machine, std::int32_t& status);
void io_system_namec(int& system_number, int& machine_number);

void io_iswap(std::int32_t& a, std::int32_t& b, std::int32_t& status);
void io_iswap(void*& a, void*& b, std::int32_t& status); // array handles
void io_rswap(float& a, float& b, std::int32_t& status);
void io_dswap(double& a, double& b, std::int32_t& status);
void io_lswap(bool& a, bool& b, std::int32_t& status);
// Exchanges two texts whole.
void io_cswap(std::string& a, std::string& b, std::int32_t& status);

void io_rset(float value, float& target, std::int32_t& status);
