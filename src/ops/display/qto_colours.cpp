// Colour tables and image display options: the COLOUR TABLES menu
// (qto_colours) and its help text (qto_colourshelp), the LEVELS TO ROTATE
// menu (qto_rotatelut), square image pixels (qto_aspectratio) and the
// largest number of pixels drawn (qto_displaylimits). Keeps no state: the
// choices live in the graphics system and "COLOUR_TABLE".
#include "ops/display/qto_scaling.hpp"

#include "menu/qto_calling.hpp"
#include "ops/display/qto_inspect_internal.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <array>

namespace {

// The count 68 is part of the type: more lines fail to compile, and fewer leave empty strings at
// the end.
const std::array<std::string, 68> COLOURS_HELP = {
    "--------------------------------------------",
    "        Colour Table Selection Menu",
    "--------------------------------------------",
    "",
    "Different colour tables bring out different",
    "aspects of the data: a table that shows the",
    "weak features well may hide small changes",
    "among the strong ones. Click on the name of",
    "a table to use it. On most displays the new",
    "table shows at once: changing the table does",
    "not need the image to be drawn again.",
    "",
    "COLOUR WHEEL: Graduated primary and",
    "secondary colours, from magenta through red,",
    "yellow, green and cyan to blue.",
    "",
    "GEOGRAPHICAL: The default colour table. Made",
    "after the height tables of atlases: the low",
    "values are the blues of the sea, then come",
    "the greens and greys of the plains, the",
    "yellows and browns of the hills, and the",
    "highest values are magenta and white.",
    "",
    "GREY-SCALE: From black to white; the most",
    "intense pixels are white. Good for printing",
    "and for seeing fine detail.",
    "",
    "INVERSE GREY-SCALE: From white to black; the",
    "most intense pixels are black, so that the",
    "image looks like an exposed film.",
    "",
    "ORIGINAL: The first colour table of the",
    "system. Like COLOUR WHEEL, but it starts at",
    "black for the lowest values and ends at",
    "white for the highest.",
    "",
    "PSYCHOLOGICAL: Warm colours for intense",
    "values and cold colours for low values, as",
    "the eye tends to read them.",
    "",
    "REPEATING: As COLOUR WHEEL, but each colour",
    "is a strip running from dark to light, so",
    "that the table goes black between colours.",
    "Useful for seeing the shape of slowly",
    "changing intensities, like contours.",
    "",
    "TEMPERATURE: A heat scale, from black",
    "through red and yellow to white, as a body",
    "glows when it is heated.",
    "",
    "UPSIDE-DOWN: The GEOGRAPHICAL table",
    "inverted: white for the lowest values and",
    "black for the highest.",
    "",
    "TRIAL and BLACK-PURPLE-WHITE are further",
    "tables; TRIAL is used for developing new",
    "colour tables.",
    "",
    "The table chosen is remembered for the next",
    "run. ROTATE LUT shifts the colours of the",
    "table along the intensity range, and the",
    "display range itself is set in the",
    "INTENSITY SCALING menu (Z-SCALING).",
    "",
    "",
    "--------------------------------------------",
    "              END OF HELP TEXT",
    "--------------------------------------------"};

// The one error line shared by both questions of qto_displaylimits.
const std::string ERROR_LINES[] = {"Enter integer in given range"};

} // namespace

