// Plot style state of the 40 entries: curve styles, lines, markers, soft
// markers and error boxes, annotation labels with their styles, arrows
// with their styles (gs_curvesstyles, gs_curvelines, gs_curvemarkers,
// gs_curvesoftmarkers, gs_curveerrors, gs_com_alabels, gs_com_alabelstyles,
// gs_arrowcoordinates, gs_arrowstyles); and the operations that change many
// style records at once: gs_def_attributes, gs_mset_colours, gs_mset_font,
// gs_mset_publication.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"

#include "io/io.hpp"

#include <array>

namespace {

// Plot style of one curve number. Each comment-marked group belongs to one set/inq/def triple
// below, and each def function restores only its own group.
struct Curve {
    // gs_curvesstyles
    bool line = true;
    bool markers = false;
    bool error_boxes = true;
    // gs_curvelines
    int line_type = 1;
    int line_colour = 1;
    float line_width = 1.0f;
    bool close = false;
    int interpolation = 0;
    // gs_curvemarkers
    int marker_type = 2;
    int marker_colour = 1;
    float marker_size = 1.0f;
    // gs_curvesoftmarkers
    int marker_width = 1;
    bool marker_fill = false;
    int marker_fill_colour = 2;
    // gs_curveerrors
    int box_type = 0;
    int box_line_type = 1;
    int box_colour = 1;
    float box_width = 1.0f;
};

// Annotation label. Position and text come from gs_set_alabel; font, colour and sizes come from
// gs_set_alabelstyle.
struct Alabel {
    bool data = true;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
    // gs_com_alabelstyles
    int font = 1;
    int colour = 1;
    float height = 1.0f;
    float width = 1.0f;
    float spacing = 0.0f;
    float angle = 0.0f;
};

// Arrow. Ends come from gs_set_arrow; line and head come from gs_set_arrowstyle.
struct Arrow {
    bool data = true;
    float head_x = 0.0f, head_y = 0.0f, tail_x = 0.0f, tail_y = 0.0f;
    // gs_arrowstyles
    int type = 1;
    float width = 1.0f;
    int colour = 1;
    int head_style = 0;
    float head_length = 1.0f;
    float head_width = 1.0f;
    int head_fill = 1;
};

// Each table has GS_MAX_CURVES entries. The two counts are whatever the last set call passed;
// nothing counts the entries.
struct GsEntries {
    std::array<Curve, GS_MAX_CURVES> curves;
    std::array<Alabel, GS_MAX_CURVES> alabels;
    int alabel_count = 0;
    std::array<Arrow, GS_MAX_CURVES> arrows;
    int arrow_count = 0;
};

// The default of curve N (1-based): markers and error boxes cycle.
Curve default_curve(int n)
{
    Curve c;
    c.marker_type = (n - 1) % 12 + 2;
    c.box_type = (n - 1) % 3;
    return c;
}

// Curves get their cycling defaults; labels and arrows take the member defaults.
GsEntries fresh_entries()
{
    GsEntries e;
    for (int n = 1; n <= GS_MAX_CURVES; ++n) e.curves[static_cast<std::size_t>(n - 1)] = default_curve(n);
    return e;
}

GsEntries entries = fresh_entries();

// True when N names an entry; else CODE is set at POS.
bool entry_ok(int n, std::int32_t code, std::string_view pos, std::int32_t& status)
{
    if (n >= 1 && n <= GS_MAX_CURVES) return true;
    st_error(status, code, pos);
    return false;
}

// These accessors do no range check; every caller runs entry_ok first.
Curve& curve(int n) { return entries.curves[static_cast<std::size_t>(n - 1)]; }
Alabel& alabel(int n) { return entries.alabels[static_cast<std::size_t>(n - 1)]; }
Arrow& arrow(int n) { return entries.arrows[static_cast<std::size_t>(n - 1)]; }

// Line types 1 to 4, shared by curve lines, error boxes and arrows.
bool line_type_ok(int type) { return type >= 1 && type <= 4; }

} // namespace

