// Menus: gs_set_menulayout, gs_inq_menulayout, gs_def_menulayout,
// gs_def_menustyle, gs_inq_menustyle, gs_menu, gs_fmenu, gs_button,
// gs_stringbutton, gs_cal_menuchoice and gs_inp_menuchoice. Keeps
// gs_menulayout (the layout of the next menu), gs_menustyle and
// gs_drawn_menu with its title lines (the last drawn menu, against which
// every choice is read).
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/dialogue/io_read.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Layout of the next gs_menu. These values are the ones gs_def_menulayout restores: items filled
// across rows in one column, a title width of 40 characters and an item width of 20.
struct GsMenuLayout {
    int fill_order = 0;
    int columns = 1;
    int title_width = 40;
    int item_width = 20;
};

// All state of the menu functions. gs_menu replaces DRAWN, and gs_cal_menuchoice,
// gs_inp_menuchoice and feedback read DRAWN, so a choice is always read against the last drawn
// menu, whatever the caller passes as items.
struct GsMenuState {
    GsMenuLayout layout;
    GsMenuStyle style;
    GsDrawnMenu drawn;
};

// One instance shared by every function here; gs_menu_reset_for_tests puts back all defaults,
// including an empty drawn menu.
GsMenuState menus;

// Four factors handed to gs_band_factor, which returns F; F scales the character-based text
// heights in gs_menu.
constexpr float MENU_FACTORS[4] = {1.5f, 1.4f, 1.25f, 1.1f};

// The counts of a menu: 140001 / 140005 as the menu operations give them.
bool counts_ok(int max_title, int num_title, int max_items, int num_items, std::string_view pos,
               std::int32_t& status)
{
    if (max_title < 1 || max_items < 1) {
        st_error(status, ST_GS + 1, pos);
        return false;
    }
    // Besides the caller's maxima, the counts are held to the capacities of GsDrawnMenu, so
    // gs_menu's writes into the title and bx1..by2 arrays stay in bounds.
    if (num_title < 0 || num_title > max_title || num_items < 0 || num_items > max_items ||
        num_title > GS_MENU_MAX_TITLES || num_items > GS_MENU_MAX_ITEMS) {
        st_error(status, ST_GS + 5, pos);
        return false;
    }
    return true;
}

// Strict inequalities: a button of zero width or height is rejected, while gs_menu accepts X1 ==
// X2 or Y1 == Y2.
bool button_ok(float x1, float y1, float x2, float y2, std::string_view pos, std::int32_t& status)
{
    if (x1 >= x2) {
        st_error(status, ST_GS + 13, pos);
        return false;
    }
    if (y1 >= y2) {
        st_error(status, ST_GS + 14, pos);
        return false;
    }
    return true;
}

// Presses and releases the button of item ITEM (1-based) of the drawn menu.
void feedback(int item, std::string_view text, std::int32_t& status)
{
    const GsDrawnMenu& m = menus.drawn;
    // ITEM is 1-based and must lie in 1..num_items of the drawn menu; the button arrays are
    // indexed from 0.
    const std::size_t k = static_cast<std::size_t>(item - 1);
    tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
    gs_linestyle(1, 1.0f, GS_BLACK, status);
    gs_fillstyle(1, GS_YELLOW, status);
    // A menu drawn with no items, or stopped early, records a zero text height; the current text
    // style is then left as it is.
    if (m.text_height > 0.0f) gs_textstyle(1, GS_BLUE, m.text_height, 1.0f, 0.0f, 1, 2, 3, 0.0f, 1.0f, status);
    // The negative bevel draws the pressed button, and gs_update shows it before the raised one
    // replaces it. gs_stringbutton moves the text by -bevel/2, so it stays centred on the face.
    // For x 0..1 and bevel 0.1, the raised face centre is 0.45 and the pressed one 0.55.
    gs_stringbutton(m.bx1[k], m.by1[k], m.bx2[k], m.by2[k], -m.bevel, text, status);
    gs_update(status);
    gs_stringbutton(m.bx1[k], m.by1[k], m.bx2[k], m.by2[k], m.bevel, text, status);
    gs_update(status);
    gs_restore_drawing_transform(status);
}

