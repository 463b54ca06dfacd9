// The PostScript driver's state, shared by its own files only: the page
// region and the world-to-device transform, the file's format, its unit,
// and whether the image procedures are in the file yet. Only one
// PostScript workstation is open at a time, so one set suffices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// tg_ps_region: the page region in device units (0.1 point) and the
// transform words. Written by tg_ps_open and tg_ps_transform only.
struct TgPsRegion {
    int x1 = 180, y1 = 230, x2 = 5690, y2 = 8100;
    int width = 5511;
    int height = 7871;
    int m = 7871; // the larger of width and height: page coordinate 1.0
    float x_offset = 180.0f, y_offset = 230.0f;
    float x_scale = 7871.0f, y_scale = 7871.0f;
};
TgPsRegion& tg_ps_region();

// tg_ps_format: the file's orientation and colour.
struct TgPsFormat {
    bool landscape = false;
    bool colour = true;
};
TgPsFormat& tg_ps_format();

// tg_ps_io: the unit the file is written on.
int& tg_ps_io();

// tg_ps_functions: 1 once the image procedures are in the current file.
int& tg_ps_functions();

void tg_ps_reset_for_tests();

// Writes one line on the file's unit.
void tg_ps_line(std::string_view text, std::int32_t& status);

// World to device units, X and Y: INT(REAL(INT(v * scale)) + offset).
int tg_ps_xdev(float x);
int tg_ps_ydev(float y);

// The right-aligned integer field of WIDTH ("i4", "i5", "i6"); a value too
// wide for it is written in full after one blank, never as asterisks.
std::string tg_ps_field(int value, int width);

// Stores the font size SIZE (device units) and writes it with the stored
// font.
void tg_ps_fontsize(int size, std::int32_t& status);

// The grey level of a colour: 0.5 red + 0.39 green + 0.11 blue.
float tg_ps_grey(float red, float green, float blue);
