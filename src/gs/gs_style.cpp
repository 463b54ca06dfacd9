// Plot style state of the whole plot: the text styles of the title, axis
// labels and axis numbers, axes, ticks, grids, graph layout, error bars,
// key, annotation text, background, banner glyph scale, colour bar, colour
// table choice, image scaling, mask colour, pixel limits and the 3-D
// records; each with its setter, inquiry and default. The per-curve
// records live in gs_curves.cpp; gs_def_attributes and the operations that
// change many records at once live there too.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <array>
#include <cmath>

namespace {

// The fields shared by the texts of a plot.
struct TextStyle {
    // Setters fill this record with a brace list in field order (output, font, colour, height,
    // width, spacing), so reordering these fields would silently swap the caller's arguments; the
    // same holds for every record below that is assigned from a brace list.
    bool output = true;
    int font = 1;
    int colour = 1;
    // The setters reject height or width of zero or below, and these 1.0 defaults satisfy that
    // rule; spacing may be any value, including negative.
    float height = 1.0f;
    float width = 1.0f;
    float spacing = 0.0f;
};

struct AxisNumbers {
    TextStyle text;
    // The defaults of 5 and 2 keep the rule set_numbers enforces: field at least 1 and fraction
    // strictly below field.
    int field = 5;
    int fraction = 2;
    bool shorten = true;
    bool constant = true;
};

struct AxesStyle {
    // The default type of 1 lies inside the 0..4 range that set_axes accepts; large, small and
    // nsmall are stored without checks.
    int type = 1;
    float width = 1.0f;
    int colour = 1;
    float large = 0.01f;
    float small = 0.005f;
    int nsmall = 9;
};

struct Ticks {
    // No setter checks these fields, and first, interval and number are stored even when automatic
    // is true.
    bool automatic = true;
    float first = 0.0f;
    float interval = 1.0f;
    int number = 10;
};

struct GridLine {
    // A default-constructed GridLine has type 4, which suits the coarse grids; GsStyle gives the
    // fine grids type 3 explicitly, so GridLine{} cannot be used to reset them.
    int type = 4;
    float width = 1.0f;
    int colour = 1;
};

struct Key {
    bool drawn = false;
    // rect holds x1, y1, x2, y2; gs_set_key only accepts x1 < x2 and y1 < y2, and these defaults
    // meet that.
    std::array<float, 4> rect = {0.1f, 0.05f, 0.6071067f, 0.2928933f};
    bool frame = true;
};

struct KeyStyle {
    int font = 1;
    int colour = 1;
    float height = 1.0f;
    float width = 1.0f;
    float spacing = 0.0f;
    // The frame fields sit beside the text fields, so gs_style_mset_colour sets both colour and
    // frame_colour, while gs_style_mset_publication changes only frame_width.
    int frame_type = 1;
    float frame_width = 1.0f;
    int frame_colour = 1;
};

struct AtextStyle {
    bool output = true;
    // The position and line_spacing are stored unchecked; only height and width are validated by
    // gs_set_atextstyle.
    float x = 0.1f;
    float y = 0.2928933f;
    int font = 1;
    int colour = 1;
    float height = 1.0f;
    float width = 1.0f;
    float spacing = 0.0f;
    float line_spacing = 1.8f;
};

// Upper bound on the number of annotation lines, used both as the array size and as the largest
// num gs_set_atext accepts.
constexpr int MAX_ATEXT = 256;
// Longest text cut keeps; key labels and annotation lines are truncated to this many characters
// when stored.
constexpr std::size_t TEXT_WIDTH = 256;

struct View3d {
    // gs_set_3dview stores these values as given; only rotation and elevation feed the projection
    // terms.
    std::array<float, 3> view = {0.0f, 0.0f, 0.0f};
    float rotation = 0.0f;
    float elevation = 0.0f;
    float distance = 10000.0f;
    std::array<float, 4> window = {-1.0f, -1.0f, 1.0f, 1.0f};
    float scale = 1.0f;
    // The eight terms gs_set_3dview derives from rotation and elevation; with both angles zero the
    // formula gives exactly {1, 0, 1, 0, 1, 0, 0, 0}, so this default matches a zero-angle view.
    std::array<float, 8> projection = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
};

// The whole-plot records.
struct GsStyle {
    TextStyle title, xlabel, ylabel;
    // Stored unchecked; the default of 1 is what gs_def_ylabelorientation restores.
    int ylabel_orientation = 1;
    AxisNumbers xnumbers, ynumbers;
    AxesStyle haxes, vaxes;
    // gs_set_axesstyle keeps each code in 0..2.
    int x_axes_code = 0, y_axes_code = 0;
    // Flags in the order f1..f4 of gs_set_framestyle; the default turns on the second and fourth
    // only.
    std::array<bool, 4> frame = {false, true, false, true};
    // For both this pair and data_linear, index 0 is x and index 1 is y, and true means linear;
    // the two pairs are set independently.
    std::array<bool, 2> axes_linear = {true, true};
    std::array<bool, 2> data_linear = {true, true};
    Ticks xticks, yticks;
    // Switches for the four grids in the order horizontal coarse, vertical coarse, horizontal
    // fine, vertical fine; their line styles live in the four GridLine fields.
    std::array<bool, 4> grid = {false, false, false, false};
    GridLine hcoarse, vcoarse;
    GridLine hfine{3, 1.0f, 1}, vfine{3, 1.0f, 1};
    // Order is y numbers, x numbers, y label, x label, title, matching the arguments of
    // gs_set_graphlayout.
    std::array<float, 5> layout = {0.015f, 0.015f, 0.05f, 0.05f, 0.05f};
    std::array<bool, 2> errorbars = {true, true};
    Key key;
    KeyStyle keystyle;
    // Default-constructed as empty strings; the "Curve" labels appear only after gs_def_keylabels
    // runs.
    std::array<std::string, GS_MAX_CURVES> keylabels;
    AtextStyle atextstyle;
    // Number of leading entries of atext that are valid; the setters keep every later entry empty.
    int atext_num = 0;
    std::array<std::string, MAX_ATEXT> atext;
    bool background_fill = true;
    int background_colour = 2;
    // Stored as given, with no check on sign or zero.
    float char_sx = 0.0f, char_sy = 0.0f;
    bool lut_drawn = false;
    // The default has x1 > x2 and y1 > y2, which gs_set_dlutpc accepts only while drawn is false.
    std::array<float, 4> lut_rect = {1.0f, 1.0f, -1.0f, -1.0f};
    int lut_choice = 2;
    // Stays 0 until gs_def_lutchoice computes it from the image range or gs_set_lutchoice stores a
    // value.
    int lut_levels = 0;
    int scale_mode = 0;
    float scale_min = 0.0f, scale_max = 1.0f;
    bool colour_bar = true, colour_bar2 = false;
    int mask_colour = 3;
    bool pixel_labels = false;
    // Defaults lie inside the 1..4000 by 1..2000 limits of gs_set_pixellimits.
    int x_pixels = 600, y_pixels = 200;
    std::array<bool, 3> axes3d = {false, false, false};
    bool lines3d = false;
    int line_colour3d = 5;
    float line_width3d = 1.0f;
    bool fill3d = true;
    int fill3d_1 = 1, fill3d_2 = 1;
    bool image_base = false, image_top = false;
    View3d view;
};

// Single instance holding all whole-plot state, with internal linkage, so every routine here reads
// and writes the same record.
GsStyle style;

// Truncates to TEXT_WIDTH characters and copies into an owned string; for example a 300-character
// label keeps its first 256, and a shorter or empty one is kept whole.
std::string cut(std::string_view text) { return std::string(text.substr(0, std::min(text.size(), TEXT_WIDTH))); }

// Text style setters and inquiries shared by title and labels.
void set_text(TextStyle& t, bool output, int font, int colour, float height, float width, float spacing,
              std::string_view pos, std::int32_t& status)
{
    // Returns at once when st_bad rejects the incoming status, leaving the record untouched.
    if (st_bad(status, pos)) return;
    // Zero or negative height or width fails with ST_GS + 21 before anything is written, so a
    // rejected call keeps the whole previous style.
    if (height <= 0.0f || width <= 0.0f) return st_error(status, ST_GS + 21, pos);
    // Replaces all six fields in one assignment, so no partly updated style can remain.
    t = {output, font, colour, height, width, spacing};
}

void inq_text(const TextStyle& t, bool& output, int& font, int& colour, float& height, float& width,
              float& spacing, std::string_view pos, std::int32_t& status)
{
    // The outputs are written only on good status; otherwise the caller's variables keep whatever
    // they held.
    if (st_bad(status, pos)) return;
    output = t.output;
    font = t.font;
    colour = t.colour;
    height = t.height;
    width = t.width;
    spacing = t.spacing;
}

void set_numbers(AxisNumbers& a, bool output, int font, int colour, float height, float width, float spacing,
                 int field, int fraction, bool shorten, bool constant, std::string_view pos, std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    if (height <= 0.0f || width <= 0.0f) return st_error(status, ST_GS + 21, pos);
    // A field of 0 or less fails with ST_GS + 17; the fraction check comes next, so the earlier
    // error wins when both are bad.
    if (field < 1) return st_error(status, ST_GS + 17, pos);
    // Only the upper bound is checked: field 5 with fraction 4 passes, while fraction 5 fails with
    // ST_GS + 13.
    if (fraction >= field) return st_error(status, ST_GS + 13, pos);
    a = {{output, font, colour, height, width, spacing}, field, fraction, shorten, constant};
}

void inq_numbers(const AxisNumbers& a, bool& output, int& font, int& colour, float& height, float& width,
                 float& spacing, int& field, int& fraction, bool& shorten, bool& constant, std::string_view pos,
                 std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    // The text fields come through inq_text with the same pos, then the four number-format fields
    // are copied.
    inq_text(a.text, output, font, colour, height, width, spacing, pos, status);
    field = a.field;
    fraction = a.fraction;
    shorten = a.shorten;
    constant = a.constant;
}

void set_axes(AxesStyle& a, int type, float width, int colour, float large, float small, int nsmall,
              std::string_view pos, std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    // Casting to unsigned folds negatives into huge values, so one compare accepts only 0..4; for
    // example -1 becomes 4294967295 with a 32-bit unsigned and is rejected.
    if (static_cast<unsigned>(type) > 4u) return st_error(status, ST_GS + 17, pos);
    // Checked after type, so a bad type and a bad width together report ST_GS + 17.
    if (width <= 0.0f) return st_error(status, ST_GS + 21, pos);
    a = {type, width, colour, large, small, nsmall};
}

void inq_axes(const AxesStyle& a, int& type, float& width, int& colour, float& large, float& small, int& nsmall,
              std::string_view pos, std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    type = a.type;
    width = a.width;
    colour = a.colour;
    large = a.large;
    small = a.small;
    nsmall = a.nsmall;
}

void set_ticks(Ticks& t, bool automatic, float first, float interval, int number, std::string_view pos,
               std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    // No checks; any interval or number, including zero or negative, is stored.
    t = {automatic, first, interval, number};
}

void inq_ticks(const Ticks& t, bool& automatic, float& first, float& interval, int& number, std::string_view pos,
               std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    automatic = t.automatic;
    first = t.first;
    interval = t.interval;
    number = t.number;
}

void set_grid(GridLine& g, int type, float width, int colour, std::string_view pos, std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    // Stored unchecked, unlike set_axes, which validates type and width.
    g = {type, width, colour};
}

void inq_grid(const GridLine& g, int& type, float& width, int& colour, std::string_view pos, std::int32_t& status)
{
    if (st_bad(status, pos)) return;
    type = g.type;
    width = g.width;
    colour = g.colour;
}

void pair_get(const std::array<bool, 2>& p, bool& a, bool& b)
{
    // Element 0 goes to the first output and element 1 to the second, which is the x-then-y order
    // of the two-element pairs.
    a = p[0];
    b = p[1];
}

} // namespace

