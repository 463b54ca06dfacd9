// The interactive 3-D surface viewer (qto_3dsurface) and its STYLE menu
// (qto_3dstyle). Keeps the viewing angles, the drawing mode and the number
// of colour indices of 3-D drawing for the run; the projection and the
// drawing belong to the graphics system.
#include "ops/display/qto_3dsurface.hpp"

#include "ops/display/qto_calling.hpp"
#include "ops/display/qto_print.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

Qto3dState state;

constexpr float STEP = 0.1745329f;      // 10 degrees
constexpr float TURN = 6.283185f;       // 360 degrees
constexpr float RIGHT_ANGLE = 1.5707963f;
constexpr float PI = 3.1415925f;        // as the dialogues convert degrees
constexpr float STRETCH = 1.414214f;
constexpr int FAST_LIMIT = 50;          // 3-D pixel limit of fast drawing
constexpr int FAST_INDICES = 10;        // colour indices and levels of fast drawing

void turn(float& longitude, float by)
{
    longitude += by;
    if (longitude >= TURN) longitude -= TURN;
    if (longitude < 0.0f) longitude += TURN;
}

// The colour table as it stood on entry: image colour indices, table and
// levels.
struct Colours {
    int first = 0, last = 0, choice = 1, levels = 1;
};

// Loads the table into only the first N image colour indices, with at
// most N levels (two indices at least: a range needs two).
void use_colours(const Colours& c, int n, std::int32_t& status)
{
    tg_set_imagerange(c.first, std::min(c.last, c.first + std::max(n, 2) - 1), status);
    gs_set_lutchoice(c.choice, std::min(c.levels, n), status);
    gs_colours(status);
}

// log10(max(zmax, 1)) - log10(max(zmin, 0.1)): the logarithmic span.
float log_span(float zmin, float zmax)
{
    return std::log10(std::max(zmax, 1.0f)) - std::log10(std::max(zmin, 0.1f));
}

// A / B, or A when B is not positive (a flat region keeps its scale).
float over(float a, float b) { return b > 0.0f ? a / b : a; }

// The region's data and labels, as drawn by both menus.
struct Surface {
    int xmaxdat, ymaxdat;
    const float* data;
    const float* xaxis;
    const float* yaxis;
    int xstrelm, ystrelm, xendelm, yendelm;
    std::string_view title, xlabel, ylabel, zlabel;

    void draw(std::int32_t& status) const
    {
        gs_3dsurface(xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel,
                     zlabel, status);
        gs_update(status);
    }
};

// The view as the viewer sets it: offset, half size S, height scale ZF.
struct View {
    float ox = 0.0f, oy = 0.0f, oz = 0.0f;
    float s = 1.0f;
    float zf = 1.0f;

    void set(std::int32_t& status) const
    {
        gs_set_3dview(ox, oy, oz, state.longitude, state.latitude, 30.0f * s, -s, -s, s, s, zf, status);
    }
};

void show_help(const std::vector<QtoMenuItem>& items, std::int32_t& status)
{
    std::vector<std::string> help;
    for (const QtoMenuItem& item : items) help.push_back(item.help);
    const int n = static_cast<int>(help.size());
    gs_message(n, n, help.data(), status);
}

QtoMenuItem log_item(bool log_z, bool on_entry)
{
    if (log_z) return {"LINEAR", on_entry ? "LINEAR: Linear (or logarithmic) image intensity scaling"
                                          : "LINEAR: Linear (or logarithmic) intensity scaling"};
    return {"LOG", on_entry ? "LOG: Logarithmic (or linear) image intensity scaling"
                            : "LOG: Logarithmic (or linear) intensity scaling"};
}

QtoMenuItem fast_item(bool normal)
{
    if (normal) return {"FAST", "FAST: Fast mode updating, low resolution, few colours"};
    return {"NORMAL", "NORMAL: Normal updating, resolution, and number of colours"};
}

// ---- Style toggles ----------------------------------------------------------------

QtoMenuItem lines_item(bool on)
{
    if (on) return {"NO LINES", "NO LINES: No lines drawn around the re-binned pixels"};
    return {"LINES", "LINES: Draw lines around the re-binned pixels"};
}
QtoMenuItem fill_item(bool on)
{
    if (on) return {"NO FILL", "NO FILL: No area filling of coloured polygons"};
    return {"FILL", "FILL: Fill areas of surface with colour or Z-colours"};
}
QtoMenuItem axes_item(bool on)
{
    if (on) return {"NO AXES", "NO AXES: Don't draw enumerated axes around the surface"};
    return {"AXES", "AXES: Draw enumerated axis around the surface"};
}
QtoMenuItem top_item(bool on)
{
    if (on) return {"NO TOP", "NO TOP: Don't display upper 3-D projected image"};
    return {"TOP IMAGE", "TOP IMAGE: Add 3-D projected image above 3-D surface"};
}
QtoMenuItem low_item(bool on)
{
    if (on) return {"NO LOWER", "NO LOWER: Don't display lower 3-D projected image"};
    return {"LOW IMAGE", "LOW IMAGE: Add 3-D projected image below 3-D surface"};
}

} // namespace

