// Colour tables and image display options: the COLOUR TABLES menu
// (qto_colours) and its help text (qto_colourshelp), the LEVELS TO ROTATE
// menu (qto_rotatelut), square image pixels (qto_aspectratio) and the
// largest number of pixels drawn (qto_displaylimits). Keeps no state: the
// choices live in the graphics system and "COLOUR_TABLE".
#include "ops/display/qto_scaling.hpp"

#include "ops/display/qto_calling.hpp"
#include "ops/display/qto_inspect_internal.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <array>

namespace {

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

const std::string ERROR_LINES[] = {"Enter integer in given range"};

} // namespace

void qto_colourshelp(bool gui, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    gs_show_help(gui, COLOURS_HELP, status);
}

void qto_colours(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* xaxis, const float* yaxis,
                 const float* data, const float* variances, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, bool variances_exist, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_COLOURS V0.14 ";
    (void)variances;
    (void)variances_exist;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    int mapping = 2, depth = 24;
    tg_inq_colourmapping(mapping, depth, status);
    if (status != STATUS_GOOD) return;

    QtoSubMenu menu;
    menu.title = {"COLOUR TABLES"};
    menu.items = {{"EXIT", "EXIT: Return to higher menu level"},
                  {"?", "?: List of commands with brief description"},
                  {"HELP", "HELP: Explanatory help text for the menu"},
                  {"COLOUR WHEEL", "COLOUR WHEEL: magenta-red-yellow-green-cyan-blue"},
                  {"GEOGRAPHICAL", "GEOGRAPHICAL: black-blue-green-grey-yellow-brown-magenta-white"},
                  {"GREY-SCALE", "GREY-SCALE: black-white"},
                  {"INVERSE GREY-SCALE", "INVERSE GREY-SCALE: white-black"},
                  {"ORIGINAL", "ORIGINAL: black-magenta-red-yellow-green-cyan-blue-white"},
                  {"PSYCHOLOGIAL", "PSYCHOLOGIAL: \"cold\" colours = low intensity"},
                  {"REPEATING", "REPEATING: as colour wheel, but goes black between colours"},
                  {"TEMPERATURE", "TEMPERATURE: black-red-yellow-white"},
                  {"TRIAL", "TRIAL: Experimental for developing new colour tables"},
                  {"UPSIDE DOWN", "UPSIDE DOWN: white-magenta-brown-yellow-grey-green-blue-black"},
                  {"BLACK-PURPLE-WHITE", "BLACK-PURPLE-WHITE: Black-Purple-Magenta-Red-Orange-Yellow-White"}};
    menu.fill_order = 0;
    menu.columns = 3;
    menu.title_width = 15;
    menu.item_width = 20;
    menu.input_type = 1;
    menu.escape_continues = false;
    const QtoView view = qto_view_of(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel,
                                 zlabel, xstrelm, ystrelm, xendelm, yendelm);

    const auto action = [&](const QtoMenuChoice& choice, QtoSubMenu&, QtoMenuFlags& f, std::int32_t& st) {
        if (choice.type != GS_CHOICE_ITEM) return false;
        if (choice.item == 3) {
            qto_colourshelp(true, st);
            return true;
        }
        if (choice.item < 4) return false;
        int old = 0, levels = 0;
        gs_inq_lutchoice(old, levels, st);
        gs_set_lutchoice(choice.item - 3, levels, st);
        gs_colours(st);
        // A colour map changed in place shows the new table at once.
        f.update_image = f.update_menu = mapping != 1;
        return true;
    };
    qto_submenu(menu, view, false, action, status);

    int choice = 0, levels = 0;
    std::int32_t own = STATUS_GOOD;
    gs_inq_lutchoice(choice, levels, own);
    if (choice >= 1 && choice <= 11) {
        const std::string& name = menu.items[static_cast<std::size_t>(choice + 2)].text;
        int retstat = 0;
        io_set_keyvalue("COLOUR_TABLE", slen(name), name, retstat, status);
    }
}

void qto_rotatelut(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* xaxis, const float* yaxis,
                   const float* data, const float* variances, std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, bool variances_exist, int xstrelm,
                   int ystrelm, int xendelm, int yendelm, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_ROTATELUT V0.2 ";
    (void)variances;
    (void)variances_exist;
    if (qto_region_bad(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, pos, status)) return;
    int mapping = 2, depth = 24;
    tg_inq_colourmapping(mapping, depth, status);
    if (status != STATUS_GOOD) return;

    QtoSubMenu menu;
    menu.title = {"LEVELS TO ROTATE:"};
    constexpr std::array<int, 10> shifts = {0, -100, -50, -10, -1, 0, 1, 10, 50, 100};
    for (const char* text : {"EXIT", "-100", "- 50", "- 10", "-  1", "DEFAULT", "+  1", "+ 10", "+ 50", "+100"})
        menu.items.push_back({text, ""});
    menu.fill_order = 0;
    menu.columns = 10;
    menu.title_width = 19;
    menu.item_width = 7;
    menu.input_type = 1;
    menu.escape_continues = false;
    const QtoView view = qto_view_of(xmaxdat, ymaxdat, xnumdat, ynumdat, xaxis, yaxis, data, title, xlabel, ylabel,
                                 zlabel, xstrelm, ystrelm, xendelm, yendelm);

    int rotated = 0;
    const auto action = [&](const QtoMenuChoice& choice, QtoSubMenu&, QtoMenuFlags& f, std::int32_t& st) {
        if (choice.type != GS_CHOICE_ITEM || choice.item < 2) return false;
        const int shift = choice.item == 6 ? -rotated : shifts[static_cast<std::size_t>(choice.item - 1)];
        f.update_image = f.update_menu = false;
        if (shift == 0) return true;
        rotated += shift;
        tg_rotatelut(shift, st);
        f.update_image = f.update_menu = mapping != 1;
        return true;
    };
    qto_submenu(menu, view, false, action, status);
    // The graphics colours follow the changed colour map.
    std::int32_t own = STATUS_GOOD;
    gs_cal_colours(own);
    if (status == STATUS_GOOD) status = own;
}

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
    io_inpi(true, 1, 4000, true, "IMAGE: MAXIMUM PIXEL DIMENSION", 6, ihelp, 1, ERROR_LINES, image, status);
    io_inpi(true, 1, 2000, true, "3-D PLOT: MAXIMUM PIXEL DIMENSION", 6, shelp, 1, ERROR_LINES, surface, status);
    gs_set_pixellimits(image, surface, status);
}
