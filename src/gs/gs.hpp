// Graphics system and graphical user interface: the operations other
// subsystems call.
#pragma once

#include "gs/gs_device.hpp"     // opening, closing, options, printing
#include "gs/gs_page.hpp"       // window format, page and data regions
#include "gs/plots/gs_plots.hpp" // axes, graphs, colour tables, images, contours
#include "gs/plots/gs_3d.hpp"    // 3-D surface and 3-D lines
#include "gs/gs_primitives.hpp" // colour numbers, attributes, shapes, banner glyphs
#include "gs/gs_style.hpp"      // plot style records
#include "gs/widgets/gs_form.hpp"    // forms and file selection
#include "gs/widgets/gs_dialogue.hpp" // warnings, help texts, questions and forms in the window or the terminal
#include "gs/gs_styleprompts.hpp" // keyboard questions for the plot style
#include "gs/widgets/gs_coordinates.hpp" // click input, spy-glass, zoom, x/y graph viewer
#include "gs/widgets/gs_input.hpp"   // typed questions of the graphical interface
#include "gs/widgets/gs_menu.hpp"    // menus and menu choice
#include "gs/widgets/gs_message.hpp" // text pages, scroll bars, widget help texts
#include "gs/widgets/gs_prompt.hpp"  // prompts, warnings, progress bar
