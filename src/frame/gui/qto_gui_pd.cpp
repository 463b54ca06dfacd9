// The powder-diffraction and small-angle scattering interfaces. Each keeps
// its own working geometry and the two mask-in-use flags between visits;
// on entry it refreshes the geometry from the internal database and stores
// it back at once (a first visit so writes its defaults), creates the mask
// when there is none, and on "EXIT" stores the geometry again. "INPUT"
// reads an image, "INTEGRATE" re-bins it into a scan that becomes the
// current data (the image goes to the memory), "OUTPUT" writes the result.
// The SAXS interface can keep its region of interest between inputs and
// adds the slab projection, the spherical modulation and the transforms of
// a 1-D q scan.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/keyboard/qto_displaycommands.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "ops/corrections/qto_corrections.hpp"
#include "ops/diffraction/qto_beamcentre.hpp"
#include "ops/diffraction/qto_cake.hpp"
#include "ops/diffraction/qto_calibrant.hpp"
#include "ops/diffraction/qto_geometry.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/diffraction/qto_saxs.hpp"
#include "ops/diffraction/qto_tilt.hpp"
#include "ops/display/qto_mask.hpp"

#include <array>

namespace {

struct SaxsSwitch {
    bool remember_roi = false; // the region of interest stays between inputs
};

QtoGuiPdState pd_state, saxs_state;
SaxsSwitch saxs_switch;

// The interface being run (its items read and change its saved state).
QtoGuiPdState* active = &pd_state;

constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu, NONE = QtoRedraw::none;

constexpr const char* REMEMBER_ITEM = "REMEMBER ROI";
constexpr const char* REMEMBER_HELP = "REMEMBER ROI: Remember region of interest between input images";
constexpr const char* FORGET_ITEM = "FORGET ROI";
constexpr const char* FORGET_HELP = "FORGET ROI: Don't remember region of interest between input images";

// ---- Items of both ---------------------------------------------------------------------

// Reads an image into the current data. SAXS keeps a remembered region
// that still fits; otherwise the region becomes the whole defined data,
// whatever the outcome. True after a good read.
bool read_image(QtoCall& c, bool keep_roi)
{
    QtoDataSet& cur = c.cur();
    const std::string prompt[2] = {"SELECT FILE TO INPUT OF IMAGE DATA", "(click on \"HELP\" for list of formats)"};
    bool success = false;
    fio_gui_input(2, 2, prompt, FIO_CHOOSE_FILE, QtoSizes{c.xmaxdat, c.ymaxdat}, c.run.input_file,
                  c.run.variances_exist, success, cur, c.status);
    if (!(keep_roi && cur.xendelm <= cur.xnumdat && cur.yendelm <= cur.ynumdat)) {
        cur.xstrelm = 1;
        cur.ystrelm = 1;
        cur.xendelm = cur.xnumdat;
        cur.yendelm = cur.ynumdat;
    }
    cur.defined = cur.defined || success;
    return success;
}

// A good input is corrected at once when the memory arrays exist. The
// chain is handed the data already marked defined, so that after its
// spline step the uncorrected image it leaves in the memory counts as
// defined.
void pd_input(QtoCall& c)
{
    if (!read_image(c, false) || !c.run.memory_exist || c.status != STATUS_GOOD) return;
    qto_gui_correction(c.run.memory_exist, c.run.variances_exist, c.xmaxdat, c.ymaxdat, c.cur(),
                       c.mem(), c.status);
}
void saxs_input(QtoCall& c) { read_image(c, saxs_switch.remember_roi); }

// The current data and the memory trade places, and so do their mask flags.
void exchange(QtoCall& c)
{
    qto_exchange(c.xmaxdat, c.ymaxdat, c.cur(), c.mem(), c.status);
    if (c.status == STATUS_GOOD) io_lswap(active->mask_data, active->mask_memory, c.status);
}

// The new scan is shown as a graph: the display region automatic, curve 1
// drawn with a line when it would show neither line nor markers.
void graph_setup(std::int32_t& status)
{
    gs_set_autoddr(true, true, true, true, status);
    bool line = false, markers = false, error_boxes = false;
    gs_inq_curvestyle(1, line, markers, error_boxes, status);
    if (!line && !markers) gs_set_curvestyle(1, true, markers, error_boxes, status);
}

void integrate(QtoCall& c)
{
    // The scan is written into the memory and exchanged.
    QtoGuiPdState& g = *active;
    const void* image = c.cur().data;
    int geometric_type = g.corrections.lorentz_geometry ? QTO_GEOMETRY_COS3 : QTO_GEOMETRY_NONE;
    qto_integrate(QtoSizes{c.xmaxdat, c.ymaxdat}, c.cur(), c.mask, g.geometry, g.corrections, geometric_type, c.mem(),
                  c.status);
    g.corrections.lorentz_geometry = geometric_type != QTO_GEOMETRY_NONE;
    // A cancelled integration exchanged nothing: the flags stay.
    if (c.status != STATUS_GOOD || c.cur().data == image) return;
    graph_setup(c.status);
    io_lswap(g.mask_data, g.mask_memory, c.status);
}

// The beam-centre menu on the image with the mask shown, on the
// interface's geometry.
void beam_centre(QtoCall& c)
{
    QtoBeamCentreFit fit;
    qto_beamcentre(true, true, {c.xmaxdat, c.ymaxdat}, c.cur(), c.mask, true, active->geometry, fit, c.status);
}

// The cake menu with the interface's geometry; it may leave the cake as
// the current data and the image in the memory.
void cake(QtoCall& c)
{
    QtoGuiPdState& g = *active;
    QtoCakeGeometry cg{g.geometry, g.corrections,
                       g.corrections.lorentz_geometry ? QTO_GEOMETRY_COS3 : QTO_GEOMETRY_NONE};
    qto_cake(true, c.run.variances_exist, cg, g.mask_data, g.mask_memory, c.status);
    g.geometry = cg.geometry;
    g.corrections = cg.corrections;
    g.corrections.lorentz_geometry = cg.geometric_type != QTO_GEOMETRY_NONE;
}

// The calibrant refinement on the image. It works on copies: an early end
// may leave the form's start distance in them, which the interface would
// store on "EXIT", so only a refinement that reached its end changes the
// geometry.
void calibrant(QtoCall& c)
{
    QtoGuiPdState& g = *active;
    QtoGeometry geometry = g.geometry;
    QtoIntensityCorrections corrections = g.corrections;
    qto_calibrant(true, {c.xmaxdat, c.ymaxdat}, c.cur(), c.mask, corrections, geometry, c.status);
    if (c.status != STATUS_GOOD || !qto_calibrant_refined()) return;
    g.geometry = geometry;
    g.corrections.polarisation_factor = corrections.polarisation_factor;
}

// The tilt and beam centre from the rings of the image; the interface
// keeps what the refinement and its forms return.
void tilt(QtoCall& c)
{
    QtoGuiPdState& g = *active;
    qto_tiltcentre(true, {c.xmaxdat, c.ymaxdat}, c.cur(), c.mask, g.corrections, g.geometry, c.status);
}

// "CORRECTION": the detector-correction chain on the current data, with
// the memory arrays as its work space.
void correction(QtoCall& c)
{
    qto_gui_correction(c.run.memory_exist, c.run.variances_exist, c.xmaxdat, c.ymaxdat, c.cur(),
                       c.mem(), c.status);
}

void not_yet(QtoCall& c) { gs_warn(true, {"NOT YET IMPLEMENTED"}, c.status); }

// ---- Items of the SAXS interface ---------------------------------------------------------

// The slab projected into a scan in the memory, which is then swapped in
// and shown as a graph.
void projection(QtoCall& c)
{
    QtoGuiPdState& g = *active;
    qto_gui_projection(g.mask_data, QtoSizes{c.xmaxdat, c.ymaxdat}, c.cur(), c.run.variances_exist, c.mask, g.geometry,
                       c.mem(), c.status);
    if (c.status != STATUS_GOOD) return;
    if (c.mem().defined) {
        qto_exchange(c.xmaxdat, c.ymaxdat, c.cur(), c.mem(), c.status);
        io_lswap(g.mask_data, g.mask_memory, c.status);
    }
    graph_setup(c.status);
}

// The transforms of a one-row q scan; only a transformed scan is reported.
void transforms(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    const bool one_row = d.ystrelm == d.yendelm;
    qto_1dtransforms(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                     d.xaxis, d.yaxis, d.data,
                     c.status);
    if (one_row && c.status == STATUS_GOOD) io_write("Transformation completed", c.status);
}

void spherical_mod(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_spherical_mod(QtoSizes{c.xmaxdat, c.ymaxdat}, d, active->geometry, c.status);
}

void maths(QtoCall& c) { qto_gui_maths(c.run, c.status); }

// ---- Powder diffraction --------------------------------------------------------------

constexpr QtoMenuRow pd_rows[] = {
    {"EXIT", "EXIT: Exit menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"BEAM CENTRE", "BEAM CENTRE: Determine beam centre by a choice of methods", NEED_DATA, MENU, beam_centre},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, qto_gui_item_full_display},
    {"OUTPUT", "OUTPUT: Save data in an output file", NEED_DATA, BOTH, qto_gui_item_output},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"CAKE", "CAKE: Versatile multiple 2-theta scans integration", NEED_DATA | NEED_MEMORY_ARRAYS, BOTH, cake},
    {"INPUT", "INPUT: Input data from a file on disk", NEED_NOTHING, BOTH, pd_input},
    {"TILT", "TILT: Fit tilt and beam centre to powder rings", NEED_DATA, MENU, tilt},
    {"HELP", "HELP: Help text on this graphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"CORRECTION", "CORRECTION: Spatial distortion correction", NEED_DATA | NEED_MEMORY_ARRAYS, BOTH, correction},
    {"INTEGRATE", "INTEGRATE: 2-D to 1-D 2-theta integration", NEED_DATA | NEED_MEMORY_ARRAYS, BOTH, integrate},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_DATA, MENU,
     qto_gui_item_zscale},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_DATA, MENU, qto_key_print_graphics},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", NEED_MEMORY_ARRAYS, BOTH, exchange},
    {"MASK", "MASK: Defined masked-off regions of the image", NEED_DATA, MENU, qto_gui_item_mask},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region", NEED_DATA, BOTH, qto_gui_item_zoomin},
    {"CALIBRANT", "CALIBRANT: Refine wavelength, distance, tilt, etc from powder", NEED_DATA, MENU, calibrant},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_DATA, BOTH, qto_gui_item_display},
    {"OPTIONS", "OPTIONS: Graphics display control menu", NEED_NOTHING, MENU, qto_gui_item_options},
    {"UN-ZOOM", "UN-ZOOM: Zoom out to see more of the data", NEED_NOTHING, BOTH, qto_gui_item_unzoom},
};
const QtoMenuEntry powder_diffraction_2_d_entry{"POWDER DIFFRACTION (2-D)", pd_rows};

