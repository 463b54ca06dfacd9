// 2-D peak search and the peak list: local maxima standing out from a
// locally estimated background, integrated, listed, drawn, edited by clicks
// and written to a text file.
//
// A peak list (QtoPeakList) is six arrays of MAX_PEAKS entries owned by
// the caller, with NUM_PEAKS of them used (index 0 is peak 1):
//   TYPES  0 good, 1 saturated (the raw value at its maximum reached the
//          saturation value), 10 bad (not isolated), 11 bad and saturated;
//   X, Y   position in data coordinates (pixel coordinates for the default
//          axes: pixel i spans i-1 .. i); a peak found at pixel (x, y)
//          starts at (x - 0.5, y - 0.5) and is moved to its centroid;
//   I, SIGMA  intensity above the background and its error estimate;
//   D      d-spacing in Angstrom from the stored experimental geometry.
//
// Images are XMAXDAT by YMAXDAT, column-major, 1-based (io/io_arrays.hpp);
// regions are four inclusive pixel limits.
#pragma once

#include "io/io_arrays.hpp"
#include "model/qto_dataset.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The settings of a search (start values as the form offers them).
struct QtoPeakSettings {
    int blur_size = 3;            // side of the top-hat smoothing box (1: none)
    float data_limit = 1.0f;      // lowest accepted data value
    int min_back_pixels = 16;     // background pixels needed for statistics
    int box_size = 31;            // background box side, least strip height
    int min_spacing = 12;         // least distance between peak centres, pixels
    float saturation_level = 65534.5f;
    float num_peak_sigma = 3.5f;  // standard deviations above the mean
    float num_bad_sigma = 12.0f;  // standard deviations below the mean
    int num_adjacent = 16;        // candidates needed in the 5 x 5 neighbourhood
    float data_offset = 0.0f;     // detector zero (takes no part in the sums)
    float gain = 3.0f;            // multiplier on the Poisson variance
};

// A peak list in the caller's arrays, and the counts of the last search.
struct QtoPeakList {
    int max_peaks = 0;     // entries of each array
    int num_peaks = 0;     // entries used
    int num_saturated = 0; // good saturated peaks found by the search
    int num_bad = 0;       // bad peaks found by the search
    int* types = nullptr;
    float* x = nullptr;
    float* y = nullptr;
    float* intensities = nullptr;
    float* sigmas = nullptr;
    float* d_spacings = nullptr;
};

// One strip of a search: its rows and its work arrays. Rows S .. S + Hs - 1
// (Hs = min(MAP_HEIGHT, YENDELM - S + 1)) are classified into MAP
// (MAP_WIDTH by MAP_HEIGHT bytes: 0 background, 1 candidate, 2 excluded)
// with running column statistics (N_COLUMN, SUM_COLUMN, SUMSQ_COLUMN of
// MAP_WIDTH entries); peaks are accepted in rows FIRST_ROW .. LAST_ROW and
// checked for spacing against the peaks from index FIRST_CHECK (1-based) on.
struct QtoPeakStrip {
    int s = 1;
    int first_row = 1, last_row = 0;
    int first_check = 1;
    int map_width = 0, map_height = 0;
    std::uint8_t* map = nullptr;
    int* n_column = nullptr;
    double* sum_column = nullptr;
    double* sumsq_column = nullptr;
};

// The search of the region of interest of DATA (its data, region and
// pixel sizes read) with SETTINGS. INTEGRATE (0 or 1) integrates each good
// peak; USE_MASK leaves masked pixels out of the background and the
// candidates. WORK (XMAXDAT by YMAXDAT) receives the smoothed region (a
// copy with BLUR_SIZE 1). PEAKS (its MAX_PEAKS read) receives the list and
// its counts. RETURN_CODE 0, or 1 when the peak arrays filled up (the peaks
// found so far are kept). Codes (+110000): 1 XMAXDAT or MAX_PEAKS below 1,
// 2 YMAXDAT below 1, 5 / 6 a bad region, 17 INTEGRATE not 0 or 1,
// BLUR_SIZE or BOX_SIZE below 1, 13 MIN_SPACING not above BLUR_SIZE. A
// failed allocation leaves the status of io_malloc.
void qto_peaksearch(const QtoPeakSettings& settings, int integrate, bool use_mask, const QtoSizes& sizes,
                    const QtoDataSet& data, const MaskByte* mask, float* work, int& return_code, QtoPeakList& peaks,
                    std::int32_t& status);