// The menu drawn again into a PostScript file: RETURN when a file was
// written.
bool print_menu(int max_items, int num_items, const std::string items[], std::int32_t& status)
{
    bool open = false;
    gs_on_print(true, open, status);
    // Returns without drawing when the print file did not open, so the caller keeps waiting for a
    // choice.
    if (status != STATUS_GOOD || !open) return false;
    // A copy is needed: gs_menu clears menus.drawn before it reads the titles, so passing
    // menus.drawn's own title array would draw empty titles.
    const GsDrawnMenu m = menus.drawn;
    // GS_MENU_MAX_TITLES as the maximum lets counts_ok accept any stored title count. The redraw
    // also rewrites the drawn record, with the current layout and the same rectangle.
    gs_menu(GS_MENU_MAX_TITLES, m.num_title, m.title.data(), max_items, num_items, items, m.x1, m.y1, m.x2, m.y2,
            status);
    // Printing is switched off before the PostScript file is closed.
    gs_off_print(status);
    gs_close_ps(status);
    return true;
}

} // namespace

void gs_menu_reset_for_tests() { menus = GsMenuState{}; }

// ---- Layout and style ------------------------------------------------------------------

void gs_set_menulayout(int fill_order, int columns, int title_width, int item_width, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_MENULAYOUT V0.2 ";
    if (st_bad(status, pos)) return;
    // The cast to unsigned also rejects a negative FILL_ORDER, because -1 becomes a huge value. On
    // any bad value the stored layout is left unchanged.
    if (static_cast<unsigned>(fill_order) > 1u || columns < 1 || title_width < 1 || item_width < 1)
        return st_error(status, ST_GS + 17, pos);
    menus.layout = {fill_order, columns, title_width, item_width};
}

void gs_inq_menulayout(int& fill_order, int& columns, int& title_width, int& item_width, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_MENULAYOUT V0.1 ")) return;
    fill_order = menus.layout.fill_order;
    columns = menus.layout.columns;
    title_width = menus.layout.title_width;
    item_width = menus.layout.item_width;
}

void gs_def_menulayout(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_MENULAYOUT V0.1 ")) return;
    menus.layout = GsMenuLayout{};
}

void gs_def_menustyle(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_MENUSTYLE V0.1 ")) return;
    menus.style = GsMenuStyle{};
}

void gs_inq_menustyle(GsMenuStyle& style, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_MENUSTYLE V0.1 ")) return;
    style = menus.style;
}

// A copy of the whole record, titles included. Together with gs_set_drawn_menu it lets a nested
// menu restore its caller's record afterwards.
void gs_inq_drawn_menu(GsDrawnMenu& menu, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DRAWN_MENU V0.1 ")) return;
    menu = menus.drawn;
}

void gs_set_drawn_menu(const GsDrawnMenu& menu, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_DRAWN_MENU V0.1 ")) return;
    menus.drawn = menu;
}

// ---- Buttons ---------------------------------------------------------------------------------

void gs_button(float x1, float y1, float x2, float y2, float bevel, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_BUTTON V0.2 ";
    if (st_bad(status, pos)) return;
    if (!button_ok(x1, y1, x2, y2, pos, status)) return;
    // The sign of BEVEL picks the look; its size D is the chamfer cut from the top-left and
    // bottom-right corners.
    const float d = std::abs(bevel);
    const float x[7] = {x1, x1, x1 + d, x2, x2, x2 - d, x1};
    const float y[7] = {y1, y2 - d, y2, y2, y1 + d, y1, y1};
    // Only the first six points are filled (the seventh repeats the first). The seven-point
    // polyline closes the outline.
    tg_fillarea(6, x, y, status);
    tg_polyline(7, x, y, status);
    // Raised: the face is X1..X2-D by Y1..Y2-D, bordered at its top and right, with a diagonal to
    // the corner X2,Y2. Pressed: the face is X1+D..X2 by Y1+D..Y2, bordered at its left and
    // bottom, with a diagonal to the corner X1,Y1.
    if (bevel > 0.0f) {
        const float ex[3] = {x1, x2 - d, x2 - d};
        const float ey[3] = {y2 - d, y2 - d, y1};
        tg_polyline(3, ex, ey, status);
        gs_line(x2 - d, y2 - d, x2, y2, status);
    } else {
        const float ex[3] = {x1 + d, x1 + d, x2};
        const float ey[3] = {y2, y1 + d, y1 + d};
        tg_polyline(3, ex, ey, status);
        gs_line(x1, y1, x1 + d, y1 + d, status);
    }
}

