// The menus of the display operations drawn over their picture: their
// usual settings, the click off their buttons on the picture, the rows
// that move the region they show, and their running on the menu engine.
#pragma once

#include "menu/qto_menu.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// ---- Menus drawn over a picture ------------------------------------------------

// The menu of a display operation drawn over its picture: the window
// presenter with LAYOUT (one column in landscape windows) and TITLE as its
// title line ("" none); clicks off the buttons are answered by
// qto_view_click; a user escape is reset and the menu goes on.
QtoMenu qto_view_menu(std::string_view title, std::span<const QtoMenuRow> rows, QtoMenuLayout layout);

// A click off the buttons of a menu over a view: the pixel read-out of the
// view (or the intensity scaling from the colour bar), redrawing what it
// asks for.
void qto_view_click(QtoCall& c, float x, float y);

// The state of a menu over a view whose region its rows change: the data
// drawn (by its parts), the region (the caller's, by reference) and the
// view, which follows the region. A menu's own state derives from it and
// is handed to qto_view_run as a QtoRegionMenu, so that the shared rows
// below reach it (QtoCall::state<QtoRegionMenu>()).
struct QtoRegionMenu {
    int xmaxdat, ymaxdat, xnumdat, ynumdat;
    const float *xaxis, *yaxis, *data;
    std::string_view title, xlabel, ylabel, zlabel;
    int &xstrelm, &ystrelm, &xendelm, &yendelm;
    QtoView view;

    // The data drawn as a data set with the region as it stands, for the
    // operations that take one (they only read its arrays).
    QtoDataSet shown() const
    {
        QtoDataSet d;
        d.xnumdat = xnumdat;
        d.ynumdat = ynumdat;
        d.set_roi({xstrelm, ystrelm, xendelm, yendelm});
        d.title = title;
        d.xlabel = xlabel;
        d.ylabel = ylabel;
        d.zlabel = zlabel;
        d.x_pixel_size = view.x_pixel_size;
        d.y_pixel_size = view.y_pixel_size;
        d.data = const_cast<float*>(data);
        d.xaxis = const_cast<float*>(xaxis);
        d.yaxis = const_cast<float*>(yaxis);
        return d;
    }
    // The view takes the region as it stands.
    void follow()
    {
        view.xstrelm = xstrelm;
        view.ystrelm = ystrelm;
        view.xendelm = xendelm;
        view.yendelm = yendelm;
    }
};

// The rows that move the region of such a menu: "ZOOM IN" (two clicked
// corners), "UN-ZOOM" (a larger region around the present one), "FULL"
// (qto_full: also the automatic graph region) and "FULL UN-ZOOM" (the
// whole defined data).
void qto_view_zoom_in(QtoCall& c);
void qto_view_unzoom(QtoCall& c);
void qto_view_full(QtoCall& c);
void qto_view_full_unzoom(QtoCall& c);

// Runs MENU over VIEW (which the rows may change through their own state,
// where it lives) with OWN as the menu's own state (QtoCall::state) and
// DISPLAY_TYPE the kind of graphics on screen. Such a menu works on its
// view and its own state, not on the program arrays; its rows need nothing
// and their operations ask in the window.
void qto_view_run(const QtoMenu& menu, const QtoView& view, void* own, std::string& display_type,
                  std::int32_t& status);