const QtoMenu pd_menu = qto_gui_menu(
    pd_rows, qto_gui_pdhelp, {"WELCOME TO THE POWDER", "DIFFRACTION GUI", "PRESS \"INPUT\" TO", "SELECT A DATA FILE"},
    {0, 4, 12, 10});

// ---- SAXS / GISAXS -------------------------------------------------------------------------

void remember_roi(QtoCall& c);

// Item 23 shows the state of the region switch, so the table is part of
// the interface's state.
std::array<QtoMenuRow, 23> saxs_rows = {{
    {"EXIT", "EXIT: Exit menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"BEAM CENTRE", "BEAM CENTRE: Determine beam centre by a choice of methods", NEED_DATA, MENU, beam_centre},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, qto_gui_item_full_display},
    {"OUTPUT", "OUTPUT: Save data in an output file", NEED_DATA, BOTH, qto_gui_item_output},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"CAKE", "CAKE: Versatile multiple 2-theta scans integration", NEED_DATA | NEED_MEMORY_ARRAYS, BOTH, cake},
    {"INPUT", "INPUT: Input data from a file on disk", NEED_NOTHING, BOTH, saxs_input},
    {"NORMALISE", "NORMALISE: Apply intensity normalisation corrections", NEED_NOTHING, BOTH, not_yet},
    {"HELP", "HELP: Help text on this grphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"PROJECTION", "PROJECTION: Integrate rectangular region to 1-D scan", NEED_DATA | NEED_MEMORY_ARRAYS, BOTH,
     projection},
    {"INTEGRATE", "INTEGRATE: 2-D to 1-D 2-theta integration", NEED_DATA | NEED_MEMORY_ARRAYS, BOTH, integrate},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_DATA, MENU,
     qto_gui_item_zscale},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_DATA, MENU, qto_key_print_graphics},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", NEED_MEMORY_ARRAYS, BOTH, exchange},
    {"MASK", "MASK: Defined masked-off regions of the image", NEED_DATA, MENU, qto_gui_item_mask},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region", NEED_DATA, BOTH, qto_gui_item_zoomin},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_DATA, BOTH, qto_gui_item_display},
    {"OPTIONS", "OPTIONS: Graphics display control menu", NEED_NOTHING, MENU, qto_gui_item_options},
    {"1-D TRANSFORMS", "1-D TRANSFORMS: Choice of conversion of intensity and Q scales", NEED_DATA, BOTH, transforms},
    {"UN-ZOOM", "UN-ZOOM: Zoom out to see more of the data", NEED_NOTHING, BOTH, qto_gui_item_unzoom},
    {"SPHERICAL MOD", "SPHERICAL MOD: I' = I * ABS(SIN(angle)) starting from Meridian", NEED_DATA, BOTH, spherical_mod},
    {"MATHS", "MATHS: Maths operations, with scalars or element by element", NEED_DATA, MENU, maths},
    {REMEMBER_ITEM, REMEMBER_HELP, NEED_NOTHING, BOTH, remember_roi},
}};
const QtoMenuEntry saxs_gisaxs_entry{"SAXS / GISAXS", saxs_rows};

