// The device driver interface: one table of entry points per device kind.
//
// The kernel keeps the workstations and sends every request to the driver
// of the workstation's category (10 the X11 window, 20 PostScript files).
// A driver fills the entries it supports; an entry left null is skipped
// (the request means nothing on that device). Every entry that can fail
// returns a code, 0 for good; the kernel turns a non-zero code into its
// own status for the request. Entries also receive the caller's STATUS:
// a driver that reports through the status (PostScript) sets it and
// returns 0.
//
// Units the kernel passes: coordinates are world coordinates of the
// transform last sent through `transform`; colour indices address the
// kernel's colour table (`tg_colour_table()`, entries 0..255), whose red,
// green and blue a device may look up itself; text height is in page
// units; text angle in degrees anticlockwise; line and marker widths are
// multiples of 1/1500 of the larger page side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/io_arrays.hpp"

struct TgDriver {
    const char* name; // for messages of tests and diagnostics

    // Opening and closing the device of a workstation of TYPE (CONID: the
    // connection id, the file unit of PostScript). Non-zero: not opened.
    int (*open)(int type, int conid, std::int32_t& status);
    void (*close)(std::int32_t& status);

    // Colour mapping (devices with a colour map): the ranges the device
    // settled on at opening, and loading entries FIRST..LAST of TABLE.
    void (*colourrange)(int& first, int& last, int& first_image, int& last_image);
    int (*colourmap)(int first, int last, const float (*table)[3], int first_image, int last_image);

    int (*transform)(const float datawindow[4], const float viewport[4], std::int32_t& status);
    int (*clip)(bool clip_on, const float clipwindow[4], std::int32_t& status);
    int (*clear)(std::int32_t& status);
    int (*update)(std::int32_t& status);

    int (*polyline)(int n, const float* x, const float* y, std::int32_t& status);
    int (*polymarker)(int n, const float* x, const float* y, std::int32_t& status);
    int (*fillarea)(int n, const float* x, const float* y, std::int32_t& status);
    int (*text)(float x, float y, std::string_view text, std::int32_t& status);
    // Width in page units of the first NUM_CHARS characters; non-zero when
    // no font can measure it (WIDTH unchanged).
    int (*textwidth)(int num_chars, std::string_view text, float& width);

    int (*cellarray)(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
                     int ystrelm, int xnumelm, int ynumelm, const int* indices, std::int32_t& status);
    // MIN and MAX are already widened by the kernel; LOG_Z is the colour
    // table's log flag.
    int (*rmcellarray)(bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat,
                       int xstrelm, int ystrelm, int xnumelm, int ynumelm, const float* data,
                       const MaskByte* mask, float min, float max, int mask_colour, bool log_z,
                       std::int32_t& status);

    int (*linecolour)(int index, std::int32_t& status);
    int (*linestyle)(int style, std::int32_t& status);
    int (*linewidth)(float width, std::int32_t& status);
    int (*fillcolour)(int index, std::int32_t& status);
    int (*markertype)(int type, std::int32_t& status);
    int (*markercolour)(int index, std::int32_t& status);
    int (*markerscale)(float scale, std::int32_t& status);
    int (*markerwidth)(float width, std::int32_t& status);
    int (*textfont)(int font, std::int32_t& status);
    int (*textcolour)(int index, std::int32_t& status);
    int (*textheight)(float page_height, std::int32_t& status);
    int (*textangle)(float degrees, std::int32_t& status);
    int (*textalignment)(int horizontal, int vertical, std::int32_t& status);

    // Window services.
    void (*title)(std::string_view title);
    int (*inq_size)(int& x_pixels, int& y_pixels);
    int (*inq_colourmapping)(int& mapping, int& depth);
};

// The driver of CATEGORY (null when this build has none).
const TgDriver* tg_driver(int category);

// Test seam: makes DRIVER serve CATEGORY (null removes it) and returns the
// driver that served it before.
const TgDriver* tg_set_driver(int category, const TgDriver* driver);
