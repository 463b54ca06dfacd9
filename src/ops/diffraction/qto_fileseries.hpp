// Operations over a numbered series of image files (run_001, run_002, ...):
// the series definition (qto_def_fs), the average and sum of its members
// (qto_average), their mosaic (qto_composite) and one row of every member
// stacked into an image (qto_fsinput).
//
// Every operation asks in the window. A member that cannot be read, or
// whose extent differs from the first member's, is reported and left out;
// the loop goes on.
#pragma once

#include "model/qto_model.hpp"
#include "io/io_arrays.hpp"

#include <cstdint>
#include <string>

// A series: the two names as selected, their numbers, the step between used
// numbers (negative for a descending series) and the parts of a member's
// name.
struct QtoFileSeries {
    std::string first_file, last_file;
    int first = 0, last = 0;
    int increment = 1;
    std::string prefix;
    bool variable_width = false; // numbers without leading zeros
    int digits = 0;              // width of a fixed-width number
    std::string postfix;         // the rest of the name up to its first '.'
    std::string extension;       // from that '.' on
    // The first member's size in its file: the size of every member. It
    // may exceed the arrays, which then hold its first XMAXDAT by YMAXDAT.
    int xsize = 0, ysize = 0;
    // Where the first member's reader reads a region of its image (TIFF),
    // the image's whole size as the file gives it, which every member's
    // image must have; 0 by 0 otherwise.
    int image_width = 0, image_height = 0;
};

// The number of members: (last - first + increment) / increment.
int qto_fs_count(const QtoFileSeries& series);
// The name of member M (1 for the first).
std::string qto_fs_name(const QtoFileSeries& series, int m, std::int32_t& status);
// "first to last", both without their directories.
std::string qto_fs_title(const QtoFileSeries& series, std::int32_t& status);

// Defines a series: the first file is chosen, read into SET (its extent and
// whole region) and shown until it is confirmed; the last file is chosen;
// the numbering is deduced from the two names; with ASK_INCREMENT the step
// "FILE INCREMENT" is asked, within 1 .. |last - first| + 1 and applied
// with the direction of the series. RETCODE 0 defined; -2 the first file
// not read or not confirmed; otherwise what the last file's selection or
// the deduction gave.
void qto_def_fs(bool ask_increment, bool variances_exist, int xmaxdat, int ymaxdat, int& retcode, QtoDataSet& set,
                QtoFileSeries& series, std::int32_t& status);

// AVERAGE (AVERAGE true) and SUMMATION: every member read is added into the
// current data; AVERAGE divides by the number read. With VARIANCES_EXIST
// the variances are summed too (divided by the count squared for AVERAGE).
void qto_average(bool average, bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current,
                 std::int32_t& status);

// COMPOSITE: every member, optionally background-subtracted, cut to a region
// chosen on the first and block re-binned, tiled into one mosaic in the
// current data, left to right and top row first. A mosaic larger than the
// program arrays replaces them (after "DESTROY AND CREATE BIGGER PROGRAM
// ARRAYS") by larger ones: every new array is allocated before any old one
// is given back, so that a refused allocation keeps the old arrays and
// their data. The arrays and sizes are those of qto_com_arrays().
// SHARED_MEMORY: the arrays lie in the shared segment and cannot be
// replaced.
void qto_composite(bool memory_exist, bool variances_exist, bool mask_exist, bool shared_memory,
                   std::string& display_type, std::int32_t& status);

// INPUT (1-D): one chosen row of every member, the members read into the
// memory, stacked as the rows of the current data. A member left out gives
// a row of zeros.
void qto_fsinput(bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                 std::int32_t& status);

// The unattended integration and projection of a series are
// ops/corrections/qto_fsintegrate.hpp (they run the detector corrections).

// Test seam: the kept answers of the composite form back at their
// start-of-run values.
void qto_fileseries_reset_for_tests();
