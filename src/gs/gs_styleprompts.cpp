// Keyboard questions for the plot style (the curve styles also as forms
// of the window): gs_inp_colour and the routines
// gs_inp_acolours, gs_inp_font, gs_inp_background, gs_inp_axesstyles,
// gs_inp_grid, gs_inp_gridstyle, gs_inp_layout, gs_inp_titlestyle,
// gs_inp_xlabelstyle, gs_inp_ylabelstyle, gs_inp_enumerationstyle,
// gs_inp_gpp, gs_inp_alabelstyles, gs_inp_arrowstyles, gs_inp_alabels,
// gs_inp_lticks, gs_inp_2dregion, gs_inp_lut and gs_inp_curvestyles.
// Keeps the values that live for the whole run: the general colour, the
// annotation label and arrow numbers offered next and the curve range.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Values kept for the whole run between calls. general_colour is the default offered by
// gs_inp_acolours. label_number and arrow_number are the entries offered next by the annotation
// label and arrow style questions; each moves on by one after a successful set and wraps from 40
// back to 1. first_curve and last_curve are the curve range that gs_inp_curvestyles offers again
// the next time it is called.
struct StylePromptBlock {
    int general_colour = GS_BLACK;
    int label_number = 1;
    int arrow_number = 1;
    int first_curve = 1;
    int last_curve = 1;
};
// The one instance at namespace scope, shared by every question routine below.
// gs_styleprompts_reset_for_tests puts it back to its starting values.
StylePromptBlock prompts_block;

// Each of these error texts is one line, so the io routines are always given a count of 1 with it.
const std::string ERROR_INT[] = {"Enter a valid integer within given range"};
const std::string ERROR_REAL_RANGE[] = {"Enter a valid real within given range"};
const std::string ERROR_REAL[] = {"Enter a valid real number"};
const std::string ERROR_YESNO[] = {"Enter YES or NO"};
// Help text for every line-type question in this file, covering codes 1 to 4.
const std::string LINE_TYPES = "1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash";
const std::string LINE_WIDTH = "Scale factor for thickness of line";

// A default outside the range it is asked in is moved onto the range, so
// that the question can offer it.
template <typename T>
T held(T value, T lo, T hi)
{
    // A reversed range, or a bound that compares false such as NaN, hands the value back
    // untouched. Passing such a range to std::clamp would be undefined behaviour.
    if (!(lo <= hi)) return value;
    // std::clamp returns a NaN value unchanged because every comparison with it is false, so NaN
    // is moved onto lo instead. For example, held(NaN, 0, 100) gives 0 and held(150, 0, 100) gives
    // 100.
    if (std::isnan(static_cast<double>(value))) return lo;
    return std::clamp(value, lo, hi);
}

// Each ask_* helper does nothing once status is bad. A chain of questions therefore stops after
// the first failure, and each later setter still receives status and the values as they stand.
void ask_int(std::string_view prompt, int lo, int hi, std::string_view help, int& value, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    const std::string h[1] = {std::string(help)};
    // The current value becomes the offered default, first moved into [lo, hi]. For example, a
    // stored font of 120 asked in -100..100 is offered as 100.
    value = held(value, lo, hi);
    io_inpi(true, lo, hi, true, prompt, 1, h, 1, ERROR_INT, value, status);
}

void ask_real(std::string_view prompt, float lo, float hi, std::string_view help, const std::string error[],
              float& value, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    const std::string h[1] = {std::string(help)};
    value = held(value, lo, hi);
    io_inpr(true, lo, hi, true, prompt, 1, h, 1, error, value, status);
}

// An unbounded real question: io_inpr gets false with zero bounds, and the default is not passed
// through held.
void ask_free_real(std::string_view prompt, std::string_view help, const std::string error[], float& value,
                   std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    const std::string h[1] = {std::string(help)};
    io_inpr(false, 0.0f, 0.0f, true, prompt, 1, h, 1, error, value, status);
}

void ask_yes(std::string_view prompt, std::string_view help, bool& value, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    const std::string h[1] = {std::string(help)};
    // A YES/NO question that offers the current value of VALUE as its default.
    io_inpl(false, false, true, true, prompt, 1, h, 1, ERROR_YESNO, value, status);
}

void ask_colour(std::string_view prompt, int& colour, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    // Passes true for default_allowed, so the element's current colour is offered by name.
    gs_inp_colour(prompt, true, colour, status);
}

// Line type, colour and width factor of one element: PREFIX + " LINE TYPE" ...
void ask_line(const std::string& prefix, int& type, int& colour, float& width, std::int32_t& status)
{
    // Each of the three questions has its own prompt made from PREFIX, for example "HORIZONTAL
    // COARSE GRID LINE TYPE". The width factor is limited to 0-100.
    ask_int(prefix + " LINE TYPE", 1, 4, LINE_TYPES, type, status);
    ask_colour(prefix + " LINE COLOUR", colour, status);
    ask_real(prefix + " LINE WIDTH SCALE FACTOR", 0.0f, 100.0f, LINE_WIDTH, ERROR_REAL, width, status);
}

// The text questions shared by title and axis labels: font, colour,
// height, width and spacing of ELEMENT (the prompt's upper-case name and the
// help line's name).
struct TextStyle {
    // Starting values in case the inquiry leaves a field as it is. output is asked first by the
    // callers, and it decides whether ask_text_style runs at all.
    bool output = true;
    int font = 1, colour = 1;
    float height = 1.0f, width = 1.0f, spacing = 0.0f;
};
void ask_text_style(const std::string& upper, const std::string& name, TextStyle& t, std::int32_t& status)
{
    // The ranges are: font -100 to 100, height factor 0-100, width factor 0-10, spacing -5 to 10.
    // Every range check goes through held and io_inpr/io_inpi.
    ask_int(upper + " FONT INDICE", -100, 100, "Enter indice for text font for " + name, t.font, status);
    ask_colour(upper + " COLOUR", t.colour, status);
    ask_real(upper + " CHARACTER HEIGHT SCALE FACTOR", 0.0f, 100.0f,
             "Enter scale factor for " + name + " character height", ERROR_REAL_RANGE, t.height, status);
    ask_real(upper + " CHARACTER WIDTH SCALE FACTOR", 0.0f, 10.0f,
             "Enter scale factor for " + name + " character width", ERROR_REAL_RANGE, t.width, status);
    ask_real(upper + " CHARACTER SPACING", -5.0f, 10.0f, "Enter scale factor for " + name + " character spacing",
             ERROR_REAL_RANGE, t.spacing, status);
}

// The image edges of one axis and the axis values at the region's limits.
void axis_edges(int maxdat, int numdat, const float* axis, float& low, float& high)
{
    // n is held to 1..max(maxdat, 1), so a bad count never indexes outside the array. The edges
    // lie half a pixel beyond the first and last centres. For example, centres 10, 20, 30 give low
    // 5 and high 35. A single pixel gives low = high = its centre.
    const int n = std::clamp(numdat, 1, std::max(maxdat, 1));
    if (n > 1) {
        low = axis[0] - 0.5f * (axis[1] - axis[0]);
        high = axis[n - 1] + 0.5f * (axis[n - 1] - axis[n - 2]);
    } else {
        low = high = axis[0];
    }
    // A decreasing axis gives its edges the other way round.
    if (low > high) std::swap(low, high);
}

