// Mask files (".msk"): the mask of the defined extent, one flag per pixel,
// saved to and restored from a compact binary file.
#pragma once

#include <cstdint>
#include <string>

#include "io/io_arrays.hpp"

// Both ask for the file (FILE_NAME the default and, out, the name given)
// and work on the XNUMDAT by YNUMDAT extent of MASK (XMAXDAT by YMAXDAT, one
// byte per pixel, non-zero masked). STATUS: 180001/180002 bad sizes,
// 180013/180014 an extent outside the array.
// RETSTAT: 0 done; 1 no file (user escape, name not expanded, no file
// chosen); reader -1 not a mask file, -2 of another size than the data, -3
// the file ends before its last row (the mask is left as it was); writer
// -1 the header could not be written, -3 a row could not be written (no
// file is left under the name; an old one is kept).
void fio_in_mask(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, std::string& file_name,
                 int& retstat, MaskByte* mask, std::int32_t& status);
void fio_out_mask(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, std::string& file_name,
                  int& retstat, const MaskByte* mask, std::int32_t& status);