// Replaces every record with its in-class defaults, with no status check; after this the key
// labels are empty and lut_levels is 0 until the matching gs_def routines run.
void gs_style_reset_for_tests() { style = GsStyle{}; }

// Used by the operations that change many records at once.
void gs_style_mset_colour(int colour)
{
    // Sets one colour across the five text styles, the annotation text, the key text and key
    // frame, both axes and all four grid lines; background, mask and 3-D line colours are left
    // alone.
    for (TextStyle* t : {&style.title, &style.xlabel, &style.ylabel, &style.xnumbers.text, &style.ynumbers.text})
        t->colour = colour;
    style.atextstyle.colour = colour;
    style.keystyle.colour = colour;
    style.keystyle.frame_colour = colour;
    style.haxes.colour = colour;
    style.vaxes.colour = colour;
    for (GridLine* g : {&style.hcoarse, &style.vcoarse, &style.hfine, &style.vfine}) g->colour = colour;
}

void gs_style_mset_font(int font)
{
    // Changes the font of the five text styles, the annotation text and the key; nothing else
    // holds a font.
    for (TextStyle* t : {&style.title, &style.xlabel, &style.ylabel, &style.xnumbers.text, &style.ynumbers.text})
        t->font = font;
    style.atextstyle.font = font;
    style.keystyle.font = font;
}

