// The set-up interface ("SET-UP"): the experimental geometry form, the
// display options and the over-ride values that image input uses in place
// of what a file carries. The interface stores nothing itself: each form
// stores its own values. Keeps, for one visit, the geometry read at entry.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"

#include "io/io.hpp"
#include "menu/qto_calling.hpp"
#include "ops/diffraction/qto_beamcentre.hpp"
#include "ops/diffraction/qto_geometry.hpp"

namespace {

constexpr QtoRedraw BOTH = QtoRedraw::both, NONE = QtoRedraw::none;

// "GEOMETRY": the geometry form on the current data; it stores the geometry.
void geometry(QtoCall& c)
{
    qto_geometry(true, {c.xmaxdat, c.ymaxdat}, c.cur(), c.status);
}

// "OVER-RIDE VALUES": the over-ride form, starting from the distance and
// wavelength read at entry (the geometry's start values where the keys are
// absent) and the pixel sizes of the current data.
void override_values(QtoCall& c)
{
    const QtoGeometry& g = c.state<QtoGeometry>();
    const QtoDataSet& d = c.cur();
    qto_def_geometry(g.sample_distance, g.wavelength, d.x_pixel_size, d.y_pixel_size, c.status);
}

constexpr QtoMenuRow setup_rows[] = {
    {"EXIT", "EXIT: Exit menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"GEOMETRY", "GEOMETRY: Alter diffraction geometry parameters", NEED_DATA, BOTH, geometry},
    {"OPTIONS", "OPTIONS: Image display control options menu", NEED_NOTHING, BOTH, qto_gui_item_options},
    {"OVER-RIDE VALUES", "OVER-RIDE VALUES: Define over-riding experimental values", NEED_NOTHING, BOTH,
     override_values},
};
const QtoMenuEntry setup_entry{"SET-UP", setup_rows};

} // namespace

void qto_gui_setup(QtoRun& run, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_SETUP V0.2 ";
    const QtoComArrays& com = qto_com_arrays();
    if (qto_sizes_bad(com.xmaxdat, com.ymaxdat, pos, status)) return;
    QtoGeometry geometry;
    qto_inq_geometry(geometry, status);
    if (status != STATUS_GOOD) return;

    QtoMenu menu = qto_gui_menu(setup_rows, nullptr, {"WELCOME TO THE QALTO", "SET-UP GUI", "", ""}, {0, 2, 15, 10});
    menu.title = "QALTO SET-UP:";
    menu.draw_view = qto_gui_draw_plain;
    // The geometry form redraws the data also when it is refused.
    menu.refuse = [](QtoCall& c, QtoNeeds need) {
        qto_menu_refuse(c, need);
        c.redraw = QtoRedraw::both;
    };
    std::string display_type;
    QtoCall c = qto_call(run, display_type, true, status);
    c.own = &geometry;
    qto_menu_run(menu, c);
}