void gs_curves_reset_for_tests() { entries = fresh_entries(); }

void gs_inq_maxcurves(int& max_curves, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_MAXCURVES V0.1 ")) return;
    max_curves = GS_MAX_CURVES;
}

// ---- Curves --------------------------------------------------------------------------------

void gs_set_curvestyle(int n, bool line, bool markers, bool error_boxes, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_CURVESTYLE V0.1 ";
    // A bad status or an out-of-range N returns before anything changes.
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    Curve& c = curve(n);
    c.line = line;
    c.markers = markers;
    c.error_boxes = error_boxes;
}

void gs_inq_curvestyle(int n, bool& line, bool& markers, bool& error_boxes, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_CURVESTYLE V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    const Curve& c = curve(n);
    line = c.line;
    markers = c.markers;
    error_boxes = c.error_boxes;
}

void gs_def_curvestyles(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_CURVESTYLES V0.1 ")) return;
    // Only the three style flags are restored; the other groups of each curve are kept.
    for (int n = 1; n <= GS_MAX_CURVES; ++n) {
        const Curve d = default_curve(n);
        Curve& c = curve(n);
        c.line = d.line;
        c.markers = d.markers;
        c.error_boxes = d.error_boxes;
    }
}

void gs_set_curveline(int n, int type, int colour, float width, bool close, int interpolation,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_CURVELINE V0.2 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    // Colour is only required to be non-negative; it is not checked against the number of colours.
    if (colour < 0 || !line_type_ok(type)) return st_error(status, ST_GS + 17, pos);
    if (width <= 0.0f) return st_error(status, ST_GS + 21, pos);
    // The unsigned cast limits interpolation to 0-2, rejecting negatives too.
    if (static_cast<unsigned>(interpolation) > 2u) return st_error(status, ST_GS + 17, pos);
    Curve& c = curve(n);
    c.line_type = type;
    c.line_colour = colour;
    c.line_width = width;
    c.close = close;
    c.interpolation = interpolation;
}

void gs_inq_curveline(int n, int& type, int& colour, float& width, bool& close, int& interpolation,
                      std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_CURVELINE V0.2 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    const Curve& c = curve(n);
    type = c.line_type;
    colour = c.line_colour;
    width = c.line_width;
    close = c.close;
    interpolation = c.interpolation;
}

void gs_def_curvelines(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_CURVELINES V0.2 ")) return;
    for (int n = 1; n <= GS_MAX_CURVES; ++n) {
        const Curve d = default_curve(n);
        Curve& c = curve(n);
        c.line_type = d.line_type;
        c.line_colour = d.line_colour;
        c.line_width = d.line_width;
        c.close = d.close;
        c.interpolation = d.interpolation;
    }
}

void gs_set_curvemarkers(int n, int type, int colour, float size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_CURVEMARKERS V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    // Marker types 1 to 13, one more than the 2-13 cycle of the defaults.
    if (colour < 0 || type < 1 || type > 13) return st_error(status, ST_GS + 17, pos);
    if (size <= 0.0f) return st_error(status, ST_GS + 21, pos);
    Curve& c = curve(n);
    c.marker_type = type;
    c.marker_colour = colour;
    c.marker_size = size;
}

void gs_inq_curvemarkers(int n, int& type, int& colour, float& size, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_CURVEMARKERS V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    const Curve& c = curve(n);
    type = c.marker_type;
    colour = c.marker_colour;
    size = c.marker_size;
}

void gs_def_curvemarkers(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_CURVEMARKERS V0.1 ")) return;
    for (int n = 1; n <= GS_MAX_CURVES; ++n) {
        const Curve d = default_curve(n);
        Curve& c = curve(n);
        c.marker_type = d.marker_type;
        c.marker_colour = d.marker_colour;
        c.marker_size = d.marker_size;
    }
}

