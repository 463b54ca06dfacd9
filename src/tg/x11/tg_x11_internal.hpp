// The X11 driver's state, shared by its own files only: the connection,
// the window and its size, the colour mapping, the graphics contexts, the
// world-to-pixel transform, the attributes last applied and the font.
// There is at most one X11 workstation, so the state is process-wide.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int TG_X11_POINTS = 200; // points sent to the server per request

struct TgX11State {
    // Connection and window.
    Display* display = nullptr;
    int screen = 0;
    Visual* visual = nullptr;
    int visual_class = 0;
    int depth = 0;        // depth of the default visual
    int pixmap_depth = 0; // depth of images and pixmaps
    Window window = 0;
    Colormap colourmap = 0;
    bool private_map = false;
    bool truecolor = false;
    int x_pixels = 0;
    int y_pixels = 0;
    int max_pixels = 0; // the longer side: page coordinate 1.0
    int format = 1;     // 1 portrait, 2 landscape

    // Transform.
    float dw[4] = {0, 0, 1, 1};
    float vp[4] = {0, 0, 1, 1};
    float x_scale = 0, x_offset = 0, y_scale = 0, y_offset = 0;

    // Colours: the ranges and, by colour index, the X colour of each loaded
    // drawing index and the byte tables of TrueColor images.
    int first_drawing = 0, last_drawing = 0;
    int first_image = 0, last_image = 0;
    int base = 0; // first drawing index of the last colour-map load
    XColor colours[256] = {};
    unsigned char red[256] = {}, green[256] = {}, blue[256] = {};
    int red_offset = 2, green_offset = 1, blue_offset = 0; // bytes within an image pixel
    bool rgb_order = true; // red in the high byte of a pixel value
    std::vector<unsigned long> cells; // colour cells obtained (PseudoColor)

    // Graphics contexts.
    GC gc_crosshair = nullptr, gc_cursor = nullptr, gc_polyline = nullptr;
    GC gc_fill = nullptr, gc_marker = nullptr, gc_text = nullptr;

    // Attributes last applied.
    int line_colour = -999, line_style = 1;
    float line_width = 1.0f;
    int fill_colour = -999;
    int marker_type = 5, marker_colour = -999;
    float marker_scale = 1.0f, marker_width = 1.0f;

    // Font and text.
    XFontStruct* font = nullptr;
    std::string font_name; // the name it was loaded by
    bool font_usable = false;
    int font_number = 1;
    float font_height = 0.016666668f; // page units
    bool font_pending = true;
    bool font_note_allowed = true;
    int text_colour = -999;
    unsigned long text_pixel = 0;
    double text_angle = 0.0; // radians
    int text_horizontal = 0, text_vertical = 0;

    // Input: rubber band, cross-hair, prompt history and spy-glass.
    int rubber_mode = 0;
    float rubber_x = 0, rubber_y = 0;
    bool rubber_drawn = false;
    bool crosshair_drawn = false;
};

TgX11State& tg_x11_state();

// Pixel value of drawing colour index INDEX.
unsigned long tg_x11_pixel(int index);

// World to pixel: the column, and the row of lines, markers and polygons
// (trunc(Y pixels - y)) or of text anchors and the clip rectangle
// (Y pixels - trunc(y)). Both truncate toward zero.
double tg_x11_wx(float x);
double tg_x11_wy(float y); // pixels up from the window's bottom
int tg_x11_col(float x);
int tg_x11_row(float y);
int tg_x11_text_row(float y);

// Recomputes scales and offsets from the transform and max pixels.
void tg_x11_derive();

// Adjusts a new window size to the page shape, resizes, and takes the
// consequences (scales, widths, font).
void Tg_x11_resize(int width, int height);

// Loads the font for HEIGHT (page units) and the current font number.
void Tg_x11_loadfont(float height);

// Takes the next event of the window of TYPE (0: of any type) from the
// queue, waiting at most TIMEOUT_MS for it; other events stay queued.
// False when none came.
bool tg_x11_wait_event(int type, XEvent& event, int timeout_ms);
