// The cake menu (qto_cake) and its help text.
#include "ops/diffraction/qto_cake.hpp"
#include "ops/diffraction/qto_cake_internal.hpp"

#include "menu/qto_calling.hpp"
#include "menu/qto_menu.hpp"
#include "model/qto_model.hpp"
#include "ops/diffraction/qto_beamcentre.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_scaling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>
#include <string>
#include <utility>

namespace {

// The lines shown by the HELP row and by qto_cakehelp.
const std::array<std::string, 32> CAKE_HELP = {
    "---------------------------------------------------------------",
    "          WELCOME TO THE QALTO \"CAKE\" GRAPHICAL MENU          ",
    "---------------------------------------------------------------",
    "                                                               ",
    "(This help text is under development.)                         ",
    "                                                               ",
    "This menu defines an arbitrary region of the data, from a start",
    "azimuth to an end azimuth, with an inner radius and an outer   ",
    "radial limit. The region can be integrated to several types of ",
    "1-D and 2-D scans and transformations.                         ",
    "                                                               ",
    "The following buttons are available:                           ",
    "                                                               ",
    "EXIT: Exit Menu                                                ",
    "?: This help on the menu choices                               ",
    "HELP: Help text on this graphical menu                         ",
    "BEAM CENTRE: Change beam centre                                ",
    "INTEGRATE: Calculate \"polar\" radial/2-theta, azimuth transform ",
    "END AZIMUTH: Change end azimuth                                ",
    "EXCHANGE: Swap current data with the \"memory\"                  ",
    "FULL: View image of full data                                  ",
    "INNER RADIUS: Change inner radius/2-theta angle                ",
    "OUTER RADIUS: Change outer radial/2-theta angle                ",
    "START AZIMUTH: Change starting azimuthal angle                 ",
    "UN-ZOOM: Zoom out to see more of the data                      ",
    "ZOOM IN: Graphical region definition                           ",
    "Z-SCALING: Automatic or user control of intensity display range",
    "MASK: Mask or Un-mask data (masked pixels are not re-binned)   ",
    "ASPECT RATIO: Control automatic correct aspect ratio (or not)  ",
    "                                                               ",
    "---------------------------------------------------------------",
    "                                                               "};

} // namespace

void qto_cakehelp(bool gui, std::int32_t& status)
{
    // Nothing is shown unless status is good.
    if (status != STATUS_GOOD) return;
    gs_show_help(gui, CAKE_HELP, status);
}

namespace {

// What the rows of the cake menu work on: the program arrays, the cake's
// geometry and region, the mask flags of the two data sets, and whether
// the cake's outline is on the picture.
struct CakeMenu {
    // com holds the current and memory data sets, which integrate and exchange swap.
    QtoComArrays& com;
    // g and r refer to the caller's geometry and the persistent cake region, so edits made from
    // the menu outlive the call.
    QtoCakeGeometry& g;
    QtoCakeRegion& r;
    // These refer to the caller's flags. They are swapped together with the data sets so that each
    // flag stays with its set.
    bool &mask_data, &mask_memory;
    bool outline_shown;

