// Raster mode: making the internal raster the size of the active
// workstation, and at the end sending it to every active workstation as one
// image over a single background fill (tg_set_rastermode); finding the
// background byte and the box of the drawing (tg_bmaxsetregion). Owns
// tg_db_prastermode, the raster itself.
#include "tg/raster/tg_raster.hpp"
#include "tg/raster/tg_raster_internal.hpp"
#include "tg/tg.hpp"

#include "io/io.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::uint8_t* raster_block = nullptr;

// Raster pixels per page unit of a PostScript page.
constexpr int PS_RASTER_SIZE = 950;

void release_raster()
{
    void* handle = raster_block;
    std::int32_t ok = STATUS_GOOD;
    if (handle != nullptr) io_free(handle, ok);
    raster_block = nullptr;
}

// Size and orientation of the raster from the active workstations (the
// last one in the table wins); unchanged when none is active.
void take_size_from_workstations()
{
    const TgDbSystem& s = tg_db_system();
    TgDbRastermode& r = tg_db_rastermode();
    for (int i = 0; i < s.entry_count; ++i) {
        if (s.state[i] != TG_STATE_ACTIVE) continue;
        if (s.category[i] == TG_CATEGORY_X11) {
            const TgDriver* d = tg_slot_driver(i);
            int nx = 0;
            int ny = 0;
            if (d == nullptr || d->inq_size == nullptr || d->inq_size(nx, ny) != 0) continue;
            r.x11_raster = true;
            r.nx = nx;
            r.ny = ny;
            r.raster_size = std::max(nx, ny);
        } else if (s.category[i] == TG_CATEGORY_PS) {
            r.x11_raster = false;
            r.raster_size = PS_RASTER_SIZE;
            r.nx = static_cast<int>(std::lround(s.xmax_pc[i] * PS_RASTER_SIZE));
            r.ny = static_cast<int>(std::lround(s.ymax_pc[i] * PS_RASTER_SIZE));
        }
    }
}

void raster_on(std::int32_t& status)
{
    TgDbRastermode& r = tg_db_rastermode();
    if (r.raster_on) return io_say("WARNING: Raster mode is already enabled");
    release_raster(); // one left by a re-opened system

    take_size_from_workstations();
    tg_set_raster_transform();

    const std::int64_t bytes = static_cast<std::int64_t>(r.nx) * r.ny;
    void* handle = nullptr;
    if (r.nx > 0 && r.ny > 0) io_malloc(bytes, handle, status);
    if (handle == nullptr) {
        st_def_system(status);
        io_say("WARNING: Dynamic memory allocation has failed. The internal graphics");
        io_say("         raster cannot be created, so all graphics output will be");
        io_say("         direct to the output device");
        return;
    }
    raster_block = static_cast<std::uint8_t*>(handle);
    std::memset(raster_block, 0, static_cast<std::size_t>(bytes));
    r.raster_on = true;
    // Fills go on in the colour chosen before the mode went on.
    tg_db_brastermode() = static_cast<std::uint8_t>(r.fill_colour & 0xff);
}

// The unit square as data window and viewport.
constexpr float UNIT[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Sends the box XMIN..XMAX by YMIN..YMAX of the raster to the workstation
// in SLOT over a fill of the whole page in byte B when the box is partial.
// Nothing but the background is drawn when the box is empty.
void flush_to(int slot, int b, int xmin, int ymin, int xmax, int ymax, std::string_view pos,
              std::int32_t& status)
{
    const TgDbSystem& s = tg_db_system();
    const TgDbRastermode& r = tg_db_rastermode();
    const TgDbTransform& t = tg_db_transform();
    const TgDriver* d = tg_slot_driver(slot);
    if (d == nullptr) return;
    const float px = s.xmax_pc[slot];
    const float py = s.ymax_pc[slot];
    auto check = [&](int ret, std::int32_t code) {
        if (ret != 0) st_error(status, code, pos);
    };

    if (d->transform != nullptr) check(d->transform(UNIT, UNIT, status), ST_TG + 1);
    const bool partial = xmin > 1 || ymin > 1 || xmax < r.nx || ymax < r.ny;
    if (partial) {
        // The whole page; a window's page reaches half a pixel past its
        // last pixel, which its page extent falls short of.
        float fx = px;
        float fy = py;
        if (s.category[slot] == TG_CATEGORY_X11 && r.x11_raster) {
            fx = (static_cast<float>(r.nx) + 0.5f) / static_cast<float>(r.raster_size);
            fy = (static_cast<float>(r.ny) + 0.5f) / static_cast<float>(r.raster_size);
        }
        const float x[4] = {0.0f, fx, fx, 0.0f};
        const float y[4] = {0.0f, 0.0f, fy, fy};
        if (d->fillcolour != nullptr) check(d->fillcolour(b, status), ST_TG + 1);
        if (d->fillarea != nullptr) check(d->fillarea(4, x, y, status), ST_TG + 1);
    }
    if (xmin <= xmax && ymin <= ymax && d->bytecellarray != nullptr) {
        // The page rectangle of the box; its first row is at the top of a
        // raster stored top down.
        const float x1 = px * static_cast<float>(xmin - 1) / static_cast<float>(r.nx);
        const float x2 = px * static_cast<float>(xmax) / static_cast<float>(r.nx);
        float y1 = py * static_cast<float>(ymin - 1) / static_cast<float>(r.ny);
        float y2 = py * static_cast<float>(ymax) / static_cast<float>(r.ny);
        if (r.x11_raster) {
            y1 = py - y1;
            y2 = py - y2;
        }
        check(d->bytecellarray(x1, y1, x2, y2, xmin - 1, ymin - 1, r.nx, r.ny, xmin, ymin, xmax - xmin + 1,
                               ymax - ymin + 1, raster_block, status),
              ST_TG + 9999);
    }
    if (d->transform != nullptr) check(d->transform(t.dw, t.vp, status), ST_TG + 1);
}

void raster_off(std::string_view pos, std::int32_t& status)
{
    TgDbRastermode& r = tg_db_rastermode();
    if (!r.raster_on) return io_say("WARNING: Raster mode is not enabled");

    if (raster_block != nullptr) {
        int b = -1;
        int xmin = 1;
        int ymin = 1;
        int xmax = r.nx;
        int ymax = r.ny;
        tg_bmaxsetregion(r.nx, r.ny, 1, 1, r.nx, r.ny, raster_block, b, xmin, ymin, xmax, ymax, status);
        const TgDbSystem& s = tg_db_system();
        for (int i = 0; i < s.entry_count; ++i)
            if (s.state[i] == TG_STATE_ACTIVE) flush_to(i, b, xmin, ymin, xmax, ymax, pos, status);
    }
    // The flush changed the devices' fill colour, and line colours chosen
    // in raster mode never reached them.
    tg_send_colours(pos, status);

    release_raster();
    r.raster_on = false;
}

} // namespace

