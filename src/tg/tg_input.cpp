// Input through the kernel: the event wait with its prompt line, the
// coordinate wait (clicks in world coordinates), the one-poll resize test
// of long operations, the rubber band, the redraw notice, and the
// spy-glass that follows the pointer during the waits. Only the X11 window
// takes input; the messages leave the status good.
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"

#include "io/io.hpp"

#include <algorithm>

namespace {

// The driver of WK_ID, or null after the message for an unknown id (with
// ROUTINE in brackets) or a PostScript workstation (PS_WARNING).
const TgDriver* input_driver(int wk_id, std::string_view routine, std::string_view ps_warning)
{
    const int slot = tg_find_wk(wk_id);
    if (slot < 0) {
        io_say("ERROR: Workstation ID is unknown (" + std::string(routine) + ")");
        return nullptr;
    }
    if (tg_db_system().category[slot] != TG_CATEGORY_X11) {
        io_say(ps_warning);
        return nullptr;
    }
    return tg_slot_driver(slot);
}

} // namespace

void tg_inp_event(int wk_id, int mode, bool prompt_on, std::string_view prompt, bool default_on, float x1,
                  float y1, float x2, float y2, int& event_type, int& event_wk, std::string& text, float& x,
                  float& y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_INP_EVENT V0.6 ";
    if (st_bad(status, pos)) return;
    const TgDriver* d =
        input_driver(wk_id, "TG_INP_EVENT", "WARNING: String input is not possible from a Postscript device");
    if (d == nullptr || d->event == nullptr) return;
    event_wk = wk_id;
    const std::string shown(prompt.substr(0, static_cast<std::size_t>(std::min(slen(prompt), 131))));
    const float box[4] = {x1, y1, x2, y2};
    if (d->event(mode, prompt_on, shown, default_on, slen(text), box, event_type, text, x, y) != 0) {
        io_say("WARNING: String not successfully input from X-11 workstation");
        // Without a font nothing can be typed: the caller must not wait again.
        st_error(status, ST_TG + 1, pos);
    }
}

void tg_inp_coordinate(int wk_id, int mode, int& event_type, float& x, float& y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_INP_COORDINATE V0.4 ";
    if (st_bad(status, pos)) return;
    const TgDriver* d = input_driver(wk_id, "TG_INP_COORDINATE",
                                     "WARNING: Coordinate input is not possible from a Postscript device");
    if (d == nullptr || d->coordinate == nullptr) return;
    if (d->coordinate(mode, event_type, x, y) != 0) {
        io_say("WARNING: Coordinate not successfully input from X-11 workstation");
        return;
    }
    if (event_type != 0) return;
    const TgDbTransform& t = tg_db_transform();
    x = (x - t.vp[0]) * (t.dw[2] - t.dw[0]) / (t.vp[2] - t.vp[0]) + t.dw[0];
    y = (y - t.vp[1]) * (t.dw[3] - t.dw[1]) / (t.vp[3] - t.vp[1]) + t.dw[1];
}

void tg_inp_resize(int wk_id, bool& resized, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INP_RESIZE V0.2 ")) return;
    resized = false;
    // Called after every keyboard command: no window, nothing to say.
    if (!tg_db_system().system_open || tg_find_wk(wk_id) < 0) return;
    int event_type = -1;
    float x = 0, y = 0;
    tg_inp_coordinate(wk_id, 10, event_type, x, y, status);
    resized = event_type == 1;
}

void tg_set_rubberband(int wk_id, int mode, float x, float y, std::int32_t& status)
{
    // Switching the band off is cleaning up: it works under any status.
    if (mode != 0 && st_bad(status, "Subroutine TG_SET_RUBBERBAND V0.2 ")) return;
    const TgDriver* d = input_driver(wk_id, "TG_SET_RUBBERBAND",
                                     "WARNING: Rubber-banding is not possible from a Postscript device");
    if (d != nullptr && d->rubberband != nullptr) d->rubberband(mode, x, y);
}

void tg_set_update(int wk_id, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_SET_UPDATE V0.2 ")) return;
    const TgDriver* d =
        input_driver(wk_id, "TG_SET_UPDATE", "WARNING: SET UPDATE is not possible on a Postscript device");
    if (d == nullptr || d->set_update == nullptr) return;
    if (d->set_update() != 0) io_say("WARNING: SET UPDATE wasnot successful for X-11 workstation");
}

void tg_spyglass(int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, float ix1, float iy1, float ix2, float iy2, float bx1, float by1, float bx2,
                 float by2, int width, int height, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_SPYGLASS V0.3 ";
    const bool on = mode > 0;
    // Switching the spy-glass off is cleaning up: it works under any status,
    // so that it never refers to arrays that have gone.
    if (on) {
        if (st_bad(status, pos)) return;
        if (xmaxdat < 1) return st_error(status, ST_TG + 1, pos);
        if (ymaxdat < 1) return st_error(status, ST_TG + 2, pos);
        if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_error(status, ST_TG + 5, pos);
        if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_error(status, ST_TG + 6, pos);
        if (ix1 >= ix2 || bx1 >= bx2) return st_error(status, ST_TG + 13, pos);
        if (iy1 >= iy2 || by1 >= by2) return st_error(status, ST_TG + 14, pos);
        if (width < 1 || height < 1) return st_error(status, ST_TG + 17, pos);
    }
    const float image[4] = {ix1, iy1, ix2, iy2};
    const float box[4] = {bx1, by1, bx2, by2};
    auto send = [&](const TgDriver& d) {
        return d.spyglass == nullptr
                   ? 0
                   : d.spyglass(mode, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, image, box, width,
                                height);
    };
    if (on) {
        tg_dispatch(status, ST_TG + 9999, pos, [&](const TgDriver& d, int) { return send(d); });
        return;
    }
    // Off on every window, active or not.
    const TgDbSystem& s = tg_db_system();
    for (int i = 0; i < s.entry_count; ++i) {
        const TgDriver* d = tg_slot_driver(i);
        if (s.category[i] == TG_CATEGORY_X11 && s.state[i] != TG_STATE_CLOSED && d != nullptr) send(*d);
    }
}
