// The menus of the display operations drawn over their picture: their
// usual settings (qto_view_menu), the click off their buttons on the view
// (qto_view_click), the rows that move their region, and their running on
// the menu engine (qto_view_run). Keeps no state.
#include "ops/display/qto_viewmenu.hpp"
#include "menu/qto_calling.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_scaling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

QtoMenu qto_view_menu(std::string_view title, std::span<const QtoMenuRow> rows, QtoMenuLayout layout)
{
    QtoMenu m;
    m.title = title;
    m.rows = rows;
    m.presenter = QtoPresenter::window;
    m.layout = layout;
    m.click = qto_view_click;
    return m;
}

void qto_view_click(QtoCall& c, float x, float y)
{
    c.redraw = QtoRedraw::none;
    if (c.view == nullptr) return;
    const QtoView& v = *c.view;
    bool update_image = false, update_menu = false;
    qto_click(v, x, y, update_image, update_menu, c.status);
    if (update_image)
        c.redraw = QtoRedraw::both;
    else if (update_menu)
        c.redraw = QtoRedraw::menu;
}

void qto_view_zoom_in(QtoCall& c)
{
    QtoRegionMenu& m = c.state<QtoRegionMenu>();
    QtoDataSet shown = m.shown();
    qto_zoomin({m.xmaxdat, m.ymaxdat}, shown, c.status);
    m.xstrelm = shown.xstrelm;
    m.ystrelm = shown.ystrelm;
    m.xendelm = shown.xendelm;
    m.yendelm = shown.yendelm;
    m.follow();
}

void qto_view_unzoom(QtoCall& c)
{
    QtoRegionMenu& m = c.state<QtoRegionMenu>();
    gs_inp_unzoom(m.xnumdat, m.ynumdat, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm, c.status);
    m.follow();
}

void qto_view_full(QtoCall& c)
{
    QtoRegionMenu& m = c.state<QtoRegionMenu>();
    qto_full(m.xnumdat, m.ynumdat, m.xstrelm, m.ystrelm, m.xendelm, m.yendelm, c.status);
    m.follow();
}

void qto_view_full_unzoom(QtoCall& c)
{
    QtoRegionMenu& m = c.state<QtoRegionMenu>();
    m.xstrelm = 1;
    m.ystrelm = 1;
    m.xendelm = m.xnumdat;
    m.yendelm = m.ynumdat;
    m.follow();
}

void qto_view_run(const QtoMenu& menu, const QtoView& view, void* own, std::string& display_type,
                  std::int32_t& status)
{
    qto_menu_run_own(menu, own, true, display_type, status, &view);
}