std::uint8_t*& tg_db_prastermode() { return raster_block; }

void tg_raster_reset_for_tests()
{
    release_raster();
    tg_work() = TgWork{};
}

void tg_set_rastermode(bool on, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_SET_RASTERMODE V0.2 ";
    if (st_bad(status, pos)) return;
    if (on)
        raster_on(status);
    else
        raster_off(pos, status);
}

void tg_inq_rastermode(bool& on, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_RASTERMODE V0.1 ")) return;
    on = tg_db_rastermode().raster_on;
}

void tg_bmaxsetregion(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      const std::uint8_t* bytes, int& background, int& xmin, int& ymin, int& xmax, int& ymax,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_BMAXSETREGION V0.1 ";
    if (st_bad(status, pos)) return;
    if (xmaxdat < 1) return st_error(status, ST_MA + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_MA + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_MA + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_MA + 6, pos);

    Array2<const std::uint8_t> a(bytes, xmaxdat, ymaxdat);
    xmin = xstrelm;
    ymin = ystrelm;
    xmax = xendelm;
    ymax = yendelm;

    // The first pair of agreeing corners gives the background.
    const int corners[4][4] = {{xstrelm, yendelm, xendelm, yendelm},
                               {xstrelm, ystrelm, xendelm, ystrelm},
                               {xstrelm, ystrelm, xstrelm, yendelm},
                               {xendelm, ystrelm, xendelm, yendelm}};
    background = -1;
    for (const auto& c : corners) {
        if (a(c[0], c[1]) == a(c[2], c[3])) {
            background = a(c[0], c[1]);
            break;
        }
    }
    if (background < 0) return;
    const auto bg = [&](int x, int y) { return a(x, y) == background; };

    // Rows: inward from either end while every pixel is background.
    auto row_is_background = [&](int y) {
        for (int x = xstrelm; x <= xendelm; ++x)
            if (!bg(x, y)) return false;
        return true;
    };
    if (bg(xstrelm, ystrelm) && bg(xendelm, ystrelm)) {
        int y = ystrelm;
        while (y <= yendelm && row_is_background(y)) ++y;
        ymin = y > yendelm ? yendelm : std::max(y - 1, ystrelm);
    }
    if (bg(xstrelm, yendelm) && bg(xendelm, yendelm)) {
        int y = yendelm;
        while (y >= ystrelm && row_is_background(y)) --y;
        ymax = y < ystrelm ? ystrelm : std::min(y + 1, yendelm);
    }

    // Columns, each over the rows YMIN..YMAX.
    auto column_is_background = [&](int x) {
        for (int y = ymin; y <= ymax; ++y)
            if (!bg(x, y)) return false;
        return true;
    };
    if (bg(xstrelm, ystrelm) && bg(xstrelm, yendelm)) {
        int x = xstrelm;
        while (x <= xendelm && column_is_background(x)) ++x;
        xmin = x > xendelm ? xendelm : std::max(x - 1, xstrelm);
    }
    if (bg(xendelm, ystrelm) && bg(xendelm, yendelm)) {
        int x = xendelm;
        while (x >= xstrelm && column_is_background(x)) --x;
        xmax = x < xstrelm ? xstrelm : std::min(x + 1, xendelm);
    }
}
