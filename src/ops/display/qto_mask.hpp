// The mask editor and its operations: peaks, polygon, arc, threshold,
// growth and inversion of the mask (one byte per pixel, non-zero masked).
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The mask editor: the region of the current data drawn with the mask, a
// menu of 20 items. A one-row or one-column region goes to qto_1dmask.
// GUI true: called from a graphical interface, whose image is drawn.
// Reads DATA's extent, arrays, title, labels and pixel sizes; reads and
// writes its region (the editor zooms); writes MASK.
void qto_mask(bool gui, const QtoSizes& sizes, QtoDataSet& data, MaskByte* mask, std::int32_t& status);

// The operations of the editor read DATA's region, arrays, title and
// labels and write MASK.
// Discs of MASK_RADIUS pixels about clicked centres (cut at the defined data,
// DATA's extent).
void qto_maskpeaks(const QtoSizes& sizes, const QtoDataSet& data, float mask_radius, MaskByte* mask,
                   std::int32_t& status);

// The pixels whose centres lie in a clicked polygon get MASK_FLAG.
void qto_maskpolygon(const QtoSizes& sizes, const QtoDataSet& data, bool mask_flag, MaskByte* mask,
                     std::int32_t& status);

// An arc through three clicked points, of a width asked, masked within the region.
void qto_maskarc(const QtoSizes& sizes, const QtoDataSet& data, MaskByte* mask, std::int32_t& status);

// Masks the region's values strictly below (or above) a level asked; never clears.
void qto_maskthreshold(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                       const float* data, MaskByte* mask, std::int32_t& status);

// Grows the mask within the region by the number of cycles asked
// (key "MASK_GROWTH_CYCLES").
void qto_maskgrow(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, MaskByte* mask, std::int32_t& status);

// Negates every flag of the region.
void qto_maskinvert(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, MaskByte* mask, std::int32_t& status);

// The 1-D mask menu of a one-row or one-column region (same arguments,
// reads and writes as qto_mask).
void qto_1dmask(bool gui, const QtoSizes& sizes, QtoDataSet& data, MaskByte* mask, std::int32_t& status);

// Masks (MASK_FLAG true) or un-masks the points of a one-row or one-column
// region inside a rectangle clicked on its graph. Reads DATA's extent,
// region, axes and values; writes MASK.
void qto_1dmaskregion(const QtoSizes& sizes, const QtoDataSet& data, bool mask_flag, MaskByte* mask,
                      std::int32_t& status);
// The 1-D mask menu's help text: a message page (GUI) or the terminal pager.
void qto_1dmaskhelp(bool gui, std::int32_t& status);

// SET MASK COLOUR: the colour of masked pixels, asked.
void qto_maskcolour(std::int32_t& status);
// TRANSFER MASK TO MEMORY: 1.0 where masked, 0.0 elsewhere, over the defined data.
// Reads DATA's extent, X and Y labels and axes; writes MEMORY's data, axes,
// extent, region, title and labels (not its defined flag).
void qto_maskmemory(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, QtoDataSet& memory,
                    std::int32_t& status);
// MASK STATISTICS: elements, masked, unmasked and percentage of the region.
void qto_maskstats(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const MaskByte* mask,
                   std::int32_t& status);

// The editor's remembered answers back to their first values.
void qto_mask_reset_for_tests();
