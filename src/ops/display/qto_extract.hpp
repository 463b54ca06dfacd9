// The 1-D extractions of the display: a slice along a straight line
// between two clicked points (qto_slice), along a circular arc through
// three clicked points (qto_arcslice), and the projection of a clicked
// band onto its line (qto_projection). Arrays, regions and argument order:
// menu/qto_calling.hpp.
//
// Each writes a scan into the memory, replacing what it held: its XNUMDAT
// samples (at most XMAXDAT) in row 1 of its DATA, their positions along the
// line, arc or band in its XAXIS (pixel lengths, sample i at i - 0.5), their
// variances in its VARIANCES when VARIANCES_EXIST (and the memory has them;
// the data's variances are read only then); its YNUMDAT 1; its region
// 1..XNUMDAT by 1..1; its TITLE the kind ("1-D Slice: ", "Arc Slice: ",
// "1-D Projection: ") followed by the data's TITLE; XLABEL "Pixels", YLABEL
// "Not defined", ZLABEL the data's; the pixel sizes those of the data;
// DEFINED true. Its YAXIS is not written. The scan is then shown in the
// x/y graph viewer, with Y error bars (the square roots of the variances)
// exactly when VARIANCES_EXIST; the graphs' error-bar switches are left so.
//
// Clicks are data coordinates, turned into pixel coordinates over the
// first XNUMDAT / YNUMDAT axis values of the data. A user escape in the slice or arc
// questions is reset and, like fewer points than asked, leaves the memory
// as it was; the projection returns any bad status of its line input (an
// escape included) with the memory unchanged. A failure of the sampling or
// of a work allocation leaves the memory unchanged too. Without memory
// arrays (the memory's XAXIS or DATA null) the warning of missing memory arrays is
// written and nothing is asked.
#pragma once

#include "menu/qto_calling.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// SLICE: two clicked ends; one sample per pixel length along the line, the
// nearest pixel's value. Reads DATA's region, extent, arrays, title, labels
// and pixel sizes; writes MEMORY's arrays (not YAXIS) and descriptors.
void qto_slice(const QtoSizes& sizes, const QtoDataSet& data, bool variances_exist, QtoDataSet& memory,
               std::int32_t& status);

// ARC SLICE: start, a point on the arc, end; one sample per pixel length
// of arc from the start through the middle point to the end. Points on
// one line (or coinciding) give "WARNING: Arc centre cannot be calculated".
// Reads and writes as qto_slice.
void qto_arcslice(const QtoSizes& sizes, const QtoDataSet& data, bool variances_exist, QtoDataSet& memory,
                  std::int32_t& status);

// PROJECTION: the region's pixels inside the clicked band re-binned onto
// its line in bins of the mean pixel size (ma_projection: each bin the
// weighted mean of its share; with VARIANCES_EXIST the memory's variances
// are the bins' weighted sums of squares as the re-binning gives them).
// Reads and writes as qto_slice (DATA's extent is not read).
void qto_projection(const QtoSizes& sizes, const QtoDataSet& data, bool variances_exist, QtoDataSet& memory,
                    std::int32_t& status);
