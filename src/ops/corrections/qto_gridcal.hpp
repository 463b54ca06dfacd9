// Grid calibration: finding the holes of a calibration-grid image, turning
// their centres into distortion values, fitting the two distortion splines
// and looking at and editing the grid peak table.
//
// The grid peak table is four arrays of XMAX_PEAKS by YMAX_PEAKS 32-bit
// floats (column-major, 1-based, first index the grid column): X positions,
// Y positions, X distortions, Y distortions. A hole that was not found has
// X position QTO_MISSING_PEAK (only the X position is tested). During the
// search positions are pixel coordinates and the hole at offset (p, q) from
// the start hole is stored at column p + 1 (p >= 0) or p + 1 + XMAX_PEAKS
// (p < 0), row likewise; qto_findrotate re-indexes the table so that (1, 1)
// is the lower-left hole and positions are data coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr float QTO_MISSING_PEAK = -1.7e38f;

// ---- Hole centres ----------------------------------------------------------------

// N x N zero-sum Gaussian template of width K * SIGMA template pixels,
// centred on the template (declared MAXX by MAXY).
void qto_caltemplate(int maxx, int maxy, int n, float sigma, int k, float* templ, std::int32_t& status);

// Template sizes for SIGMA and K sub-pixels: int(6 K SIGMA) made odd, at
// least 3.
int qto_template_size(float sigma, int k);

// Measures the centre of the hole predicted at (X, Y) (pixel coordinates)
// within W pixels: whole-pixel match of the coarse template, then a
// sub-pixel climb of the fine template (K sub-pixels a pixel) of at most
// one pixel. FOUND false when the climb ran away.
void qto_findcentre(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, int n1, const float* coarse, int n2, const float* fine, int k,
                    int w, float& x, float& y, bool& found, float& correlation, std::int32_t& status);

// ---- Following the grid -----------------------------------------------------------

// The search settings and templates handed down the grid following.
struct QtoGridSearch {
    int n1 = 0, n2 = 0;
    const float* coarse = nullptr;
    const float* fine = nullptr;
    int k = 1;
    int search_limit = 3;
    float detect_ratio = 0.1f;
    int output_frequency = 200;
};

// From the three start holes (start, right, up; pixel coordinates) finds
// the holes of the grid inside the region of interest: the central cross
// (qto_findline, directions 0 right, 1 up, 2 left, 3 down), then the four
// quadrants. RETURN_CODE 0 grid found, 1 grid larger than the table, 2
// central cross incomplete. LEFT and DOWN are the start hole's column and
// row offsets from the lower-left hole.
void qto_find2dgrid(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, const QtoGridSearch& search, float x_start, float y_start,
                    float x_right, float y_right, float x_up, float y_up, int xmax_peaks,
                    int ymax_peaks, float& last_correlation, int& return_code, int& xnum_peaks,
                    int& ynum_peaks, int& num_found, int& left, int& down, float* x_peaks,
                    float* y_peaks, std::int32_t& status);

void qto_findline(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* data, const QtoGridSearch& search, int direction, int xmax_peaks,
                  int ymax_peaks, float& last_correlation, int& num_found, int& extent,
                  float* x_peaks, float* y_peaks, std::int32_t& status);

// Re-indexes the search table (start hole offsets LEFT, DOWN) to the
// lower-left hole and converts the positions to data coordinates.
void qto_findrotate(int xmaxdat, int ymaxdat, int xendelm, int yendelm, const float* xaxis,
                    const float* yaxis, int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks,
                    int left, int down, float* x_peaks, float* y_peaks, float* x_scratch,
                    float* y_scratch, std::int32_t& status);

// ---- Distortion values and spline fit ---------------------------------------------

// Distortion of every found hole against the ideal grid of spacing
// GRID_SPACING microns; asks the ideal pixel sizes, rotation and ideal
// hole. The pixel sizes (metres) become the chosen ideal sizes.
void qto_2ddistortion(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks,
                      const float* x_peaks, const float* y_peaks, float grid_spacing,
                      float& x_pixel_size, float& y_pixel_size, float* x_distortions,
                      float* y_distortions, std::int32_t& status);

