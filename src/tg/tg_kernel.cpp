// The graphics kernel: opening and closing the system, the workstation
// table (open, close with compaction, activate, deactivate, update), the
// one world-to-page transform with its clip window and single save slot,
// coordinate conversion, the PostScript resolution and the window title.
// Owns tg_db_system, tg_db_transform, tg_db_openwk, tg_db_resolution,
// tg_db_rastermode, tg_db_brastermode and tg_db_textatts.
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"

#include "io/io.hpp"
#include "tg/ps/tg_ps_internal.hpp"
#include "tg/x11/tg_x11.hpp"

#include <algorithm>
#include <cstdio>

namespace {

// tg_db_openwk: open X11 and PostScript workstations (at most one each).
struct TgDbOpenwk {
    // Count of open X11 workstations: tg_open_wk refuses a second one, and tg_close_wk lowers the
    // count.
    int x11 = 0;
    // Count of open PostScript workstations, kept the same way as the X11 count.
    int ps = 0;
};

// The save slot of tg_unitytransform.
struct TgSavedTransform {
    // True between a save and the matching restore of tg_unitytransform; a restore while it is
    // false fails with ST_TG + 1007.
    bool saved = false;
    float dw[4] = {};
    float vp[4] = {};
};

// The single instances of the kernel blocks. tg_open resets most of them, and tg_reset_for_tests
// resets all of them.
TgDbSystem system_block;
TgDbTransform transform_block;
TgDbOpenwk openwk_block;
int resolution_block = 600;
TgDbRastermode rastermode_block;
std::uint8_t brastermode_block = 0;
TgDbTextatts textatts_block;
TgSavedTransform saved_block;

// The short side of a page whose long side is 1 (about 1/√2), used for the page extent of each
// workstation.
constexpr float PORTRAIT_X = 0.7071068f;

bool is_x11_type(int type) { return type == TG_X11_PORTRAIT || type == TG_X11_LANDSCAPE; }
// PostScript types form one contiguous range, from colour portrait to grey landscape inclusive.
bool is_ps_type(int type) { return type >= TG_PS_COLOUR_PORTRAIT && type <= TG_PS_GREY_LANDSCAPE; }
bool is_landscape(int type)
{
    return type == TG_X11_LANDSCAPE || type == TG_PS_COLOUR_LANDSCAPE || type == TG_PS_GREY_LANDSCAPE;
}

// Prints the message only; the caller's status stays good.
void not_open(std::string_view routine)
{
    io_say("ERROR: Tavro Graphics system is not open (" + std::string(routine) + ")");
}

// Sends the transform to every open or active workstation.
void send_transform(std::string_view pos, std::int32_t& status)
{
    const TgDbSystem& s = system_block;
    for (int i = 0; i < s.entry_count; ++i) {
        // Unlike tg_dispatch, this also reaches open but inactive workstations, so a workstation
        // activated later already holds the current transform. A failing driver records ST_TG + 1
        // and the loop goes on.
        if (s.state[i] != TG_STATE_OPEN && s.state[i] != TG_STATE_ACTIVE) continue;
        const TgDriver* d = tg_slot_driver(i);
        if (d == nullptr || d->transform == nullptr) continue;
        if (d->transform(transform_block.dw, transform_block.vp, status) != 0)
            st_error(status, ST_TG + 1, pos);
    }
}

// Data window or viewport: the four values after the checks.
void set_window(float* target, float x1, float y1, float x2, float y2, std::string_view pos,
                std::int32_t& status)
{
    // With the system closed, nothing is stored and the status stays good.
    if (!system_block.system_open) return not_open("TG_OPEN_WK");
    target[0] = x1;
    target[1] = y1;
    target[2] = x2;
    target[3] = y2;
    // The raster transform is recomputed before the drivers receive the new values, so raster
    // drawing follows the same mapping.
    tg_set_raster_transform();
    send_transform(pos, status);
}

// Moves workstation WK_ID from state FROM to state TO; one already in TO
// gets the warning ALREADY, any other the error that it is not open.
void switch_state(int wk_id, int from, int to, std::string_view routine, std::string_view already,
                  std::string_view pos, std::int32_t& status)
{
    // Non-positive ids fail with ST_TG + 17. The other outcomes (unknown id, already in TO, in
    // neither state) give only messages and leave the status good.
    if (wk_id <= 0) return st_error(status, ST_TG + 17, pos);
    const int slot = tg_find_wk(wk_id);
    if (slot < 0) return io_say("ERROR: Workstation ID is unknown (" + std::string(routine) + ")");
    int& state = system_block.state[slot];
    if (state == from)
        state = to;
    else if (state == to)
        io_say(std::string(already) + " (" + std::string(routine) + ")");
    else
        io_say("ERROR: Workstation is not open (" + std::string(routine) + ")");
}

} // namespace

