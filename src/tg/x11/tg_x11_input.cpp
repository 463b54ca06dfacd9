// Input from the X11 window: the event wait with its one-line prompt
// editor (cursor, bell, at most 257 characters, a 40-line history shared
// by every prompt), the coordinate wait, the inverting cross-hair and the
// rubber line or box that follow the pointer (drawn only when no further
// event is queued, so they keep up with fast movement), the spy-glass on
// motion, and the redraw notice the program can send itself.
#include "tg/x11/tg_x11.hpp"
#include "tg/x11/tg_x11_internal.hpp"

#include "tg/tg_internal.hpp"

#include <X11/keysym.h>

#include <algorithm>
#include <array>

namespace {

// Default text is cut to this length, and a key press whose characters would take the line past it
// rings the bell and inserts nothing.
constexpr int LINE_MOST = 257;
constexpr int HISTORY_LINES = 40;

// The prompt history: lives for the whole run.
struct History {
    // A ring of entries stored at index slot - 1, where a slot runs 1..40; once 40 lines are
    // stored, each new line overwrites the oldest.
    std::array<std::string, HISTORY_LINES> lines;
    int count = 0;  // entries in use
    int newest = 0; // slot of the newest entry (1..40), 0 before the first
};

// One history for every prompt, kept across calls of tg_x11_event; only
// tg_x11_history_reset_for_tests clears it.
History history;

// The events selected outside a wait; pointer motion is added only while waiting, and button
// release only when coordinates are polled.
constexpr long USUAL_EVENTS = KeyPressMask | ButtonPressMask | ExposureMask | StructureNotifyMask;

// The P-th newest history line (P = 1 the newest).
const std::string& recalled(int p)
{
    // Counts back from the newest slot and wraps: with newest = 3 and P = 5, slot is -1, then 39,
    // the older end of the ring.
    int slot = history.newest - (p - 1);
    while (slot < 1) slot += HISTORY_LINES;
    return history.lines[static_cast<std::size_t>(slot - 1)];
}

// Skips an empty line and one equal to, or a prefix of, the newest entry: with "plot 1" newest,
// "plot" is not stored but "plot 12" is.
void remember(const std::string& line)
{
    if (line.empty()) return;
    if (history.count > 0) {
        const std::string& newest = recalled(1);
        if (newest.compare(0, line.size(), line) == 0) return;
    }
    // Steps 1, 2, ..., 40, then back to 1; count stops growing at 40.
    history.newest = history.newest % HISTORY_LINES + 1;
    history.lines[static_cast<std::size_t>(history.newest - 1)] = line;
    history.count = std::min(history.count + 1, HISTORY_LINES);
}

// The cross-hair: a vertical and a horizontal line through the pointer over
// the whole window, drawn by inverting (drawing it again erases it).
void crosshair(int column, int row)
{
    TgX11State& s = tg_x11_state();
    XDrawLine(s.display, s.window, s.gc_crosshair, column, 0, column, s.y_pixels - 1);
    XDrawLine(s.display, s.window, s.gc_crosshair, 0, row, s.x_pixels - 1, row);
}

// The rubber line or box from the anchor to the pointer at (COLUMN, ROW).
void band(int column, int row)
{
    TgX11State& s = tg_x11_state();
    // The anchor is kept in page coordinates and turned into pixels at each draw; mode 1 draws a
    // line, mode 2 only the two box sides through the anchor, any other mode nothing.
    const int ac = tg_x11_col(s.rubber_x), ar = tg_x11_row(s.rubber_y);
    if (s.rubber_mode == 1) {
        XDrawLine(s.display, s.window, s.gc_crosshair, ac, ar, column, row);
    } else if (s.rubber_mode == 2) {
        XDrawLine(s.display, s.window, s.gc_crosshair, ac, ar, column, ar);
        XDrawLine(s.display, s.window, s.gc_crosshair, ac, ar, ac, row);
    }
}

// Something drawn by inverting at a pointer position (the cross-hair, the
// band): drawing it again at the same position erases it.
struct Overlay {
    // References into the shared state, so erase and show update the state's own drawn flag and
    // position.
    bool& drawn;
    int& column;
    int& row;
    void (*draw)(int column, int row);
};

Overlay crosshair_overlay()
{
    TgX11State& s = tg_x11_state();
    return {s.crosshair_drawn, s.crosshair_column, s.crosshair_row, crosshair};
}

Overlay band_overlay()
{
    TgX11State& s = tg_x11_state();
    return {s.rubber_drawn, s.rubber_column, s.rubber_row, band};
}

// Drawing again at the remembered position inverts the lines back; the drawn check stops a second
// erase from putting them back on screen.
void erase(Overlay o)
{
    if (!o.drawn) return;
    o.draw(o.column, o.row);
    o.drawn = false;
}

// Does not erase an earlier copy; the caller must erase first, or the old lines stay inverted.
void show(Overlay o, int column, int row)
{
    o.draw(column, row);
    o.drawn = true;
    o.column = column;
    o.row = row;
}

void erase_crosshair() { erase(crosshair_overlay()); }

// What follows the pointer: the spy-glass, the cross-hair and the band.
void follow_pointer(int column, int row)
{
    TgX11State& s = tg_x11_state();
    // The spy-glass is painted before the cross-hair is shown, so the cross-hair is inverted over
    // the new picture and the next erase restores that picture.
    Tg_x11_draw_spyglass(column, row);
    show(crosshair_overlay(), column, row);
    if (s.rubber_mode == 1 || s.rubber_mode == 2) {
        erase(band_overlay());
        show(band_overlay(), column, row);
    }
}

// The next event of the window: MODE 10 takes only what is queued (false
// when nothing is), otherwise it waits.
bool next_event(int mode, XEvent& e)
{
    TgX11State& s = tg_x11_state();
    // Polling: an empty queue returns false, which ends the caller's loop.
    if (mode == 10) {
        if (XPending(s.display) == 0) return false;
    }
    XNextEvent(s.display, &e);
    return true;
}

// A motion event is handled only when no further event is queued.
bool latest_motion(const XEvent& e)
{
    // Of a burst of motions only the last is followed, so drawing keeps up with the pointer.
    return e.type == MotionNotify && XPending(tg_x11_state().display) == 0;
}

bool new_size(const XEvent& e)
{
    const TgX11State& s = tg_x11_state();
    // ConfigureNotify also arrives when the window only moves; only a change of size counts.
    return e.type == ConfigureNotify && (e.xconfigure.width != s.x_pixels || e.xconfigure.height != s.y_pixels);
}

void page_position(const XEvent& e, float& x, float& y)
{
    const TgX11State& s = tg_x11_state();
    // Pixels to page units, with rows turned upwards: with y_pixels 600 and max_pixels 800, a
    // press at row 100 gives y = 500 / 800 = 0.625.
    x = static_cast<float>(e.xbutton.x) / static_cast<float>(s.max_pixels);
    y = static_cast<float>(s.y_pixels - e.xbutton.y) / static_cast<float>(s.max_pixels);
}

// Cross-hair and band leave the screen and the usual events are selected
// again, whatever ended the wait.
void end_wait()
{
    // Both overlays are erased while the window is still the one they were drawn on, before motion
    // is deselected.
    TgX11State& s = tg_x11_state();
    erase(crosshair_overlay());
    erase(band_overlay());
    XSelectInput(s.display, s.window, USUAL_EVENTS);
}

void draw_string(GC gc, int column, int row, std::string_view text, bool image)
{
    TgX11State& s = tg_x11_state();
    // An image string also fills the background behind its glyphs, which makes the cursor cell
    // stand out.
    if (text.empty()) return;
    if (image)
        XDrawImageString(s.display, s.window, gc, column, row, text.data(), static_cast<int>(text.size()));
    else
        XDrawString(s.display, s.window, gc, column, row, text.data(), static_cast<int>(text.size()));
}

} // namespace