// The pixel of nearest centre; a decreasing axis is searched the other way.
int nearest_pixel(int maxdat, int numdat, const float* axis, float value, std::int32_t& status)
{
    // Pixels are 1-based. On a decreasing axis the loop searches every centre by hand and keeps
    // the first one that is strictly nearest, so ties go to the lower pixel. For example, with
    // centres 30, 20, 10 and value 22, pixel 2 is chosen. An increasing axis, or a single pixel,
    // is handed to gs_cal_wctopix.
    int pixel = 1;
    if (numdat > 1 && axis[numdat - 1] < axis[0]) {
        for (int i = 2; i <= numdat; ++i)
            if (std::fabs(axis[i - 1] - value) < std::fabs(axis[pixel - 1] - value)) pixel = i;
        return pixel;
    }
    gs_cal_wctopix(maxdat, numdat, axis, value, pixel, status);
    return pixel;
}

} // namespace

// Returns every run value in prompts_block to its starting value.
void gs_styleprompts_reset_for_tests() { prompts_block = StylePromptBlock{}; }

// Each public routine first checks the incoming status with st_bad, giving its own name string,
// and returns at once when st_bad reports a bad status.
void gs_inp_colour(std::string_view prompt, bool default_allowed, int& colour, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_COLOUR V0.2 ")) return;
    static const std::string help[3] = {"Enter one of the following available colours:",
                                        "BLACK BLUE BROWN CYAN GREEN GREY MAGENTA ORANGE RED VIOLET WHITE YELLOW",
                                        "(0 INDEX) (1 INDEX)"};
    static const std::string error[1] = {"Enter one of the given colours"};
    static const std::string items[15] = {"BLACK", "BLUE",   "BROWN", "CYAN",   "GREEN",     "GREY",      "MAGENTA",
                                          "ORANGE", "RED",   "VIOLET", "WHITE", "YELLOW", "(0 INDEX)", "(1 INDEX)",
                                          "INVERSE"};
    // A blank name is the menu default when no default is allowed. It is also used when
    // gs_give_colourname does not know the current colour number.
    std::string name = " ";
    if (default_allowed) {
        bool found = false;
        gs_give_colourname(colour, found, name, status);
        if (!found) name = " ";
    }
    // The menu offers all 15 items. The answer comes back as an item name in NAME, and the next
    // lines map it back to a colour number.
    io_menu(default_allowed, prompt, 3, help, 1, error, 15, 15, items, name, status);
    if (status != STATUS_GOOD) return;
    bool found = false;
    int chosen = colour;
    gs_give_colour(name, found, chosen, status);
    // COLOUR is replaced only when gs_give_colour recognises the name. Otherwise it keeps the
    // value the caller passed in.
    if (found) colour = chosen;
}

void gs_inp_acolours(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_ACOLOURS V0.2 ")) return;
    // The default is the colour last chosen here during the run, not any element's current colour.
    int colour = prompts_block.general_colour;
    gs_inp_colour("GENERAL LINE / TEXT COLOUR", true, colour, status);
    if (status != STATUS_GOOD) return;
    // The run value is stored only after a good answer. gs_mset_colours then gives that one colour
    // to every line and text element.
    prompts_block.general_colour = colour;
    gs_mset_colours(colour, status);
}

void gs_inp_font(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_FONT V0.2 ")) return;
    // The default is always font 1, whatever fonts are set now. The chosen font goes to every text
    // element through gs_mset_font.
    int font = 1;
    ask_int("TEXT FONT INDICE", -100, 100, "Enter indice for text font for all text in diagram", font, status);
    gs_mset_font(font, status);
}

void gs_inp_background(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_BACKGROUND V0.2 ")) return;
    bool fill = false;
    int colour = GS_WHITE;
    gs_inq_background(fill, colour, status);
    ask_yes("FILL BACKGROUND", "Enter YES for filled background", fill, status);
    // The colour is asked only for a filled background. Otherwise the colour read by the inquiry
    // goes back unchanged.
    if (fill) ask_colour("BACKGROUND COLOUR", colour, status);
    gs_set_background(fill, colour, status);
}

void gs_inp_axesstyles(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_AXESSTYLES V0.3 ")) return;
    // The same questions are asked for the horizontal axes and then the vertical axes. Each pass
    // reads its record, asks with those values as defaults, and writes the record back.
    for (const bool horizontal : {true, false}) {
        const std::string p = horizontal ? "HORIZONTAL AXES" : "VERTICAL AXES";
        int type = 1, colour = 1, nsmall = 0;
        float width = 1.0f, large = 0.0f, small = 0.0f;
        if (horizontal)
            gs_inq_haxesstyle(type, width, colour, large, small, nsmall, status);
        else
            gs_inq_vaxesstyle(type, width, colour, large, small, nsmall, status);
        ask_line(p, type, colour, width, status);
        // Tick sizes are asked in page units from 0 to 1. The number of small ticks between large
        // ones is asked from 0 to 100.
        ask_real(p + " LARGE TICK SIZE", 0.0f, 1.0f, "Size in page dimensions of large tick marks", ERROR_REAL, large,
                 status);
        ask_real(p + " SMALL TICK SIZE", 0.0f, 1.0f, "Size in page dimensions of small tick marks", ERROR_REAL, small,
                 status);
        ask_int(p + " NUMBER OF SMALL TICKS", 0, 100, "Number of small tick marks between each pair of large ticks",
                nsmall, status);
        if (horizontal)
            gs_set_haxesstyle(type, width, colour, large, small, nsmall, status);
        else
            gs_set_vaxesstyle(type, width, colour, large, small, nsmall, status);
    }
}

void gs_inp_grid(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_GRID V0.2 ")) return;
    bool hc = false, vc = false, hf = false, vf = false;
    gs_inq_grid(hc, vc, hf, vf, status);
    // The four answers are collected first and then written by one gs_set_grid call.
    ask_yes("HORIZONTAL COARSE GRID", "Is a horizontal coarse grid required", hc, status);
    ask_yes("VERTICAL COARSE GRID", "Is a vertical coarse grid required", vc, status);
    ask_yes("HORIZONTAL FINE GRID", "Is a horizontal fine grid required", hf, status);
    ask_yes("VERTICAL FINE GRID", "Is a vertical fine grid required", vf, status);
    gs_set_grid(hc, vc, hf, vf, status);
}

void gs_inp_gridstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_GRIDSTYLE V0.2 ")) return;
    using Inq = void (*)(int&, float&, int&, std::int32_t&);
    using Set = void (*)(int, float, int, std::int32_t&);
    // Pairs each grid's prompt prefix with its inquiry and setter, so that one loop handles the
    // four grids in the order listed.
    struct Grid {
        const char* name;
        Inq inq;
        Set set;
    };
    static const Grid grids[4] = {{"HORIZONTAL COARSE GRID", gs_inq_hcoarsegrid, gs_set_hcoarsegrid},
                                  {"VERTICAL COARSE GRID", gs_inq_vcoarsegrid, gs_set_vcoarsegrid},
                                  {"HORIZONTAL FINE GRID", gs_inq_hfinegrid, gs_set_hfinegrid},
                                  {"VERTICAL FINE GRID", gs_inq_vfinegrid, gs_set_vfinegrid}};
    for (const Grid& g : grids) {
        int type = 1, colour = 1;
        float width = 1.0f;
        g.inq(type, width, colour, status);
        // The prompts become, for example, "VERTICAL FINE GRID LINE COLOUR".
        ask_line(g.name, type, colour, width, status);
        g.set(type, width, colour, status);
    }
}

