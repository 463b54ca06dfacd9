// The X11 window: connecting to the server, choosing how colour indices
// become pixel values (8-bit PseudoColor with shared or private colour
// cells, 24/32-bit TrueColor with the byte offsets of red, green and blue
// found by drawing them), creating and mapping the window with its names,
// icon and graphics contexts, keeping its page shape when resized, its
// title, and closing. Owns the driver state of tg_x11_internal.hpp.
#include "tg/x11/tg_x11.hpp"
#include "tg/x11/tg_x11_internal.hpp"

#include "io/io.hpp"
#include "tg/tg_internal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <poll.h>

namespace {

// The one driver state of the process. tg_x11_open and tg_x11_close both reset it to defaults, and
// tg_x11_state hands it to the driver's other files.
TgX11State state_block;

// The ratio of the page's longer side to its shorter side, roughly the square root of 2.
// Tg_x11_resize holds the window to it, so a portrait page 500 pixels wide is 707 high.
constexpr float PAGE_RATIO = 1.414214f;
constexpr int ICON_SIZE = 40;

// Installed in place of Xlib's default handler. It writes the text of the error code to stderr,
// and by returning it lets the program carry on.
int x_error(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    tg_stderr("ERROR: X-11 Error code:");
    tg_stderr("       " + std::string(text));
    return 0;
}

// The icon: three rings about the centre, as a diffraction pattern shows.
Pixmap make_icon(Display* display, Window window)
{
    // One bit per pixel, 40 × 40 / 8 = 200 bytes, rows of 5 whole bytes with the lowest bit
    // leftmost, the layout XCreateBitmapFromData reads.
    unsigned char bits[ICON_SIZE * ICON_SIZE / 8] = {};
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) {
            // 19.5 is the centre of pixels 0..39, so the pattern is symmetric.
            const double r = std::hypot(x - 19.5, y - 19.5);
            // A dot of radius 2.5 and rings 2.4 pixels wide at radii 8, 13 and 18.
            const bool on = r < 2.5 || std::fabs(r - 8) < 1.2 || std::fabs(r - 13) < 1.2 || std::fabs(r - 18) < 1.2;
            if (on) bits[(y * ICON_SIZE + x) / 8] |= static_cast<unsigned char>(1u << (x % 8));
        }
    return XCreateBitmapFromData(display, window, reinterpret_cast<const char*>(bits), ICON_SIZE, ICON_SIZE);
}

// The longest run of consecutive pixel values among CELLS (sorted); the
// earliest run wins a tie.
void longest_run(std::vector<unsigned long> cells, unsigned long& start, int& length)
{
    // CELLS is taken by value, so sorting leaves the caller's list in allocation order. For
    // example, {11, 5, 7, 6, 10} sorts to 5 6 7 10 11, giving start 5 and length 3.
    std::sort(cells.begin(), cells.end());
    start = 0;
    length = 0;
    std::size_t i = 0;
    while (i < cells.size()) {
        std::size_t j = i + 1;
        while (j < cells.size() && cells[j] == cells[j - 1] + 1) ++j;
        // The strict comparison keeps the first of two equal runs.
        if (static_cast<int>(j - i) > length) {
            length = static_cast<int>(j - i);
            start = cells[i];
        }
        i = j;
    }
}

