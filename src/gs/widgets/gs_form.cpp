// Forms: gs_form, gs_draw_form, gs_form_value_text and the small menu
// questions of its typed fields, gs_gui_colour, gs_inp_datatype,
// gs_inp_scantype and gs_inp_formmenu with gs_set_formchoices. Keeps
// gs_db_form (the layout of the last drawn form) and the list store
// gs_db_fcchoices / gs_db_fichoices of list-choice variables.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Holds one row of GS_FORM_MAX_CHOICES strings for each list variable. Row v belongs to variable
// index v+1. gs_set_formchoices writes a row and its count, and gs_inp_formmenu reads them back.
struct GsFormLists {
    // gs_db_fcchoices, gs_db_fichoices
    std::vector<std::vector<std::string>> choices = std::vector<std::vector<std::string>>(
        GS_FORM_MAX_LISTS, std::vector<std::string>(GS_FORM_MAX_CHOICES));
    // Counts start at zero, so a list variable that was never given choices reads as empty and
    // gs_inp_formmenu warns instead of drawing a menu.
    std::array<int, GS_FORM_MAX_LISTS> counts{};
};

// Each gs_draw_form call rewrites this layout. gs_form reads it to redraw a single value row after
// an edit, and gs_inq_db_form hands out a copy of it.
GsDbForm form_layout;
GsFormLists form_lists;

// A one-line blank title or help page, for calls that need at least one line when there is nothing
// to show.
const std::string NONE[1] = {" "};
constexpr int COMMANDS = 5;
// gs_form copies these names into item_names right after the variables, and gs_draw_form draws
// them from there as the command row. gs_form compares the chosen text, trimmed and uppercased,
// against these names, so the uppercase spelling matters.
const std::string COMMAND_ITEMS[COMMANDS] = {"O.K.", "CANCEL", "?", "HELP", "INFO"};
// Runs parallel to COMMAND_ITEMS and is copied into prompts at the same offsets, so "?" shows one
// line per command after the variables' prompts.
const std::string COMMAND_PROMPTS[COMMANDS] = {
    "O.K.: Return with new values",
    "CANCEL: Interrupt operation: No values changed",
    "?: Description of button commands",
    "HELP: Specific help information on required form input",
    "INFO: General information on using the form",
};
const std::string STRIP_TEXT[1] = {"Click on variable to change, or 'O.K.'"};

// The caller's menu record and layout, put back when a question that draws
// its own menu ends.
struct SavedMenu {
    GsDrawnMenu menu;
    int fill = 0, columns = 1, title = 40, item = 20;
    // Reads the current menu record and layout under the caller's status.
    explicit SavedMenu(std::int32_t& status)
    {
        gs_inq_drawn_menu(menu, status);
        gs_inq_menulayout(fill, columns, title, item, status);
    }
    void restore() const
    {
        // restore() works under a status of its own, so putting the caller's menu back never
        // changes or hides the caller's status.
        std::int32_t own = STATUS_GOOD;
        gs_set_drawn_menu(menu, own);
        gs_set_menulayout(fill, columns, title, item, own);
    }
};

// Drops leading spaces and tabs from what io_used returns. An all-blank input gives an empty
// string, and "  42" gives "42".
std::string trimmed(std::string_view text)
{
    const std::string_view u = io_used(text);
    const std::size_t first = u.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string() : std::string(u.substr(first));
}

// Shows LINES as a text page (the terminal while a macro is replayed);
// true when a page was drawn.
bool show_page(int num, const std::string lines[], std::int32_t& status)
{
    // Nothing is shown when there are no lines or the status is already bad.
    if (num < 1 || status != STATUS_GOOD) return false;
    bool replay = false;
    io_inq_inmacro(replay, status);
    // During macro replay the lines go to the output stream instead. It returns false because
    // nothing was drawn over the screen, so the caller need not redraw.
    if (replay) {
        for (int k = 0; k < num; ++k) io_write(lines[k], status);
        return false;
    }
    gs_message(num, num, lines, status);
    return true;
}