void tg_x11_history_reset_for_tests() { history = History{}; }

void Tg_x11_draw_prompt(float x1, float y1, float x2, float y2, int prompt_length, std::string_view prompt, int c,
                        int n, std::string_view line)
{
    TgX11State& s = tg_x11_state();
    const int c1 = tg_x11_col(x1), c2 = tg_x11_col(x2);
    const int r1 = tg_x11_row(y1), r2 = tg_x11_row(y2);
    // With r1 = 500 and r2 = 455, h = -45: the prompt baseline is at row 475 and the line baseline
    // at row 495, both inside the box.
    const int h = r2 - r1; // negative: rows grow downwards
    XFillRectangle(s.display, s.window, s.gc_fill, std::min(c1, c2), std::min(r1, r2),
                   static_cast<unsigned>(std::abs(c2 - c1)), static_cast<unsigned>(std::abs(h)));
    if (!s.font_usable) return;
    // The text is indented by one fiftieth of the box width.
    const int start = c1 + (c2 - c1) / 50;
    if (prompt_length >= 1)
        draw_string(s.gc_text, start, r1 + (5 * h) / 9, prompt.substr(0, static_cast<std::size_t>(prompt_length)),
                    false);
    const int base = r1 + h / 9;
    // C is the 1-based cursor column and must be at least 1; the character under it is drawn with
    // the cursor context, or an underscore when C is past the end.
    const std::string_view before = line.substr(0, static_cast<std::size_t>(c - 1));
    draw_string(s.gc_text, start, base, before, false);
    int at = start + XTextWidth(s.font, before.data(), static_cast<int>(before.size()));
    if (c <= n) {
        const std::string_view under = line.substr(static_cast<std::size_t>(c - 1), 1);
        draw_string(s.gc_cursor, at, base, under, true);
        at += XTextWidth(s.font, under.data(), 1);
        draw_string(s.gc_text, at, base, line.substr(static_cast<std::size_t>(c), static_cast<std::size_t>(n - c)),
                    false);
    } else {
        draw_string(s.gc_cursor, at, base, "_", true);
    }
}

