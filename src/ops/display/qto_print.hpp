// Printing of the graphics: the kind of graphics on the screen drawn a
// second time into a PostScript file; colour or black-and-white PostScript;
// the rows of a region drawn one after another as x/y graphs.
//
// The graphics are not stored: every drawing menu names what it shows in
// its DISPLAY_TYPE (text of 20 characters), one of "image", "masked_image",
// "contour", "x/y graph", "3-d lines", "3-d surface", "banner", and
// qto_print draws that kind again from the same arrays and region while the
// graphics system sends the drawing to its PostScript workstation. Arrays
// follow io/io_arrays.hpp: 32-bit reals XMAXDAT by YMAXDAT, 1-based, X
// fastest; the mask one byte per pixel, non-zero = masked; the axes hold the
// value at the centre of each pixel.
#pragma once

#include "menu/qto_menu.hpp"

#include <cstdint>
#include <string_view>

// The kinds of graphics qto_print knows; each is compared over its own
// length with the start of DISPLAY_TYPE.
inline constexpr std::string_view QTO_DISPLAY_TYPES[] = {"3-d lines",    "3-d surface", "banner",   "image",
                                                         "masked_image", "contour",     "x/y graph"};

// PRINT: opens PostScript output (gs_on_print asks for the file's name when
// none is open; a blank answer prints nothing) and draws the kind of
// graphics DISPLAY_TYPE names from the region of the VIEW ("masked_image"
// with the view's mask marked while its MASK_ON is true; "banner" the banner page titled
// "V*.**"; "x/y graph" the rows one page each, as far as the user goes
// on); an unknown kind writes "WARNING: Unknown type of graphics to
// output". GUI true closes the file at once and says "FINISHED WRITING
// FILE" in the window; GUI false leaves it open for further drawings until
// END GRAPHICS FILE. Either way "INFO: Finished writing graphics file". A
// file that could not be opened (11000) or written (141010) is explained on
// the terminal and its status returned, as every writer's is (in the window
// also "PROBLEM WRITING FILE: (SEE TERMINAL WINDOW)").
// Entry checks 110001, 110002, 110005, 110006.
// Reads the view's sizes, arrays, region and texts.
void qto_print(bool gui, std::string_view display_type, const QtoView& view, std::int32_t& status);

// POSTSCRIPT OPTIONS: colour and black-and-white PostScript in turn, each
// call saying which one will now be produced; asks nothing.
void qto_postscript(std::int32_t& status);

// The rows YSTRELM..YENDELM of DATA's region, columns XSTRELM..XENDELM
// against its X axis, one graph after another (titled by its title,
// labelled by its X label and Z label): in the x/y graph viewer when
// INTERACTIVE, else as plain graphs. Between rows the terminal question
// "CONTINUE" (NO stops). Error bars are switched off while the graphs are
// drawn and set back afterwards, so the variances are not read. Entry
// checks 110001, 110002, 110005, 110006.
void qto_xygraph(bool interactive, const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);