void gs_inp_layout(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_LAYOUT V0.2 ")) return;
    float y_numbers = 0, x_numbers = 0, y_label = 0, x_label = 0, title = 0;
    gs_inq_graphlayout(y_numbers, x_numbers, y_label, x_label, title, status);
    const std::string vertical = "Enter vertical distance in page coordinates";
    const std::string horizontal = "Enter horizontal distance in page coordinates";
    // The questions come in a different order from the setter's arguments: title, X label, Y
    // label, X numbers, Y numbers. Each gap is limited to -1..1 page units. Gaps above or below an
    // axis get the vertical help; the Y label and Y numbers get the horizontal help.
    ask_real("TITLE TO AXIS GAP", -1.0f, 1.0f, vertical, ERROR_REAL, title, status);
    ask_real("X-LABEL TO AXIS GAP", -1.0f, 1.0f, vertical, ERROR_REAL, x_label, status);
    ask_real("Y-LABEL TO AXIS GAP", -1.0f, 1.0f, horizontal, ERROR_REAL, y_label, status);
    ask_real("X-AXIS ENUMERATION TO AXIS GAP", -1.0f, 1.0f, vertical, ERROR_REAL, x_numbers, status);
    ask_real("Y-AXIS ENUMERATION TO AXIS GAP", -1.0f, 1.0f, horizontal, ERROR_REAL, y_numbers, status);
    gs_set_graphlayout(y_numbers, x_numbers, y_label, x_label, title, status);
}

void gs_inp_titlestyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_TITLESTYLE V0.2 ")) return;
    TextStyle t;
    gs_inq_titlestyle(t.output, t.font, t.colour, t.height, t.width, t.spacing, status);
    ask_yes("OUTPUT TITLE", "Enter YES for title on graph, NO for no title", t.output, status);
    // When the title is switched off, its style is not asked, and the values read back are written
    // again with output false.
    if (t.output) ask_text_style("TITLE", "title", t, status);
    gs_set_titlestyle(t.output, t.font, t.colour, t.height, t.width, t.spacing, status);
}

void gs_inp_xlabelstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_XLABELSTYLE V0.2 ")) return;
    TextStyle t;
    gs_inq_xlabelstyle(t.output, t.font, t.colour, t.height, t.width, t.spacing, status);
    ask_yes("OUTPUT X-AXIS LABEL", "Enter YES for X-axis label on graph, NO for no X-axis label", t.output, status);
    if (t.output) ask_text_style("X-AXIS LABEL", "X-axis label", t, status);
    gs_set_xlabelstyle(t.output, t.font, t.colour, t.height, t.width, t.spacing, status);
}

void gs_inp_ylabelstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_YLABELSTYLE V0.2 ")) return;
    TextStyle t;
    gs_inq_ylabelstyle(t.output, t.font, t.colour, t.height, t.width, t.spacing, status);
    ask_yes("OUTPUT Y-AXIS LABEL", "Enter YES for Y-axis label on graph, NO for no Y-axis label", t.output, status);
    if (t.output) {
        int orientation = 1;
        // Orientation is asked and written at once, before the text style questions, so it is kept
        // even if a later question fails.
        gs_inq_ylabelorientation(orientation, status);
        ask_int("Y-AXIS LABEL ORIENTATION", 1, 2, "1 = rotated vertical, 2 = horizontal", orientation, status);
        gs_set_ylabelorientation(orientation, status);
        ask_text_style("Y-AXIS LABEL", "Y-axis label", t, status);
    }
    gs_set_ylabelstyle(t.output, t.font, t.colour, t.height, t.width, t.spacing, status);
}

void gs_inp_enumerationstyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_ENUMERATIONSTYLE V0.2 ")) return;
    // X is handled first, then Y. Width and spacing are not asked, so the values read by the
    // inquiry go back unchanged.
    for (const char axis : {'X', 'Y'}) {
        const std::string p = std::string(1, axis) + "-AXES ENUMERATION";
        const std::string name = std::string(1, axis) + "-axes";
        bool output = true, shorten = true, constant = false;
        int font = 1, colour = 1, field = 1, fraction = 0;
        float height = 1, width = 1, spacing = 0;
        if (axis == 'X')
            gs_inq_xaxisenum(output, font, colour, height, width, spacing, field, fraction, shorten, constant, status);
        else
            gs_inq_yaxisenum(output, font, colour, height, width, spacing, field, fraction, shorten, constant, status);
        ask_yes("OUTPUT " + p, "YES for " + name + " enumerated, NO for no " + name + " enumerated", output, status);
        if (output) {
            ask_int(p + " FONT INDICE", -100, 100, "Enter indice for text font for " + name + " enumeration", font,
                    status);
            ask_colour(p + " COLOUR INDEX", colour, status);
            // The height factor starts at 0.01 here, unlike the 0 used for titles and labels.
            ask_real(p + " CHARACTER HEIGHT SCALE FACTOR", 0.01f, 100.0f,
                     "Enter scale factor for " + name + " enumeration character height", ERROR_REAL_RANGE, height,
                     status);
            // The field length runs from 1 to 20 characters and the fraction length from 0 to 20.
            ask_int(p + " FIELD LENGTH", 1, 20, "Maximum number of characters for each enumeration number", field,
                    status);
            ask_int(p + " FRACTION LENGTH", 0, 20,
                    "Maximum number of characters in fractional part of each enumeration number", fraction, status);
            ask_yes(p + " AUTOMATIC SHORTENING",
                    "YES if unnecessary characters should be removed from enumeration numbers", shorten, status);
            ask_yes(p + " CONSTANT LENGTH",
                    "YES if all " + name + " numbers should use the same number of characters", constant, status);
        }
        if (axis == 'X')
            gs_set_xaxisenum(output, font, colour, height, width, spacing, field, fraction, shorten, constant, status);
        else
            gs_set_yaxisenum(output, font, colour, height, width, spacing, field, fraction, shorten, constant, status);
    }
}

void gs_inp_gpp(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_GPP V0.2 ")) return;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_gpp(x1, y1, x2, y2, status);
    ask_real("X-MINIMUM VALUE", 0.0f, 1.0f, "Enter minimum X-value for graph page position", ERROR_REAL, x1, status);
    ask_real("Y-MINIMUM VALUE", 0.0f, 1.0f, "Enter minimum Y-value for graph page position", ERROR_REAL, y1, status);
    // Each maximum is bounded below by the minimum just entered, so x2 >= x1 and y2 >= y1. For
    // example, with x1 = 0.6 and a stored x2 of 0.4, the offered default becomes 0.6.
    ask_real("X-MAXIMUM VALUE", x1, 1.0f, "Enter maximum X-value for graph page position", ERROR_REAL, x2, status);
    ask_real("Y-MAXIMUM VALUE", y1, 1.0f, "Enter maximum Y-value for graph page position", ERROR_REAL, y2, status);
    gs_set_gpp(x1, y1, x2, y2, status);
}