void gs_style_mset_publication()
{
    // Only the two axes widths and the key frame width become 2.0; grid widths and the 3-D line
    // width keep their values.
    style.haxes.width = 2.0f;
    style.vaxes.width = 2.0f;
    style.keystyle.frame_width = 2.0f;
}

// ---- Texts of the whole plot ----------------------------------------------------------

void gs_set_titlestyle(bool output, int font, int colour, float height, float width, float spacing,
                       std::int32_t& status)
{
    // The pos text goes with each st_bad and st_error call to identify the reporting routine;
    // every public routine below passes its own.
    set_text(style.title, output, font, colour, height, width, spacing, "Subroutine GS_SET_TITLESTYLE V0.1 ",
             status);
}

void gs_inq_titlestyle(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                       std::int32_t& status)
{
    inq_text(style.title, output, font, colour, height, width, spacing, "Subroutine GS_INQ_TITLESTYLE V0.1 ",
             status);
}

void gs_def_titlestyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_TITLESTYLE V0.1 ")) return;
    // Assigning a fresh TextStyle restores every field at once; the x and y label resets below
    // work the same way.
    style.title = TextStyle{};
}

void gs_set_xlabelstyle(bool output, int font, int colour, float height, float width, float spacing,
                        std::int32_t& status)
{
    set_text(style.xlabel, output, font, colour, height, width, spacing, "Subroutine GS_SET_XLABELSTYLE V0.1 ",
             status);
}

void gs_inq_xlabelstyle(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                        std::int32_t& status)
{
    inq_text(style.xlabel, output, font, colour, height, width, spacing, "Subroutine GS_INQ_XLABELSTYLE V0.1 ",
             status);
}

void gs_def_xlabelstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_XLABELSTYLE V0.1 ")) return;
    style.xlabel = TextStyle{};
}

void gs_set_ylabelstyle(bool output, int font, int colour, float height, float width, float spacing,
                        std::int32_t& status)
{
    set_text(style.ylabel, output, font, colour, height, width, spacing, "Subroutine GS_SET_YLABELSTYLE V0.1 ",
             status);
}

void gs_inq_ylabelstyle(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                        std::int32_t& status)
{
    inq_text(style.ylabel, output, font, colour, height, width, spacing, "Subroutine GS_INQ_YLABELSTYLE V0.1 ",
             status);
}

void gs_def_ylabelstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_YLABELSTYLE V0.1 ")) return;
    style.ylabel = TextStyle{};
}

void gs_set_ylabelorientation(int orientation, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_YLABELORIENTATION V0.1 ")) return;
    // Any integer is accepted; no range is enforced.
    style.ylabel_orientation = orientation;
}

void gs_inq_ylabelorientation(int& orientation, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_YLABELORIENTATION V0.1 ")) return;
    orientation = style.ylabel_orientation;
}

void gs_def_ylabelorientation(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_YLABELORIENTATION V0.1 ")) return;
    style.ylabel_orientation = 1;
}

void gs_set_xaxisenum(bool output, int font, int colour, float height, float width, float spacing, int field,
                      int fraction, bool shorten, bool constant, std::int32_t& status)
{
    // Validation (positive sizes, field at least 1, fraction below field) happens in set_numbers;
    // the y version below shares it.
    set_numbers(style.xnumbers, output, font, colour, height, width, spacing, field, fraction, shorten, constant,
                "Subroutine GS_SET_XAXISENUM V0.2 ", status);
}

void gs_inq_xaxisenum(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                      int& field, int& fraction, bool& shorten, bool& constant, std::int32_t& status)
{
    inq_numbers(style.xnumbers, output, font, colour, height, width, spacing, field, fraction, shorten, constant,
                "Subroutine GS_INQ_XAXISENUM V0.2 ", status);
}

void gs_def_xaxisenum(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_XAXISENUM V0.2 ")) return;
    // Resets both the text part and the number format to the AxisNumbers defaults.
    style.xnumbers = AxisNumbers{};
}

