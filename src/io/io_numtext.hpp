// Number and text forms: values written as the short texts that prompts,
// defaults, stored keys and labels show, and tokens read back as values.
// The conversions report failure only through SUCCESS (or CONVERTED); they
// never change STATUS and never write a message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Values to text.
std::string io_itoc(int value);    // the shortest integer field: "7", "-17"
std::string io_ltoc(bool value);   // ".TRUE." or ".FALSE."
std::string io_rtoc(float value);  // a form chosen by the value ("1.500000", "1.234560E+05")
std::string io_dtoc(double value); // a form chosen by the value ("1.000000000")
// The shortest text that reads back as the same 32-bit value ("1023.737",
// "1.5498e-10"): what files and stored keys keep of a real.
std::string io_rtoc_exact(float value);

// Width of the text io_vtoc writes into; a longer result is cut there.
constexpr int IO_VTOC_TEXT_WIDTH = 80;

// The shortest text of VALUE in MAX_CHARS characters with at most DECIMALS
// decimals (fixed form, or the exponent form "1.5E7" when ALLOW_EXPONENT
// and the fixed form does not fit). CONVERTED is false when the exponent
// form does not fit either. MAX_CHARS below 1 or DECIMALS below 0 give
// 10017, DECIMALS above MAX_CHARS 10013, MAX_CHARS above the text width
// 10009.
void io_vtoc(float value, int max_chars, int decimals, bool keep_point, bool strip_zeros,
             bool allow_exponent, bool& converted, std::string& text, std::int32_t& status);

// Text to values. A token is read up to its used length; VALUE is changed
// only when SUCCESS is true.
//   io_tokti: an integer field ("+12", "1 2"); values beyond 32 bits fail.
//   io_toktr: a real: Fortran field rules ("1.5-3", "1.5D2") and the forms
//             "1*10^3", "1*10**3", "50%", "PI".
//   io_toktd: the same in double precision.
//   io_toktl: the yes/no words (Y, YES, T, TRUE, 1, .TRUE., OUI, YA, "YES"
//             and N, NO, NON, F, FALSE, .FALSE., 0, NEIN, "NO").
void io_tokti(std::string_view token, bool& success, int& value, std::int32_t& status);
void io_toktr(std::string_view token, bool& success, float& value, std::int32_t& status);
void io_toktd(std::string_view token, bool& success, double& value, std::int32_t& status);
void io_toktl(std::string_view token, bool& success, bool& value, std::int32_t& status);
