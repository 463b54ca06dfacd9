// Detector corrections and spatial distortion: the operations other
// subsystems call.
//
// A distortion spline set holds two bicubic B-spline surfaces, the
// X-distortion and the Y-distortion, each with its own knots. A spline with
// NX knots in X and NY in Y (the four coincident end knots at each end
// counted) has (NX - 4) * (NY - 4) coefficients; that of X basis function i
// and Y basis function j (1-based) is element (i - 1) * (NY - 4) + j: Y runs
// fastest. Knots and the valid region are in data coordinates (the units of
// the axis values; pixels for the default axes); evaluated at a measured
// position the X-distortion gives the X shift to the ideal position, the
// Y-distortion the Y shift. Pixel sizes of the corrected image are metres
// inside and microns in the file; the grid spacing is microns.
//
// Images are XMAXDAT by YMAXDAT, column-major, 1-based (io/io_arrays.hpp);
// regions are four inclusive pixel limits.
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// ---- Distortion spline set ----------------------------------------------------

// One spline surface of a set: its knot counts, its knots in X and in Y
// and its coefficients, in the caller's arrays.
struct QtoSplineSurface {
    int xnumknots = 0, ynumknots = 0;
    float* xknots = nullptr;
    float* yknots = nullptr;
    float* coefficients = nullptr;
};

// A distortion spline set seen through the caller's arrays: the valid
// region (data coordinates), the grid spacing (microns), the pixel sizes
// of the corrected image (metres) and the X- and Y-distortion.
struct QtoDistortion {
    float x_minimum = 0.0f, y_minimum = 0.0f, x_maximum = 0.0f, y_maximum = 0.0f;
    float grid_spacing = 0.0f;
    float x_pixel_size = 0.0f, y_pixel_size = 0.0f;
    QtoSplineSurface xdis, ydis;
};

// A 1-D scan: N points, X increasing, in arrays of MAXDAT.
struct QtoScan {
    int maxdat = 0, n = 0;
    const float* x = nullptr;
    const float* y = nullptr;
};

// A fitted Chebyshev series: ORDER + 1 of the MAXCOEFS COEFFICIENTS, over
// XMIN .. XMAX.
struct QtoChebyshevSeries {
    float xmin = 0.0f, xmax = 0.0f;
    int maxcoefs = 0, order = 0;
    const float* coefficients = nullptr;
};

// The work rows of a correction that evaluates the two distortions a block
// of rows at a time: COLUMNS X positions, ROWS Y positions and the X and Y
// distortions at the COLUMNS by ROWS points (X fastest).
struct QtoDistortionBlock {
    int columns = 0, rows = 0;
    float* x_positions = nullptr;
    float* y_positions = nullptr;
    float* x_distortion = nullptr;
    float* y_distortion = nullptr;
};

// ---- Spline distortion file ---------------------------------------------------
//
// A text file of lines of at most 80 characters:
//
//   [DISTORTION FUNCTION FROM IDEAL TO DISTORTED GRID, MEASURED ON IDEAL]
//   SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS
//   (empty)
//     VALID REGION
//   x_minimum, y_minimum, x_maximum, y_maximum               (4e14.7)
//   (empty)
//     GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE
//   spacing (microns), X and Y pixel size (microns)            (3e14.7)
//   (empty)
//     X-DISTORTION
//   X knot count, Y knot count                                 (2i6)
//   X knots, then Y knots, then coefficients, each block from a new line,
//   five values a line in columns 1-14, 15-28, 29-42, 43-56, 57-70 (5e14.7)
//   (empty)
//     Y-DISTORTION
//   counts and the three blocks of the Y-distortion, as above
//
// The first line is written only for an ideal-to-distorted set, and such a
// file is never read back: only distorted-to-ideal sets travel in files.