void gs_set_yaxisenum(bool output, int font, int colour, float height, float width, float spacing, int field,
                      int fraction, bool shorten, bool constant, std::int32_t& status)
{
    set_numbers(style.ynumbers, output, font, colour, height, width, spacing, field, fraction, shorten, constant,
                "Subroutine GS_SET_YAXISENUM V0.2 ", status);
}

void gs_inq_yaxisenum(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                      int& field, int& fraction, bool& shorten, bool& constant, std::int32_t& status)
{
    inq_numbers(style.ynumbers, output, font, colour, height, width, spacing, field, fraction, shorten, constant,
                "Subroutine GS_INQ_YAXISENUM V0.2 ", status);
}

void gs_def_yaxisenum(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_YAXISENUM V0.2 ")) return;
    style.ynumbers = AxisNumbers{};
}

// ---- Axes, ticks, grids, layout ----------------------------------------------------------

void gs_set_haxesstyle(int type, float width, int colour, float large, float small, int nsmall,
                       std::int32_t& status)
{
    // Type range and width checks are done by set_axes; the vertical axes below go through the
    // same path.
    set_axes(style.haxes, type, width, colour, large, small, nsmall, "Subroutine GS_SET_HAXESSTYLE V0.1 ", status);
}

void gs_inq_haxesstyle(int& type, float& width, int& colour, float& large, float& small, int& nsmall,
                       std::int32_t& status)
{
    inq_axes(style.haxes, type, width, colour, large, small, nsmall, "Subroutine GS_INQ_HAXESSTYLE V0.1 ", status);
}

void gs_def_haxesstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_HAXESSTYLE V0.1 ")) return;
    style.haxes = AxesStyle{};
}

void gs_set_vaxesstyle(int type, float width, int colour, float large, float small, int nsmall,
                       std::int32_t& status)
{
    set_axes(style.vaxes, type, width, colour, large, small, nsmall, "Subroutine GS_SET_VAXESSTYLE V0.1 ", status);
}

void gs_inq_vaxesstyle(int& type, float& width, int& colour, float& large, float& small, int& nsmall,
                       std::int32_t& status)
{
    inq_axes(style.vaxes, type, width, colour, large, small, nsmall, "Subroutine GS_INQ_VAXESSTYLE V0.1 ", status);
}

void gs_def_vaxesstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_VAXESSTYLE V0.1 ")) return;
    style.vaxes = AxesStyle{};
}

void gs_set_axesstyle(int x_code, int y_code, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_AXESSTYLE V0.1 ";
    if (st_bad(status, pos)) return;
    // Each code must lie in 0..2, negatives included through the unsigned cast; x errors report
    // ST_GS + 17 and y errors ST_GS + 18, so the code shows which argument failed.
    if (static_cast<unsigned>(x_code) > 2u) return st_error(status, ST_GS + 17, pos);
    if (static_cast<unsigned>(y_code) > 2u) return st_error(status, ST_GS + 18, pos);
    // Both codes are stored only after both checks pass, so a bad y code leaves the x code
    // unchanged too.
    style.x_axes_code = x_code;
    style.y_axes_code = y_code;
}

void gs_inq_axesstyle(int& x_code, int& y_code, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_AXESSTYLE V0.1 ")) return;
    x_code = style.x_axes_code;
    y_code = style.y_axes_code;
}

void gs_def_axesstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_AXESSTYLE V0.1 ")) return;
    style.x_axes_code = 0;
    style.y_axes_code = 0;
}

void gs_set_framestyle(bool f1, bool f2, bool f3, bool f4, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_FRAMESTYLE V0.1 ")) return;
    // The four flags are stored unchecked in argument order.
    style.frame = {f1, f2, f3, f4};
}

void gs_inq_framestyle(bool& f1, bool& f2, bool& f3, bool& f4, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_FRAMESTYLE V0.1 ")) return;
    f1 = style.frame[0];
    f2 = style.frame[1];
    f3 = style.frame[2];
    f4 = style.frame[3];
}

void gs_def_framestyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_FRAMESTYLE V0.1 ")) return;
    style.frame = {false, true, false, true};
}

void gs_set_axesloglin(bool x_linear, bool y_linear, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_AXESLOGLIN V0.1 ")) return;
    // Changes only the axes pair; data_linear is separate and set by gs_set_dataloglin.
    style.axes_linear = {x_linear, y_linear};
}

void gs_inq_axesloglin(bool& x_linear, bool& y_linear, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_AXESLOGLIN V0.1 ")) return;
    pair_get(style.axes_linear, x_linear, y_linear);
}

void gs_def_axesloglin(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_AXESLOGLIN V0.1 ")) return;
    style.axes_linear = {true, true};
}

void gs_set_dataloglin(bool x_linear, bool y_linear, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_DATALOGLIN V0.1 ")) return;
    style.data_linear = {x_linear, y_linear};
}

void gs_inq_dataloglin(bool& x_linear, bool& y_linear, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DATALOGLIN V0.1 ")) return;
    pair_get(style.data_linear, x_linear, y_linear);
}

void gs_def_dataloglin(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_DATALOGLIN V0.1 ")) return;
    style.data_linear = {true, true};
}

void gs_set_xlticks(bool automatic, float first, float interval, int number, std::int32_t& status)
{
    // No validation; set_ticks stores all four values as given, and the y version below does the
    // same.
    set_ticks(style.xticks, automatic, first, interval, number, "Subroutine GS_SET_XLTICKS V0.1 ", status);
}

void gs_inq_xlticks(bool& automatic, float& first, float& interval, int& number, std::int32_t& status)
{
    inq_ticks(style.xticks, automatic, first, interval, number, "Subroutine GS_INQ_XLTICKS V0.1 ", status);
}