void gs_inp_alabelstyles(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_ALABELSTYLES V0.2 ")) return;
    // The default is the label after the one last styled. The first call in a run offers 1.
    int n = prompts_block.label_number;
    ask_int("NUMBER OF ANNOTATION LABEL", 1, GS_MAX_CURVES, "Enter number of annotation label to set style attributes",
            n, status);
    // Stops before the inquiry, so a failed number question never reaches gs_inq_alabelstyle.
    if (status != STATUS_GOOD) return;
    int font = 1, colour = 1;
    float height = 1, width = 1, spacing = 0, angle = 0;
    gs_inq_alabelstyle(n, font, colour, height, width, spacing, angle, status);
    const std::string name = "annotation label";
    ask_int("LABEL FONT INDICE", -100, 100, "Enter indice for text font for " + name, font, status);
    ask_colour("ANNOTATION LABEL COLOUR", colour, status);
    ask_real("ANNOTATION LABEL CHARACTER HEIGHT SCALE FACTOR", 0.0f, 100.0f,
             "Enter scale factor for " + name + " character height", ERROR_REAL_RANGE, height, status);
    ask_real("ANNOTATION LABEL CHARACTER WIDTH SCALE FACTOR", 0.0f, 10.0f,
             "Enter scale factor for " + name + " character width", ERROR_REAL_RANGE, width, status);
    ask_real("LABEL CHARACTER SPACING", -5.0f, 10.0f, "Enter scale factor for " + name + " character spacing",
             ERROR_REAL_RANGE, spacing, status);
    // The angle is kept in radians but asked in degrees, converted by 180/QTO_PI and back after
    // the answer. For example, a stored 0.5236 is offered as about 30 degrees. The answer is
    // limited to -360..360.
    float degrees = angle * 180.0f / QTO_PI;
    ask_real("ANGLE (degrees)", -360.0f, 360.0f, "Enter label direction angle (anti-clockwise)", ERROR_REAL_RANGE,
             degrees, status);
    gs_set_alabelstyle(n, font, colour, height, width, spacing, degrees * QTO_PI / 180.0f, status);
    // Moves on to the next label only after a good set: 7 gives 8, and 40 wraps to 1.
    if (status == STATUS_GOOD) prompts_block.label_number = n % GS_MAX_CURVES + 1;
}

void gs_inp_arrowstyles(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_ARROWSTYLES V0.2 ")) return;
    // Follows the same pattern as the label styles. The run value of the arrow number gives the
    // default and moves on by one, wrapping 40 to 1, after a good set.
    int n = prompts_block.arrow_number;
    ask_int("NUMBER OF ARROW", 1, GS_MAX_CURVES, "Enter number of arrow for setting of style attributes", n, status);
    if (status != STATUS_GOOD) return;
    int type = 1, colour = 1, head_style = 0, head_fill = 1;
    float width = 1, head_length = 1, head_width = 1;
    gs_inq_arrowstyle(n, type, width, colour, head_style, head_length, head_width, head_fill, status);
    ask_int("ARROW LINE TYPE", 1, 4, LINE_TYPES, type, status);
    ask_colour("ARROW LINE COLOUR", colour, status);
    ask_real("LINE WIDTH SCALE FACTOR", 0.0f, 100.0f, "Scale factor for thickness of arrow lines", ERROR_REAL, width,
             status);
    ask_int("ARROW HEAD STYLE", 0, 1, "0 = two straight lines, 1 = filled triangle", head_style, status);
    ask_real("HEAD LENGTH SCALE FACTOR", 0.0f, 100.0f, "Scale factor for length of arrow head", ERROR_REAL,
             head_length, status);
    ask_real("HEAD WIDTH SCALE FACTOR", 0.0f, 100.0f, "Scale factor for width of arrow head", ERROR_REAL, head_width,
             status);
    // The head fill is asked as a colour, so its default is offered by colour name.
    ask_colour("ARROW HEAD FILL COLOUR", head_fill, status);
    gs_set_arrowstyle(n, type, width, colour, head_style, head_length, head_width, head_fill, status);
    if (status == STATUS_GOOD) prompts_block.arrow_number = n % GS_MAX_CURVES + 1;
}

void gs_inp_alabels(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_ALABELS V0.3 ")) return;
    bool data = true;
    float x = 0, y = 0;
    std::string text;
    int count = 0;
    // Label 1 is read only for the number of labels in use. Its other values are overwritten by
    // the later inquiry.
    gs_inq_alabel(1, data, x, y, text, count, status);
    // The offered total is one more than the current count, capped at 40. For example, 3 in use
    // offers 4, and 40 in use offers 40.
    int c = std::min(count + 1, GS_MAX_CURVES);
    {
        const std::string help[1] = {"Enter total number of annotation labels to output"};
        const std::string error[1] = {"Enter integer in given range"};
        c = held(c, 0, GS_MAX_CURVES);
        io_inpi(true, 0, GS_MAX_CURVES, true, "NUMBER OF ANNOTATION LABELS", 1, help, 1, error, c, status);
    }
    if (status != STATUS_GOOD) return;
    int n = 1;
    const std::string error_range[1] = {"Enter value in given range"};
    // With a total of 0 no label is asked. Label 1 is then written back with the values read from
    // it and a count of 0.
    if (c >= 1) {
        // The default label number is the last label of the new total, for example 4 after
        // answering 4.
        n = c;
        ask_int("ANNOTATION LABEL NUMBER", 1, GS_MAX_CURVES, "Enter number of annotation label to define", n, status);
        // The chosen label's current position, coordinate choice and text become the defaults of
        // the questions that follow.
        gs_inq_alabel(n, data, x, y, text, count, status);
        ask_yes("DATA COORDINATES", "YES if label position is in data coordinates, NO page coordinates", data, status);
        ask_free_real("X-COORDINATE", "Enter X-coordinate for start of annotation label", error_range, x, status);
        ask_free_real("Y-COORDINATE", "Enter Y-coordinate for start of annotation label", error_range, y, status);
        const std::string help[1] = {"Enter text for annotation label"};
        const std::string error[1] = {"Enter text and return"};
        if (status == STATUS_GOOD) io_inpc(true, "ANNOTATION LABEL TEXT", 1, help, 1, error, 1, text, status);
        // Text longer than 256 characters is cut to 256, the key-label and annotation text length
        // given in gs_style.hpp.
        if (status == STATUS_GOOD && text.size() > 256) text.resize(256);
    }
    gs_set_alabel(n, data, x, y, text, c, status);
    // The arrow questions are skipped when setting the label fails.
    if (status != STATUS_GOOD) return;

    bool arrow_data = true;
    float hx = 0, hy = 0, tx = 0, ty = 0;
    int arrows = 0;
    // The arrow with the same number as the label is read, so a label and its arrow share one
    // entry number.
    gs_inq_arrow(n, arrow_data, hx, hy, tx, ty, arrows, status);
    // An arrow counts as present when its head and tail differ. That decides the default of the
    // OUTPUT ARROW answer.
    bool output = hx != tx || hy != ty;
    ask_yes("OUTPUT ARROW", "YES if an arrow is to be added", output, status);
    if (output) {
        ask_yes("DATA COORDINATES", "YES if label position is in data coordinates, NO page coordinates", arrow_data,
                status);
        ask_free_real("ARROW HEAD X-COORDINATE", "Enter X-coordinate for head of arrow", error_range, hx, status);
        ask_free_real("ARROW HEAD Y-COORDINATE", "Enter Y-coordinate for head of arrow", error_range, hy, status);
        ask_free_real("ARROW TAIL X-COORDINATE", "Enter X-coordinate for tail of arrow", error_range, tx, status);
        ask_free_real("ARROW TAIL Y-COORDINATE", "Enter Y-coordinate for tail of arrow", error_range, ty, status);
    } else {
        // Declining the arrow writes head and tail both at 0. They are then equal, so the next
        // call offers NO.
        hx = hy = tx = ty = 0.0f;
    }
    // The arrow count never drops below the entry just written. For example, with 2 arrows in use
    // and n = 5, the count becomes 5.
    gs_set_arrow(n, arrow_data, hx, hy, tx, ty, std::max(n, arrows), status);
}