const Qto3dState& qto_3dsurface_state() { return state; }

void qto_3dsurface_reset_for_tests() { state = Qto3dState{}; }

void qto_3dstyle(bool normal_updating, int xmaxdat, int ymaxdat, const float* data, const float* xaxis,
                 const float* yaxis, int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                 std::string_view xlabel, std::string_view ylabel, std::string_view zlabel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_3DSTYLE V0.3 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    bool lines = false, fill = false, a1 = false, a2 = false, a3 = false, base = false;
    int line_colour = 1, fill1 = 0, fill2 = 1;
    float line_width = 1.0f;
    gs_inq_3dstyle(lines, line_colour, line_width, fill, fill1, fill2, status);
    gs_inq_3daxes(a1, a2, a3, status);
    gs_inq_3dsimage(base, state.upper_image, status);
    Colours colours;
    tg_inq_imagerange(colours.first, colours.last, status);
    gs_inq_lutchoice(colours.choice, colours.levels, status);
    int image_limit = 0, limit_3d = 0;
    gs_inq_pixellimits(image_limit, limit_3d, status);
    if (status != STATUS_GOOD) return;

    enum { LINES = 5, FILL, AXES, TOP, LOW };
    QtoSubMenu menu;
    menu.title = {"3-D SURFACE STYLE"};
    menu.items = {{"EXIT", "EXIT: Exit 3-D surface viewing graphical menu"},
                  {"?", "?: View this help text (explanation of options)"},
                  {"HELP", "HELP: Help text"},
                  {"LIMITS", "LIMITS: Set output pixel resolution limit and number of colours"},
                  lines_item(lines),
                  fill_item(fill),
                  axes_item(a2),
                  top_item(state.upper_image),
                  low_item(base)};
    menu.fill_order = 0;
    menu.columns = 3;
    menu.title_width = 19;
    menu.item_width = 7;
    menu.escape_continues = false;
    const Surface surface{xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm,
                          title, xlabel, ylabel, zlabel};
    menu.draw_view = [&](std::int32_t& st) { surface.draw(st); };

    const auto action = [&](const QtoMenuChoice& choice, QtoSubMenu& m, QtoMenuFlags& f, std::int32_t& st) {
        if (choice.type == GS_CHOICE_POINT) {
            f.update_image = f.update_menu = false;
            return true;
        }
        if (choice.type != GS_CHOICE_ITEM || choice.item == 1 || choice.item == 2) return false;
        auto& items = m.items;
        switch (choice.item) {
        case 3: show_help(items, st); break;
        case 4: {
            const std::string error[1] = {"Enter valid integer"};
            const std::string help_limit[1] = {"Enter maximum number of pixels"};
            const std::string help_levels[1] = {"Enter number of colour levels"};
            gs_inq_pixellimits(image_limit, limit_3d, st);
            int limit = std::clamp(limit_3d, 10, 1000);
            gs_ask(true, true, 10, 1000, true, "MAXIMUM OUTPUT DIMENSION", 1, help_limit, 1, error, limit, st);
            const int available = std::max(colours.last - colours.first + 1, 1);
            int levels = std::clamp(colours.levels, 1, available);
            gs_ask(true, true, 1, available, true, "COLOUR LEVELS", 1, help_levels, 1, error, levels, st);
            if (st != STATUS_GOOD || !normal_updating) break;
            gs_set_pixellimits(image_limit, limit, st);
            tg_set_imagerange(colours.first, std::min(colours.last, colours.first + std::max(levels, 2) - 1), st);
            gs_set_lutchoice(colours.choice, std::min(colours.levels, levels), st);
            gs_colours(st);
            break;
        }
        case LINES:
            lines = !lines;
            gs_set_3dstyle(lines, line_colour, line_width, fill, fill1, fill2, st);
            items[LINES - 1] = lines_item(lines);
            break;
        case FILL:
            fill = !fill;
            gs_set_3dstyle(lines, line_colour, line_width, fill, fill1, fill2, st);
            items[FILL - 1] = fill_item(fill);
            break;
        case AXES:
            a2 = !a2;
            gs_set_3daxes(a2, a2, a2, st);
            items[AXES - 1] = axes_item(a2);
            break;
        case TOP:
            state.upper_image = !state.upper_image;
            gs_set_3dsimage(base, state.upper_image, st);
            items[TOP - 1] = top_item(state.upper_image);
            break;
        case LOW:
            base = !base;
            gs_set_3dsimage(base, state.upper_image, st);
            items[LOW - 1] = low_item(base);
            break;
        default: return false;
        }
        return true;
    };
    qto_submenu(menu, QtoView{}, false, action, status);
    if (status != STATUS_GOOD) st_out(status);
}

