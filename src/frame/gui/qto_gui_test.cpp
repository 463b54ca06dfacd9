// The test and simulation interface ("TEST"): a 2-D Gaussian added to the
// current data, a constant added over a triangle, Poisson noise. The first
// GAUSSIAN or TRIANGLE without data creates empty "Simulated Data" over
// the whole arrays; later ones add to the current data. Keeps nothing
// between visits.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "ma/ma_profiles.hpp"
#include "menu/qto_calling.hpp"
#include "ops/display/qto_synthetic.hpp"

namespace {

constexpr QtoRedraw BOTH = QtoRedraw::both, NONE = QtoRedraw::none;

// Without data: zero data over the whole arrays with pixel-centre axes.
void create_when_empty(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    if (d.defined) return;
    d.xnumdat = c.xmaxdat;
    d.ynumdat = c.ymaxdat;
    d.xstrelm = 1;
    d.ystrelm = 1;
    d.xendelm = c.xmaxdat;
    d.yendelm = c.ymaxdat;
    ma_rvalue(c.xmaxdat, c.ymaxdat, 1, 1, d.xendelm, d.yendelm, 0.0f, c.data(), c.status);
    qto_axes(c.xmaxdat, d.xnumdat, 0.5f, 1.0f, c.xaxis(), c.status);
    qto_axes(c.ymaxdat, d.ynumdat, 0.5f, 1.0f, c.yaxis(), c.status);
    if (c.status != STATUS_GOOD) return;
    d.title = "Simulated Data";
    d.xlabel = "Columns";
    d.ylabel = "Rows";
    d.zlabel = "Intensity";
    d.defined = true;
}

// A Gaussian of height 1000 and widths 75 (X) and 50 (Y) over the region,
// centred at half the defined X extent in both directions.
void gaussian(QtoCall& c)
{
    create_when_empty(c);
    if (c.status != STATUS_GOOD) return;
    const QtoDataSet& d = c.cur();
    const float centre = static_cast<float>(d.xnumdat) * 0.5f;
    ma_2dgaussian(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.xaxis(), c.yaxis(), 1000.0f,
                  centre, centre, 75.0f, 50.0f, 0.0f, 5.0f, 1, c.data(), c.status);
}

void triangle(QtoCall& c)
{
    create_when_empty(c);
    if (c.status != STATUS_GOOD) return;
    const QtoDataSet& d = c.cur();
    qto_triangle(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.data(), c.status);
}

constexpr QtoMenuRow test_rows[] = {
    {"EXIT", "EXIT: Exit menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"GAUSSIAN", "GAUSSIAN: Create 2-D Gaussian function data", NEED_NOTHING, BOTH, gaussian},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_DATA, BOTH, qto_gui_item_display},
    {"POISSON", "POISSON: Add Poisson noise to the data", NEED_DATA, BOTH, qto_key_poissonian_noise},
    {"TRIANGLE", "TRIANGLE: Define triangle region in image", NEED_NOTHING, BOTH, triangle},
};
const QtoMenuEntry test_entry{"TEST", test_rows};

} // namespace

void qto_gui_test(QtoRun& run, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_TEST V0.4 ";
    const QtoComArrays& com = qto_com_arrays();
    if (qto_sizes_bad(com.xmaxdat, com.ymaxdat, pos, status)) return;
    QtoMenu menu = qto_gui_menu(test_rows, nullptr, {"WELCOME TO THE TEST", "AND SIMULATION GUI", "", ""},
                                {0, 2, 12, 10});
    menu.draw_view = qto_gui_draw_plain;
    qto_gui_run(menu, run, nullptr, status);
}
