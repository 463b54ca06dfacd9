// The MORVANE X/Y text format (".mrv"): one scan, a row or a column of the
// data, with a title, two labels and optional errors.
//
//   line 1   title
//   line 2   label of the X values (X label for a row, Y label for a column)
//   line 3   label of the values (the Z label)
//   line 4   the number of points (i11), then " Errors" when errors follow
//   line 5.. one point a line: X and value (1pe14.7 and one blank each);
//            with errors also 0.0 and the square root of the variance
//
// Read back: lines 1 to 3 whole; the first token of line 4; the first two
// tokens of each point line (up to 132 characters, 20 tokens).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads a MORVANE file into X and Y (MAXDAT values each). STEP becomes
// X(2) - X(1) when two points were read (else it stays as passed). A point
// line without two numbers still counts: its missing or bad values are 0.
// RETSTAT 0 read; 1 not read (the file closed); else the open's RETSTAT.
void fio_in_morvane(bool file_defined, int maxdat, bool& variances_exist, std::string& file_name, int& retstat,
                    int& numdat, float* x, float* y, float* variances, std::string& title, std::string& xlabel,
                    std::string& ylabel, float& step, std::int32_t& status);

// Writes one row or column of the region (the kept choice; a region one
// column wide is a column, one row high a row) and moves the kept row or
// column on by one. With FILE_DEFINED no question is asked. A failed write
// keeps the old file and gives STATUS 111010.
void fio_out_morvane(bool gui, std::string_view input_file, bool file_defined, int xmaxdat, int ymaxdat,
                     int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                     const float* data, const float* variances, std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                     std::string& file_name, int& retstat, std::int32_t& status);

// Test seam: the kept row/column choice starts afresh.
void fio_morvane_reset_for_tests();