void gs_def_xlticks(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_XLTICKS V0.1 ")) return;
    style.xticks = Ticks{};
}

void gs_set_ylticks(bool automatic, float first, float interval, int number, std::int32_t& status)
{
    set_ticks(style.yticks, automatic, first, interval, number, "Subroutine GS_SET_YLTICKS V0.1 ", status);
}

void gs_inq_ylticks(bool& automatic, float& first, float& interval, int& number, std::int32_t& status)
{
    inq_ticks(style.yticks, automatic, first, interval, number, "Subroutine GS_INQ_YLTICKS V0.1 ", status);
}

void gs_def_ylticks(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_YLTICKS V0.1 ")) return;
    style.yticks = Ticks{};
}

void gs_set_grid(bool h_coarse, bool v_coarse, bool h_fine, bool v_fine, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_GRID V0.1 ")) return;
    // Only switches the grids on or off; their line styles are set by the four grid-style
    // routines.
    style.grid = {h_coarse, v_coarse, h_fine, v_fine};
}

void gs_inq_grid(bool& h_coarse, bool& v_coarse, bool& h_fine, bool& v_fine, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_GRID V0.1 ")) return;
    h_coarse = style.grid[0];
    v_coarse = style.grid[1];
    h_fine = style.grid[2];
    v_fine = style.grid[3];
}

void gs_def_grid(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_GRID V0.1 ")) return;
    style.grid = {false, false, false, false};
}

void gs_set_hcoarsegrid(int type, float width, int colour, std::int32_t& status)
{
    // Stores the line style without checks; the other three grid setters below behave the same.
    set_grid(style.hcoarse, type, width, colour, "Subroutine GS_SET_HCOARSEGRID V0.1 ", status);
}

void gs_inq_hcoarsegrid(int& type, float& width, int& colour, std::int32_t& status)
{
    inq_grid(style.hcoarse, type, width, colour, "Subroutine GS_INQ_HCOARSEGRID V0.1 ", status);
}

void gs_set_vcoarsegrid(int type, float width, int colour, std::int32_t& status)
{
    set_grid(style.vcoarse, type, width, colour, "Subroutine GS_SET_VCOARSEGRID V0.1 ", status);
}

void gs_inq_vcoarsegrid(int& type, float& width, int& colour, std::int32_t& status)
{
    inq_grid(style.vcoarse, type, width, colour, "Subroutine GS_INQ_VCOARSEGRID V0.1 ", status);
}

void gs_set_hfinegrid(int type, float width, int colour, std::int32_t& status)
{
    set_grid(style.hfine, type, width, colour, "Subroutine GS_SET_HFINEGRID V0.1 ", status);
}

void gs_inq_hfinegrid(int& type, float& width, int& colour, std::int32_t& status)
{
    inq_grid(style.hfine, type, width, colour, "Subroutine GS_INQ_HFINEGRID V0.1 ", status);
}

void gs_set_vfinegrid(int type, float width, int colour, std::int32_t& status)
{
    set_grid(style.vfine, type, width, colour, "Subroutine GS_SET_VFINEGRID V0.1 ", status);
}

void gs_inq_vfinegrid(int& type, float& width, int& colour, std::int32_t& status)
{
    inq_grid(style.vfine, type, width, colour, "Subroutine GS_INQ_VFINEGRID V0.1 ", status);
}

void gs_def_gridstyles(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_GRIDSTYLES V0.1 ")) return;
    // Resets only the four line styles, coarse to type 4 and fine to type 3; the on/off switches
    // are reset by gs_def_grid.
    style.hcoarse = style.vcoarse = GridLine{4, 1.0f, 1};
    style.hfine = style.vfine = GridLine{3, 1.0f, 1};
}

void gs_set_graphlayout(float y_numbers, float x_numbers, float y_label, float x_label, float title,
                        std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_GRAPHLAYOUT V0.1 ")) return;
    // No checks; the five values are stored in the order of the arguments.
    style.layout = {y_numbers, x_numbers, y_label, x_label, title};
}

void gs_inq_graphlayout(float& y_numbers, float& x_numbers, float& y_label, float& x_label, float& title,
                        std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_GRAPHLAYOUT V0.1 ")) return;
    y_numbers = style.layout[0];
    x_numbers = style.layout[1];
    y_label = style.layout[2];
    x_label = style.layout[3];
    title = style.layout[4];
}

void gs_def_graphlayout(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_GRAPHLAYOUT V0.1 ")) return;
    style.layout = {0.015f, 0.015f, 0.05f, 0.05f, 0.05f};
}

void gs_set_errorbars(bool x_bars, bool y_bars, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_ERRORBARS V0.1 ")) return;
    // Stored unchecked as an x-then-y pair.
    style.errorbars = {x_bars, y_bars};
}

void gs_inq_errorbars(bool& x_bars, bool& y_bars, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_ERRORBARS V0.1 ")) return;
    pair_get(style.errorbars, x_bars, y_bars);
}

void gs_def_errorbars(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_ERRORBARS V0.1 ")) return;
    style.errorbars = {true, true};
}

// ---- Key and annotation ---------------------------------------------------------------------

void gs_set_key(bool drawn, float x1, float y1, float x2, float y2, bool frame, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_KEY V0.1 ";
    if (st_bad(status, pos)) return;
    // Strict compare: a zero-width key with x1 equal to x2 is rejected with ST_GS + 13, and this
    // holds even when drawn is false.
    if (x1 >= x2) return st_error(status, ST_GS + 13, pos);
    // Height is checked only after width, using ST_GS + 14, so a key bad in both directions
    // reports the x error.
    if (y1 >= y2) return st_error(status, ST_GS + 14, pos);
    // Flag, rectangle and frame are replaced together only after both checks pass.
    style.key = {drawn, {x1, y1, x2, y2}, frame};
}