void tg_x11_event(int mode, bool prompt_on, std::string_view prompt, bool default_on, int default_length,
                  float x1, float y1, float x2, float y2, int& event_type, int& ret, float& x, float& y,
                  std::string& text)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    if (s.font_pending) Tg_x11_loadfont(s.font_height);
    if (!s.font_usable) {
        // A defined answer, so that a caller's loop cannot spin.
        tg_stdout("Font not available");
        event_type = -1;
        ret = 1;
        return;
    }

    // The default answer is the first DEFAULT_LENGTH characters of TEXT, the count clamped to
    // TEXT's size.
    std::string line = default_on ? text.substr(0, static_cast<std::size_t>(std::clamp<int>(
                                                       default_length, 0, static_cast<int>(text.size()))))
                                   : std::string();
    if (static_cast<int>(line.size()) > LINE_MOST) line.resize(LINE_MOST);
    int c = static_cast<int>(line.size()) + 1;
    // P is the history position: 0 is the line being typed, 1 the newest entry.
    int p = 0;
    // Keeps the last inserted state of the line, restored when Down moves back from entry 1 to
    // position 0.
    std::string typed = line;
    const int prompt_length = static_cast<int>(prompt.size());
    auto redraw = [&] { Tg_x11_draw_prompt(x1, y1, x2, y2, prompt_length, prompt, c, static_cast<int>(line.size()), line); };
    if (prompt_on) redraw();
    // The flags are cleared without erasing, because end_wait erased both overlays when the
    // previous wait ended.
    s.crosshair_drawn = false;
    s.rubber_drawn = false;
    XSelectInput(s.display, s.window, USUAL_EVENTS | PointerMotionMask);

    event_type = -1;
    XEvent e;
    bool done = false;
    while (!done && next_event(mode, e)) {
        // The cross-hair is erased before any event is handled, so a prompt redraw or a resize is
        // not drawn under it.
        erase_crosshair();
        switch (e.type) {
        case KeyPress: {
            char chars[41] = {};
            KeySym key = 0;
            const int count = XLookupString(&e.xkey, chars, 40, &key, nullptr);
            const int n = static_cast<int>(line.size());
            // Event types: 2 Return, 3 Tab, 0 button, 1 expose, map or new size in mode 1, -1
            // nothing.
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Linefeed) {
                event_type = 2;
                done = true;
            } else if (key == XK_Tab) {
                event_type = 3;
                done = true;
            } else if (key == XK_Left) {
                if (c == 1)
                    XBell(s.display, 100);
                else
                    --c;
            } else if (key == XK_Right) {
                if (c == n + 1)
                    XBell(s.display, 100);
                else
                    ++c;
            } else if (key == XK_Up) {
                // Up stops at the oldest stored entry and puts the cursor at the end of the
                // recalled line.
                if (p == history.count) {
                    XBell(s.display, 100);
                } else {
                    ++p;
                    line = recalled(p);
                    c = static_cast<int>(line.size()) + 1;
                }
            } else if (key == XK_Down) {
                if (p > 1) {
                    --p;
                    line = recalled(p);
                } else if (p == 1) {
                    p = 0;
                    line = typed;
                } else {
                    // Down at position 0 empties the line, but TYPED is kept, so Up then Down
                    // brings it back.
                    line.clear();
                }
                c = static_cast<int>(line.size()) + 1;
            } else if (key == XK_BackSpace || key == XK_Delete) {
                if (c == 1) {
                    XBell(s.display, 100);
                } else {
                    line.erase(static_cast<std::size_t>(c - 2), 1);
                    --c;
                }
            } else if ((key >= 0x20 && key <= 0x7e) || (key >= 0xff80 && key <= 0xffb9)) {
                if (n + count > LINE_MOST) {
                    XBell(s.display, 100);
                } else {
                    line.insert(static_cast<std::size_t>(c - 1), chars, static_cast<std::size_t>(count));
                    c += count;
                    typed = line;
                }
            }
            // Every key that does not end the wait redraws the prompt, even one that changed
            // nothing.
            if (!done) redraw();
            break;
        }
        case ButtonPress:
            event_type = 0;
            page_position(e, x, y);
            done = true;
            break;
        case Expose:
        case MapNotify:
            event_type = 1;
            done = true;
            break;
        case ConfigureNotify:
            if (!new_size(e)) break;
            Tg_x11_resize(e.xconfigure.width, e.xconfigure.height);
            // In mode 1 a new size ends the wait; in any other mode the wait goes on with the
            // prompt redrawn.
            if (mode == 1) {
                event_type = 1;
                done = true;
            } else if (prompt_on) {
                redraw();
            }
            break;
        case MotionNotify:
            if (latest_motion(e)) follow_pointer(e.xmotion.x, e.xmotion.y);
            break;
        default: break;
        }
    }
    end_wait();
    // The line is returned and remembered whatever ended the wait, a button press or an expose
    // included.
    text = line;
    remember(line);
}