// Fits the X and Y distortions by two smoothing bicubic splines with an
// average discrepancy of CLOSENESS pixels. DEFINED true when both fits
// succeeded (the knots and coefficients are then written).
void qto_qaltogrid(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks, float closeness,
                   float x_minimum, float y_minimum, float x_maximum, float y_maximum,
                   int max_xknots, int max_yknots, const float* x_peaks, const float* y_peaks,
                   const float* x_distortions, const float* y_distortions, bool& defined,
                   int& x_xnumknots, int& x_ynumknots, float* x_xknots, float* x_yknots,
                   float* x_coefficients, int& y_xnumknots, int& y_ynumknots, float* y_xknots,
                   float* y_yknots, float* y_coefficients, std::int32_t& status);

// Prints the worst fit discrepancies (spline value minus measured).
void qto_qaltotest(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks,
                   const float* x_peaks, const float* y_peaks, const float* x_distortions,
                   const float* y_distortions, int max_xknots, int max_yknots, int x_xnumknots,
                   int x_ynumknots, const float* x_xknots, const float* x_yknots,
                   const float* x_coefficients, int y_xnumknots, int y_ynumknots,
                   const float* y_xknots, const float* y_yknots, const float* y_coefficients,
                   std::int32_t& status);

// Spline minus measured distortion (X or Y, asked) at every hole into the
// memory (grid-sized, axes 1, 2, ...; 0.0 for a missing hole). A grid
// larger than the memory gives 110005 / 110006.
void qto_residuals(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks,
                   const float* x_peaks, const float* y_peaks, const float* x_distortions,
                   const float* y_distortions, int max_xknots, int max_yknots, int x_xnumknots,
                   int x_ynumknots, const float* x_xknots, const float* x_yknots,
                   const float* x_coefficients, int y_xnumknots, int y_ynumknots,
                   const float* y_xknots, const float* y_yknots, const float* y_coefficients,
                   int xmaxdat, int ymaxdat, float* mxaxis, float* myaxis, float* mdata,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, std::string& mtitle,
                   std::int32_t& status);

// The fitted X or Y distortion (asked) at every pixel of the region of
// interest inside the valid region, into the memory.
void qto_cal_distortion(float x_minimum, float y_minimum, float x_maximum, float y_maximum,
                        int max_xknots, int max_yknots, int x_xnumknots, int x_ynumknots,
                        const float* x_xknots, const float* x_yknots, const float* x_coefficients,
                        int y_xnumknots, int y_ynumknots, const float* y_xknots, const float* y_yknots,
                        const float* y_coefficients, int xmaxdat, int ymaxdat, const float* xaxis,
                        const float* yaxis, int xstrelm, int ystrelm, int xendelm, int yendelm,
                        float* mxaxis, float* myaxis, float* mdata, int& mxstrelm, int& mystrelm,
                        int& mxendelm, int& myendelm, std::string& mtitle, std::int32_t& status);

// Positions become ideal positions and distortions change sign (and back).
void qto_idealspace(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks, float* x_peaks,
                    float* y_peaks, float* x_distortions, float* y_distortions, std::int32_t& status);

// ---- Peak table inspection and peak file ------------------------------------------

void qto_view2dpeaks(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks,
                     const float* x_peaks, const float* y_peaks, const float* x_distortions,
                     const float* y_distortions, std::int32_t& status);
void qto_destroypeaks(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks, float* x_peaks,
                      const float* y_peaks, float* x_distortions, float* y_distortions,
                      std::int32_t& status);
// Writes the peak file (asked name, at first "peaks.dat") under a temporary
// name renamed over it; a failed write keeps any old file and gives 111010.
void qto_save2dpeaks(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks,
                     const float* x_peaks, const float* y_peaks, const float* x_distortions,
                     const float* y_distortions, std::int32_t& status);