// ---- State blocks --------------------------------------------------------

TgDbSystem& tg_db_system() { return system_block; }
TgDbTransform& tg_db_transform() { return transform_block; }
TgDbRastermode& tg_db_rastermode() { return rastermode_block; }
std::uint8_t& tg_db_brastermode() { return brastermode_block; }
TgDbTextatts& tg_db_textatts() { return textatts_block; }
int& tg_db_resolution() { return resolution_block; }

int tg_find_wk(int wk_id)
{
    // A linear search over the used slots, which stay contiguous; the first match wins.
    for (int i = 0; i < system_block.entry_count; ++i)
        if (system_block.wk_id[i] == wk_id) return i;
    return -1;
}

// No range check: SLOT must be a slot in use.
const TgDriver* tg_slot_driver(int slot) { return tg_driver(system_block.category[slot]); }

// The raster transform follows the normalisation transform.
void tg_set_raster_transform()
{
    TgDbRastermode& r = rastermode_block;
    const TgDbTransform& t = transform_block;
    const float s = static_cast<float>(r.raster_size);
    // The scale is raster pixels per world unit, and the offset puts dw[0] at raster_size*vp[0].
    // Defaults (dw = vp = 0..0.7071, size 707): x_scale = 707, x_offset = 0, and world x 0.7071
    // lands near raster pixel 500. The data window checks keep both widths non-zero.
    r.x_scale = (t.vp[2] - t.vp[0]) * s / (t.dw[2] - t.dw[0]);
    r.x_offset = s * t.vp[0] - t.dw[0] * r.x_scale;
    r.y_scale = (t.vp[3] - t.vp[1]) * s / (t.dw[3] - t.dw[1]);
    r.y_offset = s * t.vp[1] - t.dw[1] * r.y_scale;
}

void tg_stdout(std::string_view line)
{
    // Uses its own status, so a failed write never reaches the caller.
    std::int32_t ok = STATUS_GOOD;
    io_write_file(IO_UNIT_STDOUT, line, ok);
}