void gs_inq_key(bool& drawn, float& x1, float& y1, float& x2, float& y2, bool& frame, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_KEY V0.1 ")) return;
    drawn = style.key.drawn;
    x1 = style.key.rect[0];
    y1 = style.key.rect[1];
    x2 = style.key.rect[2];
    y2 = style.key.rect[3];
    frame = style.key.frame;
}

void gs_def_key(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_KEY V0.1 ")) return;
    style.key = Key{};
}

void gs_set_keystyle(int font, int colour, float height, float width, float spacing, int frame_type,
                     float frame_width, int frame_colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_KEYSTYLE V0.1 ";
    if (st_bad(status, pos)) return;
    if (height <= 0.0f || width <= 0.0f) return st_error(status, ST_GS + 21, pos);
    // Only height and width are validated; the frame type, width and colour are stored unchecked.
    style.keystyle = {font, colour, height, width, spacing, frame_type, frame_width, frame_colour};
}

void gs_inq_keystyle(int& font, int& colour, float& height, float& width, float& spacing, int& frame_type,
                     float& frame_width, int& frame_colour, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_KEYSTYLE V0.1 ")) return;
    const KeyStyle& k = style.keystyle;
    font = k.font;
    colour = k.colour;
    height = k.height;
    width = k.width;
    spacing = k.spacing;
    frame_type = k.frame_type;
    frame_width = k.frame_width;
    frame_colour = k.frame_colour;
}

void gs_def_keystyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_KEYSTYLE V0.1 ")) return;
    style.keystyle = KeyStyle{};
}

void gs_set_keylabel(int n, std::string_view label, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_KEYLABEL V0.1 ";
    if (st_bad(status, pos)) return;
    // n is 1-based and must lie in 1..GS_MAX_CURVES; n = 1 writes slot 0.
    if (n < 1 || n > GS_MAX_CURVES) return st_error(status, ST_GS + 17, pos);
    style.keylabels[static_cast<std::size_t>(n - 1)] = cut(label);
}

void gs_inq_keylabel(int n, std::string& label, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_KEYLABEL V0.1 ";
    if (st_bad(status, pos)) return;
    if (n < 1 || n > GS_MAX_CURVES) return st_error(status, ST_GS + 17, pos);
    // Same bounds as the setter; an out-of-range n leaves label untouched and fails with ST_GS +
    // 17.
    label = style.keylabels[static_cast<std::size_t>(n - 1)];
}

void gs_def_keylabels(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_KEYLABELS V0.1 ")) return;
    // Rebuilds every slot from "Curve " and io_fmt_i(n, 3) for its 1-based number, overwriting any
    // labels set before.
    for (int n = 1; n <= GS_MAX_CURVES; ++n) style.keylabels[static_cast<std::size_t>(n - 1)] = "Curve " + io_fmt_i(n, 3);
}

void gs_set_atextstyle(bool output, float x, float y, int font, int colour, float height, float width,
                       float spacing, float line_spacing, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_ATEXTSTYLE V0.1 ";
    if (st_bad(status, pos)) return;
    // Same size rule as the other text styles: height and width above zero, else ST_GS + 21.
    if (height <= 0.0f || width <= 0.0f) return st_error(status, ST_GS + 21, pos);
    style.atextstyle = {output, x, y, font, colour, height, width, spacing, line_spacing};
}

void gs_inq_atextstyle(bool& output, float& x, float& y, int& font, int& colour, float& height, float& width,
                       float& spacing, float& line_spacing, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_ATEXTSTYLE V0.1 ")) return;
    const AtextStyle& a = style.atextstyle;
    output = a.output;
    x = a.x;
    y = a.y;
    font = a.font;
    colour = a.colour;
    height = a.height;
    width = a.width;
    spacing = a.spacing;
    line_spacing = a.line_spacing;
}

void gs_def_atextstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_ATEXTSTYLE V0.1 ")) return;
    style.atextstyle = AtextStyle{};
}