void gs_set_curvesoftmarkers(int n, float width, bool fill, int fill_colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_CURVESOFTMARKERS V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    // Examples: 2.7 is stored as 2, -0.5 as 0, NaN as 0, and 5e9 as 1000000000.
    Curve& c = curve(n);
    // A whole number of line widths, held in range.
    c.marker_width = !(width > -1.0e9f) ? 0 : width > 1.0e9f ? 1000000000 : static_cast<int>(width);
    c.marker_fill = fill;
    c.marker_fill_colour = fill_colour;
}

void gs_inq_curvesoftmarkers(int n, float& width, bool& fill, int& fill_colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_CURVESOFTMARKERS V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    const Curve& c = curve(n);
    // Returns the stored whole number, so a width set to 2.7 reads back as 2.0.
    width = static_cast<float>(c.marker_width);
    fill = c.marker_fill;
    fill_colour = c.marker_fill_colour;
}

void gs_def_curvesoftmarkers(std::int32_t& status)
{
    // Literal values equal to the Curve member defaults.
    if (st_bad(status, "Subroutine GS_DEF_CURVESOFTMARKERS V0.1 ")) return;
    for (int n = 1; n <= GS_MAX_CURVES; ++n) {
        Curve& c = curve(n);
        c.marker_width = 1;
        c.marker_fill = false;
        c.marker_fill_colour = 2;
    }
}

void gs_set_curveerrors(int n, int box_type, int line_type, int colour, float width, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_CURVEERRORS V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    // Box type 0 to 2, tested with the same unsigned trick.
    if (colour < 0 || static_cast<unsigned>(box_type) > 2u || !line_type_ok(line_type))
        return st_error(status, ST_GS + 17, pos);
    if (width <= 0.0f) return st_error(status, ST_GS + 21, pos);
    Curve& c = curve(n);
    c.box_type = box_type;
    c.box_line_type = line_type;
    c.box_colour = colour;
    c.box_width = width;
}

void gs_inq_curveerrors(int n, int& box_type, int& line_type, int& colour, float& width, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_CURVEERRORS V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    const Curve& c = curve(n);
    box_type = c.box_type;
    line_type = c.box_line_type;
    colour = c.box_colour;
    width = c.box_width;
}

void gs_def_curveerrors(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_CURVEERRORS V0.1 ")) return;
    for (int n = 1; n <= GS_MAX_CURVES; ++n) {
        const Curve d = default_curve(n);
        Curve& c = curve(n);
        c.box_type = d.box_type;
        c.box_line_type = d.box_line_type;
        c.box_colour = d.box_colour;
        c.box_width = d.box_width;
    }
}

// ---- Annotation labels ------------------------------------------------------------------------

void gs_set_alabel(int n, bool data_coordinates, float x, float y, std::string_view text, int count,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_ALABEL V0.1 ";
    if (st_bad(status, pos)) return;
    // COUNT is tested before N and may be 0 to GS_MAX_CURVES. Each set call overwrites the shared
    // count, so the last call wins.
    if (static_cast<unsigned>(count) > static_cast<unsigned>(GS_MAX_CURVES))
        return st_error(status, ST_GS + 17, pos);
    if (!entry_ok(n, ST_GS + 17, pos, status)) return;
    Alabel& a = alabel(n);
    a.data = data_coordinates;
    a.x = x;
    a.y = y;
    // The text is kept to its first 256 characters.
    a.text = std::string(text.substr(0, std::min<std::size_t>(text.size(), 256)));
    entries.alabel_count = count;
}

void gs_inq_alabel(int n, bool& data_coordinates, float& x, float& y, std::string& text, int& count,
                   std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_ALABEL V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 5, pos, status)) return;
    const Alabel& a = alabel(n);
    data_coordinates = a.data;
    x = a.x;
    y = a.y;
    text = a.text;
    count = entries.alabel_count;
}

void gs_def_alabels(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_ALABELS V0.1 ")) return;
    // Positions and texts are cleared and the count goes to 0; label styles stay.
    for (Alabel& a : entries.alabels) {
        a.data = true;
        a.x = 0.0f;
        a.y = 0.0f;
        a.text.clear();
    }
    entries.alabel_count = 0;
}