// The X or Y distortion (asked) into the memory, grid-sized, axes i - 0.5.
void qto_dist2mem(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks,
                  const float* x_distortions, const float* y_distortions, int xmaxdat, int ymaxdat,
                  int& mxnumdat, int& mynumdat, float* mxaxis, float* myaxis, float* mdata,
                  int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, std::string& mtitle,
                  std::string& mxlabel, std::string& mylabel, std::string& mzlabel,
                  std::int32_t& status);

// Reads a peak file written by qto_save2dpeaks into a table of the given
// capacity. RETURN_CODE 0 read, 1 grid larger than the table; a line that
// cannot be read, an index outside the grid, a value that is not finite or
// a short file give 111008 (the table is then unchanged).
void qto_in_2dpeaks(const std::string& path, int xmax_peaks, int ymax_peaks, int& return_code,
                    int& xnum_peaks, int& ynum_peaks, float* x_peaks, float* y_peaks,
                    float* x_distortions, float* y_distortions, std::int32_t& status);

// The chosen distortion (X or Y, asked) drawn as an image of the grid.
void qto_display2ddistortion(int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks,
                             const float* x_distortions, const float* y_distortions, std::int32_t& status);
// Axes i - 0.5 of a grid image.
void qto_display1(int xnum_peaks, int ynum_peaks, float* xaxis, float* yaxis);
// Paints a background-subtracted copy of a clicked hole one grid step
// beyond it (three clicks: the hole, its neighbour on the other side, the
// background). A user escape changes nothing.
void qto_falsepeak(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                   const float* yaxis, std::string_view title, std::string_view xlabel, std::string_view ylabel,
                   std::string_view zlabel, float* data, std::int32_t& status);

void qto_gridcal_reset_for_tests();

// ---- FIND PEAKS and LEARN HOLE PROFILE --------------------------------------------

// The three start clicks on the central part (NUM_DISPLAY pixels each way)
// of the region, returned in pixel coordinates; a user escape returns the
// escape status.
void qto_initgridsearch(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                        const float* data, const float* xaxis, const float* yaxis, std::string_view title,
                        std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, int num_display,
                        float& x_start, float& y_start, float& x_right, float& y_right, float& x_up, float& y_up,
                        std::int32_t& status);

// The grid column and row of the found hole nearest the beam centre.
void qto_gridbeamcentre(float x_beam, float y_beam, int xmax_peaks, int ymax_peaks, int xnum_peaks, int ynum_peaks,
                        const float* x_peaks, const float* y_peaks, float& i0, float& j0, std::int32_t& status);

// Moves the found centres away from the beam centre by the shadowing of a
// mask of finite thickness (asked, with the distance and beam centre).
void qto_vignetting(float grid_spacing, int xstrelm, int ystrelm, int xendelm, int yendelm, int xmax_peaks,
                    int ymax_peaks, int xnum_peaks, int ynum_peaks, float* x_peaks, float* y_peaks,
                    std::int32_t& status);

// FIND PEAKS. RETURN_CODE 0 grid found, 1 grid larger than the table, 2
// central cross incomplete, 3 no search made (user escape at the clicks).
void qto_calibrate2dgrid(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                         const float* data, const float* xaxis, const float* yaxis, std::string_view title,
                         std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, int num_display,
                         int xmax_peaks, int ymax_peaks, float& grid_spacing, float& x_pixel_size,
                         float& y_pixel_size, int& return_code, int& num_found, int& xnum_peaks, int& ynum_peaks,
                         float* x_peaks, float* y_peaks, float* x_distortions, float* y_distortions,
                         std::int32_t& status);

// The average over-sampled profile of the found holes into the memory.
void qto_learnprofile(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      const float* xaxis, const float* yaxis, const float* data, int xmax_peaks, int ymax_peaks,
                      int xnum_peaks, int ynum_peaks, const float* x_peaks, const float* y_peaks, int& mxnumdat,
                      int& mynumdat, float* mxaxis, float* myaxis, float* mdata, int& mxstrelm, int& mystrelm,
                      int& mxendelm, int& myendelm, std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                      std::string& mzlabel, bool& mdefined, std::int32_t& status);

void qto_grid_find_reset_for_tests();