void gs_set_atext(int num, const std::string lines[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_ATEXT V0.1 ";
    if (st_bad(status, pos)) return;
    // num may be 0..MAX_ATEXT; 0 is allowed and clears all lines. lines must hold at least num
    // strings.
    if (num < 0 || num > MAX_ATEXT) return st_error(status, ST_GS + 5, pos);
    // Each line is truncated by cut; for num = 3, entries 0..2 are filled and entries 3..255 are
    // cleared by the next loop.
    for (int i = 0; i < num; ++i) style.atext[static_cast<std::size_t>(i)] = cut(lines[i]);
    // Clearing the tail keeps every entry past atext_num empty, so no lines from an earlier,
    // longer call remain.
    for (int i = num; i < MAX_ATEXT; ++i) style.atext[static_cast<std::size_t>(i)].clear();
    // The count is set last, after all entries are in place.
    style.atext_num = num;
}

void gs_inq_atext(int max, int& num, std::string lines[], std::int32_t& status)
{
    // This routine tests status directly against STATUS_GOOD rather than through st_bad.
    if (status != STATUS_GOOD) return;
    // max below 1 fails with ST_GS + 1 and leaves num and lines unchanged.
    if (max < 1) return st_error(status, ST_GS + 1, "Subroutine GS_INQ_ATEXT V0.1 ");
    // Returns no more than max lines: with 5 stored lines and max 3, num is 3 and only the first
    // three are copied; lines must hold at least max strings.
    num = std::min(style.atext_num, max);
    for (int i = 0; i < num; ++i) lines[i] = style.atext[static_cast<std::size_t>(i)];
}

void gs_def_atext(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_ATEXT V0.1 ")) return;
    style.atext_num = 0;
    // Resets the count and clears every entry, matching what gs_set_atext does for num = 0.
    for (std::string& line : style.atext) line.clear();
}

void gs_set_background(bool fill, int colour, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_BACKGROUND V0.1 ")) return;
    style.background_fill = fill;
    // Fill flag and colour are stored unchecked.
    style.background_colour = colour;
}

void gs_inq_background(bool& fill, int& colour, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_BACKGROUND V0.1 ")) return;
    fill = style.background_fill;
    colour = style.background_colour;
}

void gs_def_background(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_BACKGROUND V0.1 ")) return;
    style.background_fill = true;
    style.background_colour = 2;
}

void gs_set_char_scaling(float scale_x, float scale_y, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_CHAR_SCALING V0.1 ")) return;
    // Any values are accepted; the defaults of 0 come only from the GsStyle initialisers.
    style.char_sx = scale_x;
    style.char_sy = scale_y;
}

void gs_inq_char_scaling(float& scale_x, float& scale_y, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_CHAR_SCALING V0.1 ")) return;
    scale_x = style.char_sx;
    scale_y = style.char_sy;
}

// ---- Images --------------------------------------------------------------------------------

void gs_set_dlutpc(bool drawn, float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_DLUTPC V0.1 ";
    if (st_bad(status, pos)) return;
    // The rectangle is checked only when drawn is true, and equal corners pass because the compare
    // is strict; with drawn false any rectangle, such as the inverted default, is stored.
    if (drawn && x1 > x2) return st_error(status, ST_GS + 13, pos);
    if (drawn && y1 > y2) return st_error(status, ST_GS + 14, pos);
    style.lut_drawn = drawn;
    // The rectangle is stored even when drawn is false, so a later inquiry returns it unchanged.
    style.lut_rect = {x1, y1, x2, y2};
}

void gs_inq_dlutpc(bool& drawn, float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DLUTPC V0.1 ")) return;
    drawn = style.lut_drawn;
    x1 = style.lut_rect[0];
    y1 = style.lut_rect[1];
    x2 = style.lut_rect[2];
    y2 = style.lut_rect[3];
}

void gs_def_dlutpc(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_DLUTPC V0.1 ")) return;
    style.lut_drawn = false;
    // Restores the inverted default rectangle, which gs_set_dlutpc itself would accept only with
    // drawn false.
    style.lut_rect = {1.0f, 1.0f, -1.0f, -1.0f};
}

void gs_set_lutchoice(int choice, int levels, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_LUTCHOICE V0.2 ";
    if (st_bad(status, pos)) return;
    // choice must lie in 0..11, negatives excluded by the unsigned cast; out-of-range values fail
    // with ST_GS + 17.
    if (static_cast<unsigned>(choice) > 11u) return st_error(status, ST_GS + 17, pos);
    style.lut_choice = choice;
    // levels is stored unchecked.
    style.lut_levels = levels;
}

void gs_inq_lutchoice(int& choice, int& levels, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_LUTCHOICE V0.2 ")) return;
    choice = style.lut_choice;
    levels = style.lut_levels;
}

void gs_def_lutchoice(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_LUTCHOICE V0.2 ")) return;
    // first and last start as 0 and -1, so if tg_inq_imagerange leaves them untouched the level
    // count comes out 0 (-1 - 0 + 1).
    int first = 0;
    int last = -1;
    tg_inq_imagerange(first, last, status);
    style.lut_choice = 2;
    // The count is inclusive: an image range of 16..255 gives 240 levels. The choice and levels
    // are assigned after the tg_inq_imagerange call without testing status again.
    style.lut_levels = last - first + 1;
}

void gs_set_imagescale(int mode, float minimum, float maximum, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_IMAGESCALE V0.2 ";
    if (st_bad(status, pos)) return;
    // mode must lie in 0..4; minimum and maximum are compared only for mode 1.
    if (static_cast<unsigned>(mode) > 4u) return st_error(status, ST_GS + 17, pos);
    // For mode 1, equal limits pass and only minimum > maximum fails with ST_GS + 13; other modes
    // store the limits unchecked.
    if (mode == 1 && minimum > maximum) return st_error(status, ST_GS + 13, pos);
    style.scale_mode = mode;
    style.scale_min = minimum;
    style.scale_max = maximum;
}

void gs_inq_imagescale(int& mode, float& minimum, float& maximum, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_IMAGESCALE V0.2 ")) return;
    mode = style.scale_mode;
    minimum = style.scale_min;
    maximum = style.scale_max;
}

void gs_def_imagescale(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_IMAGESCALE V0.2 ")) return;
    style.scale_mode = 0;
    style.scale_min = 0.0f;
    style.scale_max = 1.0f;
}

void gs_set_lut(bool colour_bar, bool option2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_LUT V0.1 ")) return;
    // Both flags are stored unchecked.
    style.colour_bar = colour_bar;
    style.colour_bar2 = option2;
}

void gs_inq_lut(bool& colour_bar, bool& option2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_LUT V0.1 ")) return;
    colour_bar = style.colour_bar;
    option2 = style.colour_bar2;
}

void gs_def_lut(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_LUT V0.1 ")) return;
    style.colour_bar = true;
    style.colour_bar2 = false;
}

void gs_set_maskcolour(int colour, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_MASKCOLOUR V0.1 ")) return;
    // Stored unchecked; the default of 3 is what gs_def_maskcolour restores.
    style.mask_colour = colour;
}

void gs_inq_maskcolour(int& colour, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_MASKCOLOUR V0.1 ")) return;
    colour = style.mask_colour;
}

void gs_def_maskcolour(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_MASKCOLOUR V0.1 ")) return;
    style.mask_colour = 3;
}

// These two take no status and do no checks; pixel_labels starts false.
bool gs_pixel_labels() { return style.pixel_labels; }
void gs_style_set_pixel_labels(bool on) { style.pixel_labels = on; }

void gs_set_pixellimits(int x_pixels, int y_pixels, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_PIXELLIMITS V0.1 ";
    if (st_bad(status, pos)) return;
    // x must lie in 1..4000 and y in 1..2000; a failure in either stores nothing and skips the
    // resolution call.
    if (x_pixels < 1 || x_pixels > 4000 || y_pixels < 1 || y_pixels > 2000)
        return st_error(status, ST_GS + 17, pos);
    // The limits are stored before tg_set_resolution runs, so they stay set even if that call
    // reports an error.
    style.x_pixels = x_pixels;
    style.y_pixels = y_pixels;
    // Only the x limit goes on to tg_set_resolution.
    tg_set_resolution(x_pixels, status);
}

void gs_inq_pixellimits(int& x_pixels, int& y_pixels, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_PIXELLIMITS V0.1 ")) return;
    x_pixels = style.x_pixels;
    y_pixels = style.y_pixels;
}

void gs_def_pixellimits(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_PIXELLIMITS V0.1 ")) return;
    // Only the stored limits are reset; no tg_set_resolution call is made here.
    style.x_pixels = 600;
    style.y_pixels = 200;
}

// ---- 3-D views --------------------------------------------------------------------------------

void gs_set_3daxes(bool a1, bool a2, bool a3, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_3DAXES V0.1 ")) return;
    // The three flags are stored unchecked in argument order.
    style.axes3d = {a1, a2, a3};
}

void gs_inq_3daxes(bool& a1, bool& a2, bool& a3, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_3DAXES V0.1 ")) return;
    a1 = style.axes3d[0];
    a2 = style.axes3d[1];
    a3 = style.axes3d[2];
}

void gs_def_3daxes(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_3DAXES V0.1 ")) return;
    style.axes3d = {false, false, false};
}

void gs_set_3dstyle(bool lines, int line_colour, float line_width, bool fill, int fill1, int fill2,
                    std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_3DSTYLE V0.1 ")) return;
    // None of these values is checked; any colour, width or fill codes are stored.
    style.lines3d = lines;
    style.line_colour3d = line_colour;
    style.line_width3d = line_width;
    style.fill3d = fill;
    style.fill3d_1 = fill1;
    style.fill3d_2 = fill2;
}

void gs_inq_3dstyle(bool& lines, int& line_colour, float& line_width, bool& fill, int& fill1, int& fill2,
                    std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_3DSTYLE V0.1 ")) return;
    lines = style.lines3d;
    line_colour = style.line_colour3d;
    line_width = style.line_width3d;
    fill = style.fill3d;
    fill1 = style.fill3d_1;
    fill2 = style.fill3d_2;
}

void gs_def_3dstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_3DSTYLE V0.1 ")) return;
    style.lines3d = false;
    style.line_colour3d = 5;
    style.line_width3d = 1.0f;
    style.fill3d = true;
    style.fill3d_1 = 1;
    style.fill3d_2 = 1;
}