// One strip of the search (STRIP; its map and column statistics written):
// the peaks found are added to PEAKS. Reads the data and region of DATA.
// Codes as qto_peaksearch, and 38 for a map narrower than the region or
// lower than BOX_SIZE.
void qto_peakstrip(const QtoPeakSettings& settings, int integrate, bool use_mask, const QtoSizes& sizes,
                   const QtoDataSet& data, const MaskByte* mask, const float* work, QtoPeakStrip& strip,
                   QtoPeakList& peaks, std::int32_t& status, int& return_code);

// Integrates the peak at pixel (PX, PY) of STRIP: background from the
// column statistics about PX, intensity and sigma(I) from the candidate
// pixels of the box of half width HALF_WIDTH, centroid over the whole box.
// Reads the data and region of DATA and the gain, blur, box and background
// settings. Keeps the last background mean and sigma for the next call
// (used when too few background pixels lie about a peak).
void qto_peakintegrate(const QtoSizes& sizes, const QtoDataSet& data, const QtoPeakSettings& settings,
                       const QtoPeakStrip& strip, int half_width, int px, int py, float& x, float& y, float& intensity,
                       float& sigma, std::int32_t& status);

// The d-spacing (Angstrom) of the position X, Y (pixel coordinates) for the
// stored experimental geometry.
float qto_peak_dspacing(float x, float y, float x_pixel_size, float y_pixel_size, std::int32_t& status);

// Draws a marker at every listed peak inside the displayed data region: a
// red cross for good peaks, a yellow cross for saturated ones, a red
// asterisk for bad ones (only with DRAW_BAD) and a yellow asterisk for bad
// saturated ones. MAX_PEAKS below 1 gives 110001.
void qto_draw_peaks(bool draw_bad, int max_peaks, int num_peaks, const int* types, const float* x, const float* y,
                    std::int32_t& status);

// The EDIT PEAK LIST menu: zoom, scaling, and peaks added or removed by
// clicks (an added peak is good, with intensity and sigma 0.0; a click
// removes the nearest good peak). Reads DATA (its region written by the
// zoom) and edits the list of PEAKS.
void qto_editpeaks(bool draw_bad, const QtoSizes& sizes, QtoDataSet& data, const MaskByte* mask, QtoPeakList& peaks,
                   std::int32_t& status);
// Its help text: a message page (GUI) or the terminal pager.
void qto_editpeakshelp(bool gui, std::int32_t& status);

// PEAK SEARCH: with FORM the control form first (its values kept for the
// run and under the keys "PEAK_SEARCH_..."), then the search of the region
// with the mask, the counts, the markers, with EDIT the editing menu, the
// peak file when chosen, and the I / sigma(I) and resolution statistics.
// The memory's data receives the smoothed region (the caller completes
// the memory). Reads DATA (its region written by the editing) and writes
// the list of PEAKS. A region of one row or one column (a scan, drawn as a
// graph) is refused with one warning, in a box with FORM, else as a line;
// the status stays good and nothing changes.
void qto_gui_peaksearch(bool edit, std::string_view file_name, bool form, const QtoSizes& sizes, QtoDataSet& data,
                        const MaskByte* mask, QtoDataSet& memory, QtoPeakList& peaks, bool& draw_bad,
                        std::int32_t& status);

// The settings PEAK SEARCH keeps for the run, and the block back at its
// start (the keys read again at the next call); the background carried
// between integrations back at zero.
const QtoPeakSettings& qto_peaksearch_settings();
void qto_peaksearch_reset_for_tests();
void qto_peakintegrate_reset_for_tests();
