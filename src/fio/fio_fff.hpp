// The Flexible File Format: the program's tagged container of named items
// in a direct-access file of 512-byte records (opened and closed by the
// caller on a record unit, fio/fio_records.hpp).
//
// Items follow one another from record 1; an item starts in a record whose
// first byte is "\". Positions are 1-based within the record, L is the
// used length of the item name, numbers are 8 hexadecimal digits in the
// sign-magnitude form below.
//
// Scalar item (one record):
//   1          "\"
//   2..L+1     item name (case as written)
//   L+2        ":"
//   L+3..L+10  "00000000" (no further records)
//   L+11       type: "i" integer, "r" real, "s" string
//   L+12..L+19 the integer, the real's bit pattern, or the string's length
//   L+20..     string items: the characters
//   ..511      blanks
//   512        line feed
//
// Array item: a header record, then its data records:
//   1, 2..L+1, L+2  "\", name, ":"
//   L+3..L+10  number of data records that follow
//   L+11       "a"
//   L+12       element: "r" 4-byte real, "i" 4-byte integer, "l" flag,
//              "s" character
//   L+13..L+20 bits per element (32, 32, 1, 8)
//   L+21..L+28 number of dimensions (2)
//   L+29..L+36 NX;  L+37..L+44 NY
//   L+45..511  blanks; 512 line feed
// Data records hold the elements with the first index fastest: "r" and "i"
// 128 values per record in the writing host's byte order (the file says
// which in its "$BIG_ENDIAN" item); "l" 31 flags per 32-bit word (flag k in
// bit k-1), 128 words per record, the count running on across rows; "s"
// NY strings of width NX, 512 characters per record. The last record's
// unused part is zero bytes.
//
// Hexadecimal form: the 8 lower-case digits of |v|, with 8 added to the
// first digit when v is negative: 255 "000000ff", -1 "80000001".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/io_arrays.hpp"

constexpr int FFF_RECORD_BYTES = 512;
// The unit the formats open their container files on.
constexpr int FFF_UNIT = 9;

// --- Number forms and flag words --------------------------------------------

std::string io_itohex(std::int32_t value);
std::string io_rtohex(float value);
std::int32_t io_hextoi(std::string_view text);
float io_hextor(std::string_view text);
// The word with bit k-1 set for each set flag k of FLAGS(1..31).
std::int32_t io_pack_integer(const bool flags[31]);
void io_unpack_integer(std::int32_t word, bool flags[31]);

// --- Writers ------------------------------------------------------------------
// RECORD: in, the record where the item starts; out, the first record after
// it. Names and strings are used up to their used length. A name that does
// not leave room in its record (or a blank one) gives 180033; bad array
// sizes 180001/180002, a bad region 180005/180006. A record that cannot be
// written makes the whole file fail when its unit is closed.

// The record of a scalar item, RECORD_LENGTH bytes, in BUFFER.
void io_encode_integer(std::string_view item_name, std::int32_t value, int record_length, std::string& buffer,
                       std::int32_t& status);
void io_encode_real(std::string_view item_name, float value, int record_length, std::string& buffer,
                    std::int32_t& status);
void io_encode_string(std::string_view item_name, std::string_view string, int record_length,
                      std::string& buffer, std::int32_t& status);

void io_fwrite_integer(int unit, std::string_view item_name, std::int32_t value, int& record,
                       std::int32_t& status);
void io_fwrite_real(int unit, std::string_view item_name, float value, int& record, std::int32_t& status);
void io_fwrite_string(int unit, std::string_view item_name, std::string_view string, int& record,
                      std::int32_t& status);
void io_fwrite_rarray(int unit, std::string_view item_name, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, const float* array, int& record, std::int32_t& status);
void io_fwrite_iarray(int unit, std::string_view item_name, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, const std::int32_t* array, int& record, std::int32_t& status);
// FLAGS: one byte per flag, non-zero set.
void io_fwrite_l1array(int unit, std::string_view item_name, int xmaxdat, int ymaxdat, int xstrelm,
                       int ystrelm, int xendelm, int yendelm, const MaskByte* flags, int& record,
                       std::int32_t& status);
// Strings FIRST..LAST (1-based) of STRINGS(1..MAX_STRINGS).
void io_fwrite_carray(int unit, std::string_view item_name, int max_strings, int first, int last,
                      const std::string strings[], int& record, std::int32_t& status);

// --- Readers ------------------------------------------------------------------
// Each searches from record 1. RETSTAT: 0 read; -1 the stored item is
// larger than the caller's space (the part that fits is read); 1 not found;
// 2 of another type; 3 damaged (sizes out of range, or the file ends inside
// the item: nothing is stored). STATUS changes only for bad arguments.

void fio_fread_integer(int unit, std::string_view item_name, int& retstat, std::int32_t& value,
                       std::int32_t& status);
void fio_fread_real(int unit, std::string_view item_name, int& retstat, float& value, std::int32_t& status);
// STRING receives the stored text cut to LENGTH characters (the caller's
// declared length); RETSTAT -1 when it had to be cut.
void fio_fread_string(int unit, std::string_view item_name, int& retstat, int length, std::string& string,
                      std::int32_t& status);
// SWAP reverses the 4 bytes of every value (a file of the other byte order).
void fio_fread_rarray(int unit, bool swap, std::string_view item_name, int xmaxdat, int ymaxdat, int& retstat,
                      int& xnumdat, int& ynumdat, float* array, std::int32_t& status);
void fio_fread_iarray(int unit, bool swap, std::string_view item_name, int xmaxdat, int ymaxdat, int& retstat,
                      int& xnumdat, int& ynumdat, std::int32_t* array, std::int32_t& status);
void fio_fread_l1array(int unit, std::string_view item_name, int xmaxdat, int ymaxdat, int& retstat,
                       int& xnumdat, int& ynumdat, MaskByte* flags, std::int32_t& status);
// Strings of at most LENGTH characters into STRINGS(1..MAX_STRINGS); the
// characters of each string beyond the stored width are kept.
void fio_fread_carray(int unit, std::string_view item_name, int max_strings, int& retstat, int& num_strings,
                      int length, std::string strings[], std::int32_t& status);
// Finds the item from START_RECORD on: FOUND, its TYPE letter ("!" when
// absent), its first record and DATA_POSITION (L + 11).
void fio_fread_searchitem(int unit, std::string_view item_name, int start_record, bool& found, char& type,
                          int& item_record, int& data_position, std::int32_t& status);
