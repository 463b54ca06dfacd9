// Plane geometry: data and pixel coordinates, lines, circles, and the
// prepared test of points against a closed polygon.
//
// Pixel frame: pixel i covers pixel coordinates i - 1 to i, its centre is
// i - 0.5. An axis array AXIS(1..NUMDAT) holds the data coordinate of each
// pixel centre, increasing. Angles are radians, positive anticlockwise, Y
// upwards. A line through two points is y = SLOPE * x + INTERCEPT; a
// vertical line has SLOPE +1.7e38 (running upwards) or -1.7e38 (otherwise)
// and INTERCEPT holds its X position.
//
// Degenerate input is reported through the result codes, never through the
// status: the outputs of a failed case are left unwritten.
#pragma once

#include <cstdint>

// ---- Coordinates -------------------------------------------------------------

// Pixel coordinate of the data coordinate DATA_COORD: A(i) gives i - 0.5,
// linear between centres and over the half pixels at both ends, 0 at or
// below the lower edge and NUMDAT at or above the upper one.
void ma_dc2pixc(int maxdat, int numdat, const float* axis, float data_coord, float& pixel_coord,
                std::int32_t& status);

// Data coordinate of the pixel coordinate PIXEL_COORD: i - 0.5 gives A(i),
// linear between centres, held at A(1) and A(NUMDAT) beyond them.
void ma_pc2dc(int maxdat, int numdat, const float* axis, float pixel_coord, float& data_coord,
              std::int32_t& status);

// ---- Lines -------------------------------------------------------------------

// Line through (X1, Y1) and (X2, Y2). Two equal points: LINE_OK false and
// SLOPE = INTERCEPT = 1.7e38.
void ma_slope(float x1, float y1, float x2, float y2, bool& line_ok, float& slope, float& intercept,
              std::int32_t& status);

// Intersection of the line through points 1, 2 with the line through
// points 3, 4. INTERSECT_CODE: 0 (XI, YI written), 1 the same line,
// 2 parallel, -1 a line of two equal points.
void ma_intersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                  int& intersect_code, float& xi, float& yi, std::int32_t& status);

// Foot (XI, YI) of the perpendicular from (XP, YP) to the line through
// points 1 and 2; a line of two equal points writes a "PANIC" line and
// leaves XI, YI alone.
void ma_perintersect(float x1, float y1, float x2, float y2, float xp, float yp, float& xi, float& yi,
                     std::int32_t& status);

// Side of (XP, YP) relative to the line directed from point 1 to point 2:
// -1 left, 0 on the line, +1 right, -999 for a line of two equal points.
void ma_pointvector(float x1, float y1, float x2, float y2, float xp, float yp, int& side, std::int32_t& status);

// Intersections of y = SLOPE * x + INTERCEPT with the circle of RADIUS
// about the origin: NUM_POINTS 0, 1 or 2 (X1 < X2 when 2).
void ma_linecircle(float slope, float intercept, float radius, int& num_points, float& x1, float& y1, float& x2,
                   float& y2, std::int32_t& status);

// ---- Angles and circles --------------------------------------------------------

// Angle 0 .. pi between two vectors. ANGLE_CODE 1 (2) when the first
// (second) vector is shorter than 1e-36; ANGLE is written only with 0.
void ma_cal_angvectors(float xv1, float yv1, float xv2, float yv2, int& angle_code, float& angle,
                       std::int32_t& status);

// Circle through three points. CIRCLE_CODE 0 (centre and radius written),
// 1 two points coincide, 2 the points are in line.
void ma_cal_circentre(float x1, float y1, float x2, float y2, float x3, float y3, int& circle_code, float& xc,
                      float& yc, float& radius, std::int32_t& status);

// Sense of turn from segment 1-2 to segment 2-3: SENSE -1 anticlockwise,
// +1 clockwise, 0 in line or doubling back. TURN_FLAG is set to 0.
void ma_clockwise(float x1, float y1, float x2, float y2, float x3, float y3, int& turn_flag, int& sense,
                  std::int32_t& status);

// ---- Polygon test ------------------------------------------------------------
//
// A closed polygon has N vertices X(1..N), Y(1..N), the last equal to the
// first. ma_ga05a prepares it once into the caller's work: W, LW reals cut
// into four parts of LW/4, and IW, LIW pairs of 16-bit integers (2 * LIW
// values). Every ma_ga05b call then tests one point against the same N,
// MODE, W, LW, IW, LIW, X and Y. Only MODE 1 (straight edges) exists; the
// three trailing arguments are not read. Neither takes a status.
//
// A failed preparation writes two lines on standard output and leaves its
// error number in IW(1): 1 a part of W too small, 2 IW too small,
// 3 the polygon is not closed. ma_ga05_failed tells the caller; a test
// against a failed preparation gives -1e38 (outside).

void ma_ga05a(int n, int mode, float* w, int lw, std::int16_t* iw, int liw, const float* x, const float* y,
              float extra1, float extra2, float extra3);

// RESULT > 0 inside, 0 on the boundary, < 0 outside; its size is the
// smallest horizontal distance to the boundary found, -1e38 above or below
// the polygon. Callers take RESULT >= 0 as inside.
void ma_ga05b(float xp, float yp, float& result, int n, int mode, const float* w, int lw, const std::int16_t* iw,
              int liw, const float* x, const float* y, float extra1, float extra2, float extra3);

// True when the last ma_ga05a on IW failed.
bool ma_ga05_failed(const std::int16_t* iw, int liw);

// Exchange sort of A(1..N) into ascending order (nothing for N < 2).
void kb01a(float* a, int n);
