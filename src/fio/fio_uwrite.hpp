// The scaled binary array writer: a region of the real data array written
// to a record unit (fio/fio_records.hpp) as fixed-length records of 1-byte,
// 2-byte or 4-byte values, the integer types scaled from a data range; and
// the data range of a region.
#pragma once

#include <cstdint>

// Writes the region XSTART..XEND by YSTART..YEND of DATA (XMAXDAT by
// YMAXDAT) from record RECORD on; RECORD comes back as the next free
// record. TYPE "I" (NUM_BYTES 1, 2 or 4, scaled from LOWER..UPPER to
// 0..255, 0..65535, or symmetrically to +-2147483647) or "R" (4-byte reals
// unchanged). BIG_ENDIAN: the byte order of the output. Records hold
// RECORD_BYTES / NUM_BYTES values; ONE_RECORD_PER_LINE gives each row (or
// column, with COLUMN_ORDER) a record of its own, padded with LOWER;
// TOP_DOWN writes the rows from YEND down. ASK_RANGE asks LOWER and UPPER
// with the data's range as the defaults. RETSTAT 1 after a failed write
// (unchanged otherwise). STATUS: 10001/10002 bad sizes, 10005/10006 bad
// region, 10017 a record length below 1 or shorter than one value, or an
// unsupported byte count, 10009 a record length above 12000, 10033 an
// unknown type, 10021 a range without scale (UPPER equal to LOWER; both
// zero for 4-byte values).
void io_uwrite_rarray(bool ask_range, int unit, int xmaxdat, int ymaxdat, int xstart, int ystart, int xend,
                      int yend, const float* data, int record_bytes, char type, int num_bytes, bool big_endian,
                      bool one_record_per_line, bool column_order, bool top_down, int& record, float& lower,
                      float& upper, int& retstat, std::int32_t& status);

// The smallest and largest value of the region (from 1.7e38 and -1.7e38).
// 10001/10002 bad sizes, 10005/10006 a bad region.
void io_rminmax(int xmaxdat, int ymaxdat, const float* data, int xstart, int ystart, int xend, int yend,
                float& minimum, float& maximum, std::int32_t& status);