void gs_inp_lticks(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_LTICKS V0.3 ")) return;
    float dx1 = 0, dy1 = 0, dx2 = 1, dy2 = 1;
    // The data region read here supplies, for each axis, the range that the user tick questions
    // are held to.
    gs_inq_dddr(dx1, dy1, dx2, dy2, status);
    for (const char axis : {'X', 'Y'}) {
        const bool x_axis = axis == 'X';
        const float lo = x_axis ? dx1 : dy1, hi = x_axis ? dx2 : dy2;
        const std::string p = std::string(1, axis) + "-AXES";
        bool automatic = true;
        float first = 0, interval = 1;
        int number = 0;
        if (x_axis)
            gs_inq_xlticks(automatic, first, interval, number, status);
        else
            gs_inq_ylticks(automatic, first, interval, number, status);
        {
            const std::string help[2] = {
                "\"YES\" if the positions of large tick marks are to be automatically calculated",
                "\"NO\" if user start, interval, and number of tick mark values are to be used"};
            const std::string error[1] = {"Enter \"YES\" or \"NO\""};
            // io_inpl is called directly here, not through ask_yes, so the status check is
            // repeated by hand.
            if (status == STATUS_GOOD)
                io_inpl(false, false, true, true, p + " LARGE TICK POSITIONS AUTOMATIC", 2, help, 1, error, automatic,
                        status);
        }
        if (!automatic && status == STATUS_GOOD) {
            // gs_cal_ticks proposes first, interval and number as defaults, but only for a region
            // of positive width.
            if (lo < hi) gs_cal_ticks(lo, hi, first, interval, number, status);
            const std::string drawn = std::string("drawn on the ") + axis + "-axes";
            {
                const std::string help[2] = {"Enter position (in data coordinates) for first large tick mark to be",
                                             drawn};
                // The bounds use min/max so that a region stored as hi < lo still gives a valid
                // range.
                first = held(first, std::min(lo, hi), std::max(lo, hi));
                if (status == STATUS_GOOD)
                    io_inpr(true, std::min(lo, hi), std::max(lo, hi), true, p + " FIRST LARGE TICK MARK POSITION", 2,
                            help, 1, ERROR_REAL_RANGE, first, status);
            }
            {
                const std::string help[2] = {"Enter interval (in data coordinates) between large tick marks to be",
                                             drawn};
                // The interval runs from 1e-6 up to the region's width, and the top is at least
                // 1e-6. That keeps the range valid and the count below free of division by zero.
                const float top = std::max(std::fabs(hi - lo), 1.0e-6f);
                interval = held(interval, 1.0e-6f, top);
                if (status == STATUS_GOOD)
                    io_inpr(true, 1.0e-6f, top, true, p + " LARGE TICK MARK INTERVAL", 2, help, 1, ERROR_REAL_RANGE,
                            interval, status);
            }
            // The default count, held to the range it is asked in.
            const double ticks = 1.0 + std::trunc((static_cast<double>(hi) - first) / interval);
            // The count is held to 0..100, the range it is asked in. NaN gives 0, and a negative
            // result, for example when hi lies below first, gives 0.
            number = static_cast<int>(std::clamp(std::isnan(ticks) ? 0.0 : ticks, 0.0, 100.0));
            const std::string help[1] = {"Enter number of large tick marks to be drawn on the " + std::string(1, axis) +
                                         "-axes"};
            if (status == STATUS_GOOD)
                io_inpi(true, 0, 100, true, p + " NUMBER OF LARGE TICK MARKS", 1, help, 1, ERROR_INT, number,
                        status);
        }
        // The setter runs for both automatic and user ticks. With automatic ticks, the first,
        // interval and number read by the inquiry are passed back unchanged.
        if (x_axis)
            gs_set_xlticks(automatic, first, interval, number, status);
        else
            gs_set_ylticks(automatic, first, interval, number, status);
    }
}

void gs_inp_2dregion(int xmaxdat, int xnumdat, const float* x_axis, int ymaxdat, int ynumdat, const float* y_axis,
                     int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INP_2DREGION V0.3 ";
    if (st_bad(status, pos)) return;
    // Either axis with no points, or with more points than its array holds, gives ST_GS + 5 before
    // any question is asked.
    if (xmaxdat < 1 || xnumdat < 1 || xnumdat > xmaxdat) return st_error(status, ST_GS + 5, pos);
    if (ymaxdat < 1 || ynumdat < 1 || ynumdat > ymaxdat) return st_error(status, ST_GS + 5, pos);
    float xlow = 0, xhigh = 0, ylow = 0, yhigh = 0;
    // The half-pixel edges of each axis bound the minimum and maximum questions.
    axis_edges(xmaxdat, xnumdat, x_axis, xlow, xhigh);
    axis_edges(ymaxdat, ynumdat, y_axis, ylow, yhigh);
    // Current limits: the axis values at the region's ends, in order.
    auto at = [](const float* axis, int numdat, int i) { return axis[std::clamp(i, 1, numdat) - 1]; };
    float x1 = at(x_axis, xnumdat, xstrelm), x2 = at(x_axis, xnumdat, xendelm);
    float y1 = at(y_axis, ynumdat, ystrelm), y2 = at(y_axis, ynumdat, yendelm);
    // The limits are put in increasing order so that the minimum question gets the smaller value.
    // On a decreasing axis the start element holds the larger value.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    ask_real("X-MINIMUM VALUE", xlow, xhigh, "Enter minimum X-value for displayed region", ERROR_REAL, x1, status);
    ask_real("Y-MINIMUM VALUE", ylow, yhigh, "Enter minimum Y-value for displayed region", ERROR_REAL, y1, status);
    // Each maximum is bounded below by the minimum just chosen.
    ask_real("X-MAXIMUM VALUE", x1, xhigh, "Enter maximum X-value for displayed region", ERROR_REAL, x2, status);
    ask_real("Y-MAXIMUM VALUE", y1, yhigh, "Enter maximum Y-value for displayed region", ERROR_REAL, y2, status);
    // On a failed question the four element numbers are left as the caller passed them.
    if (status != STATUS_GOOD) return;
    const int px1 = nearest_pixel(xmaxdat, xnumdat, x_axis, x1, status);
    const int px2 = nearest_pixel(xmaxdat, xnumdat, x_axis, x2, status);
    const int py1 = nearest_pixel(ymaxdat, ynumdat, y_axis, y1, status);
    const int py2 = nearest_pixel(ymaxdat, ynumdat, y_axis, y2, status);
    // The element numbers are written only after all four conversions succeed.
    if (status != STATUS_GOOD) return;
    // On a decreasing axis the larger value lies at the smaller pixel.
    xstrelm = std::min(px1, px2);
    xendelm = std::max(px1, px2);
    ystrelm = std::min(py1, py2);
    yendelm = std::max(py1, py2);
}