void gs_set_3dsimage(bool base, bool top, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_3DSIMAGE V0.1 ")) return;
    // Both flags are stored unchecked.
    style.image_base = base;
    style.image_top = top;
}

void gs_inq_3dsimage(bool& base, bool& top, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_3DSIMAGE V0.1 ")) return;
    base = style.image_base;
    top = style.image_top;
}

void gs_def_3dsimage(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_3DSIMAGE V0.1 ")) return;
    style.image_base = false;
    style.image_top = false;
}

void gs_set_3dview(float view1, float view2, float view3, float rotation, float elevation, float distance, float x1,
                   float y1, float x2, float y2, float scale, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_3DVIEW V0.1 ")) return;
    View3d& v = style.view;
    // The view point, distance, window and scale are stored as given; only the angles are used
    // below.
    v.view = {view1, view2, view3};
    v.rotation = rotation;
    v.elevation = elevation;
    v.distance = distance;
    v.window = {x1, y1, x2, y2};
    v.scale = scale;
    // The rotation is negated before use, so its sine changes sign while its cosine does not:
    // rotation 0.5 gives sr of about -0.479 and cr of about 0.878.
    const float r = -rotation;
    // std::cos and std::sin take radians, so rotation and elevation are read as radians.
    const float cr = std::cos(r), sr = std::sin(r), ce = std::cos(elevation), se = std::sin(elevation);
    // Order is cos r, sin r, cos e, sin e, then the four products; for example rotation 0 and
    // elevation 0.5 give {1, 0, 0.878, 0.479, 0.878, 0, 0.479, 0}. The terms are recomputed only
    // here, so other routines that change the angles must keep them in step.
    v.projection = {cr, sr, ce, se, cr * ce, sr * ce, cr * se, sr * se};
}

void gs_inq_3dview(float& view1, float& view2, float& view3, float& rotation, float& elevation, float& distance,
                   float& x1, float& y1, float& x2, float& y2, float& scale, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_3DVIEW V0.1 ")) return;
    const View3d& v = style.view;
    // Returns only the stored inputs; the derived projection is read through gs_inq_3dprojection.
    view1 = v.view[0];
    view2 = v.view[1];
    view3 = v.view[2];
    rotation = v.rotation;
    elevation = v.elevation;
    distance = v.distance;
    x1 = v.window[0];
    y1 = v.window[1];
    x2 = v.window[2];
    y2 = v.window[3];
    scale = v.scale;
}

void gs_def_3dview(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_3DVIEW V0.1 ")) return;
    // Restores all the 3-D view fields, including projection terms consistent with zero angles.
    style.view = View3d{};
}

void gs_inq_3dprojection(float words[8])
{
    // Takes no status and does no checks; words must have room for 8 floats, copied in the stored
    // order.
    for (std::size_t i = 0; i < 8; ++i) words[i] = style.view.projection[i];
}