void show_roi_switch()
{
    saxs_rows[22].name = saxs_switch.remember_roi ? FORGET_ITEM : REMEMBER_ITEM;
    saxs_rows[22].help = saxs_switch.remember_roi ? FORGET_HELP : REMEMBER_HELP;
}

void remember_roi(QtoCall&)
{
    saxs_switch.remember_roi = !saxs_switch.remember_roi;
    show_roi_switch();
}

const QtoMenu saxs_menu = qto_gui_menu(
    saxs_rows, qto_gui_saxshelp, {"WELCOME TO THE SAXS /", "    GISAXS GUI", "PRESS \"INPUT\" TO", "SELECT A DATA FILE"},
    {0, 4, 15, 14});

// ---- Entry and exit ----------------------------------------------------------------------

void store_geometry(const QtoGuiPdState& g, std::int32_t& status)
{
    qto_set_geometry(g.geometry, status);
}

void run_interface(std::string_view pos, const QtoMenu& menu, QtoGuiPdState& g, QtoRun& run, std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    QtoComArrays& com = qto_com_arrays();
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    active = &g;
    g.mask_data = true;
    g.mask_memory = false;

    // The working geometry from the database, and stored back.
    qto_inq_geometry(g.geometry, status);
    store_geometry(g, status);
    if (status != STATUS_GOOD) return;

    // A mask for the whole arrays, nothing masked.
    qto_gui_make_mask(run, status);
    if (status != STATUS_GOOD) return;

    qto_gui_run(menu, run, &g.mask_data, status);
    // Nothing is stored after a loop ended by a bad status.
    store_geometry(g, status);
}

} // namespace