    QtoDataSet& cur() const { return com.current; }
    const MaskByte* mask() const { return com.mask; }
    // The mask is used only when the current set's flag is on and a mask array exists.
    bool mask_on() const { return mask_data && mask() != nullptr; }
};

CakeMenu& cake_menu(QtoCall& c)
{
    // This returns the CakeMenu that qto_cake passes to qto_menu_run_own; every row reaches the
    // shared state this way.
    return c.state<CakeMenu>();
}

void draw_image(CakeMenu& m, std::int32_t& status)
{
    QtoView v = qto_view_of(m.com.xmaxdat, m.com.ymaxdat, m.cur());
    v.mask = m.mask();
    v.mask_on = m.mask_on();
    qto_draw_view(v, status);
}

void draw_outline(CakeMenu& m, bool erase, std::int32_t& status)
{
    const QtoDataSet& d = m.cur();
    // The outline is drawn from the current beam centre and the four region limits, scaled by the
    // current set's pixel sizes.
    qto_draw_cake(erase, d.x_pixel_size, d.y_pixel_size, m.g.geometry.x_beam_centre, m.g.geometry.y_beam_centre,
                  m.r.start_azimuth, m.r.end_azimuth, m.r.inner_limit, m.r.outer_limit, status);
}

QtoCakeClicks clicks(const CakeMenu& m)
{
    // This packs the current set's display region, arrays, labels and pixel sizes for the
    // click-input helpers.
    const QtoDataSet& d = m.cur();
    return QtoCakeClicks{m.mask_on(), m.com.xmaxdat, m.com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                         d.data, m.mask(), d.xaxis,
                         d.yaxis, d.title, d.xlabel, d.ylabel, d.zlabel, d.x_pixel_size,
                         d.y_pixel_size};
}

// The image with the outline, or a box saying that there is no data.
void draw_picture(QtoCall& c)
{
    CakeMenu& m = cake_menu(c);
    if (m.cur().defined) {
        draw_image(m, c.status);
        if (m.outline_shown) draw_outline(m, false, c.status);
    } else {
        const std::string box[] = {"",  "THERE IS NO DATA", "", "IN THE MAIN PROGRAM", "",
                                   "ARRAY. (USE \"EXCHANGE\"", "", "OR \"EXIT\")", "", ""};
        gs_fprompt(10, 10, box, c.status);
    }
}

void beam_centre(QtoCall& c)
{
    CakeMenu& m = cake_menu(c);
    const QtoDataSet& d = m.cur();
    // Only the beam centre goes into and out of the fit. It is copied back only on good status,
    // and the rest of the geometry is left as it was.
    QtoGeometry g;
    g.x_beam_centre = m.g.geometry.x_beam_centre;
    g.y_beam_centre = m.g.geometry.y_beam_centre;
    QtoBeamCentreFit fit;
    qto_beamcentre(true, m.mask_on(), m.com.sizes(), d, m.mask(), true, g, fit, c.status);
    if (c.status == STATUS_GOOD) {
        m.g.geometry.x_beam_centre = g.x_beam_centre;
        m.g.geometry.y_beam_centre = g.y_beam_centre;
    }
    draw_outline(m, true, c.status);
}

// The integrated cake becomes the current data, the image goes to the
// memory.
void integrate(QtoCall& c)
{
    CakeMenu& m = cake_menu(c);
    QtoComArrays& com = m.com;
    QtoDataSet& d = com.current;
    QtoDataSet& mem = com.memory;
    float azimuth_bin = 0.0f, radial_bin = 0.0f;
    int retstat = 0;
    // The result is written into the memory set. A bad status or a nonzero retstat leaves both
    // sets as they were.
    qto_cal_cake(com.sizes(), d, m.mask(), m.g, m.r, mem, azimuth_bin, radial_bin, retstat, c.status);
    if (c.status != STATUS_GOOD || retstat != 0) return;
    // The bin sizes become the pixel sizes of the new image, and the intensity label carries over.
    mem.x_pixel_size = azimuth_bin;
    mem.y_pixel_size = radial_bin;
    mem.zlabel = d.zlabel;
    // After the swap the cake result is current and the image sits in memory. The outline belongs
    // to the image, so it is no longer drawn.
    std::swap(com.current, com.memory);
    std::swap(m.mask_data, m.mask_memory);
    m.outline_shown = false;
}

void exchange(QtoCall& c)
{
    CakeMenu& m = cake_menu(c);
    std::swap(m.com.current, m.com.memory);
    std::swap(m.mask_data, m.mask_memory);
    // The outline flag flips on each exchange, so two exchanges bring back both the data and the
    // outline.
    m.outline_shown = !m.outline_shown;
}

void full(QtoCall& c)
{
    QtoDataSet& d = cake_menu(c).cur();
    // The display region becomes the whole defined data.
    d.xstrelm = 1;
    d.ystrelm = 1;
    d.xendelm = d.xnumdat;
    d.yendelm = d.ynumdat;
}

// A limit of the cake asked by clicks; the outline is drawn again.
using AskLimit = bool (*)(CakeMenu& m, std::int32_t& status);
void limit(QtoCall& c, AskLimit ask)
{
    CakeMenu& m = cake_menu(c);
    // ask returns true only when a new value was set, and only then is the outline drawn again.
    if (ask(m, c.status)) draw_outline(m, true, c.status);
}

void start_azimuth(QtoCall& c)
{
    limit(c, [](CakeMenu& m, std::int32_t& status) {
        // The limit is edited in a copy and stored only on success, so a cancelled input leaves
        // the region untouched. The click coordinates xl and yl are not kept.
        float xl = 0.0f, yl = 0.0f, start = m.r.start_azimuth;
        if (!qto_cake_ask_start(clicks(m), m.g.geometry.x_beam_centre, m.g.geometry.y_beam_centre, start, xl, yl,
                                status))
            return false;
        m.r.start_azimuth = start;
        return true;
    });
}

void end_azimuth(QtoCall& c)
{
    limit(c, [](CakeMenu& m, std::int32_t& status) {
        float xl = 0.0f, yl = 0.0f, end = m.r.end_azimuth;
        // The end azimuth is asked with the start azimuth given.
        if (!qto_cake_ask_end(clicks(m), m.g.geometry.x_beam_centre, m.g.geometry.y_beam_centre, m.r.start_azimuth, end,
                              xl, yl, status))
            return false;
        m.r.end_azimuth = end;
        return true;
    });
}

void inner_radius(QtoCall& c)
{
    limit(c, [](CakeMenu& m, std::int32_t& status) {
        float value = m.r.inner_limit;
        if (!qto_cake_ask_inner(clicks(m), m.g.geometry.x_beam_centre, m.g.geometry.y_beam_centre, value, status))
            return false;
        m.r.inner_limit = value;
        return true;
    });
}

void outer_radius(QtoCall& c)
{
    limit(c, [](CakeMenu& m, std::int32_t& status) {
        float value = m.r.outer_limit;
        if (!qto_cake_ask_outer(clicks(m), m.g.geometry.x_beam_centre, m.g.geometry.y_beam_centre, value, status))
            return false;
        m.r.outer_limit = value;
        return true;
    });
}

void unzoom(QtoCall& c)
{
    QtoDataSet& d = cake_menu(c).cur();
    gs_inp_unzoom(d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.status);
}

void zoom_in(QtoCall& c)
{
    CakeMenu& m = cake_menu(c);
    QtoDataSet& d = m.cur();
    qto_zoomin(m.com.sizes(), d, c.status);
}

void z_scaling(QtoCall& c)
{
    CakeMenu& m = cake_menu(c);
    QtoView v = qto_view_of(m.com.xmaxdat, m.com.ymaxdat, m.cur());
    v.mask = m.mask();
    v.mask_on = m.mask_on();
    qto_gui_zscale(v, false, 0.0f, 0.0f, c.status);
}

void mask_editor(QtoCall& c)
{
    CakeMenu& m = cake_menu(c);
    QtoDataSet& d = m.cur();
    // Without a mask array the row does nothing.
    if (m.com.mask == nullptr) return;
    qto_mask(c.gui, m.com.sizes(), d, m.com.mask, c.status);
}

// The image is drawn again only when the choice changed.
void aspect_ratio(QtoCall& c)
{
    bool square = true;
    gs_inq_iaspect(square, c.status);
    bool answer = square;
    const std::string help[] = {"Enter  \"YES\"  if  you want image display with automatic correct aspect",
                                "ratios i.e. the pixels are square. Enter \"NO\" to use all the available",
                                "display region.  This  may  result in non-square pixels,  but  may  be",
                                "preferable for very non-square images."};
    const std::string error[] = {"Enter \"YES\" on \"NO\""};
    gs_inpl(true, false, true, true, "AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY", 4, help, 1, error, answer,
            c.status);
    // A changed choice is applied and the row's full redraw stands. No change, or a bad status,
    // redraws only the menu.
    if (c.status == STATUS_GOOD && answer != square)
        gs_set_iaspect(answer, c.status);
    else
        c.redraw = QtoRedraw::menu;
}

// A click off the buttons: the pixel read-out, or the intensity scaling
// from the colour bar.
void click(QtoCall& c, float x, float y)
{
    CakeMenu& m = cake_menu(c);
    bool update_image = false, update_menu = false;
    qto_click(qto_view_of(m.com.xmaxdat, m.com.ymaxdat, m.cur()), x, y, update_image, update_menu, c.status);
    // The image redraw covers the menu too, so it takes precedence.
    c.redraw = update_image ? QtoRedraw::both : update_menu ? QtoRedraw::menu : QtoRedraw::none;
}

// The memory's arrays are needed to integrate into or exchange with.
constexpr QtoNeeds MEMORY_ARRAYS = NEED_OWN_1;

bool own_need(QtoCall& c, QtoNeeds)
{
    const QtoDataSet& mem = cake_menu(c).com.memory;
    // The memory set counts as present only when its data and both axes exist; otherwise rows
    // needing MEMORY_ARRAYS are refused.
    return mem.data != nullptr && mem.xaxis != nullptr && mem.yaxis != nullptr;
}

void refuse(QtoCall& c, QtoNeeds)
{
    gs_warn(true, {"WARNING: No memory arrays"}, c.status);
}

constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu;

// The rows appear in this order. Each gives the button text, its help line, what it needs, what to
// redraw after its action, and the action itself.
constexpr QtoMenuRow cake_rows[] = {
    {"EXIT", "EXIT: Exit QALTO", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Help text on this graphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"BEAM CENTRE", "BEAM CENTRE: Change beam centre", NEED_NOTHING, MENU, beam_centre},
    {"INTEGRATE", "INTEGRATE: Calculate \"polar\" radial/2-theta, azimuth transform", MEMORY_ARRAYS, BOTH,
     integrate},
    {"END AZIMUTH", "END AZIMUTH: Change end azimuth", NEED_NOTHING, MENU, end_azimuth},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", MEMORY_ARRAYS, BOTH, exchange},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, full},
    {"INNER RADIUS", "INNER RADIUS: Change inner radius/2-theta angle", NEED_NOTHING, MENU, inner_radius},
    {"OUTER RADIUS", "OUTER RADIUS: Change outer radial/2-theta angle", NEED_NOTHING, MENU, outer_radius},
    {"START AZIMUTH", "START AZIMUTH: Change starting azimuthal angle", NEED_NOTHING, MENU, start_azimuth},
    {"UN-ZOOM", "UN-ZOOM: Zoom out to see more of the data", NEED_NOTHING, BOTH, unzoom},
    {"ZOOM IN", "ZOOM IN: Graphical region definition", NEED_NOTHING, BOTH, zoom_in},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_NOTHING, MENU,
     z_scaling},
    {"MASK", "MASK: Mask or Un-mask data (masked pixels are not re-binned)", NEED_NOTHING, BOTH, mask_editor},
    {"ASPECT RATIO", "ASPECT RATIO: Control automatic correct aspect ratio (or not)", NEED_NOTHING, BOTH,
     aspect_ratio},
};
const QtoMenuEntry cake_entry{"CAKE", cake_rows};

} // namespace