// Shared cells of the default colour map, else a private map.
void choose_pseudocolour(int requested_cells, int max_index)
{
    TgX11State& s = state_block;
    tg_stdout("NOTE: Display uses 8 bit 'Pseudocolor' mapping.");
    s.pixmap_depth = 8;
    unsigned long pixels[256];
    int got = 0;
    // Asks for as many cells as the map will give, from 256 down to 2. GOT stays 0 when even 2
    // fail, which leaves CELLS empty and the run 0, so a private map follows.
    for (int n = 256; n >= 2; --n)
        if (XAllocColorCells(s.display, s.colourmap, False, nullptr, 0, pixels, static_cast<unsigned>(n)) != 0) {
            got = n;
            break;
        }
    s.cells.assign(pixels, pixels + got);
    unsigned long start = 0;
    int run = 0;
    longest_run(s.cells, start, run);
    // The drawing colours need REQUESTED_CELLS consecutive pixel values. With fewer, the driver
    // switches to a private map.
    if (run < requested_cells) {
        tg_stdout("INFO: Only " + io_fmt_i(run, 0) + " contiguous colour cells can be allocated in the ");
        tg_stdout("      default colour table. A separate colour table is being ");
        tg_stdout("      created, you may notice colour \"flash\".");
        const Colormap shared = s.colourmap;
        // AllocAll makes every entry of the new map writable by this program.
        s.colourmap = XCreateColormap(s.display, RootWindow(s.display, s.screen), s.visual, AllocAll);
        s.private_map = true;
        // The cells outside the drawing range keep the colours of the
        // shared map, so that black, white and other programs look right.
        XColor all[256];
        // Each of the 256 entries is read from the shared map, so the copy starts out identical.
        for (int i = 0; i < 256; ++i) {
            all[i].pixel = static_cast<unsigned long>(i);
            all[i].flags = DoRed | DoGreen | DoBlue;
        }
        XQueryColors(s.display, shared, all, 256);
        XStoreColors(s.display, s.colourmap, all, 256);
        // The private range starts at 41 and takes MAX_INDEX + 1 entries, capped at 255. MAX_INDEX
        // 100 gives 41..141, and entries 0..40 keep the shared colours.
        s.first_drawing = 41;
        s.last_drawing = std::min(max_index + 41, 255);
    } else {
        // The drawing range is the first REQUESTED_CELLS of the run. A run at 20 with 64 requested
        // gives 20..83, and any longer run is left over.
        s.first_drawing = static_cast<int>(start);
        s.last_drawing = static_cast<int>(start) + requested_cells - 1;
    }
}

// Creates the six graphics contexts with their starting values. Colours, widths and the font are
// changed on them later. This runs before the window is mapped, so the resize handling during
// mapping finds them.
void make_gcs()
{
    TgX11State& s = state_block;
    Display* d = s.display;
    const unsigned long white = WhitePixel(d, s.screen);
    const unsigned long black = BlackPixel(d, s.screen);
    XGCValues v{};

    v.foreground = white;
    v.line_width = 0;
    v.line_style = LineSolid;
    v.cap_style = CapRound;
    v.join_style = JoinRound;
    // Inverting is its own undo. Drawing the cross-hair a second time at the same place restores
    // the pixels beneath it.
    v.function = GXinvert;
    s.gc_crosshair = XCreateGC(d, s.window,
                               GCForeground | GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle | GCFunction, &v);

    v = XGCValues{};
    v.function = GXcopy;
    v.foreground = white;
    v.background = black;
    s.gc_cursor = XCreateGC(d, s.window, GCFunction | GCForeground | GCBackground, &v);

    v = XGCValues{};
    v.foreground = black;
    v.line_width = 1;
    v.line_style = LineSolid;
    v.cap_style = CapRound;
    v.join_style = JoinRound;
    const unsigned long line_mask = GCForeground | GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle;
    s.gc_polyline = XCreateGC(d, s.window, line_mask, &v);
    // Polylines and markers start from the same values but keep separate contexts, so their
    // colours and widths are set independently.
    s.gc_marker = XCreateGC(d, s.window, line_mask, &v);

    v = XGCValues{};
    v.foreground = white;
    v.fill_style = FillSolid;
    s.gc_fill = XCreateGC(d, s.window, GCForeground | GCFillStyle, &v);

    v = XGCValues{};
    v.foreground = black;
    s.gc_text = XCreateGC(d, s.window, GCForeground, &v);
    // Only a font already loaded is attached here. Tg_x11_loadfont sets both contexts whenever it
    // loads one.
    if (s.font != nullptr) {
        XSetFont(d, s.gc_text, s.font->fid);
        XSetFont(d, s.gc_cursor, s.font->fid);
    }
}

