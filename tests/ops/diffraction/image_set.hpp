// A test image's arrays as the data set the operations take.
#pragma once

#include "model/qto_dataset.hpp"

#include <string_view>

// The arrays DATA (NX by NY, X fastest) with their axes as a data set whose
// region of interest is REGION, with the given pixel sizes and labels.
inline QtoDataSet qtest_image_set(int nx, int ny, float* data, float* xaxis, float* yaxis, const QtoRegion& region,
                                  float x_pixel_size, float y_pixel_size, std::string_view title = "t",
                                  std::string_view xlabel = "x", std::string_view ylabel = "y",
                                  std::string_view zlabel = "z")
{
    QtoDataSet d;
    d.xnumdat = nx;
    d.ynumdat = ny;
    d.set_roi(region);
    d.data = data;
    d.xaxis = xaxis;
    d.yaxis = yaxis;
    d.title = title;
    d.xlabel = xlabel;
    d.ylabel = ylabel;
    d.zlabel = zlabel;
    d.x_pixel_size = x_pixel_size;
    d.y_pixel_size = y_pixel_size;
    d.defined = true;
    return d;
}