// Writes a set. DISTORTED_SPACE false writes the ideal-to-distorted line
// first. Asks "FILE NAME" (the name used last, at first "spatial.spline");
// a user escape writes nothing. The file is written beside the target
// under a temporary name and renamed over it: a failed write or close
// writes two warning lines, keeps any old file and gives 111010.
// MAX_XKNOTS < 1 gives 110001, MAX_YKNOTS < 1 110002, an X knot count
// outside 1 .. MAX_XKNOTS 110005, a Y knot count outside 1 .. MAX_YKNOTS
// 110006 (nothing written).
// Reads SET (the counts, knots and coefficients of both surfaces, the
// valid region, the grid spacing and the pixel sizes).
void qto_out_spatial(bool distorted_space, const QtoDistortion& set, int max_xknots, int max_yknots,
                     std::int32_t& status);

// Reads a set. With NAME_GIVEN the file FILE_NAME is opened without a
// question; otherwise "FILE NAME" is asked with it as default, and the
// name opened comes back. RETURN_CODE: 0 read; 1 a knot count above the
// capacity; 2 not a distorted-to-ideal spline distortion file (warned);
// 3 not opened. The outputs are written only when the whole file was read
// and is sound (codes 1 to 3 and every error leave them as they were): a
// line that cannot be read in its form, or the end of the file before the
// last value, gives 111008; knot counts below 8, knots that are not finite
// or decrease, a valid region whose minimum is not below its maximum,
// pixel sizes not above 0 or any value that is not finite give 111005.
// MAX_XKNOTS < 1 gives 110001, MAX_YKNOTS < 1 110002. The knot arrays hold
// MAX_XKNOTS and MAX_YKNOTS values, the coefficient arrays
// (MAX_XKNOTS - 4) * (MAX_YKNOTS - 4).
// SET's arrays are the caller's; the reader writes its counts, arrays and
// values.
void qto_in_spatial(bool name_given, int max_xknots, int max_yknots, std::string& file_name, int& return_code,
                    QtoDistortion& set, std::int32_t& status);

// ---- Spline distortion correction -----------------------------------------------

// Corrects the region of interest of DATA for the distortion of the
// splines into the memory, sharing each pixel's value among the memory
// pixels its corrected footprint covers in proportion to the overlap.
// The region is clipped to the pixels inside the valid region (with three
// warning lines and the region when it reaches outside). The memory is
// cleared whole first, its region becomes 1, 1, XMAXDAT, YMAXDAT and its
// axes those of the data, continued by the last step beyond the region.
// "#OVERLOAD_VALUE" replaces OVERLOAD_VALUE when present; with questions
// the over-load value and the rows per block N are asked (the answers are
// returned, the over-load value stored under "#OVERLOAD_VALUE"). A pixel
// at or above the over-load value is added whole to every memory pixel of
// its footprint. N > 0 shares by the edge centres of each distorted pixel
// (axis-aligned rectangles), N < 0 by the two triangles of its corner
// quadrilateral; |N| rows of edges are evaluated together (an |N| below 2
// counts as 2). XMAXDAT < 1 gives 110001, YMAXDAT < 1 110002, a bad column
// range of the region or a single column 110005, a bad row range or a
// single row 110006. The first argument is not read.
// Reads SET, DATA's region, axes and values; writes MEMORY's values, axes
// and region.
void qto_corr_spatial(bool unused, bool no_questions, const QtoDistortion& set, const QtoSizes& sizes,
                      const QtoDataSet& data, int& rows_per_block, float& overload_value, QtoDataSet& memory,
                      std::int32_t& status);

// The two kernels of qto_corr_spatial: DATA's region of interest, axes and
// values, the over-load value, the clipped region, the splines and the
// work rows (COLUMNS X edges, at least XENDELM - XSTRELM + 2; ROWS, |N| and
// at least 2, Y edges; the X- and Y-distortion blocks of COLUMNS by ROWS).
// Contributions are added to MDATA.
void qto_corr5_spatial(const QtoSizes& sizes, const QtoDataSet& data, float overload_value, const QtoRegion& clipped,
                       const QtoDistortion& set, const QtoDistortionBlock& work, float* mdata, std::int32_t& status);
void qto_corr6_spatial(const QtoSizes& sizes, const QtoDataSet& data, float overload_value, const QtoRegion& clipped,
                       const QtoDistortion& set, const QtoDistortionBlock& work, float* mdata, std::int32_t& status);

// ---- Graphical correction chain ------------------------------------------------