void tg_x11_coordinate(int mode, int& event_type, float& x, float& y, int& ret)
{
    ret = 0;
    TgX11State& s = tg_x11_state();
    s.crosshair_drawn = false;
    s.rubber_drawn = false;
    bool moved = false;
    long events = USUAL_EVENTS | PointerMotionMask;
    if (mode == 10) events |= ButtonReleaseMask; // polling takes releases from the queue too
    XSelectInput(s.display, s.window, events);

    event_type = -1;
    XEvent e;
    bool done = false;
    while (!done) {
        if (!next_event(mode, e)) {
            // -2 tells a polling caller that the pointer moved although no button was pressed.
            event_type = moved ? -2 : -1;
            break;
        }
        switch (e.type) {
        case ButtonPress:
            event_type = 0;
            page_position(e, x, y);
            done = true;
            break;
        case MotionNotify:
            moved = true;
            if (latest_motion(e)) {
                erase_crosshair();
                follow_pointer(e.xmotion.x, e.xmotion.y);
            }
            break;
        case Expose:
        case MapNotify:
            // Mode 0 ignores exposure and new size and keeps waiting for a button.
            if (mode >= 1) {
                event_type = 1;
                done = true;
            }
            break;
        case ConfigureNotify:
            if (!new_size(e)) break;
            Tg_x11_resize(e.xconfigure.width, e.xconfigure.height);
            if (mode >= 1) {
                event_type = 1;
                done = true;
            }
            break;
        default: break;
        }
    }
    end_wait();
}

void tg_x11_rubberband(int mode, float x, float y)
{
    TgX11State& s = tg_x11_state();
    s.rubber_mode = mode;
    s.rubber_x = x;
    s.rubber_y = y;
    // The anchor is set without erasing; a mode other than 1 or 2 stops the band.
    s.rubber_drawn = false;
}

void tg_x11_set_update(int& ret)
{
    TgX11State& s = tg_x11_state();
    XEvent e{};
    e.xmap.type = MapNotify;
    e.xmap.display = s.display;
    e.xmap.event = s.window;
    e.xmap.window = s.window;
    // A MapNotify sent to the window's own StructureNotify selection, which USUAL_EVENTS includes,
    // so the next wait returns event type 1; a zero status from XSendEvent gives RET 1.
    ret = XSendEvent(s.display, s.window, False, StructureNotifyMask, &e) != 0 ? 0 : 1;
    // Sends the event at once rather than at the next request that flushes.
    XFlush(s.display);
}
