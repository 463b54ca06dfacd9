// Text to values: tokens read back as integers, reals and logicals.
#pragma once

#include <cstdint>
#include <string_view>

// Text to values. A token is read up to its used length; VALUE is changed
// only when SUCCESS is true.
//   io_tokti: an integer field ("+12", "1 2"); values beyond 32 bits fail.
//   io_toktr: a real: Fortran field rules ("1.5-3", "1.5D2") and the forms
//             "1*10^3", "1*10**3", "50%", "PI"; a value beyond the
//             32-bit range (above about 3.4e38 in magnitude) fails.
//   io_toktd: the same in double precision, up to the double range.
//   io_toktl: the yes/no words (Y, YES, T, TRUE, 1, .TRUE., OUI, YA, "YES"
//             and N, NO, NON, F, FALSE, .FALSE., 0, NEIN, "NO").
void io_tokti(std::string_view token, bool& success, int& value, std::int32_t& status);
void io_toktr(std::string_view token, bool& success, float& value, std::int32_t& status);
void io_toktd(std::string_view token, bool& success, double& value, std::int32_t& status);
void io_toktl(std::string_view token, bool& success, bool& value, std::int32_t& status);