// The form of the chain: the four steps switched on or off, the three
// files and the scale factor. O.K. returns the edited values; CANCEL
// leaves every argument as it was and gives the user escape.
void qto_inp_correction(bool& dark_current, std::string& dark_current_file, bool& flat_field,
                        std::string& flat_field_file, bool& scale, float& scale_factor, bool& spatial_distortion,
                        std::string& spline_file, std::int32_t& status);

// The correction chain on the current data, with the memory's arrays as
// work space. The form (its values kept between calls and, after O.K.,
// stored under "DARK_CURRENT_CORRECTION", "DARK_CURRENT_FILE",
// "FF_CORRECTION", "FF_FILE", "FF_SCALE", "FF_SCALER", "SD_CORRECTION" and
// "SD_FILE"; a value in the database wins) chooses the steps, which run in
// this order:
// - dark current: the file is read into the memory (marked defined after
//   a good read) and subtracted over the data's defined extent;
// - flat field: read the same way, the data divided by it; a flat-field
//   pixel of 0.0 gives -1.7014117e38 there and the status 21003, which ends
//   the chain; then, when chosen, the data multiplied by the scale factor
//   (only after a flat field was applied);
// - spatial distortion: the region of interest corrected by the spline
//   file into the memory, which is then exchanged with the data: the
//   corrected image (with the spline's pixel sizes) becomes the current
//   data, the image before the step the memory, both defined.
// A dark or flat image becomes the data's defined extent; one that cannot
// be read, or that is larger than the data's extent, is not applied and
// the chain goes on. Spline-file problems are warned about and end the
// chain. CANCEL of the form resets the escape and changes nothing. Without
// memory arrays only "MEMORY DOES NOT EXIST" is shown. XMAXDAT < 1 gives
// 110001, YMAXDAT < 1 110002.
void qto_gui_correction(bool memory_exist, bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current,
                        QtoDataSet& memory, std::int32_t& status);

// ---- Flat-field models and polynomial fits ------------------------------------
//
// The flood-field correction: a radial profile whose element k (k = 1 ..
// N + 1) is the factor for a radius of k - 1 X pixel sizes from the centre
// of the flood field. Pixel sizes are metres; centres are pixel
// coordinates (pixel i spans i - 1 .. i). Chebyshev series are those of
// ma/surface_fit/ma_surface.hpp: first coefficient halved, X normalised
// to -1 .. 1 over XMIN .. XMAX.

// FLAT-FIELD CORRECTION: reads the emission scan of the flood source
// (angle in degrees, intensity) from a text file, fits it interactively
// (qto_polynomial), asks the centre, distance, pixel sizes (returned) and
// on-axis absorption, and multiplies every pixel of the region of DATA by
// the radial factor sec^3(2-theta) x (absorption path factor) / (relative
// emission). The answers are offered again for the rest of the run. A scan
// of fewer than two points gives 110017 (nothing changed); a user escape
// returns it. Entry checks as qto_region_bad.
void qto_flatfield(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   float& x_pixel_size, float& y_pixel_size, float* data, std::int32_t& status);

// The profile of N + 1 factors from the fitted emission series (ORDER,
// COEFFICIENTS of MAXCOEFS over XMIN .. XMAX, in degrees), the distance and
// the X pixel size (metres) and the on-axis ABSORPTION (0 .. 1). N < 1
// gives 110017; a fitted emission of zero (a factor that is not finite)
// gives 111014.
void qto_calprofile(float xmin, float xmax, int maxcoefs, int order, const float* coefficients, float distance,
                    float x_pixel_size, float absorption, int n, float* profile, std::int32_t& status);

// Multiplies each pixel of the region by the profile's factor for its
// distance from the centre, rounded to whole X pixel sizes (halves away
// from zero) and held to 1 .. N. N < 1 gives 110017, a pixel size not
// above 0 110021; region checks as qto_region_bad.
void qto_calflatfield(int n, const float* profile, float x_centre, float y_centre, float x_pixel_size,
                      float y_pixel_size, const QtoSizes& sizes, const QtoRegion& region, float* data,
                      std::int32_t& status);