namespace {

// What the rows of the colour menus work on: how the window maps colours
// (a colour map changed in place, mapping other than 1, shows the new
// table at once) and the levels rotated so far.
struct ColourMenu {
    // How the window maps colours, as read by tg_inq_colourmapping; the value 1 makes both menus
    // skip the redraw after a choice.
    int mapping;
    // Sum of the shifts applied so far, so that DEFAULT can turn them back; it starts at zero each
    // time a menu is entered.
    int rotated = 0;
};

// Short names for the redraw each row asks for; an action may lower BOTH to NONE.
constexpr QtoRedraw BOTH = QtoRedraw::both, NONE = QtoRedraw::none;

// Table K (1-11) of the COLOUR TABLES menu, the row's position less two.
void choose_table(QtoCall& c);

// Order matters: a row's position less two is its table number, so rows 3 to 13 give tables 1 to
// 11, and qto_colours maps the choice back with the same offset.
constexpr QtoMenuRow table_rows[] = {
    {"EXIT", "EXIT: Return to higher menu level", NEED_NOTHING, NONE, qto_menu_exit},
    {"?", "?: List of commands with brief description", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Explanatory help text for the menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"COLOUR WHEEL", "COLOUR WHEEL: magenta-red-yellow-green-cyan-blue", NEED_NOTHING, BOTH, choose_table},
    {"GEOGRAPHICAL", "GEOGRAPHICAL: black-blue-green-grey-yellow-brown-magenta-white", NEED_NOTHING, BOTH,
     choose_table},
    {"GREY-SCALE", "GREY-SCALE: black-white", NEED_NOTHING, BOTH, choose_table},
    {"INVERSE GREY-SCALE", "INVERSE GREY-SCALE: white-black", NEED_NOTHING, BOTH, choose_table},
    {"ORIGINAL", "ORIGINAL: black-magenta-red-yellow-green-cyan-blue-white", NEED_NOTHING, BOTH, choose_table},
    {"PSYCHOLOGIAL", "PSYCHOLOGIAL: \"cold\" colours = low intensity", NEED_NOTHING, BOTH, choose_table},
    {"REPEATING", "REPEATING: as colour wheel, but goes black between colours", NEED_NOTHING, BOTH, choose_table},
    {"TEMPERATURE", "TEMPERATURE: black-red-yellow-white", NEED_NOTHING, BOTH, choose_table},
    {"TRIAL", "TRIAL: Experimental for developing new colour tables", NEED_NOTHING, BOTH, choose_table},
    {"UPSIDE DOWN", "UPSIDE DOWN: white-magenta-brown-yellow-grey-green-blue-black", NEED_NOTHING, BOTH,
     choose_table},
    {"BLACK-PURPLE-WHITE", "BLACK-PURPLE-WHITE: Black-Purple-Magenta-Red-Orange-Yellow-White", NEED_NOTHING, BOTH,
     choose_table},
};
const QtoMenuEntry colour_tables_entry{"COLOUR TABLES", table_rows};

void choose_table(QtoCall& c)
{
    int old = 0, levels = 0;
    gs_inq_lutchoice(old, levels, c.status);
    // Only the table changes; the level count read above is passed back as it was. GEOGRAPHICAL,
    // at position 4, selects table 2.
    gs_set_lutchoice(static_cast<int>(c.row - table_rows) - 2, levels, c.status);
    gs_colours(c.status);
    // With mapping 1 the row's BOTH redraw is cleared, so neither view nor menu is drawn again
    // after the table is set.
    if (c.state<ColourMenu>().mapping == 1) c.redraw = NONE;
}

// The levels of a row of the LEVELS TO ROTATE menu; DEFAULT turns back
// what was rotated.
constexpr std::array<int, 10> SHIFTS = {0, -100, -50, -10, -1, 0, 1, 10, 50, 100};

void rotate(QtoCall& c);

// SHIFTS is indexed by a row's position in this table, so the two must keep the same order; EXIT's
// zero is not read, because EXIT has its own action.
constexpr QtoMenuRow rotate_rows[] = {
    {"EXIT", "", NEED_NOTHING, NONE, qto_menu_exit}, {"-100", "", NEED_NOTHING, BOTH, rotate},
    {"- 50", "", NEED_NOTHING, BOTH, rotate},         {"- 10", "", NEED_NOTHING, BOTH, rotate},
    {"-  1", "", NEED_NOTHING, BOTH, rotate},         {"DEFAULT", "", NEED_NOTHING, BOTH, rotate},
    {"+  1", "", NEED_NOTHING, BOTH, rotate},         {"+ 10", "", NEED_NOTHING, BOTH, rotate},
    {"+ 50", "", NEED_NOTHING, BOTH, rotate},         {"+100", "", NEED_NOTHING, BOTH, rotate},
};
const QtoMenuEntry rotate_lut_entry{"ROTATE LUT", rotate_rows};

void rotate(QtoCall& c)
{
    // The running total belongs to the ColourMenu of the current call, so it is lost when the menu
    // ends.
    ColourMenu& m = c.state<ColourMenu>();
    const std::size_t i = static_cast<std::size_t>(c.row - rotate_rows);
    // DEFAULT shifts by minus the running total: after +10 and +50, ROTATED is 60, DEFAULT shifts
    // by -60, and the total returns to 0.
    const int shift = c.row->name == std::string_view("DEFAULT") ? -m.rotated : SHIFTS[i];
    // Nothing to shift (DEFAULT with no rotation) skips both the redraw and the rotation; with
    // mapping 1 the rotation is still applied, but no redraw follows.
    if (shift == 0 || m.mapping == 1) c.redraw = NONE;
    if (shift == 0) return;
    m.rotated += shift;
    tg_rotatelut(shift, c.status);
}

// The image the menus redraw: the region of DATA at the default pixel
// sizes (a click on it reads the pixel out as in any view).
QtoView redraw_view(const QtoSizes& sizes, const QtoDataSet& data)
{
    // The view is built from DATA, and then its two pixel sizes are replaced with those of a
    // default-built view; the other fields stay as qto_view_of made them.
    QtoView view = qto_view_of(sizes.xmaxdat, sizes.ymaxdat, data);
    const QtoView plain;
    view.x_pixel_size = plain.x_pixel_size;
    view.y_pixel_size = plain.y_pixel_size;
    return view;
}

} // namespace

void qto_colourshelp(bool gui, std::int32_t& status)
{
    // Returns at once on any status but good.
    if (status != STATUS_GOOD) return;
    gs_show_help(gui, COLOURS_HELP, status);
}