// A menu question: draws the menu with DRAW, reads choices until an item
// other than "?" and "HELP" is chosen ("?" shows HELP_LINES, "HELP" the
// caller's INFO). CHOSEN is blank when nothing could be chosen. With
// ONE_CHOICE a single choice is read and exposures are ignored.
template <class Draw>
void menu_question(Draw draw, int num_items, const std::string items[], int num_help, const std::string help_lines[],
                   int num_info, const std::string info[], bool one_choice, std::string& chosen,
                   std::int32_t& status)
{
    // The caller's menu is captured before DRAW replaces it, so restore() at the end gives the
    // caller back its own menu record.
    const SavedMenu saved(status);
    bool redrawn = false;
    chosen.clear();
    draw(status);
    gs_update(status);
    while (status == STATUS_GOOD) {
        bool replay = false;
        io_inq_inmacro(replay, status);
        std::string choice = "null";
        int return_type = 0;
        float x = 0.0f, y = 0.0f;
        gs_inp_menuchoice(num_items, num_items, items, one_choice ? 0 : 1, return_type, choice, x, y, status);
        if (status != STATUS_GOOD) break;
        // A redraw request draws the menu again and marks the screen as changed, so a refresh is
        // requested on exit.
        if (return_type == GS_CHOICE_REDRAW) {
            draw(status);
            redrawn = true;
            continue;
        }
        // Any result that is neither an item nor a redraw ends the question with CHOSEN blank. The
        // one exception is replay without ONE_CHOICE, which goes on reading.
        if (return_type != GS_CHOICE_ITEM) {
            // The end of a replayed macro hands over to the window; without
            // a window nothing can be chosen.
            if (replay && !one_choice) continue;
            break;
        }
        const std::string c(io_used(choice));
        // Both "?" and "HELP" are handled here only when num_help is above zero. Otherwise they
        // fall through and are returned as the choice, like any other item.
        if (c == "?" && num_help > 0) {
            if (show_page(num_help, help_lines, status)) redrawn = true;
            draw(status);
        } else if (c == "HELP" && num_help > 0) {
            if (show_page(num_info, info, status)) redrawn = true;
            draw(status);
        } else {
            chosen = c;
            break;
        }
        // With ONE_CHOICE, a help page also ends the question, leaving CHOSEN blank.
        if (one_choice) break;
    }
    // The menu is put back first. Then, if a page or a redraw painted over the screen, a display
    // update is requested under a status of its own.
    saved.restore();
    std::int32_t own = STATUS_GOOD;
    if (redrawn) tg_set_update(1, own);
}

// Draws a menu in the GUI region with the layout given.
auto gui_menu(std::string_view title, int n, const std::string items[], int fill, int columns, int title_width,
              int item_width)
{
    // The title is copied into a string, so the drawing function does not depend on the caller's
    // view. The GUI region is read again on each call, so every redraw uses the region current at
    // that moment.
    return [=, t = std::string(title)](std::int32_t& status) {
        float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
        gs_inq_guiregion(x1, y1, x2, y2, status);
        gs_set_menulayout(fill, columns, title_width, item_width, status);
        const std::string lines[1] = {t};
        gs_menu(1, 1, lines, n, n, items, x1, y1, x2, y2, status);
        gs_update(status);
    };
}

// The row rectangle of variable I (1-based) in a column of the layout.
void row_box(const GsDbForm& f, const float column[4], int num_variables, int i, float box[4])
{
    // Row height is the values column's height divided by the number of rows, with the divisor
    // kept at least 1. Row 1 sits at the top, inset by my/3 on each side. Example: y from 0.2 to
    // 0.8, three rows and my 0.006 give r 0.2. Row 1 then runs from 0.602 to 0.798.
    const float r = (f.values[3] - f.values[1]) / static_cast<float>(std::max(num_variables, 1));
    box[0] = column[0];
    box[2] = column[2];
    box[1] = f.values[3] - static_cast<float>(i) * r + f.my / 3.0f;
    box[3] = f.values[3] - static_cast<float>(i - 1) * r - f.my / 3.0f;
}

void draw_value(const GsDbForm& f, int num_variables, int i, int type, const std::string& text, std::int32_t& status)
{
    float box[4] = {};
    row_box(f, f.values.data(), num_variables, i, box);
    // A row with no width or height, as in an empty message region, is skipped silently.
    if (!(box[0] < box[2] && box[1] < box[3])) return;
    const int split = type == GS_FORM_INPUT_FILE || type == GS_FORM_OUTPUT_FILE ? 2 : 1;
    // An empty value is drawn as a single blank.
    gs_sprompt(0, 4, 15, split, text.empty() ? std::string(" ") : text, box[0], box[1], box[2], box[3], status);
}

void draw_strip(const GsDbForm& f, std::int32_t& status)
{
    // Draws the instruction line again in the input strip at the bottom of the form.
    gs_prompt(0, 1, 1, STRIP_TEXT, f.input[0], f.input[1], f.input[2], f.input[3], status);
}

