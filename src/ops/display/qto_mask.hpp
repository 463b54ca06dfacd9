// The mask editor and its operations: peaks, polygon, arc, threshold,
// growth and inversion of the mask (one byte per pixel, non-zero masked).
#pragma once

#include "io/io_arrays.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The mask editor: the region of the current data drawn with the mask, a
// menu of 20 items. A one-row or one-column region goes to qto_1dmask.
// GUI true: called from a graphical interface, whose image is drawn.
void qto_mask(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* data, const float* xaxis,
              const float* yaxis, std::string_view title, std::string_view xlabel, std::string_view ylabel,
              std::string_view zlabel, float x_pixel_size, float y_pixel_size, int& xstrelm, int& ystrelm,
              int& xendelm, int& yendelm, MaskByte* mask, std::int32_t& status);

// Discs of MASK_RADIUS pixels about clicked centres (cut at the defined data).
void qto_maskpeaks(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, const float* data, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, int xnumdat, int ynumdat, float mask_radius,
                   std::string_view title, std::string_view xlabel, std::string_view ylabel,
                   std::string_view zlabel, MaskByte* mask, std::int32_t& status);

// The pixels whose centres lie in a clicked polygon get MASK_FLAG.
void qto_maskpolygon(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, const float* data,
                     int xstrelm, int ystrelm, int xendelm, int yendelm, bool mask_flag, std::string_view title,
                     std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, MaskByte* mask,
                     std::int32_t& status);

// An arc through three clicked points, of a width asked, masked within the region.
void qto_maskarc(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, const float* data, int xstrelm,
                 int ystrelm, int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, MaskByte* mask, std::int32_t& status);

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

// The 1-D mask menu of a one-row or one-column region (same arguments as qto_mask).
void qto_1dmask(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* data, const float* xaxis,
                const float* yaxis, std::string_view title, std::string_view xlabel, std::string_view ylabel,
                std::string_view zlabel, float x_pixel_size, float y_pixel_size, int& xstrelm, int& ystrelm,
                int& xendelm, int& yendelm, MaskByte* mask, std::int32_t& status);

// Masks (MASK_FLAG true) or un-masks the points of a one-row or one-column
// region inside a rectangle clicked on its graph.
void qto_1dmaskregion(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* xaxis, const float* yaxis,
                      const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm, bool mask_flag,
                      std::string_view title, std::string_view xlabel, std::string_view ylabel,
                      std::string_view zlabel, MaskByte* mask, std::int32_t& status);
// The 1-D mask menu's help text: a message page (GUI) or the terminal pager.
void qto_1dmaskhelp(bool gui, std::int32_t& status);

// SET MASK COLOUR: the colour of masked pixels, asked.
void qto_maskcolour(std::int32_t& status);
// TRANSFER MASK TO MEMORY: 1.0 where masked, 0.0 elsewhere, over the defined data.
void qto_maskmemory(std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                    int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* xaxis, const float* yaxis,
                    const MaskByte* mask, std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                    std::string& mzlabel, int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, int& mxnumdat,
                    int& mynumdat, float* mxaxis, float* myaxis, float* mdata, std::int32_t& status);
// MASK STATISTICS: elements, masked, unmasked and percentage of the region.
void qto_maskstats(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const MaskByte* mask,
                   std::int32_t& status);

// The editor's remembered answers back to their first values.
void qto_mask_reset_for_tests();