// VALUES(i) := VALUES(i) x (((AXIS(i) - AXIS(1)) / (AXIS(N) - AXIS(1))) x
// (FACTOR - 1) + 1), i = 1 .. N. MAXDAT < 1 gives 110001, N outside 1 ..
// MAXDAT 110005, AXIS(1) = AXIS(N) 20013.
void qto_fltfield(int maxdat, int n, float factor, const float* axis, float* values, std::int32_t& status);

// Fits Chebyshev series of every order 0 .. K - 1 to the scan X (increasing),
// Y of N points with unit weights, K = min(MAX_COEFFS + 1, N - 1, and
// MAX_ORDERS when above 0), writes the residual of each order (up to 30),
// asks the order (the best fit offered) and lets the user accept it against
// a graph of the fit (qto_polyfit). TABLE is (MAX_COEFFS + 1) x
// (MAX_COEFFS + 1), column d + 1 the order-d coefficients; RESIDUALS and
// COEFFICIENTS hold MAX_COEFFS + 1 values, WEIGHTS MAXDAT (SCAN's). XMIN, XMAX are
// X(1) and X(N). MAXDAT or MAX_COEFFS below 1 gives 110001, N above MAXDAT
// 110005, N below 2 110017; a user escape returns it.
void qto_polynomial(int max_orders, const QtoScan& scan, int max_coeffs, float* weights, float* table, float* residuals,
                    float& xmin, float& xmax, int& order, float* coefficients, std::int32_t& status);

// The accept loop: takes ORDER's coefficients from TABLE, draws the scan
// and the fitted curve (when a window is open) and asks whether to accept;
// on "NO" asks another order in 0 .. MAX_ORDER. COEFFICIENTS (MAX_COEFFS +
// 1 values) receive the accepted order's coefficients, zeros beyond it.
void qto_polyfit(int maxdat, int n, const float* x, const float* y, int max_coeffs, const float* table,
                 float xmin, float xmax, int max_order, int& order, float* coefficients, std::int32_t& status);

// The two curves of the fit's graph in X_CURVES, Y_CURVES (MAXPTS x 2):
// curve 1 the scan, curve 2 the series at
// the 4N - 3 positions made of the scan's X values and three evenly spaced
// ones between each pair; YMIN, YMAX over both. MAXPTS below 4N - 3 gives
// 110009.
void qto_polyfit2(const QtoScan& scan, const QtoChebyshevSeries& series, int maxpts, float* x_curves, float* y_curves,
                  float& ymin, float& ymax, std::int32_t& status);

// XRII FLAT-FIELD: asks the two-sphere model of an image-intensifier
// detector (kept for the run), the centre and the raw pixel sizes
// (returned; both 0.0 on entry become 150 microns) and checks the geometry
// with qto_calabsorption. The data are not changed.
void qto_xriiflatfield(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       float& x_pixel_size, float& y_pixel_size, std::int32_t& status);

// Checks that the source, on the axis at RADIUS_PROTECT + SOURCE_DISTANCE
// from the spheres' centre, sees the detection layer along every line to
// the outer detection surface at steps of one X pixel (up to N steps or
// half a turn): a source on or inside the detection sphere writes the
// impossible-geometry error, a line that misses the layer's inner surface
// "ERROR: The detector cannot be hit by the X-ray !" (the status stays
// good). N < 1 gives 110001, a radius or pixel size not above 0 110021.
// PROFILE (N + 1 values) is not written.
void qto_calabsorption(float radius_detect, float width_detect, float absorb_detect, float radius_protect,
                       float width_protect, float absorb_protect, float source_distance, float x_pixel_size,
                       int n, float* profile, std::int32_t& status);

// ---- Calibration sub-menu -----------------------------------------------------

// The detector-calibration keyboard sub-menu on the current data and the
// memory (their descriptors and array handles): keeps the grid peak table,
// the distortion spline set and the look-up table between calls, checks
// what each command needs, runs it and proposes the next one.
// XMAXDAT < 1 gives 110001, YMAXDAT < 1 110002, a bad column range of the
// region of interest 110005, a bad row range 110006.
void qto_calibration(bool memory_exist, bool variances_exist, std::string_view file_name,
                     int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                     std::int32_t& status);

// The help text of the sub-menu, through the pager.
void qto_help_calibrate(std::int32_t& status);
