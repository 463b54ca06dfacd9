// Read-outs of clicked pixels: the fuller read-out of PIXEL (X/Y) and of
// the keyboard command PEEP, the 11 by 11 values of NUMBERS, the distance
// between two clicked points and the count of saturated pixels. None of
// them changes data, mask or region. Clicked points arrive in data
// coordinates and become pixels through the axis values (qto_dc2pixel).
#pragma once

#include <cstdint>
#include <string_view>

// PIXEL (X/Y): clicked pixels read out on a text page in the message
// region, until the input ends without a point. VARIANCES are not read.
void qto_pixelxy(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                 const float* yaxis, const float* data, const float* variances, std::string_view title,
                 std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                 float x_pixel_size, float y_pixel_size, std::int32_t& status);
// PEEP: the region drawn, then the same read-out written to the terminal.
void qto_peep(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
              const float* yaxis, const float* data, const float* variances, std::string_view title,
              std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, bool variances_exist,
              float x_pixel_size, float y_pixel_size, std::int32_t& status);
// NUMBERS: the values of the 11 by 11 pixels about each clicked pixel,
// written to the terminal.
void qto_numbers(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                 const float* yaxis, const float* data, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, std::int32_t& status);
// DISTANCE: between two clicked points, in pixels and millimetres.
void qto_distance(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int xnumdat,
                  int ynumdat, const float* xaxis, const float* yaxis, const float* data, std::string_view title,
                  std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, float x_pixel_size,
                  float y_pixel_size, std::int32_t& status);
// SATURATED: the pixels of the region at or above a threshold (first
// 65534.0, then the last answer).
void qto_saturated(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, const float* data,
                   std::int32_t& status);