void gs_stringbutton(float x1, float y1, float x2, float y2, float bevel, std::string_view text,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_STRINGBUTTON V0.2 ";
    if (st_bad(status, pos)) return;
    if (!button_ok(x1, y1, x2, y2, pos, status)) return;
    gs_button(x1, y1, x2, y2, bevel, status);
    // The text is centred on the face. With bevel 0.1 on 0..1 it sits at 0.45; the bevel's sign
    // sets the direction of the shift. Empty text draws only the button.
    if (slen(text) > 0) tg_text((x1 + x2 - bevel) / 2.0f, (y1 + y2 - bevel) / 2.0f, io_used(text), status);
}

// ---- Drawing ------------------------------------------------------------------------------------

void gs_menu(int max_title, int num_title, const std::string title[], int max_items, int num_items,
             const std::string items[], float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_MENU V0.7 ";
    if (st_bad(status, pos)) return;
    if (!counts_ok(max_title, num_title, max_items, num_items, pos, status)) return;
    if (x1 > x2) return st_error(status, ST_GS + 13, pos);
    if (y1 > y2) return st_error(status, ST_GS + 14, pos);

    GsPageTransform page(status);
    // Nothing is drawn and the drawn record is kept when setting up the page transform fails.
    if (status != STATUS_GOOD) return;
    const GsMenuStyle& style = menus.style;
    const GsMenuLayout& layout = menus.layout;
    const float width = x2 - x1, height = y2 - y1;
    // Rounds num_items / columns up: 7 items in 3 columns give 2.33 + 0.999, so 3 rows; 6 items
    // give exactly 2.
    const int rows = static_cast<int>(static_cast<float>(num_items) / static_cast<float>(layout.columns) + 0.999f);
    // An empty menu without titles still has one line: never a division by 0.
    const float h = height / static_cast<float>(std::max(rows + num_title, 1));
    const float w = width / static_cast<float>(layout.columns);

    GsDrawnMenu& m = menus.drawn;
    // Cleared first, so buttons of an earlier, larger menu do not remain in the record.
    m = GsDrawnMenu{};
    m.x1 = x1;
    m.y1 = y1;
    m.x2 = x2;
    m.y2 = y2;
    m.num_items = num_items;
    m.fill_order = layout.fill_order;
    m.num_title = num_title;
    for (int k = 0; k < num_title; ++k)
        m.title[static_cast<std::size_t>(k)] = std::string(io_used(title[k]).substr(0, 80));

    const float f = gs_band_factor(MENU_FACTORS, status);
    gs_linestyle(1, 1.0f, style.panel_outline, status);
    gs_fillstyle(1, style.panel_fill, status);
    gs_rectangle(x1, y1, x2, y2, true, true, status);
    // Separates the titles from the buttons. With no titles it lies on the top edge of the panel.
    gs_line(x1, y2 - h * static_cast<float>(num_title), x2, y2 - h * static_cast<float>(num_title), status);
    if (status != STATUS_GOOD || !(width > 0.0f) || !(h > 0.0f)) return;

    // Each title line is centred in its own line of the panel (centred
    // lower, a title of the full 0.8 h would run into the first buttons),
    // its height lowered where the font that draws it would be wider than
    // the panel.
    if (num_title > 0) {
        // The wanted height is the smaller of F·width/(title_width+1) and 0.8 h. For width 0.5,
        // title width 40, F 1.25 and h 0.05, that is min(0.0152, 0.04) = 0.0152, before the fit to
        // the panel width.
        const float title_height = gs_fit_textheight(
            style.title_font, std::min(f * width / static_cast<float>(layout.title_width + 1), 0.8f * h), width,
            num_title, m.title.data(), status);
        gs_textstyle(style.title_font, style.title_colour, title_height, 1.0f, 0.0f, 1, 2, 3, 0.0f, 1.0f, status);
        // Title K is centred at y2 - (K - 0.5) h. A title with no text is skipped, but its line
        // stays.
        for (int k = 1; k <= num_title; ++k)
            if (slen(title[k - 1]) > 0)
                tg_text((x1 + x2) / 2.0f, y2 - (static_cast<float>(k) - 0.5f) * h,
                        io_used(m.title[static_cast<std::size_t>(k - 1)]), status);
    }

    // The items share one height, lowered where the widest would not fit
    // its button beside the bevel.
    const float bevel = std::min(0.1f * h, 0.1f * w);
    m.bevel = bevel;
    // The text must fit 0.96 w, the button's span from 0.02 w to 0.98 w, less the bevel taken by
    // the chamfer.
    const float item_height =
        gs_fit_textheight(style.item_font, std::min(f * w / static_cast<float>(layout.item_width + 1), 0.7f * h),
                          0.96f * w - bevel, num_items, items, status);
    // Recorded even when there are no items; feedback uses it when it is positive.
    m.text_height = item_height;
    if (num_items == 0) return;
    gs_textstyle(style.item_font, style.item_colour, item_height, 1.0f, 0.0f, 1, 2, 3, 0.0f, 1.0f, status);
    gs_linestyle(1, 1.0f, style.button_outline, status);
    gs_fillstyle(1, style.button_fill, status);
    // Stops at the first failure; later buttons then keep zero rectangles in the record.
    for (int i = 1; i <= num_items && status == STATUS_GOOD; ++i) {
        int row = 0, column = 0;
        // Across rows: with 3 columns, item 5 is row 2, column 2. Down columns: 7 items in 3
        // columns give 3 rows, so item 5 is column 2, row 2.
        if (layout.fill_order == 0) {
            row = (i - 1) / layout.columns + 1;
            column = (i - 1) % layout.columns + 1;
        } else {
            column = (i - 1) / rows + 1;
            row = (i - 1) % rows + 1;
        }
        const float cx = x1 + w * static_cast<float>(column - 1);
        // The cell's bottom-left corner; rows are counted down from the top, below the title
        // lines.
        const float cy = y2 - h * static_cast<float>(row + num_title);
        const std::size_t k = static_cast<std::size_t>(i - 1);
        // The button keeps 2 % of the cell width and 5 % of its height free on each side, so
        // neighbouring buttons never touch. A point in these gaps hits no item.
        m.bx1[k] = cx + 0.02f * w;
        m.by1[k] = cy + 0.05f * h;
        m.bx2[k] = cx + 0.98f * w;
        m.by2[k] = cy + 0.95f * h;
        gs_stringbutton(m.bx1[k], m.by1[k], m.bx2[k], m.by2[k], bevel, items[i - 1], status);
    }
}

