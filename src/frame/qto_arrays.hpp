// The operations on the program arrays: their allocation on the heap or in
// a System V shared-memory segment, the exchange and copy of the two data
// sets, and the report of their state. The record itself (QtoComArrays,
// qto_com_arrays()) is the model's.
#pragma once

#include "model/qto_dataset.hpp"

#include <cstdint>

// The key of the shared segment the program arrays are attached from.
constexpr int QTO_SHARED_KEY = 97;

// Allocates every array the flags ask for (heap, or carved out of the
// shared segment) and the results vectors (heap), sets MASK_EXIST and
// clears the mask. A size below 1 gives 110001 / 110002; a byte count that
// overflows, heap arrays larger than the machine's physical memory (refused
// before allocating, with a warning naming both byte counts) or a refused
// allocation give 11002, a segment that cannot be
// obtained or attached 111002. On failure nothing is kept and no handle
// argument is changed.
void qto_arrays(int xmaxdat, int ymaxdat, int max_vec_values, int max_vectors, bool memory_exist,
                bool variances_exist, bool shared_memory, int& memory_id, bool& mask_exist,
                float*& data, MaskByte*& mask, float*& xaxis, float*& yaxis, float*& variances,
                float*& mdata, float*& mxaxis, float*& myaxis, float*& mvariances, float*& vectors,
                std::int32_t& status);

// Gives every array back (detaches the segment in shared mode) and sets
// the handles to null.
void qto_freearrays(bool memory_exist, bool variances_exist, bool mask_exist, bool shared_memory,
                    int memory_id, float*& data, float*& xaxis, float*& yaxis, float*& variances,
                    MaskByte*& mask, float*& mdata, float*& mxaxis, float*& myaxis, float*& mvariances,
                    float*& vectors, std::int32_t& status);

// AXIS(i) := START + (i - 1) * STEP for i = 1 .. NUM (NUM at most MAXDAT).
void qto_axes(int maxdat, int num, float start, float step, float* axis, std::int32_t& status);

// The least size in bytes of a segment holding the arrays of an X by Y
// set; -1 when the count does not fit a 64-bit integer.
std::int64_t qto_sharedsizec(int x, int y, bool memory_exist, bool variances_exist);

// Obtains the existing segment of the shared key (never creates it),
// checks that it belongs to this user, is not writable by others and is
// large enough, attaches it and sets the handles. RETSTAT 0, or -1 with
// the handles unchanged. Writes straight to standard output.
void qto_sharedarraysc(int x, int y, bool memory_exist, bool variances_exist, bool shared_memory,
                       int& memory_id, bool& mask_exist, float*& data, MaskByte*& mask, float*& xaxis,
                       float*& yaxis, float*& variances, float*& mdata, float*& mxaxis, float*& myaxis,
                       float*& mvariances, int& retstat);

// Sets the handles from the segment's base address: DATA, MASK, XAXIS,
// YAXIS, then with memory MDATA, MXAXIS, MYAXIS, then with variances
// VARIANCES and (with memory too) MVARIANCES, without padding. Arrays that
// do not exist get a null handle.
void qto_sharedaddressesc(void* base, int x, int y, bool memory_exist, bool variances_exist,
                          float*& data, MaskByte*& mask, float*& xaxis, float*& yaxis, float*& variances,
                          float*& mdata, float*& mxaxis, float*& myaxis, float*& mvariances);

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

// INFORMATION: the array sizes, variances, and the extents and regions of
// the current data and the memory.
void qto_information(int xmaxdat, int ymaxdat, bool data_defined, bool variances_exist,
                     int xnumdat, int ynumdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     bool memory_defined, int mxnumdat, int mynumdat, int mxstrelm, int mystrelm,
                     int mxendelm, int myendelm, std::int32_t& status);
