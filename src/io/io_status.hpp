// Status values, the error position and the explanation of a status.
//
// Every operation takes `std::int32_t& status` last. Entered with a status
// that is not STATUS_GOOD it records its position text and returns:
//
//     constexpr std::string_view pos = "Subroutine IO_MALLOC V0.2 ";
//     if (st_bad(status, pos)) return;
//
// An error sets the module base plus a code and records the position:
//
//     return st_error(status, 10017, pos);
//
// Only the first position since the last st_def_system is kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::int32_t STATUS_GOOD = INT32_C(-2147483647);      // 0x80000001
constexpr std::int32_t STATUS_ESCAPE = INT32_C(2147483647);     // 0x7FFFFFFF
constexpr std::int32_t STATUS_NO_ANSWER = INT32_C(-2147483646); // 0x80000002

// Module bases: an error is its module base plus a code from 1 to 9999.
constexpr std::int32_t ST_IO = 10000;       // user dialogue and status (io_, st_)
constexpr std::int32_t ST_MA = 20000;       // mathematics (ma_)
constexpr std::int32_t ST_QTO = 110000;     // application (qto_)
constexpr std::int32_t ST_TG = 130000;      // low-level graphics (tg_)
constexpr std::int32_t ST_GS = 140000;      // graphics system (gs_)
constexpr std::int32_t ST_FIO = 180000;     // file formats (fio_)

// Sets STATUS good and blanks the error position; on its first call in the
// run it also sets the input state to its defaults (io_def_system).
void st_def_system(std::int32_t& status);

// Records TEXT (cut or padded to 132 characters) as the error position,
// only while no position is recorded.
void st_save(std::string_view text);

// The recorded error position (132 characters, all blank when none).
const std::string& st_position();

std::int32_t st_good();

// STATUS itself for the three special values, else |STATUS| mod 10000.
std::int32_t st_errorcode(std::int32_t status);

// Explains STATUS on the terminal and in the log; changes nothing.
void st_out(std::int32_t status);

// The entry guard: true (after recording POS) when STATUS is not good.
inline bool st_bad(std::int32_t status, std::string_view pos)
{
    if (status == STATUS_GOOD) return false;
    st_save(pos);
    return true;
}

// Sets STATUS to CODE (module base included) and records POS.
inline void st_error(std::int32_t& status, std::int32_t code, std::string_view pos)
{
    status = code;
    st_save(pos);
}