void gs_fmenu(int max_title, int num_title, const std::string title[], int max_items, int num_items,
              const std::string items[], std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_FMENU V0.2 ";
    if (st_bad(status, pos)) return;
    if (!counts_ok(max_title, num_title, max_items, num_items, pos, status)) return;
    // The whole unit page is the starting rectangle handed to gs_inq_menuregion.
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_menuregion(x1, y1, x2, y2, status);
    gs_menu(max_title, num_title, title, max_items, num_items, items, x1, y1, x2, y2, status);
}

// ---- Choice ------------------------------------------------------------------------------------

void gs_cal_menuchoice(float x, float y, bool& inside, int& item, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_CAL_MENUCHOICE V0.2 ")) return;
    // X and Y are world coordinates; the drawn record holds page coordinates, so both are
    // converted first.
    const float px = tg_wc2pc(true, x, status), py = tg_wc2pc(false, y, status);
    const GsDrawnMenu& m = menus.drawn;
    inside = px >= m.x1 && px <= m.x2 && py >= m.y1 && py <= m.y2;
    item = 0;
    // Buttons are searched only inside the panel; the first button holding the point wins, with
    // bounds inclusive.
    if (!inside) return;
    for (int i = 1; i <= m.num_items; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        if (px >= m.bx1[k] && px <= m.bx2[k] && py >= m.by1[k] && py <= m.by2[k]) {
            item = i;
            return;
        }
    }
}