void qto_3dsurface(std::string& display_type, int xmaxdat, int ymaxdat, const float* data, const float* xaxis,
                   const float* yaxis, int xstrelm, int ystrelm, int xendelm, int yendelm, std::string_view title,
                   std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_3DSURFACE V0.9 ";
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    bool log_z = false;
    tg_inq_logzscaling(log_z, status);

    // Colour economy: only the first indices while the viewer runs.
    Colours colours;
    tg_inq_imagerange(colours.first, colours.last, status);
    gs_inq_lutchoice(colours.choice, colours.levels, status);
    int image_limit = 0, entry_limit = 0;
    gs_inq_pixellimits(image_limit, entry_limit, status);
    if (status != STATUS_GOOD) return;
    use_colours(colours, state.num_index_3d, status);

    // The view on entry: the region's middle at the origin, its larger half
    // size S, the height range on the re-binned data.
    const float xs = xaxis[xstrelm - 1], xe = xaxis[xendelm - 1], ys = yaxis[ystrelm - 1], ye = yaxis[yendelm - 1];
    View entry;
    entry.ox = -(xs + xe) / 2.0f;
    entry.oy = -(ys + ye) / 2.0f;
    const float half = std::max((xe - xs) / 2.0f, (ye - ys) / 2.0f);
    entry.s = half > 0.0f ? half : 1.0f;
    const int width = xendelm - xstrelm + 1, height = yendelm - ystrelm + 1;
    const int bin = (std::max(width, height) - 1) / std::max(entry_limit, 1) + 1;
    // As the surface re-bins: a side keeps two cells at least.
    const int block = std::max(1, std::min({bin, width / 2, height / 2}));
    int mode = 0;
    float zmin = 0.0f, zmax = 1.0f;
    gs_inq_imagescale(mode, zmin, zmax, status);
    gs_cal_zrange(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, block, mode, zmin, zmax, status);
    const float linear = zmax - zmin, logarithmic = log_span(zmin, zmax);
    entry.zf = over(entry.s, log_z ? logarithmic : linear);
    View view = entry;

    enum {
        EXIT = 1, PLUS_ROT, PLUS_ELEV, PLUS_ZOOM, LEFT, UP, STEEPER, LIST, MINUS_ROT, MINUS_ELEV, MINUS_ZOOM, RIGHT,
        DOWN, FLATTER, PRINT, ANGLE, DEFAULT, LOG, FAST, STYLE, TURN_360
    };
    QtoSubMenu menu;
    menu.items = {{"EXIT", "EXIT: Exit 3-D surface viewing graphical menu"},
                  {"+ROT.", "+ROT.: Increase longitude angle of viewer"},
                  {"+ELEV.", "+ELEV.: Increase elevation angle of viewer"},
                  {"+ZOOM", "+ZOOM: Increase size of object"},
                  {"LEFT", "LEFT: View further to the left of the object"},
                  {"UP", "UP: View further above the object"},
                  {"STEEPER", "STEEPER: Increase importance of Z-dimension"},
                  {"?", "?: View this help text (explanation of options)"},
                  {"-ROT.", "-ROT.: Decrease longitude angle of viewer"},
                  {"-ELEV.", "-ELEV.: Decrease elevation angle of viewer"},
                  {"-ZOOM", "-ZOOM: Decrease size of object"},
                  {"RIGHT", "RIGHT: View further to the right of the object"},
                  {"DOWN", "DOWN: View further below the object"},
                  {"FLATTER", "FLATTER: Decrease importance of Z-dimension"},
                  {"PRINT", "PRINT: Output displayed 3-D surface to graphics file"},
                  {"ANGLE", "ANGLE: Keyboard entry of arbitrary viewing angle"},
                  {"DEFAULT", "DEFAULT: Re-set default view"},
                  log_item(log_z, true),
                  fast_item(state.normal_updating),
                  {"STYLE", "STYLE: Control of 3-D surface display diagram style"},
                  {"360", "360: 360 degree rotation in longitude, in 10 degree steps"}};
    menu.fill_order = 0;
    menu.columns = 7;
    menu.title_width = 30;
    menu.item_width = 7;
    menu.escape_continues = false;
    const Surface surface{xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm, yendelm,
                          title, xlabel, ylabel, zlabel};
    menu.draw_view = [&](std::int32_t& st) {
        view.set(st);
        surface.draw(st);
        display_type = "3-d surface";
    };

    const auto action = [&](const QtoMenuChoice& choice, QtoSubMenu& m, QtoMenuFlags& f, std::int32_t& st) {
        if (choice.type == GS_CHOICE_POINT) {
            f.update_image = f.update_menu = false;
            return true;
        }
        if (choice.type != GS_CHOICE_ITEM) return false;
        switch (choice.item) {
        case PLUS_ROT: turn(state.longitude, STEP); break;
        case MINUS_ROT: turn(state.longitude, -STEP); break;
        case PLUS_ELEV: state.latitude = std::min(state.latitude + STEP, RIGHT_ANGLE); break;
        case MINUS_ELEV: state.latitude = std::max(state.latitude - STEP, -RIGHT_ANGLE); break;
        case PLUS_ZOOM: view.s /= 1.2f; break;
        case MINUS_ZOOM: view.s *= 1.2f; break;
        case LEFT: view.ox += 0.2f * view.s; break;
        case RIGHT: view.ox -= 0.2f * view.s; break;
        case UP: view.oz -= 0.2f * view.s; break;
        case DOWN: view.oz += 0.2f * view.s; break;
        case STEEPER: view.zf *= STRETCH; break;
        case FLATTER: view.zf /= STRETCH; break;
        case PRINT:
            qto_print(true, display_type, false, xmaxdat, ymaxdat, xaxis, yaxis, data, nullptr, nullptr, title,
                      xlabel, ylabel, zlabel, false, xstrelm, ystrelm, xendelm, yendelm, st);
            f.update_image = false;
            break;
        case ANGLE: {
            const std::string error[1] = {"Enter valid real"};
            const std::string help_rotation[1] = {"Enter view rotation angle, around image"};
            const std::string help_elevation[1] = {"Enter view elevation angle"};
            float rotation = state.longitude * 180.0f / PI, elevation = state.latitude * 180.0f / PI;
            gs_ask(true, true, -360.0f, 360.0f, true, "VIEW ROTATION ANGLE", 1, help_rotation, 1, error, rotation,
                    st);
            gs_ask(true, true, -90.0f, 90.0f, true, "VIEW ELEVATION ANGLE", 1, help_elevation, 1, error,
                    elevation, st);
            if (st != STATUS_GOOD) break;
            state.longitude = rotation * PI / 180.0f;
            state.latitude = elevation * PI / 180.0f;
            break;
        }
        case DEFAULT:
            view = entry;
            view.zf = over(view.s, linear);
            state.longitude = 0.5235987f;
            state.latitude = 1.0471975f;
            break;
        case LOG:
            if (m.items[LOG - 1].text == "LOG") {
                tg_set_logzscaling(true, st);
                view.zf = view.zf * over(linear, logarithmic);
                m.items[LOG - 1] = log_item(true, false);
            } else {
                tg_set_logzscaling(false, st);
                view.zf = view.zf * over(logarithmic, linear);
                m.items[LOG - 1] = log_item(false, false);
            }
            break;
        case FAST:
            if (state.normal_updating) {
                state.normal_updating = false;
                int limit_3d = 0;
                gs_inq_pixellimits(image_limit, limit_3d, st);
                gs_set_pixellimits(image_limit, FAST_LIMIT, st);
                use_colours(colours, FAST_INDICES, st);
            } else {
                state.normal_updating = true;
                int limit_3d = 0;
                gs_inq_pixellimits(image_limit, limit_3d, st);
                gs_set_pixellimits(image_limit, entry_limit, st);
                use_colours(colours, state.num_index_3d, st);
                gs_cal_colours(st);
            }
            m.items[FAST - 1] = fast_item(state.normal_updating);
            break;
        case STYLE:
            qto_3dstyle(state.normal_updating, xmaxdat, ymaxdat, data, xaxis, yaxis, xstrelm, ystrelm, xendelm,
                        yendelm, title, xlabel, ylabel, zlabel, st);
            f.update_image = false;
            break;
        case TURN_360:
            for (int k = 0; k < 36 && st == STATUS_GOOD; ++k) {
                turn(state.longitude, STEP);
                view.set(st);
                surface.draw(st);
            }
            display_type = "3-d surface";
            f.update_image = false;
            break;
        default: return false; // EXIT and "?"
        }
        return true;
    };
    qto_submenu(menu, QtoView{}, true, action, status);
    if (status != STATUS_GOOD) st_out(status);

    // The colour table as it was, in every case.
    std::int32_t own = STATUS_GOOD;
    tg_set_imagerange(colours.first, colours.last, own);
    gs_set_lutchoice(colours.choice, colours.levels, own);
    gs_colours(own);
    gs_cal_colours(own);
}
