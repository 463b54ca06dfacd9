// The 1-D extractions of the display: a slice along a straight line
// between two clicked points (qto_slice), along a circular arc through
// three clicked points (qto_arcslice), and the projection of a clicked
// band onto its line (qto_projection). Arrays, regions and argument order:
// ops/common/qto_calling.hpp.
//
// Each writes a scan into the memory, replacing what it held: MXNUMDAT
// samples (at most XMAXDAT) in row 1 of MDATA, their positions along the
// line, arc or band in MXAXIS (pixel lengths, sample i at i - 0.5), their
// variances in MVARIANCES when VARIANCES_EXIST; MYNUMDAT 1; the memory's
// region 1..MXNUMDAT by 1..1; MTITLE the kind ("1-D Slice: ", "Arc Slice: ",
// "1-D Projection: ") followed by TITLE; MXLABEL "Pixels", MYLABEL "Not
// defined", MZLABEL ZLABEL; the pixel sizes those of the data;
// MEMORY_DEFINED true. MYAXIS is not written. The scan is then shown in the
// x/y graph viewer, with Y error bars (the square roots of the variances)
// exactly when VARIANCES_EXIST; the graphs' error-bar switches are left so.
//
// Clicks are data coordinates, turned into pixel coordinates over the
// first XNUMDAT / YNUMDAT axis values. A user escape in the slice or arc
// questions is reset and, like fewer points than asked, leaves the memory
// as it was; the projection returns any bad status of its line input (an
// escape included) with the memory unchanged. A failure of the sampling or
// of a work allocation leaves the memory unchanged too. Without memory
// arrays (MXAXIS or MDATA null) the warning of missing memory arrays is
// written and nothing is asked.
#pragma once

#include "ops/common/qto_calling.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// SLICE: two clicked ends; one sample per pixel length along the line, the
// nearest pixel's value.
void qto_slice(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int xnumdat,
               int ynumdat, const float* xaxis, const float* yaxis, const float* data, const float* variances,
               std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
               bool variances_exist, float x_pixel_size, float y_pixel_size, int& mxnumdat, int& mynumdat,
               float* mxaxis, float* myaxis, float* mdata, float* mvariances, int& mxstrelm, int& mystrelm,
               int& mxendelm, int& myendelm, std::string& mtitle, std::string& mxlabel, std::string& mylabel,
               std::string& mzlabel, bool& memory_defined, float& mx_pixel_size, float& my_pixel_size,
               std::int32_t& status);

// ARC SLICE: start, a point on the arc, end; one sample per pixel length
// of arc from the start through the middle point to the end. Points on
// one line (or coinciding) give "WARNING: Arc centre cannot be calculated".
void qto_arcslice(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm, int xnumdat,
                  int ynumdat, const float* xaxis, const float* yaxis, const float* data, const float* variances,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                  bool variances_exist, float x_pixel_size, float y_pixel_size, int& mxnumdat, int& mynumdat,
                  float* mxaxis, float* myaxis, float* mdata, float* mvariances, int& mxstrelm, int& mystrelm,
                  int& mxendelm, int& myendelm, std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                  std::string& mzlabel, bool& memory_defined, float& mx_pixel_size, float& my_pixel_size,
                  std::int32_t& status);

// PROJECTION: the region's pixels inside the clicked band re-binned onto
// its line in bins of the mean pixel size (ma_projection: each bin the
// weighted mean of its share; with VARIANCES_EXIST the memory's variances
// are the bins' weighted sums of squares as the re-binning gives them).
void qto_projection(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* xaxis, const float* yaxis, const float* data, const float* variances,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel,
                    std::string_view zlabel, bool variances_exist, float x_pixel_size, float y_pixel_size,
                    int& mxnumdat, int& mynumdat, float* mxaxis, float* myaxis, float* mdata, float* mvariances,
                    int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, std::string& mtitle,
                    std::string& mxlabel, std::string& mylabel, std::string& mzlabel, bool& memory_defined,
                    float& mx_pixel_size, float& my_pixel_size, std::int32_t& status);