void gs_inp_menuchoice(int max_items, int num_items, const std::string items[], int input_type, int& return_type,
                       std::string& chosen, float& x, float& y, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_INP_MENUCHOICE V0.9 ";
    if (st_bad(status, pos)) return;
    if (max_items < 1) return st_error(status, ST_GS + 1, pos);
    if (num_items < 0 || num_items > max_items) return st_error(status, ST_GS + 5, pos);

    bool replay = false;
    // When a macro is replayed, the choice is read as text and no pointer is used.
    io_inq_inmacro(replay, status);
    if (replay) {
        // Shows what has been drawn before the keyboard question is asked.
        gs_update(status);
        // A poll waits for no answer: while a macro or standard input
        // answers, no line waiting is no event.
        if (input_type == 10 && !io_answer_waiting()) {
            return_type = GS_CHOICE_NOTHING;
            return;
        }
        const std::string error[1] = {"Command not known"};
        io_menu(false, "MENU CHOICE (GRAPHICAL INPUT)", num_items, items, 1, error, max_items, num_items, items,
                chosen, status);
        // A replay that cannot answer gives control back to the window: the status is reset and
        // NOTHING is returned.
        if (status == STATUS_NO_ANSWER) {
            st_def_system(status);
            io_write("INFO: Control returned to graphics window ", status);
            return_type = GS_CHOICE_NOTHING;
            return;
        }
        if (status != STATUS_GOOD) return;
        // The keyboard menu has recorded the item itself; the log shows the
        // choice as a graphical one.
        return_type = GS_CHOICE_ITEM;
        gs_log_line("GRAPHICAL MENU: " + std::string(io_used(chosen)), status);
        return;
    }

    int dform = 0, dmenu = 0;
    float text_width = 0.0f;
    // Two switches from the document control. DFORM 1 makes any click that hits no button return
    // NOTHING. DMENU 1 prints the menu when a click lands inside the panel but off the buttons.
    gs_inq_doc_control(dform, dmenu, text_width, status);
    // INPUT_TYPE 10 polls, 0 passes mode 0, and every other value passes mode 1.
    const int mode = input_type == 0 ? 0 : (input_type == 10 ? 10 : 1);
    int item = 0;
    while (status == STATUS_GOOD) {
        int event_type = -99;
        float px = 0.0f, py = 0.0f;
        tg_inp_coordinate(1, mode, event_type, px, py, status);
        if (status != STATUS_GOOD) return;
        if (event_type == 0) {
            bool inside = false;
            gs_cal_menuchoice(px, py, inside, item, status);
            // Checked before the print case, so with DFORM 1 a click inside the panel off the
            // buttons returns NOTHING and never prints.
            if (item == 0 && dform == 1) {
                return_type = GS_CHOICE_NOTHING;
                return;
            }
            if (inside && item == 0 && dmenu == 1) {
                // A printed menu asks the caller to redraw. A failed or refused print keeps
                // waiting.
                if (print_menu(max_items, num_items, items, status)) {
                    return_type = GS_CHOICE_REDRAW;
                    chosen = " ";
                    return;
                }
                continue;
            }
            // A hit on a drawn button beyond the caller's NUM_ITEMS is not a choice.
            if (item > 0 && item <= num_items) {
                return_type = GS_CHOICE_ITEM;
                break;
            }
            // Cleared so that the code after the loop gives the " " answer unless an item was
            // chosen.
            item = 0;
            // Only INPUT_TYPE 2 returns a stray click; the other types keep waiting.
            if (input_type == 2) {
                return_type = GS_CHOICE_POINT;
                x = px;
                y = py;
                break;
            }
        } else if (event_type == 1) {
            // Event 1 is ignored for INPUT_TYPE 0; every other type returns REDRAW with no item.
            if (input_type > 0) {
                return_type = GS_CHOICE_REDRAW;
                break;
            }
        } else if (event_type == -1 || event_type == -2) {
            // Events -1 and -2 equal GS_CHOICE_NOTHING and GS_CHOICE_MOVED and are passed through
            // unchanged.
            return_type = event_type;
            break;
        } else if (event_type == -99) {
            // No window to wait on: nothing can be chosen.
            return_type = GS_CHOICE_NOTHING;
            break;
        }
    }
    if (status != STATUS_GOOD) return;
    // Every exit without an item answers " ".
    if (item == 0) {
        chosen = " ";
        return;
    }
    chosen = std::string(io_used(items[item - 1]));
    // The pressed look is shown only for a real choice, before the choice is recorded.
    feedback(item, chosen, status);
    bool recording = false;
    io_inq_macrorecording(recording, status);
    // Only the pointer branch records. In replay the keyboard menu has already recorded the
    // answer.
    if (recording) io_record_line(chosen, status);
    gs_log_line("GRAPHICAL MENU: " + chosen, status);
}