// Names, size hints, window-manager hints and class of the window.
void set_properties(Pixmap icon)
{
    TgX11State& s = state_block;
    // Writable arrays, because XStringListToTextProperty takes char**.
    char window_name[] = "Tavro Graphics X-11 Window";
    char icon_name[] = "TG X-11";
    char* wn = window_name;
    char* in = icon_name;
    XTextProperty window_prop{}, icon_prop{};
    // A failed allocation leaves the window unnamed; the program goes on.
    const bool have_window = XStringListToTextProperty(&wn, 1, &window_prop) != 0;
    if (!have_window) tg_stdout("WARNING: Structure allocation for windowName failed.");
    const bool have_icon = XStringListToTextProperty(&in, 1, &icon_prop) != 0;
    if (!have_icon) tg_stdout("WARNING: Structure allocation for iconName failed.");

    XSizeHints* size = XAllocSizeHints();
    XWMHints* wm = XAllocWMHints();
    XClassHint* cls = XAllocClassHint();
    if (size != nullptr) {
        size->flags = USPosition | USSize | PMinSize;
        size->x = 0;
        size->y = 0;
        size->width = s.x_pixels;
        size->height = s.y_pixels;
        // Minimum sizes keep the page shape: 200 × 282 in portrait and 282 × 200 in landscape,
        // since 282 ≈ 200 × 1.414. Any other format gets 200 × 200.
        size->min_width = s.format == 1 ? 200 : s.format == 2 ? 282 : 200;
        size->min_height = s.format == 1 ? 282 : 200;
    }
    if (wm != nullptr) {
        wm->flags = InputHint | StateHint | IconPixmapHint;
        wm->input = True;
        wm->initial_state = NormalState;
        wm->icon_pixmap = icon;
    }
    // These only need to live for the XSetWMProperties call below.
    char res_name[] = "QALTO/MORVANE Graphics";
    char res_class[] = "Basicwin";
    if (cls != nullptr) {
        cls->res_name = res_name;
        cls->res_class = res_class;
    }
    // A null name property leaves that name unset, so a failed conversion above only loses the
    // name.
    XSetWMProperties(s.display, s.window, have_window ? &window_prop : nullptr, have_icon ? &icon_prop : nullptr,
                     nullptr, 0, size, wm, cls);
    if (have_window) XFree(window_prop.value);
    if (have_icon) XFree(icon_prop.value);
    if (size != nullptr) XFree(size);
    if (wm != nullptr) XFree(wm);
    if (cls != nullptr) XFree(cls);
}

// Fills the window's top-left square with COLOUR, reads it back and finds
// the byte of the first pixel that holds it: 1 good, 0 failed.
int tg_x11_image_offset(const char* colour, bool second_try, int& offset)
{
    // Needs the window mapped and gc_fill made. For example, pure red on a
    // least-significant-byte-first 32-bit server reads back as bytes 00 00 FF 00, giving offset 2.
    // SECOND_TRY starts the search at byte 1 and so never returns byte 0.
    TgX11State& s = state_block;
    XColor screen_def{}, exact{};
    if (XAllocNamedColor(s.display, s.colourmap, colour, &screen_def, &exact) == 0) {
        tg_stdout("ERROR: XAllocNamedColor - failed to allocated colour.");
        return 0;
    }
    XSetForeground(s.display, s.gc_fill, screen_def.pixel);
    XFillRectangle(s.display, s.window, s.gc_fill, 0, 0, 100, 100);
    int result = 0;
    XImage* image = XGetImage(s.display, s.window, 0, 0, 100, 100, AllPlanes, ZPixmap);
    if (image != nullptr) {
        // Bytes per pixel, held between 1 and 4 so the loop stays inside one pixel.
        const int bytes = std::min(4, std::max(1, image->bits_per_pixel / 8));
        for (int b = second_try ? 1 : 0; b < bytes; ++b)
            if (static_cast<unsigned char>(image->data[b]) != 0) {
                offset = b;
                result = 1;
                break;
            }
        XDestroyImage(image);
    }
    // Puts back the white foreground that make_gcs gave the fill context.
    XSetForeground(s.display, s.gc_fill, WhitePixel(s.display, s.screen));
    return result;
}

// The byte of an image pixel that holds MASK (server byte order), used
// when drawing the primaries could not find it.
int mask_offset(unsigned long mask, int bytes_per_pixel, bool msb_first)
{
    // The shift is the number of zero bits below the mask. A zero mask gives shift 0.
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    const int byte = shift / 8;
    // For example, a red mask of 0xFF0000 gives shift 16, so byte 2, or byte 4 − 1 − 2 = 1 when
    // the server puts the most significant byte first.
    return msb_first ? bytes_per_pixel - 1 - byte : byte;
}

