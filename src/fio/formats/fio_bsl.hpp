// The BSL/OTOKO format: a text header file naming one binary file per data
// set ("memory"), each holding one or more float or 16-bit images.
//
// Header file (names of the form "Ann000.XXX"):
//   line 1        title
//   line 2        second heading line
//   per data set  line a: at least five integers: NX, NY, NFRAMES, the
//                 byte order (0 most significant byte first, else least
//                 significant first) and the data type (0 32-bit float,
//                 3 signed 16-bit, 4 unsigned 16-bit); the writer adds
//                 five zeros
//                 line b: the data set's binary file, in the header
//                 file's directory
// Binary file: NFRAMES images of NY rows of NX values, first row first.
// The writer's binary file is the header's name with its last number
// increased by one (A01000.BSL -> A01001.BSL).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FioInCall;
struct FioOutCall;

// Reads one image of one data set. GUI true takes FILE_NAME (the header
// file) and asks graphically; false asks in the terminal. The data set and
// image are asked, proposing the ones after those read last (wrapping to
// 1). TITLE := the binary file's name. RETSTAT 0 read; -1 header problems
// or a user escape; else the failing open's RETSTAT. After a failure the
// data arrays are unchanged and the files closed.
void fio_in_bsl(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist, std::string& file_name, int& retstat,
                int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                std::string& title, std::string& xlabel, std::string& ylabel, std::string& zlabel,
                float& overload_value, std::int32_t& status);

// Writes the region as one data set of one float image in the host's byte
// order: the header file and its binary file, each complete or not at all
// (the old files are kept on failure). RETSTAT 0 written; 1 no file chosen
// or not opened; 2 writing failed.
void fio_out_bsl(bool gui, std::string_view input_file, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                 int yendelm, const float* data, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, int& retstat, std::int32_t& status);

// The adapters of the input and output tables.
void fio_read_bsl(FioInCall& c);
void fio_write_bsl(FioOutCall& c);

// Test seam: the kept data set and image numbers and the output name start
// afresh.
void fio_bsl_reset_for_tests();