void qto_cake(bool gui, bool variances_exist, QtoCakeGeometry& g, bool& mask_data, bool& mask_memory,
              std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CAKE V0.19 ";
    if (st_bad(status, pos)) return;
    (void)variances_exist;
    QtoComArrays& com = qto_com_arrays();
    // The program arrays must have at least one element in each direction.
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The cake state persists between calls; its region is the one the menu edits.
    QtoCakeState& st = qto_cake_state();
    CakeMenu m{com, g, st.region, mask_data, mask_memory, false};
    QtoCakeRegion& r = m.r;

    if (m.cur().defined) draw_image(m, status);
    if (status != STATUS_GOOD) return;
    // The first call reads the stored keys and then asks for the region. On escape, st.first stays
    // true, so the next call asks again.
    if (st.first) {
        qto_cake_read_keys(r, status);
        qto_inp_cake(com.sizes(), m.cur(), m.mask(), g.geometry, r, status);
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            return;
        }
        if (status != STATUS_GOOD) return;
        st.first = false;
        m.outline_shown = true;
    } else if (m.cur().xendelm > m.cur().xstrelm && m.cur().yendelm > m.cur().ystrelm) {
        draw_outline(m, false, status);
        m.outline_shown = true;
    }

    // The picture stands: the menu is drawn first.
    QtoMenu menu;
    menu.rows = cake_rows;
    menu.help = qto_cakehelp;
    menu.presenter = QtoPresenter::window;
    menu.layout = {1, 4, 12, 12};
    menu.first = QtoRedraw::menu;
    menu.draw_view = draw_picture;
    menu.click = click;
    menu.own_need = own_need;
    menu.refuse = refuse;
    std::string display_type;
    // m lives on this stack frame and is the state every row and callback reaches through
    // cake_menu for the whole run.
    qto_menu_run_own(menu, &m, gui, display_type, status);

    if (!gui) {
        // A separate status is used so that the terminal message cannot change the status returned
        // to the caller.
        std::int32_t own = STATUS_GOOD;
        const std::string back[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
        gs_fprompt(1, 1, back, own);
        gs_update(own);
    }
    // The region is stored so that the next call starts from it.
    qto_cake_store_keys(r, status);
}
