// Plots of the graphics system: axes, ticks, grids and labels; x/y graphs
// and curves with their annotations; image colour tables; image display
// with its colour bar; contour plots.
//
// Every plot draws in the current data window of the kernel (world
// coordinates); page sizes (tick lengths, gaps, text heights) are divided
// by the kernel's page-units-per-data-unit scale. Images follow
// io/io_arrays.hpp: 32-bit reals, XMAXDAT by YMAXDAT, 1-based, X fastest;
// masks one byte per pixel, non-zero = masked. Graph arrays X, Y and the
// error extents XEL, XEH, YEL, YEH are MAXPTS by MAXCURVES, curve by
// curve. Codes are 140000 plus the listed code.
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Axes, ticks, grids and labels --------------------------------------------------------

// Large ticks in steps of 1, 2, 5 or 10 times a power of ten (MIN >= MAX: 13).
void gs_cal_ticks(float min, float max, float& first, float& interval, int& number, std::int32_t& status);
// The four axes and the grid of the last drawn data window (DDDR).
void gs_axisframe(std::int32_t& status);
void gs_grid(std::int32_t& status);
// Title above, x label below, y label left of the DDDR; blank texts draw nothing.
void gs_title(std::string_view title, std::int32_t& status);
void gs_xlabel(std::string_view label, std::int32_t& status);
void gs_ylabel(std::string_view label, std::int32_t& status);
// HORIZONTAL 1: an axis along x at y = POSITION; 0: along y at x = POSITION.
void gs_linaxis(int horizontal, float min, float max, float position, float first, float interval, int number,
                bool ticks_negative, bool ticks_positive, bool enumerate, bool numbers_negative,
                std::int32_t& status);
void gs_linticks(int horizontal, float min, float max, float position, float first, float interval, int number,
                 int nsmall, bool ticks_negative, bool ticks_positive, float large, float small,
                 std::int32_t& status);
void gs_linaxenum(int horizontal, float first, float interval, int number, float position, bool numbers_negative,
                  std::int32_t& status);
// The texts of the linear axis numbers FIRST + k INTERVAL (k < NUMBER) in
// the enumeration record of the x axis (X_RECORD) or the y axis: divided
// by 10**EXPONENT when SCALED (the largest outside 0.1..9999.9), filled
// with "*" when a number does not fit its field; OUTPUT and the text style
// are the record's.
struct GsAxisNumbers {
    bool output = true;
    int font = 1, colour = 1;
    float height = 1.0f, width = 1.0f, spacing = 1.0f;
    bool scaled = false;
    float exponent = 0.0f;
    std::vector<std::string> texts;
};
void gs_cal_axisnumbers(bool x_record, float first, float interval, int number, GsAxisNumbers& numbers,
                        std::int32_t& status);
void gs_cal_enumfield(float value1, float value2, int fraction, int& decimals, std::int32_t& status);
void gs_lingrid(int horizontal, float min, float max, float first, float interval, int number, int nsmall,
                float other_min, float other_max, std::int32_t& status);
// Logarithmic axes work in log10 units of the data.
void gs_alogaxis(int horizontal, int style, float logmin, float logmax, float position, bool ticks_negative,
                 bool ticks_positive, bool enumerate, bool numbers_negative, std::int32_t& status);
void gs_alogticks(int horizontal, float logmin, float logmax, float position, bool ticks_negative,
                  bool ticks_positive, float large, float small, std::int32_t& status);
void gs_alogaxenum(int horizontal, int style, float logmin, float logmax, float position, bool numbers_negative,
                   std::int32_t& status);
void gs_aloggrid(int horizontal, float x1, float y1, float x2, float y2, bool fine, std::int32_t& status);
// A power-of-ten text: STYLE 1 "*10E4" (TIMES) or "10E4"; STYLE 2 the value ("1000").
void gs_expont(float x, float y, int style, int halign, int valign, bool times, float exponent, int font,
               float width, float spacing, float height, std::int32_t& status);
// The text gs_expont draws.
std::string gs_expont_text(int style, bool times, float exponent, std::int32_t& status);

// ---- X/Y graphs and curves --------------------------------------------------------------

void gs_xyegraph(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                 const float* y, const float* xel, const float* xeh, const float* yel, const float* yeh,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel, std::int32_t& status);
void gs_xygraph(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                const float* y, std::string_view title, std::string_view xlabel, std::string_view ylabel,
                std::int32_t& status);
void gs_xysgraph(int maxpts, int start, int end, const float* x, const float* y, std::string_view title,
                 std::string_view xlabel, std::string_view ylabel, std::int32_t& status);
void gs_cal_ddr(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                const float* y, const float* xel, const float* xeh, const float* yel, const float* yeh,
                std::int32_t& status);
void gs_xycurves(int maxpts, int maxcurves, int ncurves, const int* starts, const int* ends, const float* x,
                 const float* y, const float* xel, const float* xeh, const float* yel, const float* yeh,
                 std::int32_t& status);