void find_offsets()
{
    TgX11State& s = state_block;
    const char* names[3] = {"red", "green", "blue"};
    int* offsets[3] = {&s.red_offset, &s.green_offset, &s.blue_offset};
    bool ok[3] = {};
    for (int k = 0; k < 3; ++k) ok[k] = tg_x11_image_offset(names[k], false, *offsets[k]) == 1;
    // Two primaries found in the same byte cannot both be right, so all three are measured again
    // from byte 1.
    if (s.red_offset == s.green_offset || s.green_offset == s.blue_offset)
        for (int k = 0; k < 3; ++k) ok[k] = tg_x11_image_offset(names[k], true, *offsets[k]) == 1;
    const unsigned long masks[3] = {s.visual->red_mask, s.visual->green_mask, s.visual->blue_mask};
    const bool msb = ImageByteOrder(s.display) == MSBFirst;
    for (int k = 0; k < 3; ++k)
        if (!ok[k]) {
            tg_stdout("ERROR: Could not determine " + std::string(names[k]) + " component for image display");
            *offsets[k] = mask_offset(masks[k], 4, msb);
        }
}

const char* class_name(int c)
{
    static const char* const names[] = {"StaticGray", "Grayscale", "StaticColour",
                                        "PseudoColor", "TrueColor", "DirectColor"};
    // Indexed by the X visual class constants 0..5. Any other value reads "Unknown".
    return c >= 0 && c < 6 ? names[c] : "Unknown";
}

} // namespace

TgX11State& tg_x11_state() { return state_block; }

bool tg_x11_wait_event(int type, XEvent& event, int timeout_ms)
{
    TgX11State& s = state_block;
    // The predicate takes only events of the driver's window, and of TYPE unless TYPE is 0.
    // XCheckIfEvent removes just the match and never blocks.
    struct Wanted {
        Window window;
        int type;
    } wanted{s.window, type};
    auto match = [](Display*, XEvent* e, XPointer arg) -> Bool {
        const Wanted* w = reinterpret_cast<const Wanted*>(arg);
        return e->xany.window == w->window && (w->type == 0 || e->type == w->type) ? True : False;
    };
    // A TIMEOUT_MS of 0 or less makes one check and then returns false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (XCheckIfEvent(s.display, &event, match, reinterpret_cast<XPointer>(&wanted))) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(s.display), POLLIN, 0};
        // Sleeps on the connection for at most 100 ms at a time, so events that Xlib has already
        // queued are checked again soon even when no new data arrives.
        poll(&fd, 1, static_cast<int>(std::min<long long>(left, 100)));
    }
}

