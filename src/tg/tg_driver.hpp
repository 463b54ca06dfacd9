// The device driver interface: one table of entry points per device kind.
//
// The kernel keeps the workstations and sends every request to the driver
// of the workstation's category (10 the X11 window, 20 PostScript files).
// A driver fills the entries it supports (designated initializers); an
// entry left out stays null and is skipped (the request means nothing on
// that device). Every entry that can fail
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
    const char* name = ""; // for messages of tests and diagnostics

    // Opening and closing the device of a workstation of TYPE (CONID: the
    // connection id, the file unit of PostScript). Non-zero: not opened.
    int (*open)(int type, int conid, std::int32_t& status) = nullptr;
    void (*close)(std::int32_t& status) = nullptr;

    // Colour mapping (devices with a colour map): the ranges the device
    // settled on at opening, and loading entries FIRST..LAST of TABLE.
    void (*colourrange)(int& first, int& last, int& first_image, int& last_image) = nullptr;
    int (*colourmap)(int first, int last, const float (*table)[3], int first_image, int last_image) = nullptr;

    int (*transform)(const float datawindow[4], const float viewport[4], std::int32_t& status) = nullptr;
    int (*clip)(bool clip_on, const float clipwindow[4], std::int32_t& status) = nullptr;
    int (*clear)(std::int32_t& status) = nullptr;
    int (*update)(std::int32_t& status) = nullptr;

    int (*polyline)(int n, const float* x, const float* y, std::int32_t& status) = nullptr;
    int (*polymarker)(int n, const float* x, const float* y, std::int32_t& status) = nullptr;
    int (*fillarea)(int n, const float* x, const float* y, std::int32_t& status) = nullptr;
    int (*text)(float x, float y, std::string_view text, std::int32_t& status) = nullptr;
    // Width in page units of the first NUM_CHARS characters; non-zero when
    // no font can measure it (WIDTH unchanged).
    int (*textwidth)(int num_chars, std::string_view text, float& width) = nullptr;

    int (*cellarray)(float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat, int xstrelm,
                     int ystrelm, int xnumelm, int ynumelm, const int* indices, std::int32_t& status) = nullptr;
    // MIN and MAX are already widened by the kernel; LOG_Z is the colour
    // table's log flag.
    int (*rmcellarray)(bool mask_on, float x1, float y1, float x2, float y2, int xmaxdat, int ymaxdat,
                       int xstrelm, int ystrelm, int xnumelm, int ynumelm, const float* data,
                       const MaskByte* mask, float min, float max, int mask_colour, bool log_z,
                       std::int32_t& status) = nullptr;
    // The internal raster when raster mode ends: the region XSTRELM..,
    // YSTRELM.. (XNUMELM by YNUMELM) of the XMAXDAT by YMAXDAT byte raster
    // (row after row, XMAXDAT bytes each; each byte a colour index) fills
    // the rectangle (X1, Y1)-(X2, Y2), X1, Y1 being the corner of its first
    // column and row; a device addressed in pixels puts that first column
    // and row at its pixel (COLUMN, ROW), counted from 0 at the top left.
    int (*bytecellarray)(float x1, float y1, float x2, float y2, int column, int row, int xmaxdat, int ymaxdat,
                         int xstrelm, int ystrelm, int xnumelm, int ynumelm, const std::uint8_t* bytes,
                         std::int32_t& status) = nullptr;

    int (*linecolour)(int index, std::int32_t& status) = nullptr;
    int (*linestyle)(int style, std::int32_t& status) = nullptr;
    int (*linewidth)(float width, std::int32_t& status) = nullptr;
    int (*fillcolour)(int index, std::int32_t& status) = nullptr;
    int (*markertype)(int type, std::int32_t& status) = nullptr;
    int (*markercolour)(int index, std::int32_t& status) = nullptr;
    int (*markerscale)(float scale, std::int32_t& status) = nullptr;
    int (*markerwidth)(float width, std::int32_t& status) = nullptr;
    int (*textfont)(int font, std::int32_t& status) = nullptr;
    int (*textcolour)(int index, std::int32_t& status) = nullptr;
    int (*textheight)(float page_height, std::int32_t& status) = nullptr;
    int (*textangle)(float degrees, std::int32_t& status) = nullptr;
    int (*textalignment)(int horizontal, int vertical, std::int32_t& status) = nullptr;

    // Window services.
    void (*title)(std::string_view title) = nullptr;
    int (*inq_size)(int& x_pixels, int& y_pixels) = nullptr;
    int (*inq_colourmapping)(int& mapping, int& depth) = nullptr;

    // Input (devices with a pointer and a keyboard). MODE 1 waits for an
    // event, 10 only handles what is queued. Event types: 0 button pressed
    // (X, Y in page coordinates), 1 redraw needed, 2 line ended, 3 Tab; -1
    // nothing happened, -2 the pointer only moved.
    // The event wait edits TEXT in a prompt line drawn in BOX (world
    // coordinates); DEFAULT_LENGTH characters of TEXT are offered when
    // DEFAULT_ON.
    int (*event)(int mode, bool prompt_on, std::string_view prompt, bool default_on, int default_length,
                 const float box[4], int& event_type, std::string& text, float& x, float& y) = nullptr;
    int (*coordinate)(int mode, int& event_type, float& x, float& y) = nullptr;
    // Rubber band for the next waits: 0 off, 1 line, 2 box, anchored at
    // the world point (X, Y).
    void (*rubberband)(int mode, float x, float y) = nullptr;
    // Makes a pending or the next wait return a redraw event.
    int (*set_update)() = nullptr;
    // The spy-glass: MODE above 0 shows, near the pointer, the region of
    // DATA (XMAXDAT by YMAXDAT) under it, magnified in BOX (world); IMAGE is
    // the page rectangle of the displayed region; WIDTH by HEIGHT data
    // pixels are shown.
    int (*spyglass)(int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, const float image[4], const float box[4], int width, int height) = nullptr;
};

// The driver of CATEGORY (null when this build has none).
const TgDriver* tg_driver(int category);

// Test seam: makes DRIVER serve CATEGORY (null removes it) and returns the
// driver that served it before.
const TgDriver* tg_set_driver(int category, const TgDriver* driver);
