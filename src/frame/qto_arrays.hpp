// The operations on the program arrays: their allocation on the heap or in
// a System V shared-memory segment, the exchange and copy of the two data
// sets, and the report of their state. The record itself (QtoComArrays,
// qto_com_arrays()) is the model's.
#pragma once

#include "model/qto_dataset.hpp"

#include <cstdint>

// The key of the shared segment the program arrays are attached from.
constexpr int QTO_SHARED_KEY = 97;

// Allocates every array of SIZES that RUN's flags (memory, variances,
// shared memory) ask for (heap, or carved out of the shared segment) and
// the results vectors of RUN's sizes (heap), hands their handles to ARRAYS
// (its two data sets, mask and vectors; the descriptors and sizes stay),
// sets RUN's MASK_EXIST and clears the mask. In shared mode RUN's
// MEMORY_ID is read and set. A size below 1 gives 110001 / 110002; a byte
// count that overflows, heap arrays larger than the machine's physical
// memory (refused before allocating, with a warning naming both byte
// counts) or a refused allocation give 11002, a segment that cannot be
// obtained or attached 111002. On failure nothing is kept and no handle is
// changed.
void qto_arrays(const QtoSizes& sizes, QtoRun& run, QtoComArrays& arrays, std::int32_t& status);

// Gives every array of ARRAYS back (detaches the segment when RUN runs in
// shared memory) and sets the handles to null.
void qto_freearrays(const QtoRun& run, QtoComArrays& arrays, std::int32_t& status);

// AXIS(i) := START + (i - 1) * STEP for i = 1 .. NUM (NUM at most MAXDAT).
void qto_axes(int maxdat, int num, float start, float step, float* axis, std::int32_t& status);

// The least size in bytes of a segment holding the arrays of an X by Y
// set; -1 when the count does not fit a 64-bit integer.
std::int64_t qto_sharedsizec(int x, int y, bool memory_exist, bool variances_exist);

// Obtains the existing segment of the shared key for arrays of SIZES
// (never creates it), checks that it belongs to this user, is not writable
// by others and is large enough, attaches it and sets the handles of
// ARRAYS. RETSTAT 0, or -1 with the handles unchanged. Writes straight to
// standard output.
void qto_sharedarraysc(const QtoSizes& sizes, bool memory_exist, bool variances_exist, int& memory_id, bool& mask_exist,
                       QtoComArrays& arrays, int& retstat);

// Sets the handles of ARRAYS from the segment's base address: the current
// data, the mask, the current axes, then with memory the memory's data and
// axes, then with variances the current variances and (with memory too)
// the memory's, without padding. Arrays that do not exist get a null
// handle.
void qto_sharedaddressesc(void* base, const QtoSizes& sizes, bool memory_exist, bool variances_exist,
                          QtoComArrays& arrays);

// EXCHANGE: the current data and the memory trade places whole: handles,
// extents, regions, titles and labels, pixel sizes and the defined flags.
// Nothing is copied. VARIANCES_EXIST and the mask stay. Called with the two
// sets of qto_com_arrays() while the memory arrays exist.
void qto_exchange(int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                  std::int32_t& status);

// STORE and RECALL: the data set FROM copied into TO's own arrays: its
// values, axes and (with VARIANCES_EXIST) variances over FROM's defined
// extent, then every descriptor of FROM (TO keeps its handles). A copy that
// fails leaves TO's descriptors as they were.
void qto_copy_dataset(int xmaxdat, int ymaxdat, bool variances_exist, const QtoDataSet& from,
                      QtoDataSet& to, std::int32_t& status);

// INFORMATION: the array sizes, variances, and the defined flags, extents
// and regions of the current data and the memory.
void qto_information(const QtoSizes& sizes, bool variances_exist, const QtoDataSet& current, const QtoDataSet& memory,
                     std::int32_t& status);