// RET is 0 when the window is ready, 1 when no display opens, and 2 for an unsupported colour
// mapping. X_PIXELS and Y_PIXELS come back as the size the window actually got.
void tg_x11_open(int format, int requested_cells, int max_index, int& x_pixels, int& y_pixels, int& ret)
{
    ret = 0;
    state_block = TgX11State{};
    TgX11State& s = state_block;
    s.format = format;
    s.x_pixels = x_pixels;
    s.y_pixels = y_pixels;
    s.max_pixels = std::max(x_pixels, y_pixels);

    XSetErrorHandler(x_error);
    s.display = XOpenDisplay(nullptr);
    if (s.display == nullptr) {
        tg_stdout("WARNING: Failed to open X-11 display");
        ret = 1;
        return;
    }
    Display* d = s.display;
    s.screen = DefaultScreen(d);
    s.visual = DefaultVisual(d, s.screen);
    s.depth = DefaultDepth(d, s.screen);
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(s.visual);
    int count = 0;
    XVisualInfo* info = XGetVisualInfo(d, VisualIDMask, &wanted, &count);
    if (info != nullptr && count > 0) {
        // The class and the true depth are taken from the visual information when the server
        // supplies it.
        s.visual_class = info->c_class;
        s.depth = info->depth;
    }
    if (info != nullptr) XFree(info);
    s.colourmap = DefaultColormap(d, s.screen);

    // Only 8-bit PseudoColor uses colour cells. The cell choice must come before the window is
    // created, because the window takes the chosen map.
    const bool pseudo = s.visual_class == PseudoColor && s.depth == 8;
    if (pseudo) choose_pseudocolour(requested_cells, max_index);

    XSetWindowAttributes a{};
    a.background_pixel = WhitePixel(d, s.screen);
    a.border_pixel = BlackPixel(d, s.screen);
    // South-west gravity keeps the contents pinned to the bottom-left corner on resize, the origin
    // from which wy counts rows up.
    a.bit_gravity = SouthWestGravity;
    a.backing_store = WhenMapped;
    a.colormap = s.colourmap;
    s.window = XCreateWindow(d, RootWindow(d, s.screen), 0, 0, static_cast<unsigned>(s.x_pixels),
                             static_cast<unsigned>(s.y_pixels), 4, s.depth, InputOutput, s.visual,
                             CWBackPixel | CWBorderPixel | CWBitGravity | CWBackingStore | CWColormap, &a);
    const Pixmap icon = make_icon(d, s.window);
    set_properties(icon);

    XSelectInput(d, s.window, KeyPressMask | ButtonPressMask | ExposureMask | StructureNotifyMask);
    make_gcs();
    XMapWindow(d, s.window);
    // Until the window is exposed; a server that never shows it does not
    // hold the program for ever.
    XEvent e;
    // Each wait lasts up to 10 s. A configure notice applies the new size through Tg_x11_resize,
    // and the last expose of a series, with count 0, ends the loop.
    while (tg_x11_wait_event(0, e, 10000)) {
        if (e.type == ConfigureNotify) {
            s.x_pixels = e.xconfigure.width;
            s.y_pixels = e.xconfigure.height;
            Tg_x11_resize(s.x_pixels, s.y_pixels);
        }
        if (e.type == Expose && e.xexpose.count == 0) break;
    }

    // TrueColor at 24 or 32 bits qualifies, and so does any 32-bit visual.
    const bool truecolour = (s.visual_class == TrueColor && (s.depth == 24 || s.depth == 32)) || s.depth == 32;
    if (!truecolour && !pseudo) {
        tg_stdout("");
        tg_stdout("ERROR: Display uses a colour mapping which is not presently supported.");
        tg_stdout("       Default colour mapping: Depth = " + io_fmt_i(s.depth, 0) +
                  " bits, Class = " + class_name(s.visual_class));
        tg_stdout("       Default Depth = " + io_fmt_i(DefaultDepth(d, s.screen), 0) + " bits");
        tg_stdout("");
        tg_stdout("       8-bit plane 'PseudoColor' and 24-bit plane 'TrueColor' are");
        tg_stdout("         presently supported.");
        // Nothing will use the window: it goes with the connection.
        XCloseDisplay(d);
        // Cleared so that a later tg_x11_close does nothing.
        s.display = nullptr;
        ret = 2;
        return;
    }
    if (truecolour) {
        tg_stdout("NOTE: Display uses 'TrueColor' colour mapping with " + io_fmt_i(s.depth, 0) + " bits.");
        s.truecolor = true;
        s.pixmap_depth = s.depth;
        const char probe[] = "Writing primary colours to find out image colour component byte offsets";
        XDrawString(d, s.window, s.gc_text, 12, 10, probe, static_cast<int>(sizeof probe - 1));
        find_offsets();
        // Red's mask above blue's means red is in the higher bits of a pixel value.
        s.rgb_order = s.visual->red_mask > s.visual->blue_mask;
        s.first_drawing = 1;
        s.last_drawing = std::min(max_index, 255);
    }
    // Image colours start 8 indices after the first drawing colour. For example, drawing 41..141
    // gives images 49..141.
    s.first_image = s.first_drawing + 8;
    s.last_image = s.last_drawing;
    s.text_pixel = BlackPixel(d, s.screen);
    x_pixels = s.x_pixels;
    y_pixels = s.y_pixels;
    // Scales and offsets are derived from the final size.
    tg_x11_derive();
}