void gs_inp_lut(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_LUT V0.3 ")) return;
    int first = 0, last = -1;
    // The number of levels available comes from the image range as last - first + 1, at least 1.
    // For example, a range of 32 to 127 gives 96.
    tg_inq_imagerange(first, last, status);
    const int available = std::max(last - first + 1, 1);
    int choice = 2, levels = available;
    gs_inq_lutchoice(choice, levels, status);
    // The stored level count is held to what the current range allows before it is offered.
    levels = std::clamp(levels, 1, available);
    std::array<std::string, GS_NUM_LUTS> items;
    // The menu items are the table names from gs_lut_name, in table order 1..GS_NUM_LUTS, and the
    // help array follows the same order.
    for (int i = 1; i <= GS_NUM_LUTS; ++i) items[static_cast<std::size_t>(i - 1)] = std::string(gs_lut_name(i));
    static const std::string help[GS_NUM_LUTS] = {
        "COLOUR WHEEL (magenta-red-yellow-green-cyan-blue)",
        "GEOGRAPHICAL (black-blue-green-grey-yellow-brown-magenta-white)",
        "GREY-SCALE (black-white)",
        "INVERSE GREY-SCALE (white-black)",
        "ORIGINAL: (black-magenta-red-yellow-green-cyan-blue-white)",
        "PSYCHOLOGIAL (\"cold\" colours = low intensity)",
        "REPEATING (as default, but goes black between every colour)",
        "TEMPERATURE (black-red-yellow-white)",
        "TRIAL: Experimental for developing new colour tables",
        "UPSIDE DOWN (white-magenta-brown-yellow-grey-green-blue-black)",
        "BLACK-PURPLE-WHITE: Black-Purple-Magenta-Red-Orange-Yellow-White"};
    static const std::string error[1] = {"Enter one of available colour table choices"};
    // The current choice is clamped into 1..GS_NUM_LUTS so that a stored value outside the tables
    // still names a default.
    std::string name(gs_lut_name(std::clamp(choice, 1, GS_NUM_LUTS)));
    io_menu(true, "COLOUR SCHEME", GS_NUM_LUTS, help, 1, error, GS_NUM_LUTS, GS_NUM_LUTS, items.data(), name,
            status);
    if (status != STATUS_GOOD) return;
    // Maps the answered name back to its table number. With no match, choice keeps the value read
    // by the inquiry.
    for (int i = 1; i <= GS_NUM_LUTS; ++i)
        if (name == items[static_cast<std::size_t>(i - 1)]) choice = i;
    const std::string lhelp[1] = {"Enter number of separate colour levels required in colour table"};
    const std::string lerror[1] = {"Enter integer within defined range"};
    io_inpi(true, 1, available, true, "NUMBER OF LEVELS", 1, lhelp, 1, lerror, levels, status);
    // gs_colours and gs_update are called after the set, so they run with the new choice and level
    // count.
    gs_set_lutchoice(choice, levels, status);
    gs_colours(status);
    gs_update(status);
}

// ---- Curve styles --------------------------------------------------------------------------

namespace {

// One variable of a curve-style form: a button name, its type (0 integer,
// 1 real, 2 logical, 3 colour), range, description and question.
struct Field {
    // name labels the form's button. type selects 0 integer, 1 real, 2 logical or 3 colour. lo and
    // hi are used as integer or real bounds, and only for types 0 and 1.
    const char* name;
    int type;
    float lo, hi;
    const char* description;
    const char* question;
};

// One of the four forms: two title lines, the information shown by HELP
// and its variables.
struct CurveForm {
    // info points to num_info help lines, and fields to num variables. curve_form uses at most 6
    // of the variables.
    const char* title[2];
    const std::string* info;
    std::ptrdiff_t num_info;
    const Field* fields;
    int num;
};

// Shown by HELP on the control form. The line count of each of these texts is checked by the
// static_assert below, which has to change with it.
const std::string CONTROL_INFO[] = {
    "Curve Output Styles",
    "",
    "This form controls how a range of curves is drawn in",
    "x/y graphs. \"FIRST CURVE\" and \"LAST CURVE\" define the",
    "range of curves whose styles are set; \"LAST CURVE\" may",
    "not be smaller than \"FIRST CURVE\".",
    "",
    "\"DRAW LINE\" draws lines through the coordinates,",
    "\"DRAW MARKERS\" draws markers at the coordinates and",
    "\"DRAW ERRORS\" draws error boxes (where errors exist).",
    "For each part switched on a further form sets its",
    "style.",
};
const std::string LINE_INFO[] = {
    "Control of style of line output",
    "",
    "\"LINE TYPE\": 1 = solid, 2 = dashed, 3 = dotted,",
    "4 = dot-dash.",
    "\"COLOUR\": colour of the lines.",
    "\"WIDTH\": scale factor for the line widths, e.g.",
    "2 = double thickness lines.",
    "\"CLOSE\": \"YES\" to draw a line from the last point",
    "back to the first.",
    "\"INTERPOLATION\": 0 = Linear, 1 = Cubic Spline,",
    "2 = Piecewise monotonic.",
};
const std::string MARKER_INFO[] = {
    "Control of style of marker output",
    "",
    "Markers are drawn at every coordinate of the curves.",
    "\"MARKER\": type of marker drawn at each coordinate.",
    "\"COLOUR\": colour of the markers.",
    "\"SIZE\": scale factor for the marker sizes.",
    "\"WIDTH\": scale factor for the lines of the markers.",
    "\"FILLED\": \"YES\" to fill the interior of markers.",
    "\"FILL COLOUR\": colour of the marker interiors.",
    "Filling applies only to markers that enclose an area.",
    "",
    "Marker types are:",
    "1 = . (not scaled), 2 = X, 3 = *, 4 = o, 5 = +, 6 = square,",
    "7 = Rotated square (kite),",
    "8 = triangle,",
    "9 = upside down triangle,",
    "10 = six-pointed star,",
    "11 = Convolution sign (circle with diagonal cross),",
    "12 = Circle with horizontal cross,",
    "13 = * (Two coloured)",
};
const std::string ERROR_INFO[] = {
    "Control of style of error box output",
    "",
    "\"BOX TYPE\": 0 = Cross hair, 1 = Kite, 2 = Rectangle.",
    "\"LINE TYPE\": 1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash.",
    "\"COLOUR\" and \"WIDTH\": colour and thickness of the lines.",
};

static_assert(std::size(CONTROL_INFO) == 12 && std::size(LINE_INFO) == 11 && std::size(MARKER_INFO) == 20 &&
              std::size(ERROR_INFO) == 5);

// The form with VALUES (integers, reals, 0/1 logicals and colour numbers,
// all held as reals) as its start; O.K. writes them back, CANCEL keeps
// them and returns the user escape.
void curve_form(const CurveForm& form, float values[], std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    // At most 6 variables. The name and prompt arrays are sized MAX + 5, and that size is what
    // gs_form is given as MAX_ITEMS.
    constexpr int MAX = 6, MAX_ITEMS = MAX + 5;
    const int n = std::min(form.num, MAX);
    const std::string title[2] = {form.title[0], form.title[1]};
    std::array<std::string, MAX_ITEMS> names{}, prompts{};
    std::array<std::string, MAX> descriptions{}, strings{};
    std::array<int, MAX> types{}, integers{}, int_min{}, int_max{};
    std::array<float, MAX> reals{}, real_min{}, real_max{};
    bool ranges[MAX] = {}, logicals[MAX] = {};
    // Every variable is offered in each form the form might need: integer by truncation, real as
    // is, and logical as non-zero. gs_form picks one by its type.
    for (int k = 0; k < n; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const Field& f = form.fields[k];
        names[i] = f.name;
        prompts[i] = f.question;
        descriptions[i] = f.description;
        // Maps the Field type codes 0-3 onto the form types, in that order.
        static constexpr int type_of[4] = {GS_FORM_INTEGER, GS_FORM_REAL, GS_FORM_LOGICAL, GS_FORM_COLOUR};
        types[i] = type_of[f.type];
        // Ranges are set for integer and real variables only. Logicals and colours have none.
        ranges[k] = f.type <= 1;
        int_min[i] = static_cast<int>(f.lo);
        int_max[i] = static_cast<int>(f.hi);
        real_min[i] = f.lo;
        real_max[i] = f.hi;
        integers[i] = static_cast<int>(values[k]);
        reals[i] = values[k];
        logicals[k] = values[k] != 0.0f;
    }
    // retstat starts non-zero, so any result other than a 0 from gs_form counts as a cancel.
    int retstat = -1;
    const int num_info = static_cast<int>(form.num_info);
    gs_form(2, 2, title, num_info, num_info, form.info, MAX_ITEMS, n, names.data(), types.data(), descriptions.data(),
            prompts.data(), ranges, int_min.data(), int_max.data(), real_min.data(), real_max.data(), integers.data(),
            logicals, reals.data(), strings.data(), retstat, status);
    if (status != STATUS_GOOD) return;
    // On cancel, VALUES is left as the caller set it, and status becomes STATUS_ESCAPE, which
    // stops every later step.
    if (retstat != 0) {
        status = STATUS_ESCAPE;
        return;
    }
    for (int k = 0; k < n; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const int type = form.fields[k].type;
        // Values are written back according to each field's type. Reals come from the real slot,
        // logicals as 1 or 0, and integers and colours from the integer slot. For example, colour
        // 5 goes out as 5 and comes back as 5.0f.
        values[k] = type == 1 ? reals[i] : (type == 2 ? (logicals[k] ? 1.0f : 0.0f) : static_cast<float>(integers[i]));
    }
}

int as_int(float v)
{
    // Truncates toward zero, so 3.9 gives 3. Form values that started as integers round-trip
    // exactly.
    return static_cast<int>(v);
}

} // namespace

