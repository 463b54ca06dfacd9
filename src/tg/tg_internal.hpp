// State blocks of the graphics library, shared by the kernel and its
// drivers only. Other subsystems use the operations of tg/tg.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "io/io_status.hpp"
#include "tg/tg_driver.hpp"

constexpr int TG_MAX_WORKSTATIONS = 10;
constexpr int TG_STATE_CLOSED = 0;
constexpr int TG_STATE_OPEN = 1;
constexpr int TG_STATE_ACTIVE = 2;

// tg_db_system: the workstation table. Slots 0..entry_count-1 are in use
// and stay contiguous (closing a workstation moves the later ones down).
struct TgDbSystem {
    int system_open = 0;
    int entry_count = 0;
    std::array<int, TG_MAX_WORKSTATIONS> wk_id{};
    std::array<int, TG_MAX_WORKSTATIONS> conid{};
    std::array<int, TG_MAX_WORKSTATIONS> type{};
    std::array<int, TG_MAX_WORKSTATIONS> category{};
    std::array<int, TG_MAX_WORKSTATIONS> state{};
    std::array<float, TG_MAX_WORKSTATIONS> xmax_pc{};
    std::array<float, TG_MAX_WORKSTATIONS> ymax_pc{};
};
TgDbSystem& tg_db_system();

// tg_db_transform: data window and clip window (world), viewport (page).
struct TgDbTransform {
    float dw[4] = {0.0f, 0.0f, 0.7071f, 1.0f}; // X1, Y1, X2, Y2
    float vp[4] = {0.0f, 0.0f, 0.7071f, 1.0f};
    float cw[4] = {0.0f, 0.0f, 0.7071f, 1.0f};
};
TgDbTransform& tg_db_transform();

// tg_db_rastermode: the internal raster's geometry and the kernel's
// current line, fill and marker attributes.
struct TgDbRastermode {
    bool raster_on = false;
    int raster_size = 707; // raster pixels per page unit
    int nx = 0;            // raster width
    int ny = 0;            // raster height
    int fill_colour = 2;
    float x_offset = 0.0f;
    float y_offset = 0.0f;
    float x_scale = 707.0f;
    float y_scale = 707.0f;
    bool x11_raster = false; // rows stored top down
    int line_colour = 1;
    int line_style = 1;
    float line_width = 1.0f;
    int marker_type = 2;
    int marker_colour = 2;
    float marker_scale = 1.0f;
    float marker_width = 1.0f;
};
TgDbRastermode& tg_db_rastermode();
// tg_db_brastermode: the byte that polygon filling writes into the raster.
std::uint8_t& tg_db_brastermode();

// tg_db_textatts: the kernel's text attributes. The PostScript font size
// (device units) is written and read by the PostScript driver only.
struct TgDbTextatts {
    int font = 1;
    float height = 0.0f; // page units
    int ps_font_size = 0;
    int colour = 2;
    int horizontal = 0;
    int vertical = 0;
    float angle = 0.0f; // degrees
};
TgDbTextatts& tg_db_textatts();

// tg_db_colours: the colour table, its drawing and image ranges, the
// logarithmic image flag and what the X11 window asks for.
struct TgDbColours {
    float table[256][3] = {};
    int first_drawing = 41;
    int last_drawing = 250;
    int first_image = 49;
    int last_image = 250;
    bool log_z = false;
    int cells_requested = 108;
    int highest_index = 256;
};
TgDbColours& tg_db_colours();

// The largest number of image samples per side that PostScript writes.
int& tg_db_resolution();

// The first slot (0-based) holding WK_ID, or -1.
int tg_find_wk(int wk_id);

// Declared sizes and the region drawn of an image: XMAXDAT < 1 gives
// 130001, YMAXDAT < 1 130002, no columns 130017, no rows 130018, a region
// reaching outside the declared array 130005 (X) or 130006 (Y), each
// recorded at POS. True when the region can be drawn.
bool tg_region_ok(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xnumelm, int ynumelm,
                  std::string_view pos, std::int32_t& status);

// Cuts the segment (X0, Y0)-(X1, Y1) to the box XLO..XHI by YLO..YHI;
// false when no part of it lies inside or an end is not finite. A cut end
// lies on the side of the box where the segment crosses it (exactly on
// that side), never outside the box, and is computed from the segment's
// nearer end, so that a far-off end costs no precision.
bool tg_clip_segment(double& x0, double& y0, double& x1, double& y1, double xlo, double xhi, double ylo,
                     double yhi);

// The driver of the workstation in SLOT.
const TgDriver* tg_slot_driver(int slot);

// Sends one request to every active workstation: CALL(driver, category)
// returns the driver's code, and a non-zero code sets FAIL_CODE (module
// base included) recorded at POS; the loop goes on to the others.
template <class Call>
void tg_dispatch(std::int32_t& status, std::int32_t fail_code, std::string_view pos, Call call)
{
    const TgDbSystem& s = tg_db_system();
    for (int i = 0; i < s.entry_count; ++i) {
        if (s.state[i] != TG_STATE_ACTIVE) continue;
        const TgDriver* d = tg_slot_driver(i);
        if (d == nullptr) continue;
        if (call(*d, s.category[i]) != 0) st_error(status, fail_code, pos);
    }
}

// tg_db_prastermode: the raster (NX * NY bytes from io_malloc) while
// raster mode is on, else null. Owned by tg/raster/.
std::uint8_t*& tg_db_prastermode();

// Recomputes the raster transform from the raster size and the kernel's
// data window and viewport.
void tg_set_raster_transform();

// Sends the kept line and fill colours to every active workstation (after
// raster mode, whose flush leaves the devices with other colours).
void tg_send_colours(std::string_view pos, std::int32_t& status);
// Sends every current line, fill, marker and text attribute of the kernel
// through the driver D (a window just opened starts from its own defaults).
void tg_send_attributes(const TgDriver& d, std::string_view pos, std::int32_t& status);

// Test seam: releases the raster and clears the record `work`.
void tg_raster_reset_for_tests();

// Writes one line straight to standard output (not to the log).
void tg_stdout(std::string_view line);
// Writes one line to standard error.
void tg_stderr(std::string_view line);

// Reloads the colour map of every active X11 workstation (failure 130001
// recorded at POS).
void tg_reload_colourmap(std::string_view pos, std::int32_t& status);

// Puts the drivers of this build back in their categories.
void tg_default_drivers();

// Test seam: returns every kernel block to its start-of-run state and the
// default drivers to their categories.
void tg_reset_for_tests();
