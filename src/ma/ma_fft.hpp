// Fast Fourier transforms of power-of-two lengths, single precision, in
// place, and the circular 2-D autocorrelation built on them.
//
// Kernels: every forward transform uses exp(+2 pi i k n / N) and no factor;
// every inverse uses exp(-2 pi i k n / N) and no factor, except that the
// 2-D inverse divides by NX * NY, so that a 2-D round trip returns the
// region.
//
// Half-complex row layout of a real analysis of x(1..N), with
// X(k) = sum x(n+1) exp(+2 pi i k n / N):
//   B(1) = X(0), B(2) = X(N/2) (both real),
//   B(2k+1), B(2k+2) = real and imaginary part of X(k), k = 1 .. N/2-1.
//
// 2-D packed layout of ma_2dfrfft over DATA(1..NX, 1..NY) (1-based,
// column-major, X fastest), F(kx, ky) the 2-D transform:
//   DATA(2kx+1, ky+1), DATA(2kx+2, ky+1): F(kx, ky), kx = 1 .. NX/2-1, all ky;
//   DATA(1, 1), DATA(2, 1): F(0, 0), F(0, NY/2) (real);
//   DATA(1, ky+1), DATA(2, ky+1): F(0, ky), ky = 1 .. NY/2-1;
//   DATA(1, NY/2+1), DATA(2, NY/2+1): F(NX/2, 0), F(NX/2, NY/2) (real);
//   DATA(1, NY+1-ky), DATA(2, NY+1-ky): F(NX/2, ky), ky = 1 .. NY/2-1.
// With NY = 1 every row holds the half-complex row layout.
//
// Twiddle tables: 2n reals holding w(k) = cos(2 pi k / n) + i sin(2 pi k / n),
// k = 0 .. n-1, as (real, imaginary) pairs, n the length of the transform
// that reads it. The caller owns them; ma_expnt fills them, and the 2-D
// transforms fill EXPNTX (2 NX reals) and EXPNTY (2 NY reals) when FIRST is
// 0 and set FIRST to 1, so that later calls with the same sizes reuse them.
//
// ORDER true gives the natural order above; ORDER false is accepted and
// gives the same natural order (a spectrum made with it is read back by
// the inverse with either value). NROWS: the forward 2-D transform analyses
// the first NROWS rows only and takes the rows beyond as already
// transformed (rows of zeros stay zeros).
//
// Lengths: a row or 1-D transform has 2 .. 262144 points (1 .. for the
// 1-D pair), a column transform any power of two up to the declared size.
// A bad argument sets 20000 plus: 1 declared X size (or MAXDAT, MAXDIM)
// < 1 or MAXEXP < 2, 2 declared Y size < 1, 5 NX (N) outside its range,
// 6 NY outside 1 .. YMAXDAT or NROWS outside 0 .. NY, 13 the table too
// small, 17 INTERVAL < 1, 25 NX (N) not a power of two or too long, 26 NY
// not a power of two (also when NX fails as well). The data are then not
// touched.
#pragma once

#include <cstdint>

// The longest row or 1-D transform.
constexpr int MA_FFT_MAX_LENGTH = 262144;

// Fills TABLE(1 .. NREAL) with the NREAL/2 twiddles for n = NREAL/2;
// sines and cosines are evaluated for every INTERVAL-th entry of the first
// quarter, the rest follows by rotation and symmetry.
void ma_expnt(int maxdim, int nreal, int interval, float* table, std::int32_t& status);

// Real analysis of DATA(1..N) into the half-complex row layout; EXPNTS
// (MAXEXP reals) holds the 2N reals of the table for n = N.
void ma_ffa8(int maxdat, int n, int maxexp, const float* expnts, bool order, float* data, std::int32_t& status);

// Real synthesis from the half-complex row layout: the synthesis of an
// analysis gives N times the input.
void ma_ffs8(int maxdat, int n, int maxexp, const float* expnts, bool order, float* data, std::int32_t& status);

// Forward 2-D transform of DATA(1..NX, 1..NY) into the 2-D packed layout.
void ma_2dfrfft(int xmaxdat, int ymaxdat, int nx, int ny, int nrows, bool order, int& first, float* expntx,
                float* expnty, float* data, std::int32_t& status);

// Inverse of ma_2dfrfft, divided by NX * NY.
void ma_2dihfft(int xmaxdat, int ymaxdat, int nx, int ny, bool order, int& first, float* expntx, float* expnty,
                float* data, std::int32_t& status);

// Replaces DATA(1..NX, 1..NY) by its circular autocorrelation
// R(lx, ly) = sum D(x, y) D(x + lx mod NX, y + ly mod NY), lag (0, 0) at
// (1, 1), or at (NX/2 + 1, NY/2 + 1) when CENTRE is true (quadrants
// swapped diagonally). The tables come from io_malloc; a failed
// allocation returns its status with the data untouched.
void ma_autocorrelation(bool centre, int xmaxdat, int ymaxdat, int nx, int ny, int nrows, float* data,
                        std::int32_t& status);

// ---- The passes of the 2-D transforms ------------------------------------------
// Called by the operations above with checked arguments. The row passes set
// STATUS to 20025 (the column passes 20026) when the length is not a power
// of two and otherwise do not look at it.

// Real analysis of each of the first NROWS rows (table EXPNTX for NX).
void ma_frclfft(int xmaxdat, int ymaxdat, int nx, int nrows, bool order, const float* expntx, float* data,
                std::int32_t& status);
// Real synthesis of each of the NY rows.
void ma_ihclfft(int xmaxdat, int ymaxdat, int nx, int ny, bool order, const float* expntx, float* data,
                std::int32_t& status);
// Forward complex transform along Y of the NX/2 column pairs
// (DATA(2j-1, y) + i DATA(2j, y)), every butterfly across whole rows.
void ma_frowfft(int xmaxdat, int ymaxdat, int nx, int ny, bool order, const float* expnty, float* data,
                std::int32_t& status);
// Inverse complex transform along Y (no factor).
void ma_irowfft(int xmaxdat, int ymaxdat, int nx, int ny, bool order, const float* expnty, float* data,
                std::int32_t& status);
