// The keyboard commands of the display: images, graphs and contours of the
// current data, printing them into a PostScript file, the colour table and
// the graphics styles asked in the terminal; the banner page.
#pragma once

#include "frame/qto_keycommands.hpp"
#include "ops/display/qto_scaling.hpp" // qto_set_graph_zrange

#include <cstdint>
#include <string_view>

void qto_key_image(QtoKeyContext& c);
void qto_key_plot_data(QtoKeyContext& c);
void qto_key_contour_plot(QtoKeyContext& c);
void qto_key_3d_surface_plot(QtoKeyContext& c);
void qto_key_banner(QtoKeyContext& c);
void qto_key_print_graphics(QtoKeyContext& c);
void qto_key_end_graphics_file(QtoKeyContext& c);
void qto_key_postscript_options(QtoKeyContext& c);
void qto_key_publication_quality(QtoKeyContext& c);
void qto_key_font(QtoKeyContext& c); // "FONT", "SET FONT"
void qto_key_set_colours(QtoKeyContext& c);
void qto_key_page_position(QtoKeyContext& c);
void qto_key_colour_table(QtoKeyContext& c);
void qto_key_aspect_ratio(QtoKeyContext& c);
void qto_key_display_limits(QtoKeyContext& c);
void qto_key_zscale(QtoKeyContext& c);
void qto_key_rotate_lut(QtoKeyContext& c);
void qto_key_peep(QtoKeyContext& c);