void qto_colours(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_COLOURS V0.14 ";
    // The same entry checks as every operation with a region. Mapping and depth are then
    // overwritten by the inquiry, and a failure there ends the call before the menu is built.
    if (qto_region_bad(sizes, data.roi(), pos, status)) return;
    int mapping = 2, depth = 24;
    tg_inq_colourmapping(mapping, depth, status);
    if (status != STATUS_GOOD) return;

    QtoMenu menu = qto_view_menu("COLOUR TABLES", table_rows, {0, 3, 15, 20});
    menu.help = qto_colourshelp;
    menu.input_type = 1;
    menu.escape_resets = false;
    menu.first = QtoRedraw::menu;
    const QtoView view = redraw_view(sizes, data);
    // M lives for the whole menu run; the row actions reach it through c.state<ColourMenu>().
    ColourMenu m{mapping};
    std::string display_type;
    qto_view_run(menu, view, &m, display_type, status);

    int choice = 0, levels = 0;
    // The final table is read with its own status, so the inquiry runs even when the menu ended
    // with a bad status.
    std::int32_t own = STATUS_GOOD;
    gs_inq_lutchoice(choice, levels, own);
    // Only table numbers 1 to 11 are stored: choice 2 reads row 4, GEOGRAPHICAL, and that name is
    // saved under the key COLOUR_TABLE.
    if (choice >= 1 && choice <= 11) {
        const std::string name = table_rows[choice + 2].name;
        int retstat = 0;
        io_set_keyvalue("COLOUR_TABLE", slen(name), name, retstat, status);
    }
}

void qto_rotatelut(const QtoSizes& sizes, const QtoDataSet& data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ROTATELUT V0.2 ";
    if (qto_region_bad(sizes, data.roi(), pos, status)) return;
    int mapping = 2, depth = 24;
    tg_inq_colourmapping(mapping, depth, status);
    if (status != STATUS_GOOD) return;

    // The same set-up as the COLOUR TABLES menu, but with no help text.
    QtoMenu menu = qto_view_menu("LEVELS TO ROTATE:", rotate_rows, {0, 10, 19, 7});
    menu.input_type = 1;
    menu.escape_resets = false;
    menu.first = QtoRedraw::menu;
    // The view stays fixed for the whole menu: rotating colour levels changes neither the data nor
    // the region.
    const QtoView view = redraw_view(sizes, data);
    ColourMenu m{mapping};
    std::string display_type;
    qto_view_run(menu, view, &m, display_type, status);
    // The graphics colours follow the changed colour map.
    std::int32_t own = STATUS_GOOD;
    // Runs with its own status even after a failed menu. Its failure is passed on only when the
    // menu left the status good, so the first error is the one kept.
    gs_cal_colours(own);
    if (status == STATUS_GOOD) status = own;
}

// Four lines, matching the count 4 passed to the question.
const std::string QTO_ASPECT_HELP[4] = {
    "Enter  \"YES\"  if  you want image display with automatic correct aspect",
    "ratios i.e. the pixels are square. Enter \"NO\" to use all the available",
    "display region.  This  may  result in non-square pixels,  but  may  be",
    "preferable for very non-square images."};
const std::string QTO_ASPECT_ERROR[1] = {"Enter \"YES\" on \"NO\""};

void qto_aspectratio(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_ASPECTRATIO V0.1 ")) return;
    bool square = false;
    // The current setting is read into SQUARE, which the yes/no question takes and gives back
    // before it is set.
    gs_inq_iaspect(square, status);
    io_inpl(false, false, true, true, "AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY", 4, QTO_ASPECT_HELP, 1,
            QTO_ASPECT_ERROR, square, status);
    gs_set_iaspect(square, status);
}

// The questions accept what the graphics system accepts (1 to 4000 for
// images, 1 to 2000 for 3-D plots), so no accepted answer is refused later.
void qto_displaylimits(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DISPLAYLIMITS V0.4 ")) return;
    int image = 0, surface = 0;
    // Both current limits are read first, so each question starts from its present value; the two
    // are set together only after both questions.
    gs_inq_pixellimits(image, surface, status);
    const std::string ihelp[] = {"Images whose region of interest is wider or higher than this number of",
                                 "pixels are displayed with automatic re-binning: the number of pixels",
                                 "in each direction is divided by a whole factor until it fits, and the",
                                 "re-binned values are divided by the number of pixels in each block, so",
                                 "that the displayed range stays about the same. Larger values show more",
                                 "detail but take longer to draw."};
    const std::string shelp[] = {"3-D surface plots of regions wider or higher than this number of",
                                 "pixels are drawn with automatic re-binning: the number of pixels",
                                 "in each direction is divided by a whole factor until it fits, and the",
                                 "re-binned values are divided by the number of pixels in each block, so",
                                 "that the displayed range stays about the same. Larger values show more",
                                 "detail but take longer to draw."};
    // The ranges differ: up to 4000 pixels for images and 2000 for 3-D plots, with both questions
    // sharing the one error line.
    io_inpi(true, 1, 4000, true, "IMAGE: MAXIMUM PIXEL DIMENSION", 6, ihelp, 1, ERROR_LINES, image, status);
    io_inpi(true, 1, 2000, true, "3-D PLOT: MAXIMUM PIXEL DIMENSION", 6, shelp, 1, ERROR_LINES, surface, status);
    gs_set_pixellimits(image, surface, status);
}