void gs_set_alabelstyle(int n, int font, int colour, float height, float width, float spacing, float angle,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_ALABELSTYLE V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    // Only colour is checked; font, sizes, spacing and angle are stored as given.
    if (colour < 0) return st_error(status, ST_GS + 17, pos);
    Alabel& a = alabel(n);
    a.font = font;
    a.colour = colour;
    a.height = height;
    a.width = width;
    a.spacing = spacing;
    a.angle = angle;
}

void gs_inq_alabelstyle(int n, int& font, int& colour, float& height, float& width, float& spacing, float& angle,
                        std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_ALABELSTYLE V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    const Alabel& a = alabel(n);
    font = a.font;
    colour = a.colour;
    height = a.height;
    width = a.width;
    spacing = a.spacing;
    angle = a.angle;
}

void gs_def_alabelstyles(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_ALABELSTYLES V0.1 ")) return;
    for (Alabel& a : entries.alabels) {
        a.font = 1;
        a.colour = 1;
        a.height = 1.0f;
        a.width = 1.0f;
        a.spacing = 0.0f;
        a.angle = 0.0f;
    }
}

// ---- Arrows -------------------------------------------------------------------------------------

void gs_set_arrow(int n, bool data_coordinates, float head_x, float head_y, float tail_x, float tail_y, int count,
                  std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_ARROW V0.1 ";
    if (st_bad(status, pos)) return;
    // Same range rule and last-call-wins count as gs_set_alabel.
    if (static_cast<unsigned>(count) > static_cast<unsigned>(GS_MAX_CURVES))
        return st_error(status, ST_GS + 17, pos);
    if (!entry_ok(n, ST_GS + 17, pos, status)) return;
    Arrow& a = arrow(n);
    a.data = data_coordinates;
    a.head_x = head_x;
    a.head_y = head_y;
    a.tail_x = tail_x;
    a.tail_y = tail_y;
    entries.arrow_count = count;
}

void gs_inq_arrow(int n, bool& data_coordinates, float& head_x, float& head_y, float& tail_x, float& tail_y,
                  int& count, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_ARROW V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    const Arrow& a = arrow(n);
    data_coordinates = a.data;
    head_x = a.head_x;
    head_y = a.head_y;
    tail_x = a.tail_x;
    tail_y = a.tail_y;
    count = entries.arrow_count;
}

void gs_def_arrows(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_ARROWS V0.1 ")) return;
    // Ends and the count are cleared; arrow styles stay.
    for (Arrow& a : entries.arrows) {
        a.data = true;
        a.head_x = a.head_y = a.tail_x = a.tail_y = 0.0f;
    }
    entries.arrow_count = 0;
}

void gs_set_arrowstyle(int n, int type, float width, int colour, int head_style, float head_length,
                       float head_width, int head_fill, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_ARROWSTYLE V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    if (colour < 0 || !line_type_ok(type)) return st_error(status, ST_GS + 17, pos);
    if (width <= 0.0f) return st_error(status, ST_GS + 21, pos);
    Arrow& a = arrow(n);
    a.type = type;
    a.width = width;
    a.colour = colour;
    // Head style, sizes and fill are stored unchecked.
    a.head_style = head_style;
    a.head_length = head_length;
    a.head_width = head_width;
    a.head_fill = head_fill;
}

void gs_inq_arrowstyle(int n, int& type, float& width, int& colour, int& head_style, float& head_length,
                       float& head_width, int& head_fill, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_ARROWSTYLE V0.1 ";
    if (st_bad(status, pos) || !entry_ok(n, ST_GS + 17, pos, status)) return;
    const Arrow& a = arrow(n);
    type = a.type;
    width = a.width;
    colour = a.colour;
    head_style = a.head_style;
    head_length = a.head_length;
    head_width = a.head_width;
    head_fill = a.head_fill;
}