// One curve of MAXPTS points (X, Y and extents of that curve) in the style of CURVE.
void gs_xycurve(int maxpts, int start, int end, const float* x, const float* y, const float* xel, const float* xeh,
                const float* yel, const float* yeh, int curve, std::int32_t& status);
void gs_markers(int maxpts, int start, int end, const float* x, const float* y, int curve, std::int32_t& status);
void gs_xyerrorbars(int maxpts, int start, int end, const float* x, const float* y, const float* xel,
                    const float* xeh, const float* yel, const float* yeh, bool x_on, bool y_on, int box_type,
                    std::int32_t& status);
void gs_csline(int maxpts, const float* x, const float* y, int start, int end, bool closed, int nsub,
               std::int32_t& status);
void gs_pmline(int maxpts, const float* x, const float* y, int start, int end, bool closed, int nsub,
               std::int32_t& status);
void gs_spline(float x1, float y1, float g1, float x2, float y2, float g2, int npts, std::int32_t& status);
void gs_key(int ncurves, std::int32_t& status);
void gs_atext(std::int32_t& status);
void gs_alabels(std::int32_t& status);
void gs_arrows(std::int32_t& status);

// ---- Image colour tables ----------------------------------------------------------------

constexpr int GS_NUM_LUTS = 11;
// The name of colour table CHOICE 1-11 ("" otherwise).
std::string_view gs_lut_name(int choice);
// Loads the chosen colour table into the image colour indices.
void gs_colours(std::int32_t& status);
// POINTS(3, MAX_POINTS) red, green, blue; TABLE(3, 0:TABLE_SIZE-1).
void gs_cal_colourtable(int max_points, int num_points, const float* points, int first, int last, int levels,
                        int table_size, float* table, std::int32_t& status);
// The control points of colour table CHOICE 1-11 (3 reals each).
void gs_lut_points(int choice, int& num_points, const float*& points);

// ---- Image display ----------------------------------------------------------------------

void gs_mplot(bool mask_on, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask, const float* x_axis,
              const float* y_axis, int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
              std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::int32_t& status);
void gs_plot(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis, int xstrelm,
             int ystrelm, int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
             std::string_view ylabel, std::string_view zlabel, std::int32_t& status);
void gs_2dmimage(bool mask_on, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask,
                 const float* x_axis, const float* y_axis, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                 std::int32_t& status);
void gs_2dimage(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis, int xstrelm,
                int ystrelm, int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                std::string_view ylabel, std::string_view zlabel, std::int32_t& status);
void gs_2dmcellarray(bool mask_on, int xmaxdat, int ymaxdat, const float* data, const MaskByte* mask, int xstrelm,
                     int ystrelm, int xendelm, int yendelm, int mode, float& zmin, float& zmax,
                     std::int32_t& status);
void gs_2dcellarray(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, int mode, float& zmin, float& zmax, std::int32_t& status);
void gs_cal_zrange(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   int bin, int mode, float& zmin, float& zmax, std::int32_t& status);
// The data window, IDR, DDDR, DGPP and viewport of an image region: the
// half-pixel edges on the graph page position (narrowed for square pixels).
void gs_image_window(int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                     std::int32_t& status);
// The code (1, 2, 5, 6; 0 when good) of bad sizes or a bad region; with TWO
// at least two pixels each way.
int gs_region_code(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, bool two);
// The range ZMIN..ZMAX widened as the colour bar draws it: linear equal
// limits become 0.9 and 1.1 times, then minus and plus 0.1; logarithmic
// ranges get a positive lower end and non-equal limits.
void gs_cal_barrange(bool log_z, float& zmin, float& zmax);
// The colour bar under the last image (ORIENTATION 0).
void gs_lutscale(float zmin, float zmax, int orientation, std::string_view zlabel, std::int32_t& status);
// The pixel of AXIS(1..NUMDAT) whose centre is nearest to COORDINATE.
void gs_cal_wctopix(int maxdat, int numdat, const float* axis, float coordinate, int& pixel, std::int32_t& status);
// Column XSTRELM of rows YSTRELM..YENDELM into WORK(YSTRELM..YENDELM).
void gs_mplotsub(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int yendelm, int work_size,
                 float* work);
void gs_plotsub(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int yendelm, int work_size,
                float* work);

// ---- Contour plot ------------------------------------------------------------------------

void gs_2dcontour(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis,
                  int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                  std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::int32_t& status);
void gs_2dcontlines(int xmaxdat, int ymaxdat, const float* data, const float* x_axis, const float* y_axis,
                    int xstrelm, int ystrelm, int xendelm, int yendelm, int maxlevels, const float* levels,
                    int nlevels, std::int32_t& status);
// The segment case 0-9 of a triangle from the sign codes (0 below, 1 on,
// 2 above the level) of its first corner, the centre and its last corner.
int gs_contour_case(int s1, int s0, int s3);
