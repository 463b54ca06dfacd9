// The keyboard commands of the display: images, graphs and contours of the
// current data, printing them into a PostScript file, the colour table and
// the graphics styles asked in the terminal; the banner page.
#pragma once

#include "frame/keyboard/qto_keycommands.hpp"
#include "ops/display/qto_scaling.hpp" // qto_set_graph_zrange

#include <cstdint>
#include <string_view>

void qto_key_image(QtoCall& c);
void qto_key_plot_data(QtoCall& c);
void qto_key_contour_plot(QtoCall& c);
void qto_key_3d_surface_plot(QtoCall& c);
void qto_key_banner(QtoCall& c);
void qto_key_print_graphics(QtoCall& c);
void qto_key_end_graphics_file(QtoCall& c);
void qto_key_postscript_options(QtoCall& c);
void qto_key_publication_quality(QtoCall& c);
void qto_key_font(QtoCall& c); // "FONT", "SET FONT"
void qto_key_set_colours(QtoCall& c);
void qto_key_page_position(QtoCall& c);
void qto_key_colour_table(QtoCall& c);
void qto_key_aspect_ratio(QtoCall& c);
void qto_key_display_limits(QtoCall& c);
void qto_key_zscale(QtoCall& c);
void qto_key_rotate_lut(QtoCall& c);
void qto_key_peep(QtoCall& c);


