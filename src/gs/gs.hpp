// Graphics system and graphical user interface: the operations other
// subsystems call.
#pragma once

#include "gs/gs_device.hpp"     // opening, closing, options, printing
#include "gs/gs_page.hpp"       // window format, page and data regions
#include "gs/plots/gs_plots.hpp" // axes, graphs, colour tables, images, contours
#include "gs/gs_primitives.hpp" // colour numbers, attributes, shapes, banner glyphs
#include "gs/gs_style.hpp"      // plot style records
