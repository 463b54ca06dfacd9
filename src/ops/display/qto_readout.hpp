// Read-outs of clicked pixels: the fuller read-out of PIXEL (X/Y) and of
// the keyboard command PEEP, the 11 by 11 values of NUMBERS, the distance
// between two clicked points and the count of saturated pixels. None of
// them changes data, mask or region. Clicked points arrive in data
// coordinates and become pixels through the axis values (qto_dc2pixel).
#pragma once

#include "model/qto_model.hpp"

#include <cstdint>
#include <string_view>

// PIXEL (X/Y): clicked pixels of DATA's region read out on a text page in
// the message region, until the input ends without a point. Reads the
// arrays, region, texts and pixel sizes of DATA.
void qto_pixelxy(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);
// PEEP: the region drawn, then the same read-out written to the terminal.
void qto_peep(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);
// NUMBERS: the values of the 11 by 11 pixels about each clicked pixel,
// written to the terminal. Reads the arrays, region and texts of DATA.
void qto_numbers(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);
// DISTANCE: between two clicked points, in pixels and millimetres. Reads
// the arrays, extent, region, texts and pixel sizes of DATA.
void qto_distance(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status);
// SATURATED: the pixels of the region at or above a threshold (first
// 65534.0, then the last answer).
void qto_saturated(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                   std::int32_t& status);