void qto_gui_pd(QtoRun& run, std::int32_t& status)
{
    run_interface("Subroutine QTO_GUI_PD V0.30 ", pd_menu, pd_state, run, status);
}

void qto_gui_saxs(QtoRun& run, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_SAXS V0.12 ";
    if (st_bad(status, pos)) return;
    // The region switch from the database; off when the key is absent.
    bool remember = false;
    int retstat = 0;
    io_inq_lkeyvalue("REMEMBER_ROI", remember, retstat, status);
    saxs_switch.remember_roi = retstat == 0 && remember;
    show_roi_switch();
    run_interface(pos, saxs_menu, saxs_state, run, status);
}

const QtoGuiPdState& qto_gui_pd_state()
{
    return pd_state;
}
const QtoGuiPdState& qto_gui_saxs_state()
{
    return saxs_state;
}
std::string qto_gui_saxs_roi_item() { return saxs_rows[22].name; }

void qto_gui_interfaces_reset_for_tests()
{
    pd_state = QtoGuiPdState{};
    saxs_state = QtoGuiPdState{};
    saxs_switch = SaxsSwitch{};
    show_roi_switch();
    active = &pd_state;
    qto_gui_ip_reset_for_tests();
    qto_gui_fit_reset_for_tests();
    qto_gui_vectors_reset_for_tests();
    qto_gui_xtal_reset_for_tests();
}
