// Values to text: the short texts that prompts, defaults, stored keys and
// labels show.
#pragma once

#include <cstdint>
#include <string>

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
void io_vtoc(float value, int max_chars, int decimals, bool keep_point, bool strip_zeros, bool allow_exponent,
             bool& converted, std::string& text, std::int32_t& status);
