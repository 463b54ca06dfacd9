// The keyboard commands that change the plot style by terminal questions
// (annotation labels, curve styles, grids, axes, background, numbers on
// the axes, layout, tick positions, title and axis labels) and REGION,
// which takes the region of interest as data coordinates. Each asks its
// questions through the graphics system and changes the style used by the
// next drawing.
#include "frame/keyboard/qto_keycommands.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

void qto_key_annotation_label(QtoCall& c) { gs_inp_alabels(c.status); }
void qto_key_curve_styles(QtoCall& c) { gs_inp_curvestyles(false, c.status); }
void qto_key_grid(QtoCall& c) { gs_inp_grid(c.status); }
void qto_key_set_annotation_style(QtoCall& c) { gs_inp_alabelstyles(c.status); }
void qto_key_set_arrow_style(QtoCall& c) { gs_inp_arrowstyles(c.status); }
void qto_key_set_axes_style(QtoCall& c) { gs_inp_axesstyles(c.status); }
void qto_key_set_background_style(QtoCall& c) { gs_inp_background(c.status); }
void qto_key_set_enumeration_style(QtoCall& c) { gs_inp_enumerationstyle(c.status); }
void qto_key_set_grid_style(QtoCall& c) { gs_inp_gridstyle(c.status); }
void qto_key_set_layout_style(QtoCall& c) { gs_inp_layout(c.status); }
void qto_key_set_tick_positions(QtoCall& c) { gs_inp_lticks(c.status); }
void qto_key_set_title_style(QtoCall& c) { gs_inp_titlestyle(c.status); }
void qto_key_set_x_label_style(QtoCall& c) { gs_inp_xlabelstyle(c.status); }
void qto_key_set_y_label_style(QtoCall& c) { gs_inp_ylabelstyle(c.status); }

void qto_key_region(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    gs_inp_2dregion(c.xmaxdat, d.xnumdat, d.xaxis, c.ymaxdat, d.ynumdat,
                    d.yaxis, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.status);
}
