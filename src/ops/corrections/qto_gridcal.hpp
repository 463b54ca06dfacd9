// Grid calibration: finding the holes of a calibration-grid image, turning
// their centres into distortion values, fitting the two distortion splines
// and looking at and editing the grid peak table.
//
// The grid peak table (QtoGridPeaks) is four arrays of XMAX_PEAKS by
// YMAX_PEAKS 32-bit floats (column-major, 1-based, first index the grid
// column): X positions, Y positions, X distortions, Y distortions. A hole
// that was not found has X position QTO_MISSING_PEAK (only the X position
// is tested). During the search positions are pixel coordinates and the
// hole at offset (p, q) from the start hole is stored at column p + 1
// (p >= 0) or p + 1 + XMAX_PEAKS (p < 0), row likewise; qto_findrotate
// re-indexes the table so that (1, 1) is the lower-left hole and positions
// are data coordinates.
#pragma once

#include "model/qto_dataset.hpp"
#include "ops/corrections/qto_corrections.hpp"

#include <cstdint>
#include <string>
#include <string_view>

constexpr float QTO_MISSING_PEAK = -1.7e38f;

// The grid peak table: its capacity (XMAX_PEAKS by YMAX_PEAKS), the grid
// found in it (XNUM_PEAKS by YNUM_PEAKS) and the caller's four arrays.
struct QtoGridPeaks {
    int xmax_peaks = 0, ymax_peaks = 0;
    int xnum_peaks = 0, ynum_peaks = 0;
    float* x_peaks = nullptr;
    float* y_peaks = nullptr;
    float* x_distortions = nullptr;
    float* y_distortions = nullptr;
};

// One fitted distortion spline in the caller's arrays: XNUMKNOTS and
// YNUMKNOTS knots, (MAX_XKNOTS - 4) * (MAX_YKNOTS - 4) coefficients.
using QtoGridSpline = QtoSplineSurface;

// The X and Y distortion splines of a grid fit, the region (data
// coordinates) in which they are valid and the capacity of their arrays.
struct QtoGridSplines {
    float x_minimum = 0.0f, y_minimum = 0.0f, x_maximum = 0.0f, y_maximum = 0.0f;
    int max_xknots = 0, max_yknots = 0;
    QtoGridSpline x, y;
};

// The three start holes of a grid search (start, right, up; pixel
// coordinates).
struct QtoGridStart {
    float x_start = 0.0f, y_start = 0.0f;
    float x_right = 0.0f, y_right = 0.0f;
    float x_up = 0.0f, y_up = 0.0f;
};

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
// one pixel. FOUND false when the climb ran away. Reads the data and
// region of DATA and the templates (N1, COARSE, N2, FINE, K) of SEARCH.
void qto_findcentre(const QtoSizes& sizes, const QtoDataSet& data, const QtoGridSearch& search, int w, float& x,
                    float& y, bool& found, float& correlation, std::int32_t& status);

// ---- Following the grid -----------------------------------------------------------

// From the three start holes (start, right, up; pixel coordinates) finds
// the holes of the grid inside the region of interest: the central cross
// (qto_findline, directions 0 right, 1 up, 2 left, 3 down), then the four
// quadrants. RETURN_CODE 0 grid found, 1 grid larger than the table, 2
// central cross incomplete. LEFT and DOWN are the start hole's column and
// row offsets from the lower-left hole. Reads the data and region of
// DATA; writes the grid size and the positions of PEAKS.
void qto_find2dgrid(const QtoSizes& sizes, const QtoDataSet& data, const QtoGridSearch& search,
                    const QtoGridStart& start, QtoGridPeaks& peaks, float& last_correlation, int& return_code,
                    int& num_found, int& left, int& down, std::int32_t& status);

// Reads the data and region of DATA; writes the positions of PEAKS.
void qto_findline(const QtoSizes& sizes, const QtoDataSet& data, const QtoGridSearch& search, int direction,
                  QtoGridPeaks& peaks, float& last_correlation, int& num_found, int& extent, std::int32_t& status);

// Re-indexes the search table (start hole offsets LEFT, DOWN) to the
// lower-left hole and converts the positions to data coordinates. Reads
// the axes and region end of DATA and the grid size of PEAKS; writes the
// positions of PEAKS.
void qto_findrotate(const QtoSizes& sizes, const QtoDataSet& data, QtoGridPeaks& peaks, int left, int down,
                    float* x_scratch, float* y_scratch, std::int32_t& status);

// ---- Distortion values and spline fit ---------------------------------------------

// Distortion of every found hole against the ideal grid of spacing
// GRID_SPACING microns; asks the ideal pixel sizes, rotation and ideal
// hole. The pixel sizes (metres) become the chosen ideal sizes. Reads the
// positions of PEAKS; writes its distortions.
void qto_2ddistortion(QtoGridPeaks& peaks, float grid_spacing, float& x_pixel_size, float& y_pixel_size,
                      std::int32_t& status);

// Fits the X and Y distortions by two smoothing bicubic splines with an
// average discrepancy of CLOSENESS pixels. DEFINED true when both fits
// succeeded (the knots and coefficients are then written). Reads PEAKS
// and the valid region and capacity of SPLINES; writes its two splines.
void qto_qaltogrid(const QtoGridPeaks& peaks, float closeness, QtoGridSplines& splines, bool& defined,
                   std::int32_t& status);

