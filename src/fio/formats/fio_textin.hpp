// Text input formats: one value a line (1-D ASCII), a 2-D block of numbers
// (2-D ASCII), numbers in columns (free format), Powder Diffraction
// Standard scans (PDS) and values typed at the keyboard.
//
// PDS layout: line 1 the title; line 2 a heading (skipped); line 3 start,
// step and end angle in degrees (first three tokens); then pairs of lines,
// the first skipped, the second ten fields of 8 characters giving the next
// ten intensities. Points: NINT((end - start) / step) + 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The first token of each line into VALUES (a line without a number still
// counts, as 0, with a warning). RETSTAT 0 read; else the open's.
void fio_in_1dascii(std::string_view file_name, int maxdat, int& retstat, int& numdat, float* values,
                    std::int32_t& status);

// Asks the size and the heading lines to skip, then reads the values X
// fastest; a token that is no number is skipped with a warning. RETSTAT 0
// read; 1 the file ended early (values so far in DATA, the extent not
// changed) or a line is longer than the text reader holds; else the open's.
void fio_in_2dascii(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name,
                    int& retstat, int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                    float* variances, std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, std::int32_t& status);

// Terminal dialogue: the file, the lines and characters to skip, the X and
// Y columns. A missing or bad number is 0.
void fio_in_freeformat(std::string_view prompt, int maxdat, int& numdat, float* x, float* y, std::string& title,
                       std::int32_t& status);

// RETSTAT 0 read; 1 not read (no file, bad start/step/end line; a step of
// 0, values that are no finite numbers or no point at all give "Error with
// step angle"). STEP the step in degrees.
void fio_in_pds(bool file_defined, int maxdat, bool& variances_exist, std::string& file_name, int& retstat,
                int& numdat, float* x, float* y, float* variances, std::string& title, std::string& xlabel,
                std::string& ylabel, float& step, std::int32_t& status);

// Values typed at the keyboard into row 1 of DATA, then corrections.
void fio_in_user(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat, int& ynumdat, float* x_axis,
                 float* y_axis, float* data, float* variances, std::string& title, std::string& xlabel,
                 std::string& ylabel, std::string& zlabel, std::int32_t& status);

// Test seam: the kept sizes, skip counts and names start afresh.
void fio_textin_reset_for_tests();
