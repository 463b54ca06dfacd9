// Region-of-interest navigation: zoom in on two clicked corners (or a range
// dragged on a graph), back to the whole data, the region by pixel limits,
// and the small region menu with its help text.
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// ZOOM IN: a one-row or one-column region takes the range dragged on its
// graph, an image two clicked corners (a corner beyond the displayed
// region counts as its edge; a single point warns and changes nothing).
// Reads DATA's extent, values, axes, title and labels; reads and writes
// its region.
void qto_zoomin(const QtoSizes& sizes, QtoDataSet& data, std::int32_t& status);

// FULL: a one-row or one-column region whose graph was zoomed first gets
// its whole graph (automatic display region, the whole length); otherwise
// the region becomes the whole defined data.
void qto_full(int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
              std::int32_t& status);

// PIXEL REGION: the four limits asked in the terminal.
void qto_pixelregion(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm,
                     int& yendelm, std::int32_t& status);

// The region menu ("QALTO: REGION OF INTEREST MENU") over DATA: reads
// its extent, values, axes, title, labels and pixel sizes; reads and
// writes its region.
void qto_gui_roi(const QtoSizes& sizes, QtoDataSet& data, std::string& display_type, std::int32_t& status);

// Its help text: a message page (GUI) or the terminal pager.
void qto_gui_roihelp(bool gui, std::int32_t& status);