// Prints the worst fit discrepancies (spline value minus measured). Reads
// PEAKS and SPLINES.
void qto_qaltotest(const QtoGridPeaks& peaks, const QtoGridSplines& splines, std::int32_t& status);

// Spline minus measured distortion (X or Y, asked) at every hole into the
// memory (grid-sized, axes 1, 2, ...; 0.0 for a missing hole). A grid
// larger than the memory gives 110005 / 110006. Reads PEAKS and SPLINES;
// writes the data, axes, region and title of MEMORY.
void qto_residuals(const QtoGridPeaks& peaks, const QtoGridSplines& splines, const QtoSizes& sizes, QtoDataSet& memory,
                   std::int32_t& status);

// The fitted X or Y distortion (asked) at every pixel of the region of
// interest inside the valid region, into the memory. Reads SPLINES and the
// axes and region of DATA; writes the data, axes, region and title of
// MEMORY.
void qto_cal_distortion(const QtoGridSplines& splines, const QtoSizes& sizes, const QtoDataSet& data,
                        QtoDataSet& memory, std::int32_t& status);

// Positions become ideal positions and distortions change sign (and back).
void qto_idealspace(QtoGridPeaks& peaks, std::int32_t& status);

// ---- Peak table inspection and peak file ------------------------------------------

// Holes, rows and columns of the table shown; holes asked and removed.
void qto_view2dpeaks(const QtoGridPeaks& peaks, std::int32_t& status);
void qto_destroypeaks(QtoGridPeaks& peaks, std::int32_t& status);
// Writes the peak file (asked name, at first "peaks.dat") under a temporary
// name renamed over it; a failed write keeps any old file and gives 111010.
void qto_save2dpeaks(const QtoGridPeaks& peaks, std::int32_t& status);
// The X or Y distortion (asked) into the memory, grid-sized, axes i - 0.5.
// Reads the distortions of PEAKS; writes the data, axes, extent, region,
// title and labels of MEMORY.
void qto_dist2mem(const QtoGridPeaks& peaks, const QtoSizes& sizes, QtoDataSet& memory, std::int32_t& status);

// Reads a peak file written by qto_save2dpeaks into the table PEAKS (its
// capacity read; its grid size and arrays written). RETURN_CODE 0 read, 1
// grid larger than the table; a line that cannot be read, an index outside
// the grid, a value that is not finite or a short file give 111008 (the
// table is then unchanged).
void qto_in_2dpeaks(const std::string& path, QtoGridPeaks& peaks, int& return_code, std::int32_t& status);

// The chosen distortion (X or Y, asked) drawn as an image of the grid.
void qto_display2ddistortion(const QtoGridPeaks& peaks, std::int32_t& status);
// Axes i - 0.5 of a grid image.
void qto_display1(int xnum_peaks, int ynum_peaks, float* xaxis, float* yaxis);
// Paints a background-subtracted copy of a clicked hole one grid step
// beyond it (three clicks: the hole, its neighbour on the other side, the
// background). A user escape changes nothing. Reads the region, axes and
// descriptors of DATA; writes its data.
void qto_falsepeak(const QtoSizes& sizes, QtoDataSet& data, std::int32_t& status);

void qto_gridcal_reset_for_tests();

// ---- FIND PEAKS and LEARN HOLE PROFILE --------------------------------------------

// The three start clicks on the central part (NUM_DISPLAY pixels each way)
// of the region, returned in pixel coordinates; a user escape returns the
// escape status. Reads the data, axes, region and descriptors of DATA.
void qto_initgridsearch(const QtoSizes& sizes, const QtoDataSet& data, int num_display, QtoGridStart& start,
                        std::int32_t& status);

// The grid column and row of the found hole nearest the beam centre.
void qto_gridbeamcentre(float x_beam, float y_beam, const QtoGridPeaks& peaks, float& i0, float& j0,
                        std::int32_t& status);

// Moves the found centres away from the beam centre by the shadowing of a
// mask of finite thickness (asked, with the distance and beam centre; the
// centre of REGION the first time).
void qto_vignetting(float grid_spacing, const QtoRegion& region, QtoGridPeaks& peaks, std::int32_t& status);

// FIND PEAKS. RETURN_CODE 0 grid found, 1 grid larger than the table, 2
// central cross incomplete, 3 no search made (user escape at the clicks).
// Reads the data, axes, region and descriptors of DATA and writes its pixel
// sizes (the chosen ideal sizes, metres); writes the grid size and the
// four arrays of PEAKS (its capacity read).
void qto_calibrate2dgrid(const QtoSizes& sizes, QtoDataSet& data, int num_display, float& grid_spacing,
                         QtoGridPeaks& peaks, int& return_code, int& num_found, std::int32_t& status);

// The average over-sampled profile of the found holes into the memory.
// Reads the data, axes and region of DATA and the positions of PEAKS;
// writes the data, axes, extent, region, descriptors and defined flag of
// MEMORY.
void qto_learnprofile(const QtoSizes& sizes, const QtoDataSet& data, const QtoGridPeaks& peaks, QtoDataSet& memory,
                      std::int32_t& status);

void qto_grid_find_reset_for_tests();