// The form printed as a documentation aid.
void print_form(int longest, int max_title, int num_title, const std::string title_lines[], int max_items, int nv,
                const std::string names[], const int types[], const std::string values[],
                const std::string descriptions[], std::int32_t& status)
{
    // The form is drawn into the print output only when gs_on_print reports the output open. The
    // print output is then switched off and closed.
    bool open = false;
    gs_on_print(true, open, status);
    if (status != STATUS_GOOD || !open) return;
    gs_draw_form(longest, max_title, num_title, title_lines, max_items, nv, names, types, values, descriptions,
                 status);
    gs_off_print(status);
    gs_close_ps(status);
}

} // namespace

void gs_form_reset_for_tests()
{
    // Puts both the stored layout and the list store back to their initial, empty state.
    form_layout = GsDbForm{};
    form_lists = GsFormLists{};
}

// Before any form has been drawn, this copies out a default-constructed layout.
void gs_inq_db_form(GsDbForm& layout, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DB_FORM V0.1 ")) return;
    layout = form_layout;
}

// Turns one variable's edited value into the text shown in the VALUES column. For example, integer
// 7 gives "7", logical true gives "YES", and an unknown colour number shows as the number itself.
std::string gs_form_value_text(int type, int integer, bool logical, float real, std::string_view text)
{
    // A failed colour-name lookup affects only this local status, so formatting a value never sets
    // an error for the caller.
    std::int32_t own = STATUS_GOOD;
    switch (type) {
    case GS_FORM_INTEGER: return trimmed(io_itoc(integer));
    case GS_FORM_LOGICAL: return logical ? "YES" : "NO";
    case GS_FORM_REAL: return trimmed(io_rtoc(real));
    case GS_FORM_COLOUR: {
        bool found = false;
        std::string name;
        gs_give_colourname(integer, found, name, own);
        return found ? std::string(io_used(name)) : trimmed(io_itoc(integer));
    }
    // File names keep their last 45 characters, so the end of a long path stays visible.
    case GS_FORM_INPUT_FILE:
    case GS_FORM_OUTPUT_FILE: {
        const std::string_view u = io_used(text);
        return std::string(u.size() <= 45 ? u : u.substr(u.size() - 45));
    }
    // The numbers match those that gs_inp_scantype stores: 0 RADIAL, 1 2-THETA, 2 Q-SPACE, 3
    // D-SPACINGS.
    case GS_FORM_SCANTYPE: {
        static const std::string scans[4] = {"RADIAL", "2-THETA", "Q-SPACE", "D-SPACINGS"};
        // A value outside the four types shows as the number.
        return integer >= 0 && integer <= 3 ? scans[integer] : trimmed(io_itoc(integer));
    }
    default: {
        const std::string_view u = io_used(text);
        // Longer text is cut to 42 characters and "..." is added, so the shown text is never more
        // than 45 characters.
        return u.size() <= 45 ? std::string(u) : std::string(u.substr(0, 42)) + "...";
    }
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

void gs_draw_form(int longest_name, int max_title, int num_title, const std::string title_lines[], int max_items,
                  int num_variables, const std::string item_names[], const int types[],
                  const std::string value_texts[], const std::string descriptions[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_DRAW_FORM V0.4 ";
    if (st_bad(status, pos)) return;
    // Error ST_GS+1 is for empty capacities, and ST_GS+5 is for counts outside them.
    if (max_items < 1 || max_title < 1) return st_error(status, ST_GS + 1, pos);
    if (num_variables < 0 || num_variables > max_items || num_title < 0 || num_title > max_title)
        return st_error(status, ST_GS + 5, pos);
    const int nv = num_variables;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_message(x1, y1, x2, y2, status);
    // Margins are 1/150 of the region in each direction. From the bottom up, the bands are: input
    // strip 0–15%, variable rows 15–75%, headings 75–80%, command row 80–85%, title 85–100%.
    // Across, the columns are descriptions 0–50%, values 50–75% and change 75–100%.
    const float w = x2 - x1, h = y2 - y1, mx = w / 150.0f, my = h / 150.0f;
    const float r1 = y1 + 0.15f * h + my, r2 = y1 + 0.75f * h - my;
    // The layout is stored before the size check, so even a degenerate region leaves a consistent
    // record for gs_inq_db_form and draw_value.
    GsDbForm& f = form_layout;
    f.region = {x1, y1, x2, y2};
    f.title = {x1 + mx, y1 + 0.85f * h, x2 - mx, y2 - my};
    f.commands = {x1 + mx, y1 + 0.8f * h, x2 - mx, y1 + 0.85f * h - my};
    f.change = {x1 + 0.75f * w + mx, r1, x2 - mx, r2};
    f.values = {x1 + 0.5f * w, r1, x1 + 0.75f * w, r2};
    f.descriptions = {x1 + mx, r1, x1 + 0.5f * w - mx, r2};
    f.input = {x1 + mx, y1 + my, x2 - mx, y1 + 0.15f * h};
    f.mx = mx;
    f.my = my;
    // A region with no positive width or height returns without drawing and without an error.
    if (!(w > 0.0f) || !(h > 0.0f)) return;

    GsPageTransform page(status);
    // Fills the whole message region in blue as the form background.
    gs_fillstyle(1, GS_BLUE, status);
    gs_rectangle(x1, y1, x2, y2, false, true, status);
    if (num_title > 0) gs_prompt(0, max_title, num_title, title_lines, f.title[0], f.title[1], f.title[2], f.title[3], status);

    // The command row, whose boxes go behind the variables' in the record.
    gs_set_menulayout(0, COMMANDS, 6, 6, status);
    // The command names are taken from item_names after the nv variables, so the caller must
    // already have put them there, as gs_form does.
    gs_menu(1, 0, NONE, COMMANDS, COMMANDS, item_names + nv, f.commands[0], f.commands[1], f.commands[2],
            f.commands[3], status);
    GsDrawnMenu commands;
    // The command boxes are kept here, because the variables' gs_menu call below replaces the
    // drawn-menu record.
    gs_inq_drawn_menu(commands, status);

    const float hy1 = y1 + 0.75f * h, hy2 = y1 + 0.8f * h - my;
    const std::string heads[3] = {"DESCRIPTIONS", "VALUES", "CHANGE"};
    const std::array<float, 4>* columns[3] = {&f.descriptions, &f.values, &f.change};
    for (int k = 0; k < 3; ++k)
        gs_prompt(0, 1, 1, &heads[k], (*columns[k])[0], hy1, (*columns[k])[2], hy2, status);
    if (status != STATUS_GOOD) return;

    int format = 0;
    gs_inq_windowformat(format, status);
    for (int i = 1; i <= nv && status == STATUS_GOOD; ++i) {
        float box[4] = {};
        row_box(f, f.descriptions.data(), nv, i, box);
        // Once a row comes out degenerate, every later row would too, so the loop stops.
        if (!(box[0] < box[2] && box[1] < box[3])) break;
        const std::string& d = descriptions[i - 1];
        const std::string line = slen(d) > 0 ? std::string(io_used(d)) : std::string(" ");
        // Short descriptions, or any description in landscape window format, go on one prompt
        // line. Longer ones in other formats are drawn through gs_sprompt.
        if (slen(d) < 25 || gs_landscape_format(format))
            gs_prompt(0, 1, 1, &line, box[0], box[1], box[2], box[3], status);
        else
            gs_sprompt(0, 3, 24, 1, line, box[0], box[1], box[2], box[3], status);
        draw_value(f, nv, i, types[i - 1], value_texts[i - 1], status);
    }

    // The variables' buttons; then one record covers both menus, item k
    // being ITEM_NAMES(k).
    gs_set_menulayout(1, 1, 12, std::max(longest_name, 1), status);
    // Button width is the longest variable name, at least 1, so every name fits.
    gs_menu(1, 0, NONE, max_items, nv, item_names, f.change[0], f.change[1], f.change[2], f.change[3], status);
    GsDrawnMenu both;
    gs_inq_drawn_menu(both, status);
    // The command boxes are copied into slots nv to nv+4, capped at GS_MENU_MAX_ITEMS. For
    // example, with nv 3 the CANCEL box lands in slot 4, matching item_names[4].
    for (int k = 0; k < COMMANDS && nv + k < GS_MENU_MAX_ITEMS; ++k) {
        const std::size_t to = static_cast<std::size_t>(nv + k), from = static_cast<std::size_t>(k);
        both.bx1[to] = commands.bx1[from];
        both.by1[to] = commands.by1[from];
        both.bx2[to] = commands.bx2[from];
        both.by2[to] = commands.by2[from];
    }
    // The combined record's region is set to the whole unit square, which contains both the change
    // column and the command row.
    both.x1 = 0.0f;
    both.y1 = 0.0f;
    both.x2 = 1.0f;
    both.y2 = 1.0f;
    both.num_items = std::min(nv + COMMANDS, GS_MENU_MAX_ITEMS);
    gs_set_drawn_menu(both, status);

    // The GUI region becomes the input strip, so questions drawn through gui_menu during the form
    // appear there.
    gs_set_guiregion(f.input[0], f.input[1], f.input[2], f.input[3], status);
    draw_strip(f, status);
    gs_update(status);
}

// ---- The form ---------------------------------------------------------------------------------

void gs_form(int max_title, int num_title, const std::string title_lines[], int max_info, int num_info,
             const std::string info[], int max_items, int num_variables, std::string item_names[], const int types[],
             const std::string descriptions[], std::string prompts[], const bool ranges[], const int int_minima[],
             const int int_maxima[], const float real_minima[], const float real_maxima[], int integers[],
             bool logicals[], float reals[], std::string strings[], int& retstat, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_FORM V0.9 ";
    // Whatever happens, the caller is never told to take the values unless
    // O.K. was chosen.
    retstat = -1;
    if (st_bad(status, pos)) return;
    if (num_variables < 1) return st_error(status, ST_GS + 17, pos);
    if (num_variables > GS_FORM_MAX_VARIABLES) return st_error(status, ST_GS + 9, pos);
    // The item arrays must have room for the five commands appended after the variables.
    if (max_items < num_variables + COMMANDS) return st_error(status, ST_GS + 5, pos);
    if (max_title < 1 || num_title < 0 || num_title > max_title || max_info < 0 || num_info < 0 ||
        num_info > max_info)
        return st_error(status, ST_GS + 5, pos);
    const int nv = num_variables, n_items = nv + COMMANDS;
    // This writes into the caller's item_names and prompts, so both arrays are changed by the
    // call.
    for (int k = 0; k < COMMANDS; ++k) {
        item_names[nv + k] = COMMAND_ITEMS[k];
        prompts[nv + k] = COMMAND_PROMPTS[k];
    }

    // The form edits copies; O.K. writes them back.
    std::vector<int> ints(integers, integers + nv);
    // Logicals are held as 0 or 1 in chars and converted back to bool only when O.K. copies them
    // out.
    std::vector<char> logs(logicals, logicals + nv);
    std::vector<float> rels(reals, reals + nv);
    std::vector<std::string> strs(strings, strings + nv);

    // The data window, viewport, dddr, dgpp and GUI region are saved and set to the unit square
    // for drawing. The same values are put back after the loop.
    float dddr[4] = {}, dgpp[4] = {}, gui[4] = {};
    gs_inq_dddr(dddr[0], dddr[1], dddr[2], dddr[3], status);
    gs_inq_dgpp(dgpp[0], dgpp[1], dgpp[2], dgpp[3], status);
    gs_inq_guiregion(gui[0], gui[1], gui[2], gui[3], status);
    const SavedMenu saved(status);
    tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    gs_set_dddr(0.0f, 0.0f, 1.0f, 1.0f, status);
    gs_set_dgpp(0.0f, 0.0f, 1.0f, 1.0f, status);
    // A failure while setting up returns here, before anything is drawn.
    if (status != STATUS_GOOD) return;

    // The longest variable name, at least 1, becomes the button width in gs_draw_form.
    int longest = 1;
    for (int i = 0; i < nv; ++i) longest = std::max(longest, slen(item_names[i]));
    std::vector<std::string> values(static_cast<std::size_t>(nv));
    // Rebuilds one row's display text from the edited copies, so the screen shows values not yet
    // written back.
    auto value_text = [&](int i) {
        const std::size_t k = static_cast<std::size_t>(i);
        values[k] = gs_form_value_text(types[i], ints[k], logs[k] != 0, rels[k], strs[k]);
    };
    for (int i = 0; i < nv; ++i) value_text(i);
    // Each full redraw uses the current values vector, so edits survive help pages and redraw
    // requests.
    auto draw = [&](std::int32_t& s) {
        gs_draw_form(longest, max_title, num_title, title_lines, max_items, nv, item_names, types, values.data(),
                     descriptions, s);
    };
    draw(status);

    int dform = 0, dmenu = 0;
    float text_width = 0.0f;
    // When dform is 1, a "nothing" result prints the form instead of ending it.
    gs_inq_doc_control(dform, dmenu, text_width, status);
    const std::string int_error[2] = {"Enter integer value within given range", "Enter valid integer value"};
    const std::string real_error[2] = {"Enter real value within given range", "Enter valid real value"};
    const std::string text_error[1] = {"Enter character string"};
    // Without caller info, questions get the one-line blank page NONE as their help.
    const std::string* help = num_info > 0 ? info : NONE;
    const int n_help = std::max(num_info, 1);

    bool finished = false;
    while (!finished && status == STATUS_GOOD) {
        bool replay = false;
        io_inq_inmacro(replay, status);
        std::string chosen = "null";
        int return_type = 0;
        float x = 0.0f, y = 0.0f;
        gs_inp_menuchoice(max_items, n_items, item_names, 2, return_type, chosen, x, y, status);
        // An escape is treated as CANCEL: the status is cleared and the loop ends with retstat
        // still -1.
        if (status == STATUS_ESCAPE) {
            // The user escape in place of a choice: CANCEL.
            st_def_system(status);
            break;
        }
        if (status != STATUS_GOOD) break;
        bool redraw = false;
        // The choice is uppercased and trimmed, and item names are uppercased and trimmed in the
        // same way at the match below, so matching ignores case and leading blanks.
        const std::string text = trimmed(io_upper(chosen));
        if (return_type == GS_CHOICE_REDRAW) {
            redraw = true;
        } else if (return_type == GS_CHOICE_NOTHING) {
            // When not printing, a "nothing" result ends the form only outside replay. During
            // replay the loop keeps reading.
            if (dform == 1) {
                print_form(longest, max_title, num_title, title_lines, max_items, nv, item_names, types,
                           values.data(), descriptions, status);
                redraw = true;
            } else if (!replay) {
                finished = true; // no window to choose in: nothing is taken
            }
        } else if (return_type != GS_CHOICE_ITEM || text.empty() || text == "NULL") {
            // nothing chosen
        } else if (text == "O.K.") {
            // Only O.K. copies the edited values into the caller's arrays.
            for (int i = 0; i < nv; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                integers[i] = ints[k];
                logicals[i] = logs[k] != 0;
                reals[i] = rels[k];
                strings[i] = strs[k];
            }
            retstat = 0;
            finished = true;
        } else if (text == "CANCEL") {
            retstat = -1;
            finished = true;
        } else if (text == "?") {
            // "?" shows one prompt per item, the variables' prompts followed by the commands'
            // prompts.
            redraw = show_page(n_items, prompts, status);
        } else if (text == "INFO") {
            gs_helpform(true, status);
            redraw = true;
        } else if (text == "HELP") {
            // With num_info 0, show_page draws nothing and returns false, so no redraw follows.
            redraw = show_page(num_info, info, status);
        } else {
            // Every variable whose name matches is asked in turn, because the loop goes on after a
            // match.
            for (int i = 0; i < nv && status == STATUS_GOOD; ++i) {
                if (trimmed(io_upper(item_names[i])) != text) continue;
                const std::size_t k = static_cast<std::size_t>(i);
                const std::string& prompt = prompts[i];
                bool recording = false;
                io_inq_macrorecording(recording, status);
                switch (types[i]) {
                case GS_FORM_INTEGER:
                    gs_inpi(ranges[i], int_minima[i], int_maxima[i], true, prompt, n_help, help, 1,
                            &int_error[ranges[i] ? 0 : 1], ints[k], status);
                    break;
                case GS_FORM_LOGICAL:
                    // When input is interactive and no macro is being recorded, a click simply
                    // toggles the value. During replay or recording a yes/no question is asked, so
                    // the macro holds the answer.
                    if (!replay && !recording) {
                        logs[k] = logs[k] != 0 ? 0 : 1;
                    } else {
                        bool value = logs[k] != 0;
                        gs_inpl(false, false, true, true, prompt, n_help, help, 1, help, value, status);
                        if (status == STATUS_GOOD) logs[k] = value ? 1 : 0;
                    }
                    break;
                case GS_FORM_REAL:
                    gs_inpr(ranges[i], real_minima[i], real_maxima[i], true, prompt, n_help, help, 1,
                            &real_error[ranges[i] ? 0 : 1], rels[k], status);
                    break;
                case GS_FORM_TEXT: {
                    std::string answer = strs[k];
                    gs_inpc(true, prompt, n_help, help, 1, text_error, 1, answer, status);
                    if (status == STATUS_GOOD) strs[k] = answer;
                    break;
                }
                // The colour is changed only when the chosen name resolves to a number.
                case GS_FORM_COLOUR: gs_gui_colour("SELECT REQUIRED COLOUR", ints[k], status); break;
                case GS_FORM_DATATYPE: {
                    std::string answer = strs[k];
                    gs_inp_datatype(prompt, num_info, info, answer, status);
                    if (status == STATUS_GOOD && !answer.empty()) strs[k] = answer;
                    break;
                }
                case GS_FORM_INPUT_FILE:
                case GS_FORM_OUTPUT_FILE: {
                    std::string name = strs[k];
                    int selected = 1;
                    const std::string lines[1] = {prompt};
                    gs_fileselection(1, 1, lines, std::max(num_info, 1), num_info, help,
                                     types[i] == GS_FORM_INPUT_FILE ? GS_SELECT_EXISTING : GS_SELECT_OUTPUT, false,
                                     selected, name, status);
                    // The name is taken only when the file selection returns 0 in selected. The
                    // form is always redrawn afterwards, since the selection drew over it.
                    if (status == STATUS_GOOD && selected == 0) strs[k] = name;
                    redraw = true;
                    break;
                }
                case GS_FORM_SCANTYPE: gs_inp_scantype(prompt, num_info, info, ints[k], status); break;
                case GS_FORM_LIST:
                    // Menus exist only for the first GS_FORM_MAX_LISTS variables. Index i+1 is the
                    // same 1-based index that gs_set_formchoices uses.
                    if (i + 1 <= GS_FORM_MAX_LISTS) {
                        std::string answer = strs[k];
                        gs_inp_formmenu(i + 1, prompt, answer, status);
                        if (status == STATUS_GOOD) strs[k] = answer;
                    } else {
                        const std::string warning[1] = {"MENU ONLY POSSILE FOR FIRST 12 CHOICES"};
                        gs_fwarning(1, 1, warning, status);
                    }
                    break;
                default: break;
                }
                // CANCEL inside a question keeps the value and the form.
                if (status == STATUS_ESCAPE) st_def_system(status);
                if (status != STATUS_GOOD) break;
                // After an edit only that row and the instruction strip are redrawn, not the whole
                // form.
                value_text(i);
                draw_value(form_layout, nv, i + 1, types[i], values[k], status);
                draw_strip(form_layout, status);
                gs_update(status);
            }
        }
        // A full redraw follows help pages, file selection, printing and redraw requests.
        if (redraw && status == STATUS_GOOD && !finished) draw(status);
        // A bad status prints a warning and the status, then leaves the loop. retstat stays -1
        // unless O.K. had already set it.
        if (status != STATUS_GOOD) {
            std::int32_t own = STATUS_GOOD;
            io_write("WARNING: Problem in form widget, bad internal error status", own);
            st_out(status);
            break;
        }
    }

    // The caller's menu and regions are restored in the order they were saved, whether the form
    // ended by O.K., CANCEL, escape or error.
    saved.restore();
    tg_datawindow(dddr[0], dddr[1], dddr[2], dddr[3], status);
    tg_viewport(dgpp[0], dgpp[1], dgpp[2], dgpp[3], status);
    gs_set_dddr(dddr[0], dddr[1], dddr[2], dddr[3], status);
    gs_set_dgpp(dgpp[0], dgpp[1], dgpp[2], dgpp[3], status);
    gs_set_guiregion(gui[0], gui[1], gui[2], gui[3], status);
}

// ---- The small questions ----------------------------------------------------------------------

void gs_gui_colour(std::string_view menu_title, int& colour, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_GUI_COLOUR V0.3 ")) return;
    static const std::string items[15] = {"BLACK",  "BLUE",   "BROWN",     "CYAN",      "GREEN",
                                          "GREY",   "MAGENTA", "ORANGE",   "RED",       "VIOLET",
                                          "WHITE",  "YELLOW", "(0 INDEX)", "(1 INDEX)", "INVERSE"};
    std::string chosen;
    // Asks a single choice with no help pages. A blank result leaves the colour unchanged.
    menu_question(gui_menu(menu_title, 15, items, 0, 5, 12, 8), 15, items, 0, nullptr, 0, nullptr, true, chosen,
                  status);
    if (status != STATUS_GOOD || chosen.empty()) return;
    bool found = false;
    int number = colour;
    // gs_give_colour turns the chosen name into a colour number, and colour changes only when the
    // name is found.
    gs_give_colour(chosen, found, number, status);
    if (found) colour = number;
}

void gs_inp_datatype(std::string_view prompt, int num_info, const std::string info[], std::string& value,
                     std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_DATATYPE V0.3 ")) return;
    static const std::string items[6] = {"?", "HELP", "4-BYTE INTEGER", "BYTE VALUES", "INTEGER (2-BYTE)",
                                         "REAL (4-BYTE IEEE)"};
    static const std::string help[6] = {
        "?: Description of available menu choices",
        "HELP: Description of required input choice",
        "4-BYTE INTEGER: Signed or unsigned, either byte order",
        "BYTE VALUES: Single byte signed or unsigned integers",
        "INTEGER (2-BYTE): Signed or unsigned either byte order",
        "REAL (4-BYTE IEEE): Floating point real numbers",
    };
    std::string chosen;
    // The "?" item shows the help lines and "HELP" shows the caller's info. The stored value is
    // the chosen item's text.
    menu_question(gui_menu(prompt, 6, items, 0, 2, 40, 6), 6, items, 6, help, num_info, info, false, chosen, status);
    if (status == STATUS_GOOD && !chosen.empty()) value = chosen;
}

void gs_inp_scantype(std::string_view /*prompt*/, int num_info, const std::string info[], int& value,
                     std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_SCANTYPE V0.3 ")) return;
    static const std::string items[6] = {"?", "HELP", "2-THETA", "D-SPACINGS", "Q-SPACE", "RADIAL"};
    static const std::string help[6] = {
        "?: Description of available menu choices",
        "HELP: Description of required input choice",
        "2-THETA: Equal angle output elements",
        "D-SPACINGS: Equal D-spacing output elements",
        "Q-SPACE: Equal Q output elements",
        "RADIAL: Equal radial distance output elements",
    };
    std::string chosen;
    // The menu keeps its own title when it is drawn again.
    menu_question(gui_menu("SELECT TYPE OF OUTPUT SCAN", 6, items, 1, 2, 30, 12), 6, items, 6, help, num_info, info,
                  false, chosen, status);
    // A blank choice leaves value unchanged. The numbers match the order used by
    // gs_form_value_text.
    if (status != STATUS_GOOD) return;
    if (chosen == "RADIAL") value = 0;
    if (chosen == "2-THETA") value = 1;
    if (chosen == "Q-SPACE") value = 2;
    if (chosen == "D-SPACINGS") value = 3;
}

void gs_set_formchoices(int variable_index, int num_choices, const std::string choices[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_FORMCHOICES V0.1 ";
    if (st_bad(status, pos)) return;
    // The index must be 1 to GS_FORM_MAX_LISTS and the count 0 to GS_FORM_MAX_CHOICES. A count of
    // 0 is accepted, but later makes gs_inp_formmenu warn.
    if (variable_index < 1 || variable_index > GS_FORM_MAX_LISTS || num_choices < 0 ||
        num_choices > GS_FORM_MAX_CHOICES)
        return st_error(status, ST_GS + 17, pos);
    const std::size_t v = static_cast<std::size_t>(variable_index - 1);
    // The slots past num_choices are cleared, so a shorter list never shows the choices left over
    // from an earlier call. Each choice is cut to 30 characters.
    form_lists.counts[v] = num_choices;
    for (int k = 0; k < GS_FORM_MAX_CHOICES; ++k)
        form_lists.choices[v][static_cast<std::size_t>(k)] =
            k < num_choices ? std::string(io_used(choices[k]).substr(0, 30)) : std::string();
}

void gs_inp_formmenu(int variable_index, std::string_view prompt, std::string& value, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INP_FORMMENU V0.2 ")) return;
    // An index outside the list range counts as an empty list. It gets the warning, and the status
    // is left unchanged.
    const int n = variable_index >= 1 && variable_index <= GS_FORM_MAX_LISTS
                      ? form_lists.counts[static_cast<std::size_t>(variable_index - 1)]
                      : 0;
    if (n < 1 || n > GS_FORM_MAX_CHOICES) {
        const std::string warning[1] = {"WARNING: Bad form menu data"};
        gs_fwarning(1, 1, warning, status);
        return;
    }
    const std::string* items = form_lists.choices[static_cast<std::size_t>(variable_index - 1)].data();
    // Up to 7 choices use 2 columns, up to 12 use 3, and more use 4. So 5 choices give 2 columns
    // and 10 give 3.
    const int columns = n <= 7 ? 2 : (n <= 12 ? 3 : 4);
    const std::string title(prompt);
    auto draw = [&](std::int32_t& s) {
        gs_set_menulayout(0, columns, 30, 12, s);
        const std::string lines[1] = {title};
        gs_fmenu(1, 1, lines, n, n, items, s);
        gs_update(s);
    };
    std::string chosen;
    // The items point straight into the list store, so the menu shows the choices as
    // gs_set_formchoices stored them.
    menu_question(draw, n, items, 0, nullptr, 0, nullptr, false, chosen, status);
    if (status == STATUS_GOOD && !chosen.empty()) value = chosen;
}