// Frees what open obtained and resets the state, so a later open starts afresh. It does nothing
// when no display is open.
void tg_x11_close()
{
    TgX11State& s = state_block;
    if (s.display == nullptr) return;
    if (s.private_map) XFreeColormap(s.display, s.colourmap);
    if (s.font != nullptr) XFreeFont(s.display, s.font);
    for (GC gc : {s.gc_crosshair, s.gc_cursor, s.gc_polyline, s.gc_fill, s.gc_marker, s.gc_text})
        if (gc != nullptr) XFreeGC(s.display, gc);
    XCloseDisplay(s.display);
    state_block = TgX11State{};
}

void tg_x11_colourrange(int& first, int& last, int& first_image, int& last_image)
{
    first = state_block.first_drawing;
    last = state_block.last_drawing;
    first_image = state_block.first_image;
    last_image = state_block.last_image;
}

void tg_x11_inq_size(int& x_pixels, int& y_pixels, int& ret)
{
    x_pixels = state_block.x_pixels;
    y_pixels = state_block.y_pixels;
    ret = 0;
}

void tg_x11_inq_colourmapping(int& mapping, int& depth, int& ret)
{
    // 2 means TrueColor, 1 means PseudoColor. The depth is that of images: 8 for PseudoColor, the
    // visual's depth for TrueColor.
    mapping = state_block.truecolor ? 2 : 1;
    depth = state_block.pixmap_depth;
    ret = 0;
}

void tg_x11_title(std::string_view title)
{
    TgX11State& s = state_block;
    // Copied because the conversion needs a writable char*.
    std::string text(title);
    char* p = text.data();
    XTextProperty prop{};
    if (XStringListToTextProperty(&p, 1, &prop) == 0) {
        tg_stdout("WARNING: Structure allocation for window_title failed.");
        return;
    }
    XSetWMName(s.display, s.window, &prop);
    XFree(prop.value);
}

void Tg_x11_resize(int width, int height)
{
    TgX11State& s = state_block;
    int w = width, h = height;
    // The ratio is the page's long side over its short side, width over height in landscape and
    // height over width otherwise. The references below bind to W and H to match.
    const float ratio = s.format == 2 ? static_cast<float>(w) / static_cast<float>(h)
                                      : static_cast<float>(h) / static_cast<float>(w);
    int& longer = s.format == 2 ? w : h;
    int& shorter = s.format == 2 ? h : w;
    // Either branch only shrinks a side. In portrait, 500 × 800 (ratio 1.6) becomes 500 ×
    // trunc(1.414214 × 500 + 0.5) = 707, and 600 × 700 (ratio 1.17) becomes trunc(700 / 1.414214 +
    // 0.5) = 495 × 700.
    if (ratio > PAGE_RATIO)
        longer = static_cast<int>(PAGE_RATIO * static_cast<float>(shorter) + 0.5f);
    else if (ratio < PAGE_RATIO)
        shorter = static_cast<int>(static_cast<float>(longer) / PAGE_RATIO + 0.5f);
    // The window is changed only when the shape was off. The size kept is the one the server
    // reports, not the one asked for.
    if (w != width || h != height) {
        XResizeWindow(s.display, s.window, static_cast<unsigned>(w), static_cast<unsigned>(h));
        // Only the answer to this request is taken; a size the server or
        // window manager refuses ends the wait after a while.
        XEvent e;
        if (tg_x11_wait_event(ConfigureNotify, e, 2000)) {
            w = e.xconfigure.width;
            h = e.xconfigure.height;
        } else {
            // With no configure notice in time, the window's current geometry is used instead.
            Window root;
            int x, y;
            unsigned gw, gh, border, depth;
            if (XGetGeometry(s.display, s.window, &root, &x, &y, &gw, &gh, &border, &depth) != 0) {
                w = static_cast<int>(gw);
                h = static_cast<int>(gh);
            }
        }
    }
    s.x_pixels = w;
    s.y_pixels = h;
    s.max_pixels = std::max(w, h);
    tg_x11_derive();

    // Widths in pixels and the font follow the new size.
    const float line_width = s.line_width, marker_width = s.marker_width;
    s.line_width = s.marker_width = -1000.0f;
    int ret = 0;
    tg_x11_linewidth(line_width, ret);
    tg_x11_markerwidth(marker_width, ret);
    // The font's pixel height is its page height times max_pixels, so it changes with the window.
    Tg_x11_loadfont(s.font_height);
}
