// Vector widths of the kernels built for several processors (the cake
// core's row sweep, the re-binning of triangles): the width in use for the
// run, the widest the processor has unless a test asks for a narrower one,
// and the pragmas that build a kernel for a processor target. A kernel
// built this way includes ma/ma_lanes.inc inside a namespace of its own for
// each target and gives the same results at every width.
#pragma once

// The vector width in doubles (1 plain, 2, 4 or 8). Setting a width the
// processor lacks, or 0, gives the widest it has; the width in use is
// returned.
int ma_set_lanes(int lanes);
int ma_inq_lanes();

// Targets with 256-bit (AVX2) and 512-bit (AVX-512F) vectors, on x86-64 with
// GCC or Clang: MA_TARGET_AVX2 ... MA_TARGET_END around the code of one.
#if defined(__x86_64__) && defined(__GNUC__)
#define MA_LANES_TARGETS 1
#if defined(__clang__)
#define MA_TARGET_AVX2 _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define MA_TARGET_AVX512 _Pragma("clang attribute push(__attribute__((target(\"avx512f\"))), apply_to = function)")
#define MA_TARGET_END _Pragma("clang attribute pop")
#else
#define MA_TARGET_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define MA_TARGET_AVX512 _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f\")")
#define MA_TARGET_END _Pragma("GCC pop_options")
#endif
#endif