void gs_inp_curvestyles(bool gui, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_CURVESTYLES V0.4 ")) return;
    // The range last used in this run is offered again. The first curve's record supplies the
    // default on/off choices.
    int first = prompts_block.first_curve, last = prompts_block.last_curve;
    bool line = true, markers = false, errors = false;
    gs_inq_curvestyle(first, line, markers, errors, status);

    if (gui) {
        static const Field control[5] = {{"FIRST CURVE", 0, 1, 40, "FIRST CURVE TO SET OUTPUT STYLE",
                                          "Enter number of first curve in range of curves to set output style"},
                                         {"LAST CURVE", 0, 1, 40, "LAST CURVE TO SET OUTPUT STYLE",
                                          "Enter number of last curve in range of curves to set output style"},
                                         {"DRAW LINE", 2, 0, 1, "OUTPUT LINE THROUGH COORDINATES",
                                          "Enter \"YES\" to set output of lines through coordinates"},
                                         {"DRAW MARKERS", 2, 0, 1, "DRAW MARKERS AT COORDINATE POINTS",
                                          "Enter \"YES\" to set output of markers at coordinates"},
                                         {"DRAW ERRORS", 2, 0, 1, "DRAW ERRORS BOXES (IF ERRORS DEFINED)",
                                          "Enter \"YES\" to set output of error boxes coordinates"}};
        // The control form works on five numbers: first and last curve, and the three switches as
        // 1 or 0.
        float v[5] = {static_cast<float>(first), static_cast<float>(last), line ? 1.0f : 0.0f, markers ? 1.0f : 0.0f,
                      errors ? 1.0f : 0.0f};
        // The control form is shown again, with a warning, until LAST CURVE is no smaller than
        // FIRST CURVE, or until the form is cancelled or fails.
        while (status == STATUS_GOOD) {
            curve_form({{"CURVES OUTPUT STYLES", "CONTROL FORM"}, CONTROL_INFO, std::ssize(CONTROL_INFO), control, 5},
                       v, status);
            if (status != STATUS_GOOD || v[1] >= v[0]) break;
            const std::string warning[2] = {"\"LAST CURVE\" CANNOT BE SMALLER", "THAN \"FIRST CURVE\""};
            gs_fwarning(2, 2, warning, status);
        }
        if (status != STATUS_GOOD) return;
        // first and last come from the form bounded 1..40, and in order because of the loop above.
        first = as_int(v[0]);
        last = as_int(v[1]);
        line = v[2] != 0.0f;
        markers = v[3] != 0.0f;
        errors = v[4] != 0.0f;
    } else {
        ask_int("NUMBER OF FIRST CURVE", 1, GS_MAX_CURVES, "Enter first curve in range to set style of curves", first,
                status);
        // Setting last to first makes the new first curve the default for the last curve. The
        // last-curve question's lower bound is also first, so last >= first.
        last = first;
        ask_int("NUMBER OF LAST CURVE", first, GS_MAX_CURVES, "Enter last curve in range to set style of curves", last,
                status);
        // The record is read again for the curve just chosen, so the draw-line default reflects
        // it.
        gs_inq_curvestyle(first, line, markers, errors, status);
        ask_yes("DRAW LINE", "Enter YES for a line drawn between data values", line, status);
    }
    if (status != STATUS_GOOD) return;
    // The range is stored for the next call only once the range and switches have been answered
    // without failure.
    prompts_block.first_curve = first;
    prompts_block.last_curve = last;

    if (line) {
        int type = 1, colour = 1, interpolation = 0;
        float width = 1;
        bool close = false;
        // The first curve's line record supplies every default, and the answers are then applied
        // to the whole range.
        gs_inq_curveline(first, type, colour, width, close, interpolation, status);
        if (gui) {
            static const Field form[5] = {
                {"LINE TYPE", 0, 1, 4, "LINE TYPE FOR DRAWING THROUGH POINTS",
                 "Enter style used for drawing lines(1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash)"},
                {"COLOUR", 3, 0, 0, "COLOUR OF LINES TO DRAW", "Enter colour to draw lines"},
                {"WIDTH", 1, 0.1f, 100, "SCALE FACTOR FOR LINE WIDTHS",
                 "Enter scale factor for line widths e.g. 2 = double thickness lines"},
                {"CLOSE", 2, 0, 1, "CLOSE LOOPS FROM LAST POINT TO FIRST",
                 "Enter \"YES\" to close figures by drawing at line from the last to first point"},
                {"INTERPOLATION", 0, 0, 2, "TYPE OF INTERPOLATION METHOD",
                 "Enter interpolation type: 0 = Linear, 1 = Cubic Spline, 2 = Piecewise monotonic"}};
            float v[5] = {static_cast<float>(type), static_cast<float>(colour), width, close ? 1.0f : 0.0f,
                          static_cast<float>(interpolation)};
            // After a cancel, v still holds the inquiry's values. The loop below does not run,
            // because status is no longer good.
            curve_form({{"LINE OUTPUT STYLE", "CONTROL FORM"}, LINE_INFO, std::ssize(LINE_INFO), form, 5}, v, status);
            type = as_int(v[0]);
            colour = as_int(v[1]);
            width = v[2];
            close = v[3] != 0.0f;
            interpolation = as_int(v[4]);
        } else {
            // On the terminal, the line width starts at 0. The form limits it to 0.1..100.
            ask_int("LINE TYPE", 1, 4, LINE_TYPES, type, status);
            ask_colour("LINE COLOUR", colour, status);
            ask_real("LINE WIDTH SCALE FACTOR", 0.0f, 100.0f, LINE_WIDTH, ERROR_REAL, width, status);
            if (status == STATUS_GOOD) {
                const std::string help[1] = {"YES: if the end points are to be joined"};
                io_inpl(false, false, true, true, "LINE CLOSED", 1, help, 1, ERROR_INT, close, status);
            }
            ask_int("INTERPOLATION METHOD", 0, 2, "0 = Straight line, 1 = Cubic Spline, 2 = Piecewise monotonic",
                    interpolation, status);
        }
        // Each curve from first to last gets the same line style. The loop stops at the first
        // failed set.
        for (int n = first; n <= last && status == STATUS_GOOD; ++n)
            gs_set_curveline(n, type, colour, width, close, interpolation, status);
    }

    // On the terminal, the marker and error-box switches are asked only here, after the line
    // section. The form had already asked them on the control form.
    if (!gui) ask_yes("DRAW MARKERS", "Enter YES to draw markers at data values", markers, status);
    if (markers && status == STATUS_GOOD) {
        int type = 1, colour = 1, fill_colour = 1;
        float size = 1, width = 1;
        bool fill = false;
        // Marker type, colour and size live in one record, and line width and fill in another.
        // Both are read here and both are written for each curve.
        gs_inq_curvemarkers(first, type, colour, size, status);
        gs_inq_curvesoftmarkers(first, width, fill, fill_colour, status);
        if (gui) {
            static const Field form[6] = {
                {"MARKER", 0, 1, 13, "MARKER TYPE FOR DRAWING COORDINATES",
                 "1 = ., 2 = X, 3 = *, 4 = o, 5 = +, 6 = square, 7 = kite, 8 = triangle, 9 = upside down triangle, "
                 "10 = star, 11 = Convolu"},
                {"COLOUR", 3, 0, 0, "COLOUR OF MARKERS TO DRAW", "Enter colour to draw markers"},
                {"SIZE", 1, 0.1f, 100, "SCALE FACTOR FOR MARKER SIZES",
                 "Enter scale factor for marker sizese.g. 2 = twice as large as default"},
                {"WIDTH", 1, 0.1f, 100, "LINE WIDTH FOR DRAWING MARKERS",
                 "Enter scale factor for width of lines used to draw the markers"},
                {"FILLED", 2, 0, 1, "FILL INTERIOR OF MARKERS",
                 "Enter \"YES\", if the interior of markers (when existent) is to be filled"},
                {"FILL COLOUR", 3, 0, 0, "FILL COLOUR FOR MARKER INTERIORS",
                 "Enter colour used to fill interior of markers (when existent)"}};
            float v[6] = {static_cast<float>(type), static_cast<float>(colour),     size, width,
                          fill ? 1.0f : 0.0f,       static_cast<float>(fill_colour)};
            curve_form({{"MARKERS OUTPUT STYLE", "CONTROL FORM"}, MARKER_INFO, std::ssize(MARKER_INFO), form, 6}, v,
                       status);
            type = as_int(v[0]);
            colour = as_int(v[1]);
            size = v[2];
            width = v[3];
            fill = v[4] != 0.0f;
            fill_colour = as_int(v[5]);
        } else {
            if (status == STATUS_GOOD) {
                const std::string help[5] = {
                    "Marker types are:", "1 = . (not scaled), 2 = X, 3 = *, 4 = o, 5 = +, 6 = square",
                    "7 = Rotated square (kite), 8 = triangle, 9 = upside down triangle,",
                    "10 = six-pointed star, 11 = Convolution sign (circle with diagonal cross),",
                    "12 = Circle with horizontal cross, 13 = * (Two coloured)"};
                // The stored type is held to 1..13, the marker types listed in the help.
                type = held(type, 1, 13);
                io_inpi(true, 1, 13, true, "MARKER TYPE", 5, help, 1, ERROR_INT, type, status);
            }
            ask_colour("MARKER COLOUR", colour, status);
            ask_real("MARKER SCALE FACTOR", 0.0f, 100.0f, "Scale factor for size of markers", ERROR_REAL, size, status);
            ask_real("MARKER LINE WIDTH SCALE FACTOR", 0.0f, 100.0f, "Scale factor for thickness of marker lines",
                     ERROR_REAL, width, status);
            ask_yes("MARKER FILL AREA", "YES if area enclosing markers are to be filled", fill, status);
            // The fill colour is asked only when markers are filled. Otherwise the colour read
            // back is written unchanged.
            if (fill) ask_colour("MARKER FILL COLOUR", fill_colour, status);
        }
        // Both marker records are written for each curve in the range, and the loop stops on the
        // first failure.
        for (int n = first; n <= last && status == STATUS_GOOD; ++n) {
            gs_set_curvemarkers(n, type, colour, size, status);
            gs_set_curvesoftmarkers(n, width, fill, fill_colour, status);
        }
    }

    if (!gui) ask_yes("DRAW ERROR BOXES", "Enter YES to draw error boxes around data values", errors, status);
    if (errors && status == STATUS_GOOD) {
        int box = 0, type = 1, colour = 1;
        float width = 1;
        // As with lines and markers, the first curve's error-box record gives the defaults for the
        // whole range.
        gs_inq_curveerrors(first, box, type, colour, width, status);
        if (gui) {
            static const Field form[4] = {
                {"BOX TYPE", 0, 0, 2, "ERROR BOX TYPE FOR COORDINATES",
                 "Error box type: 0 = Cross hair, 1 = Kite, 2 = Rectangle"},
                {"LINE TYPE", 0, 1, 4, "LINE TYPE FOR DRAWING ERROR BOXES",
                 "Error box line type: 1 = solid, 2 = dashed, 3 = dotted, 4 = dot-dash"},
                {"COLOUR", 3, 0, 0, "COLOUR OF ERROR BOXES TO DRAW", "Enter colour to draw error boxes"},
                {"WIDTH", 1, 0.1f, 100, "LINE WIDTH FOR DRAWING ERROR BOXES",
                 "Enter scale factor for width of lines used to draw the error boxes"}};
            float v[4] = {static_cast<float>(box), static_cast<float>(type), static_cast<float>(colour), width};
            curve_form({{"ERROR BOXES OUTPUT", "STYLE CONTROL FORM"}, ERROR_INFO, std::ssize(ERROR_INFO), form, 4}, v,
                       status);
            box = as_int(v[0]);
            type = as_int(v[1]);
            colour = as_int(v[2]);
            width = v[3];
        } else {
            // Box type 0..2 and line type 1..4 are asked in the same ranges as the form's BOX TYPE
            // and LINE TYPE.
            ask_int("ERROR BOX TYPE", 0, 2, "0 = Cross hair, 1 = Kite, 2 = Rectangle", box, status);
            ask_int("ERROR BOX LINE TYPE", 1, 4, LINE_TYPES, type, status);
            ask_colour("ERROR BOX COLOUR", colour, status);
            ask_real("ERROR BOX LINE WIDTH SCALE FACTOR", 0.0f, 100.0f,
                     "Scale factor for thickness of line for error boxes", ERROR_REAL, width, status);
        }
        for (int n = first; n <= last && status == STATUS_GOOD; ++n)
            gs_set_curveerrors(n, box, type, colour, width, status);
    }

    // The on/off switches are written last, after the style records of each enabled part, for
    // every curve in the range.
    for (int n = first; n <= last && status == STATUS_GOOD; ++n) gs_set_curvestyle(n, line, markers, errors, status);
}
