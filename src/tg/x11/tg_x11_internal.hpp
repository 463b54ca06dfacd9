// The X11 driver's state, shared by its own files only: the connection,
// the window and its size, the colour mapping, the graphics contexts, the
// world-to-pixel transform, the attributes last applied and the font.
// There is at most one X11 workstation, so the state is process-wide.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "io/io_arrays.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int TG_X11_POINTS = 200; // points sent to the server per request

// What the spy-glass shows: the displayed image region (the data are
// referred to, not copied), its page rectangle, the box it is drawn in
// (world coordinates) and how many data pixels it shows across and up.
struct TgX11Spyglass {
    int mode = 0; // on when above 0
    int xmaxdat = 0, ymaxdat = 0;
    int xstrelm = 0, ystrelm = 0, xendelm = 0, yendelm = 0;
    const float* data = nullptr;
    float image[4] = {};
    float box[4] = {};
    int width = 0, height = 0;
    std::string label = {}; // the label last drawn
};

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

    // The clip rectangle in force (window pixels, inclusive) while clip_on.
    bool clip_on = false;
    int clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;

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

    // Images: the log flag of the next real image.
    bool log_z = false;

    // Input: rubber band (anchor in world coordinates, the pointer position
    // it was last drawn to), cross-hair (the pointer position it was drawn
    // at) and spy-glass. The prompt history lives on for the whole run.
    int rubber_mode = 0;
    float rubber_x = 0, rubber_y = 0;
    bool rubber_drawn = false;
    int rubber_column = 0, rubber_row = 0;
    bool crosshair_drawn = false;
    int crosshair_column = 0, crosshair_row = 0;
    TgX11Spyglass spyglass;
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

// A real image of the region of DATA into the pixel rectangle whose
// top-left corner is (LEFT, TOP), WIDTH by HEIGHT pixels, scaled from MIN
// to MAX over the image colour range (logarithmically with LOG_Z); masked
// pixels take MASK_COLOUR. Only the part inside the window is built.
// RET 1 when the pixels cannot be allocated (BYTES says how many were
// asked for), 2 when a logarithmic range is unusable.
void tg_x11_put_real(int left, int top, int width, int height, bool mask_on, int xmaxdat, int ymaxdat,
                     int xstrelm, int ystrelm, int xnumelm, int ynumelm, const float* data, const MaskByte* mask,
                     float min, float max, int mask_colour, bool log_z, int& ret);

// Draws the spy-glass for the pointer at pixel (COLUMN, ROW).
void Tg_x11_draw_spyglass(int column, int row);

// Minimum and maximum of a region; an empty region gives 1.7e38, -1.7e38.
void Tg_x11_maxmin(int xmaxdat, int ymaxdat, int xstart, int ystart, int xend, int yend, const float* data,
                   float& min, float& max);

// Loads the font for HEIGHT (page units) and the current font number.
void Tg_x11_loadfont(float height);

// The window pixels that TEXT (its trailing blanks removed) covers when it
// is drawn unrotated at the world point (X, Y) with the current font and
// alignment, from the metrics of its characters in that font: columns
// LEFT..RIGHT and rows TOP..BOTTOM. A pending font is loaded first, as the
// drawing would. False when there is nothing to draw or no usable font.
bool tg_x11_text_extent(float x, float y, std::string_view text, int& left, int& top, int& right, int& bottom);

// Takes the next event of the window of TYPE (0: of any type) from the
// queue, waiting at most TIMEOUT_MS for it; other events stay queued.
// False when none came.
bool tg_x11_wait_event(int type, XEvent& event, int timeout_ms);