void tg_stderr(std::string_view line)
{
    // Written and flushed at once, one line per call.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void tg_reset_for_tests()
{
    // The raster is released first, before the raster record that describes it is cleared.
    tg_raster_reset_for_tests();
    system_block = TgDbSystem{};
    transform_block = TgDbTransform{};
    openwk_block = TgDbOpenwk{};
    resolution_block = 600;
    rastermode_block = TgDbRastermode{};
    brastermode_block = 0;
    textatts_block = TgDbTextatts{};
    saved_block = TgSavedTransform{};
    // The colour block is reset through its accessor because tg_colours.cpp owns it.
    tg_db_colours() = TgDbColours{};
    tg_default_drivers();
    tg_x11_history_reset_for_tests();
    tg_ps_reset_for_tests();
}

// ---- The system ------------------------------------------------------------

void tg_inq_open(bool& open, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_OPEN V0.1 ")) return;
    open = system_block.system_open != 0;
}

void tg_open(int zero, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_OPEN V0.6 ";
    if (st_bad(status, pos)) return;
    // The argument must be 0; anything else fails with ST_TG + 17.
    if (zero != 0) return st_error(status, ST_TG + 17, pos);
    // A second open only warns and keeps every block, so workstations that are already open
    // survive it.
    if (system_block.system_open) {
        io_say("WARNING: Tavro Graphics system is already open ! (TG_OPEN)");
        return;
    }

    // The workstation table is cleared, including entries kept by tg_close, which only lowers the
    // flag; no driver is called for them.
    system_block = TgDbSystem{};
    system_block.system_open = 1;
    openwk_block = TgDbOpenwk{};
    transform_block = TgDbTransform{};
    saved_block = TgSavedTransform{};

    // Colour ranges and the default colour table.
    TgDbColours& c = tg_db_colours();
    std::string sys, machine;
    io_system_name(sys, machine, status);
    // Systems whose name starts with "WIN" use drawing indices 1..255; others use 41..250. In both
    // cases the image range starts eight entries higher, leaving room for the named colours
    // (non-Windows: named 41..48, image 49..250).
    if (sys.starts_with("WIN")) {
        c.first_drawing = 1;
        c.last_drawing = 255; // the table ends at 255
    } else {
        c.first_drawing = 41;
        c.last_drawing = 250;
    }
    c.cells_requested = 108;
    c.highest_index = 256;
    c.first_image = c.first_drawing + 8;
    c.last_image = c.last_drawing;
    // If io_system_name has left a bad status, tg_def_colours returns at once and the table keeps
    // its old entries.
    tg_def_colours(status);

    resolution_block = 600;
    rastermode_block = TgDbRastermode{};
    // Brings the raster scales back in line with the reset transform and raster size.
    tg_set_raster_transform();
    textatts_block = TgDbTextatts{};
}

void tg_close(std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_CLOSE V0.3 ")) return;
    // Only the flag is lowered; workstations and blocks stay as they are until the next tg_open.
    system_block.system_open = 0;
}

// ---- Workstations ------------------------------------------------------------

void tg_open_wk(int wk_id, int conid, int type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_OPEN_WK V0.7 ";
    if (st_bad(status, pos)) return;
    if (wk_id <= 0) return st_error(status, ST_TG + 17, pos);
    TgDbSystem& s = system_block;
    // With the system closed, this only warns and the status stays good.
    if (!s.system_open) return io_say("WARNING: Tavro Graphics system is not open (TG_OPEN_WK)");
    const int found = tg_find_wk(wk_id);
    if (found >= 0 && (s.state[found] == TG_STATE_OPEN || s.state[found] == TG_STATE_ACTIVE))
        return io_say("WARNING: Workstation already open (TG_OPEN_WK)");

    // The slot is claimed only once the device has opened.
    if (s.entry_count >= TG_MAX_WORKSTATIONS) {
        // A full table gives a warning and ST_TG + 2002.
        io_say("WARNING: Maximum number of workstations are already open (TG_OPEN_WK)");
        return st_error(status, ST_TG + 2002, pos);
    }
    // The device type chooses the category. An unknown type only warns.
    int category = 0;
    if (is_x11_type(type))
        category = TG_CATEGORY_X11;
    else if (is_ps_type(type))
        category = TG_CATEGORY_PS;
    else
        return io_say("WARNING: Unknown graphics device type (TG_OPEN_WK)");

    // May be null when the build has no driver for the category; each branch checks for that.
    const TgDriver* d = tg_driver(category);
    TgDbColours& c = tg_db_colours();
    if (category == TG_CATEGORY_X11) {
        if (openwk_block.x11 >= 1)
            return io_say("WARNING: Maximum number of X-11 workstations are already open (TG_OPEN_WK)");
        // Whether the open failed through its return code or through the status, the caller sees a
        // failure: when the driver left the status good, ST_TG + 2001 is recorded at the X11 open
        // position.
        if (d == nullptr || d->open == nullptr || d->open(type, conid, status) != 0) {
            io_say("WARNING: X-11 workstation not opened successfully (TG_OPEN_WK)");
            if (status == STATUS_GOOD) st_error(status, ST_TG + 2001, "Subroutine TG_X11_OPEN V0.7 ");
            return;
        }
        if (d->colourrange != nullptr) {
            // The window reports the ranges it obtained. These are clamped to the last table
            // entry, and the table is then rebuilt for them, loaded, given the transform and sent
            // the current attributes.
            d->colourrange(c.first_drawing, c.last_drawing, c.first_image, c.last_image);
            if (c.last_drawing > 255) c.last_drawing = 255;
            if (c.last_image > 255) c.last_image = 255;
        }
        tg_def_colours(status);
        if (d->colourmap != nullptr &&
            d->colourmap(c.first_drawing, c.last_drawing, c.table, c.first_image, c.last_image) != 0)
            st_error(status, ST_TG + 1, pos);
        if (d->transform != nullptr &&
            d->transform(transform_block.dw, transform_block.vp, status) != 0)
            st_error(status, ST_TG + 1, pos);
        tg_send_attributes(*d, pos, status);
        ++openwk_block.x11;
    } else {
        if (openwk_block.ps >= 1)
            return io_say("WARNING: Maximum number of PostScript workstations are already open (TG_OPEN_WK)");
        if (d == nullptr || d->open == nullptr)
            return io_say("WARNING: Unknown graphics device type (TG_OPEN_WK)");
        // The PostScript driver reports through the status, so either a non-zero code or a bad
        // status abandons the open before a slot or count is claimed. The result of its transform
        // is not checked.
        if (d->open(type, conid, status) != 0 || status != STATUS_GOOD) return;
        if (d->transform != nullptr) d->transform(transform_block.dw, transform_block.vp, status);
        ++openwk_block.ps;
    }

    // The slot is claimed only here, after the device has opened. It starts open, not active.
    const int slot = s.entry_count++;
    s.wk_id[slot] = wk_id;
    s.conid[slot] = conid;
    s.type[slot] = type;
    s.category[slot] = category;
    s.state[slot] = TG_STATE_OPEN;
    // Landscape pages are 1 wide by about 0.7071 high; portrait pages are the reverse.
    s.xmax_pc[slot] = is_landscape(type) ? 1.0f : PORTRAIT_X;
    s.ymax_pc[slot] = is_landscape(type) ? PORTRAIT_X : 1.0f;
}

void tg_close_wk(int wk_id, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_CLOSE_WK V0.5 ";
    if (st_bad(status, pos)) return;
    if (wk_id <= 0) return st_error(status, ST_TG + 17, pos);
    TgDbSystem& s = system_block;
    const int slot = tg_find_wk(wk_id);
    if (slot < 0) return io_say("ERROR: Workstation ID is unknown (TG_CLOSE_WK)");

    const TgDriver* d = tg_slot_driver(slot);
    // Only the X11 window is closed through its driver; a PostScript workstation only lowers its
    // count.
    if (s.category[slot] == TG_CATEGORY_X11) {
        --openwk_block.x11;
        if (d != nullptr && d->close != nullptr) d->close(status);
    } else {
        --openwk_block.ps; // the file itself is closed by its owner
    }

    // Later slots move down one place, so the table stays contiguous and any slot number held
    // across this call may now name another workstation.
    for (int i = slot; i + 1 < s.entry_count; ++i) {
        s.wk_id[i] = s.wk_id[i + 1];
        s.conid[i] = s.conid[i + 1];
        s.type[i] = s.type[i + 1];
        s.category[i] = s.category[i + 1];
        s.state[i] = s.state[i + 1];
        s.xmax_pc[i] = s.xmax_pc[i + 1];
        s.ymax_pc[i] = s.ymax_pc[i + 1];
    }
    // The vacated last slot is marked closed before the count drops.
    s.state[s.entry_count - 1] = TG_STATE_CLOSED;
    --s.entry_count;
}

void tg_activate_wk(int wk_id, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_ACTIVATE_WK V0.3 ";
    if (st_bad(status, pos)) return;
    // Open becomes active; an already active workstation only warns.
    switch_state(wk_id, TG_STATE_OPEN, TG_STATE_ACTIVE, "TG_ACTIVATE_WK", "WARNING: Workstation is already active",
                 pos, status);
}

void tg_deactivate_wk(int wk_id, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_DEACTIVATE_WK V0.3 ";
    if (st_bad(status, pos)) return;
    // Active becomes open; an open one only warns.
    switch_state(wk_id, TG_STATE_ACTIVE, TG_STATE_OPEN, "TG_DEACTIVATE_WK", "WARNING: Workstation is not active",
                 pos, status);
}

void tg_update(int wk_id, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_UPDATE V0.3 ";
    if (st_bad(status, pos)) return;
    // Works on open and inactive workstations alike; an unknown id only prints a message.
    const int slot = tg_find_wk(wk_id);
    if (slot < 0) return io_say("ERROR: Workstation ID is unknown (TG_UPDATE)");
    const TgDriver* d = tg_slot_driver(slot);
    if (d != nullptr && d->update != nullptr) d->update(status);
}

// ---- The transform -------------------------------------------------------------

void tg_datawindow(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Function TG_DATAWINDOW V0.4 ";
    if (st_bad(status, pos)) return;
    // An empty or reversed X range prints both values to standard output and fails with ST_TG +
    // 13. A bad Y range fails with ST_TG + 14 without a printout.
    if (x1 >= x2) {
        tg_stdout("ERROR: TG_DATAWINDOW:");
        tg_stdout("       x_min_wc, x_max_wc = " + io_fmt_e(x1, 12, 5, 1) + io_fmt_e(x2, 12, 5, 1));
        return st_error(status, ST_TG + 13, pos);
    }
    if (y1 >= y2) return st_error(status, ST_TG + 14, pos);
    set_window(transform_block.dw, x1, y1, x2, y2, pos, status);
}

void tg_viewport(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_VIEWPORT V0.4 ";
    if (st_bad(status, pos)) return;
    if (x1 >= x2) return st_error(status, ST_TG + 13, pos);
    if (y1 >= y2) return st_error(status, ST_TG + 14, pos);
    set_window(transform_block.vp, x1, y1, x2, y2, pos, status);
}

void tg_clipwindow(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_CLIPWINDOW V0.3 ";
    if (st_bad(status, pos)) return;
    if (x1 >= x2) return st_error(status, ST_TG + 13, pos);
    if (y1 >= y2) return st_error(status, ST_TG + 14, pos);
    // The range checks come before the open check, so bad ranges fail even with the system closed.
    // The clip window is only stored here; tg_clip sends it.
    if (!system_block.system_open) return not_open("TG_CLIPWINDOW");
    float* cw = transform_block.cw;
    cw[0] = x1;
    cw[1] = y1;
    cw[2] = x2;
    cw[3] = y2;
}

void tg_clip(bool clip_on, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_CLIP V0.3 ";
    if (st_bad(status, pos)) return;
    // Active workstations receive the switch together with the stored clip window in world
    // coordinates.
    tg_dispatch(status, ST_TG + 1, pos, [&](const TgDriver& d, int) {
        return d.clip == nullptr ? 0 : d.clip(clip_on, transform_block.cw, status);
    });
}

void tg_clear(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_CLEAR V0.3 ";
    if (st_bad(status, pos)) return;
    // A failing clear records ST_TG + 9999 and the others are still cleared.
    tg_dispatch(status, ST_TG + 9999, pos,
                [&](const TgDriver& d, int) { return d.clear == nullptr ? 0 : d.clear(status); });
}

void tg_unitytransform(bool save, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_UNITYTRANSFORM V0.2 ";
    if (st_bad(status, pos)) return;
    if (!system_block.system_open) return not_open("TG_OPEN_WK");
    TgSavedTransform& k = saved_block;
    // There is one save slot: a second save overwrites the first. Between saves, world coordinates
    // equal page coordinates on the unit square.
    if (save) {
        for (int i = 0; i < 4; ++i) {
            k.dw[i] = transform_block.dw[i];
            k.vp[i] = transform_block.vp[i];
        }
        k.saved = true;
        // Each call recomputes the raster transform and resends it. Between the two calls, the
        // data window is already the unit square while the viewport is still the old one.
        tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
        tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    } else {
        if (!k.saved) return st_error(status, ST_TG + 1007, pos);
        tg_datawindow(k.dw[0], k.dw[1], k.dw[2], k.dw[3], status);
        tg_viewport(k.vp[0], k.vp[1], k.vp[2], k.vp[3], status);
        // Cleared after the restore, so a second restore without a new save fails.
        k.saved = false;
    }
}

void tg_inq_datawindow(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_DATAWINDOW V0.2 ")) return;
    // No open check: the stored window is returned even with the system closed.
    x1 = transform_block.dw[0];
    y1 = transform_block.dw[1];
    x2 = transform_block.dw[2];
    y2 = transform_block.dw[3];
}

void tg_inq_viewport(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_VIEWPORT V0.2 ")) return;
    x1 = transform_block.vp[0];
    y1 = transform_block.vp[1];
    x2 = transform_block.vp[2];
    y2 = transform_block.vp[3];
}

void tg_inq_maxpc(int wk_id, float& xmax, float& ymax, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_MAXPC V0.3 ")) return;
    if (!system_block.system_open) return not_open("TG_OPEN_WK");
    const int slot = tg_find_wk(wk_id);
    if (slot < 0) {
        // An unknown id gets the portrait page extent.
        xmax = 0.7071f;
        ymax = 1.0f;
        return;
    }
    xmax = system_block.xmax_pc[slot];
    ymax = system_block.ymax_pc[slot];
}

void tg_inq_scaling(float& xscale, float& yscale, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_SCALING V0.3 ")) return;
    if (!system_block.system_open) return not_open("TG_INQ_SCALING");
    const TgDbTransform& t = transform_block;
    // A degenerate data window prints diagnostics and returns. Outputs not yet computed keep their
    // values, so a bad Y range leaves XSCALE set and YSCALE unchanged. Example: default vp and dw
    // give 1 for both.
    if (t.dw[2] <= t.dw[0]) {
        tg_stdout("TG_INQ_SCALING: ERROR");
        tg_stdout("tg_wc_xmax = " + io_fmt_e(t.dw[2], 14, 7, 1));
        tg_stdout("tg_wc_xmin = " + io_fmt_e(t.dw[0], 14, 7, 1));
        return;
    }
    xscale = (t.vp[2] - t.vp[0]) / (t.dw[2] - t.dw[0]);
    if (t.dw[3] <= t.dw[1]) {
        tg_stdout("TG_INQ_SCALING: ERROR");
        tg_stdout("tg_wc_ymax = " + io_fmt_e(t.dw[3], 14, 7, 1));
        tg_stdout("tg_wc_ymin = " + io_fmt_e(t.dw[1], 14, 7, 1));
        return;
    }
    yscale = (t.vp[3] - t.vp[1]) / (t.dw[3] - t.dw[1]);
}

float tg_pc2wc(bool x_direction, float value, std::int32_t& status)
{
    if (st_bad(status, "Function TG_PC2WC V0.2 ")) return value;
    if (!system_block.system_open) {
        not_open("TG_PC2WC");
        return value;
    }
    const TgDbTransform& t = transform_block;
    const int k = x_direction ? 0 : 1;
    // The inverse of tg_wc2pc. Example: dw X 0..100, vp X 0.1..0.6: page 0.35 gives (0.25)*100/0.5
    // = 50; tg_wc2pc maps 50 back to 0.35.
    return (value - t.vp[k]) * (t.dw[k + 2] - t.dw[k]) / (t.vp[k + 2] - t.vp[k]) + t.dw[k];
}

float tg_wc2pc(bool x_direction, float value, std::int32_t& status)
{
    if (st_bad(status, "Function TG_WC2PC V0.2 ")) return value;
    if (!system_block.system_open) {
        not_open("TG_WC2PC");
        return value;
    }
    const TgDbTransform& t = transform_block;
    const int k = x_direction ? 0 : 1;
    return (value - t.dw[k]) * (t.vp[k + 2] - t.vp[k]) / (t.dw[k + 2] - t.dw[k]) + t.vp[k];
}

void tg_set_resolution(int pixels, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_SET_RESOLUTION V0.1 ";
    if (st_bad(status, pos)) return;
    // The count must be positive; otherwise ST_TG + 17 is returned.
    if (pixels <= 0) return st_error(status, ST_TG + 17, pos);
    resolution_block = pixels;
}

void tg_inq_resolution(int& pixels, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_RESOLUTION V0.1 ")) return;
    pixels = resolution_block;
}

void tg_window_title(std::string_view title, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_WINDOW_TITLE V0.2 ")) return;
    // The title is cut to 135 characters, and an empty title sends nothing. Every X11 window in
    // the table receives it, active or only open.
    const int n = std::min(slen(title), 135);
    if (n == 0) return;
    const std::string text(title.substr(0, static_cast<std::size_t>(n)));
    const TgDbSystem& s = system_block;
    for (int i = 0; i < s.entry_count; ++i) {
        if (s.category[i] != TG_CATEGORY_X11 || s.state[i] == TG_STATE_CLOSED) continue;
        const TgDriver* d = tg_slot_driver(i);
        if (d != nullptr && d->title != nullptr) d->title(text);
    }
}
