// Colour numbers and the attribute setters that take them: gs_db_colours
// (the device index and red-green-blue value of each colour number 1-15)
// with gs_def_colours, gs_cal_colours, gs_inq_colourindex and the name
// translations; gs_linestyle, gs_markerstyle, gs_fillstyle, gs_textstyle.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <array>
#include <cmath>

namespace {

// Name and default red-green-blue triple of one colour number.
struct ColourNumber {
    const char* name;
    float rgb[3];
};

// Entry i holds colour number i + 1, e.g. RED is number 3. gs_give_colour and gs_give_colourname
// use these names.
constexpr std::array<ColourNumber, GS_MAX_COLOURS> DEFAULTS = {{
    {"BLACK", {0.0f, 0.0f, 0.0f}},
    {"WHITE", {1.0f, 1.0f, 1.0f}},
    {"RED", {1.0f, 0.0f, 0.0f}},
    {"GREEN", {0.0f, 1.0f, 0.0f}},
    {"BLUE", {0.0f, 0.0f, 1.0f}},
    {"YELLOW", {1.0f, 1.0f, 0.0f}},
    {"MAGENTA", {1.0f, 0.0f, 1.0f}},
    {"CYAN", {0.0f, 1.0f, 1.0f}},
    {"ORANGE", {1.0f, 0.749f, 0.0f}},
    {"GREY", {0.5f, 0.5f, 0.5f}},
    {"BROWN", {0.639f, 0.349f, 0.0f}},
    {"VIOLET", {0.8666f, 0.235f, 1.0f}},
    {"(0 INDEX)", {0.0f, 0.0f, 0.0f}},
    {"(1 INDEX)", {1.0f, 1.0f, 1.0f}},
    {"INVERSE", {1.0f, 1.0f, 1.0f}},
}};

// gs_db_colours.
struct GsColours {
    // Device index of each colour number before any calibration. RGB stays all zero until
    // gs_def_colours copies the defaults.
    std::array<int, GS_MAX_COLOURS> index = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1};
    std::array<std::array<float, 3>, GS_MAX_COLOURS> rgb{};
};

GsColours colours;

// Valid colour numbers are 1 to GS_MAX_COLOURS.
bool colour_ok(int colour) { return colour >= 1 && colour <= GS_MAX_COLOURS; }

// No range check; callers check COLOUR first.
int index_of(int colour) { return colours.index[static_cast<std::size_t>(colour - 1)]; }

} // namespace

void gs_colours_reset_for_tests() { colours = GsColours{}; }

// Out-of-range numbers map to index 0 with no error.
int gs_colour_to_index(int colour) { return colour_ok(colour) ? index_of(colour) : 0; }

void gs_def_colours(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_COLOURS V0.2 ")) return;
    // The defaults must be in RGB before gs_cal_colours reads it.
    for (std::size_t i = 0; i < DEFAULTS.size(); ++i)
        for (std::size_t c = 0; c < 3; ++c) colours.rgb[i][c] = DEFAULTS[i].rgb[c];
    gs_cal_colours(status);
}

void gs_cal_colours(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_CAL_COLOURS V0.2 ")) return;
    // Each triple gets the nearest device index from tg_bestcolour. The first failure stops the
    // loop, and later entries keep their old index.
    for (std::size_t i = 0; i < colours.rgb.size(); ++i) {
        int index = 0;
        tg_bestcolour(colours.rgb[i][0], colours.rgb[i][1], colours.rgb[i][2], index, status);
        if (status != STATUS_GOOD) return;
        colours.index[i] = index;
    }
    // The three special numbers keep indices 0, 1 and -1, whatever their triples matched.
    colours.index[GS_INDEX0 - 1] = 0;
    colours.index[GS_INDEX1 - 1] = 1;
    colours.index[GS_INVERSE - 1] = -1;
}

void gs_inq_colourindex(int colour, int& index, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INQ_COLOURINDEX V0.1 ";
    if (st_bad(status, pos)) return;
    if (!colour_ok(colour)) return st_error(status, ST_GS + 17, pos);
    index = index_of(colour);
}

void gs_give_colourname(int colour, bool& found, std::string& name, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_GIVE_COLOURNAME V0.1 ")) return;
    // When not found, NAME is left unchanged.
    found = colour_ok(colour);
    if (found) name = DEFAULTS[static_cast<std::size_t>(colour - 1)].name;
}

void gs_give_colour(std::string_view name, bool& found, int& colour, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_GIVE_COLOUR V0.1 ")) return;
    // Matches the upper-cased name exactly, so "red" gives 3. When nothing matches, COLOUR is left
    // unchanged.
    const std::string upper = io_upper(io_used(name));
    found = false;
    for (std::size_t i = 0; i < DEFAULTS.size(); ++i)
        if (upper == DEFAULTS[i].name) {
            found = true;
            colour = static_cast<int>(i) + 1;
            return;
        }
}

// ---- Attributes ---------------------------------------------------------------------------

void gs_linestyle(int type, float width, int colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_LINESTYLE V0.2 ";
    if (st_bad(status, pos)) return;
    // All checks come before any tg call, so a rejected call changes no device attribute.
    if (width <= 0.0f) return st_error(status, ST_GS + 21, pos);
    if (!colour_ok(colour)) return st_error(status, ST_GS + 17, pos);
    tg_linestyle(type, status);
    tg_linewidth(width, status);
    tg_linecolour(index_of(colour), status);
}

void gs_markerstyle(int type, float size, int colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_MARKERSTYLE V0.2 ";
    if (st_bad(status, pos)) return;
    if (size <= 0.0f) return st_error(status, ST_GS + 21, pos);
    if (!colour_ok(colour)) return st_error(status, ST_GS + 17, pos);
    tg_markertype(type, status);
    tg_markerscale(size, status);
    tg_markercolour(index_of(colour), status);
}

void gs_fillstyle(int style, int colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_FILLSTYLE V0.2 ";
    if (st_bad(status, pos)) return;
    // The unsigned cast rejects negative styles along with styles above 4. Only the colour reaches
    // the device.
    if (static_cast<unsigned>(style) > 4u || !colour_ok(colour)) return st_error(status, ST_GS + 17, pos);
    tg_fillcolour(index_of(colour), status);
}

void gs_textstyle(int font, int colour, float height, float /*expansion*/, float /*spacing*/, int /*precision*/,
                  int halign, int valign, float up_x, float up_y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_TEXTSTYLE V0.3 ";
    if (st_bad(status, pos)) return;
    // The message is written with its own status, so the error code set below is what the caller
    // sees.
    if (height <= 0.0f) {
        std::int32_t ok = STATUS_GOOD;
        io_write("ERROR: GS_TEXTSTYLE: char_height = " + io_fmt_f(height, 10, 3), ok);
        return st_error(status, ST_GS + 21, pos);
    }
    if (!colour_ok(colour)) return st_error(status, ST_GS + 17, pos);
    float angle = 0.0f;
    // A zero up vector keeps angle 0. Otherwise the up direction less a quarter turn, in degrees:
    // up (0,1) gives 0 and up (-1,0) gives 90.
    if (up_x != 0.0f || up_y != 0.0f)
        angle = (std::atan2(up_y, up_x) - 1.5707963f) * 180.0f / QTO_PI;
    tg_textfont(font, status);
    tg_textcolour(index_of(colour), status);
    tg_textheight(height, status);
    tg_textalignment(halign, valign, status);
    tg_textangle(angle, status);
}
