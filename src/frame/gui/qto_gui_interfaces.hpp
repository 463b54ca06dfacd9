// The scientific interfaces of the top menu built on the interface loop:
// general image processing with its maths, filter and geometric
// sub-menus, powder diffraction and small-angle scattering, set-up, test
// and on-line crystallography. Each takes the
// run state; the array handles and descriptors are read from
// qto_com_arrays() at each use, since "EXCHANGE" swaps them.
#pragma once

#include "frame/qto.hpp"
#include "model/qto_geometry.hpp"
#include "ops/fitting/qto_fit1d.hpp"

#include <cstdint>
#include <string>

// ---- Image processing ("IMAGE PROCESSING (GENERAL)") ---------------------------

void qto_gui_ip(QtoRun& run, std::int32_t& status);
// Sub-menus, entered with data defined and the caller's picture on the
// screen. The maths constants and the flip answers are kept for the run.
void qto_gui_maths(QtoRun& run, std::int32_t& status);
void qto_gui_filter(QtoRun& run, std::int32_t& status);
void qto_gui_geometric(QtoRun& run, std::int32_t& status);

// ---- Powder diffraction and SAXS -------------------------------------------------

// Each keeps its own working geometry between visits: refreshed from the
// internal database and stored back on entry (so that a first visit
// stores its defaults), stored again on "EXIT". A missing mask is created
// on entry.
void qto_gui_pd(QtoRun& run, std::int32_t& status);
void qto_gui_saxs(QtoRun& run, std::int32_t& status);

// ---- File series and reciprocal-space mapping ---------------------------------------

// One menu of the file-series operations under two welcome boxes and help
// texts; the second announces itself as under development. A missing mask
// is created on entry.
void qto_gui_fs(QtoRun& run, std::int32_t& status);
void qto_gui_reciprocal(QtoRun& run, std::int32_t& status);

// ---- Set-up and test ------------------------------------------------------------

// "SET-UP": the geometry form, the display options and the over-ride
// values of image input; stores nothing itself.
void qto_gui_setup(QtoRun& run, std::int32_t& status);
// "TEST": a 2-D Gaussian, a triangle, Poisson noise; the first GAUSSIAN or
// TRIANGLE without data creates "Simulated Data" over the whole arrays.
void qto_gui_test(QtoRun& run, std::int32_t& status);

// ---- On-line crystallography -------------------------------------------------------

// "ON-LINE CRYSTALLOGRAPHY": follows a numbered series of images while it
// is written, with the peak search on each new one when asked and an
// alarm when none comes in time.
void qto_gui_xtallography(QtoRun& run, std::int32_t& status);

// The clock of its polling: elapsed seconds and a sleep (the system's:
// io_times, io_sleep). Tests put a clock of their own in its place;
// qto_set_clock(nullptr) puts the system's back.
class QtoClock {
public:
    virtual ~QtoClock() = default;
    virtual float elapsed(std::int32_t& status);
    virtual void sleep(float seconds, std::int32_t& status);
};
QtoClock& qto_clock();
void qto_set_clock(QtoClock* clock);

// What it keeps for the run.
struct QtoXtalSaved {
    bool alarm = false;        // the time-out alarm is armed
    int alarm_seconds = 200;   // seconds allowed between new files
    bool draw_bad_weak = false; // peaks classed bad are drawn too
};
const QtoXtalSaved& qto_gui_xtal_state();

// The state the powder-diffraction and SAXS interfaces keep between visits:
// the working geometry (beam centre in pixels), the intensity corrections
// and the two mask-in-use flags.
struct QtoGuiPdState {
    QtoGeometry geometry{500.0f, 500.0f, 0.315f, 1.54e-10f, 0.0f, 0.0f, 0.0f};
    QtoIntensityCorrections corrections;
    bool mask_data = true;    // the current data drawn with its mask marks
    bool mask_memory = false; // the same for the memory; swapped with every exchange
};
const QtoGuiPdState& qto_gui_pd_state();
const QtoGuiPdState& qto_gui_saxs_state();
// The text of the SAXS region switch as it stands ("REMEMBER ROI" or
// "FORGET ROI").
std::string qto_gui_saxs_roi_item();

// ---- Fitting ------------------------------------------------------------------------

// "2-D FITTING" and "VORN (MULTIPLE 1-D FITTING)": each keeps its fit state
// for the run. 2-D FITTING reads the keys 2DFIT_ITERATIONS, X_BEAM_CENTRE
// and Y_BEAM_CENTRE on entry and stores them on "EXIT"; VORN the keys
// VORN_ITERATIONS (a stored value below 0.9 or above 10000 reads as 11.5),
// VORN_DIS_FREQUENCY and VORN_MODEL_EVOLUTION, and writes its note on the
// first visit of the run.
// A missing mask is created on entry.
void qto_gui_2dfit(QtoRun& run, std::int32_t& status);
void qto_gui_vorn(QtoRun& run, std::int32_t& status);
// The results-vector menu on VECTORS; without vectors only the warning
// "No vectors have been defined". Each visit offers the next vector.
void qto_gui_vectors(QtoVectors& vectors, std::int32_t& status);

// The saved state of VORN, for the tests.
const QtoVornSettings& qto_gui_vorn_settings();
const QtoVornModel& qto_gui_vorn_model();
const QtoVornFit& qto_gui_vorn_fit();

// Test seams: the interfaces back at their start-of-run state.
void qto_gui_ip_reset_for_tests();
void qto_gui_fit_reset_for_tests();
void qto_gui_vectors_reset_for_tests();
void qto_gui_xtal_reset_for_tests();       // the system's clock back too
void qto_gui_interfaces_reset_for_tests(); // all of them