void gs_def_arrowstyles(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_ARROWSTYLES V0.1 ")) return;
    for (Arrow& a : entries.arrows) {
        a.type = 1;
        a.width = 1.0f;
        a.colour = 1;
        a.head_style = 0;
        a.head_length = 1.0f;
        a.head_width = 1.0f;
        a.head_fill = 1;
    }
}

// ---- Many records at once ----------------------------------------------------------------------

void gs_def_attributes(std::int32_t& status)
{
    // Restores nearly every plot style record in a fixed order. Most resets are calls, and the
    // region setters put the data, display and image regions to the unit square.
    if (st_bad(status, "Subroutine GS_DEF_ATTRIBUTES V0.4 ")) return;
    gs_def_background(status);
    gs_def_graphlayout(status);
    gs_set_autoddr(true, true, true, true, status);
    gs_def_errorbars(status);
    gs_def_dataloglin(status);
    gs_def_titlestyle(status);
    gs_def_xlabelstyle(status);
    gs_def_ylabelstyle(status);
    gs_def_ylabelorientation(status);
    gs_def_atextstyle(status);
    gs_def_atext(status);
    gs_def_keylabels(status);
    gs_def_key(status);
    gs_def_lut(status);
    gs_def_keystyle(status);
    gs_def_alabels(status);
    gs_def_alabelstyles(status);
    gs_def_arrows(status);
    gs_def_arrowstyles(status);
    gs_def_axesloglin(status);
    gs_def_axesstyle(status);
    gs_def_framestyle(status);
    gs_def_haxesstyle(status);
    gs_def_vaxesstyle(status);
    gs_def_xlticks(status);
    gs_def_ylticks(status);
    gs_def_xaxisenum(status);
    gs_def_yaxisenum(status);
    gs_set_ddr(0.0f, 0.0f, 1.0f, 1.0f, status);
    gs_set_dddr(0.0f, 0.0f, 1.0f, 1.0f, status);
    gs_set_idr(0.0f, 0.0f, 1.0f, 1.0f, status);
    gs_set_iaspect(true, status);
    gs_def_dlutpc(status);
    gs_def_gpp(status);
    gs_def_grid(status);
    gs_def_gridstyles(status);
    gs_def_curvestyles(status);
    gs_def_curvemarkers(status);
    gs_def_curvesoftmarkers(status);
    gs_def_curvelines(status);
    gs_def_curveerrors(status);
    gs_def_3dstyle(status);
    gs_def_3dsimage(status);
    gs_def_3daxes(status);
    // Pixel labels are switched on only if every reset left status good.
    if (status == STATUS_GOOD) gs_style_set_pixel_labels(true);
}

void gs_mset_colours(int colour, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_MSET_COLOURS V0.1 ")) return;
    // Every colour field of curves, labels and arrows takes COLOUR, the arrow head fill included.
    gs_style_mset_colour(colour);
    for (Alabel& a : entries.alabels) a.colour = colour;
    for (Arrow& a : entries.arrows) {
        a.colour = colour;
        a.head_fill = colour;
    }
    for (Curve& c : entries.curves) {
        c.marker_colour = colour;
        c.marker_fill_colour = colour;
        c.line_colour = colour;
        c.box_colour = colour;
    }
}

void gs_mset_font(int font, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_MSET_FONT V0.1 ")) return;
    // Only the label fonts in this file change.
    gs_style_mset_font(font);
    for (Alabel& a : entries.alabels) a.font = font;
}

void gs_mset_publication(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_MSET_PUBLICATION V0.1 ")) return;
    // Font 1, then every curve line, soft marker and error box width, and every arrow width, is
    // set to 2. Marker sizes and label sizes are kept.
    gs_mset_font(1, status);
    gs_style_mset_publication();
    for (Curve& c : entries.curves) {
        c.line_width = 2.0f;
        c.marker_width = 2;
        c.box_width = 2.0f;
    }
    for (Arrow& a : entries.arrows) a.width = 2.0f;
}
