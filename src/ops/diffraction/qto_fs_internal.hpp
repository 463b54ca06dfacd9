// What the file-series operations share among their own files.
#pragma once

#include "ops/diffraction/qto_fileseries.hpp"
#include "ops/diffraction/qto_integration.hpp"

#include "io/io_arrays.hpp"

#include <cstdint>
#include <string>
#include <vector>

// "FILE O.K." (default NO); true for YES.
bool qto_fs_confirm(std::int32_t& status);

// What became of a member of a series.
enum class QtoFsMember {
    read,       // read, of the series' size
    not_read,   // the file could not be read
    other_size, // read, but of another size than the series: left out
};

// The arrays the members of a series whose members are NX by NY pixels
// (QtoFileSeries::xsize, ysize) are read into, kept for all members: one
// pixel wider and higher than the series, so that a member of any other
// extent is seen although the readers cut an image to their arrays. The
// variances only with VARIANCES_EXIST. A reader that reads a region of its
// image tells the image's size instead, which is compared with the first
// member's (QtoFileSeries::image_width, image_height).
struct QtoFsWork {
    QtoFsWork(const QtoFileSeries& series, bool variances_exist, std::int32_t& status);
    int nx, ny;
    int xdim, ydim; // NX + 1, NY + 1
    int image_width, image_height;
    bool variances_exist;
    IoBlock<float> data, variances, xaxis, yaxis;
};

// Reads member NAME into WORK. Of the series' size (its extent, and the
// first member's image size where the reader tells it), its 1..NX by 1..NY
// (as far as they hold it) goes into DATA (and VARIANCES with WORK's
// variances), both of XMAXDAT by YMAXDAT, and SET's axes (of XMAXDAT and
// YMAXDAT values), and SET's extent becomes NX by NY as far as the arrays
// hold them (a series larger than the arrays is cut as any input is); with
// DATA null the values stay in WORK. Of another size it is reported
// ("WARNING: File has another size than the series (W x H): " and the
// name, with its size) and left out: the arrays, axes and extent stay, as for a file not read
// (which the caller reports). SET takes what the reader gave of the title,
// labels and pixel sizes in every case.
QtoFsMember qto_fs_read(const std::string& name, QtoFsWork& work, int xmaxdat, int ymaxdat, QtoDataSet& set,
                        float* data, float* variances, std::int32_t& status);

// The prompt "INPUTTING FILE:" with the name, flushed.
void qto_fs_inputting(const std::string& name, std::int32_t& status);

// The program arrays (qto_com_arrays) replaced by arrays of X by Y: the
// current data and its axes, with MEMORY_EXIST the memory's, with
// VARIANCES_EXIST the variances, with MASK_EXIST the mask (cleared). Every
// new array is allocated before any old one is given back; when one is
// refused the new ones are freed, the old arrays, sizes and data stay and
// the status is the allocator's. Both data sets become undefined.
bool qto_fs_enlarge_arrays(int x, int y, bool memory_exist, bool variances_exist, bool mask_exist,
                           std::int32_t& status);

// Where every pixel of a region lands among the bins of a full-circle scan
// (one azimuth bin from 0 to 360 radians, as INTEGRATE runs the cake core),
// worked out once for a series that shares geometry, mask and region.
struct QtoScanPlan {
    struct Entry {
        std::int32_t offset; // of the pixel in the data array
        std::int32_t bin;    // its first bin (0 .. N + 1; 0 and N + 1 are never read)
        float first, second; // its share of that bin and of the next, over its polarisation factor
    };
    int xmaxdat = 0, num_bins = 0;
    bool conserve = false;
    std::vector<Entry> pairs;  // pixels within two bins
    std::vector<Entry> spread; // one entry per bin of a pixel wider than that (FIRST only)
    std::vector<double> scale; // bin b's sum times scale[b]: the normalisation and 1/cos^3 (0 .. N + 1)
    std::vector<float> weights; // the fractions each bin received (N)
    float radial_bin_size = 0.0f, azimuth_bin_size = 0.0f, radial_start = 0.0f;
};

// The plan of the scan that qto_cal2_cake makes of DATA's region (its
// values are not read) with these arguments, start azimuth 0.0, end
// azimuth 360.0, inner limit 0.0 and one azimuth bin (SCAN's radial bins
// are the scan's). Reads DATA's region and pixel sizes, the geometry's beam
// centre, distance, wavelength and tilt, the corrections' polarisation
// switch and factor. False (the plan empty) where the arguments are outside
// what the core accepts or the arrays are too large for the plan's offsets;
// the caller then runs the core itself.
bool qto_scan_plan(const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask, const QtoGeometry& geometry,
                   const QtoIntensityCorrections& corrections, const QtoCakeScan& scan, float outer_limit,
                   QtoScanPlan& plan, std::int32_t& status);
// The scan (N values) of DATA (the plan's XMAXDAT wide) by the plan.
void qto_scan_apply(const QtoScanPlan& plan, const float* data, float* scan);

