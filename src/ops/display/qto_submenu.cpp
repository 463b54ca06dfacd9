// The graphical sub-menu loop the display operations share (qto_submenu):
// redraw flags, the menu's layout by window format, "?" lists, exposures,
// clicks off the buttons answered by qto_click, user escapes reset; and the
// drawing of the displayed view (qto_draw_view). Keeps no state.
#include "ops/display/qto_calling.hpp"
#include "ops/display/qto_scaling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>

namespace {

// The menu's own draw_view callback takes precedence when one is set; otherwise the shared
// qto_draw_view draws the view.
void draw(const QtoSubMenu& menu, const QtoView& view, std::int32_t& status)
{
    if (menu.draw_view)
        menu.draw_view(status);
    else
        qto_draw_view(view, status);
}

} // namespace

void qto_submenu(QtoSubMenu& menu, const QtoView& view, bool update_image, const QtoMenuAction& action,
                 std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_SUBMENU V0.1 ";
    if (st_bad(status, pos)) return;
    // The counts are taken once at entry and bound every text refresh and lookup in the loop.
    const int num_items = static_cast<int>(menu.items.size());
    const int num_title = static_cast<int>(menu.title.size());
    // A menu without items fails with ST_QTO + 17 before anything is drawn.
    if (num_items < 1) return st_error(status, ST_QTO + 17, pos);
    int format = 0;
    gs_inq_windowformat(format, status);
    // The window format is read once; landscape forces a one-column layout.
    const bool landscape = gs_landscape_format(format);

    QtoMenuFlags f;
    f.update_image = update_image;
    std::vector<std::string> texts(static_cast<std::size_t>(num_items));
    int idle = 0;
    while (!f.finished && status == STATUS_GOOD) {
        // A redrawn image always triggers a menu redraw in the same pass.
        if (f.update_image) {
            if (menu.before_view) menu.before_view(status);
            draw(menu, view, status);
            f.update_menu = true;
        }
        // Texts are refreshed from the items each pass, so a text changed by an action is shown
        // and matched.
        for (int i = 0; i < num_items; ++i) texts[static_cast<std::size_t>(i)] = menu.items[static_cast<std::size_t>(i)].text;
        if (f.update_menu) {
            if (landscape)
                gs_set_menulayout(1, 1, menu.title_width, menu.item_width, status);
            else
                gs_set_menulayout(menu.fill_order, menu.columns, menu.title_width, menu.item_width, status);
            // A menu without title lines still declares room for one.
            const std::string no_title[1];
            gs_fmenu(std::max(num_title, 1), num_title, num_title > 0 ? menu.title.data() : no_title, num_items,
                     num_items, texts.data(), status);
        }
        // Both flags default to true for the next pass; the handling below clears them for choices
        // that need no redraw.
        f.update_image = f.update_menu = true;

        QtoMenuChoice choice;
        std::string chosen = "null";
        gs_inp_menuchoice(num_items, num_items, texts.data(), menu.input_type, choice.type, chosen, choice.x,
                          choice.y, status);
        if (status != STATUS_GOOD) break;
        // Items are matched by text, so with duplicate texts the lowest-numbered item wins.
        if (choice.type == GS_CHOICE_ITEM)
            for (int i = 0; i < num_items && choice.item == 0; ++i)
                if (chosen == texts[static_cast<std::size_t>(i)]) choice.item = i + 1;
        // Nothing to wait on twice running: no window answers this menu.
        idle = choice.type == GS_CHOICE_NOTHING ? idle + 1 : 0;
        // A single empty choice is tolerated; two in a row leave the loop.
        if (idle >= 2) break;

        // An action that returns true has handled the choice, and the default handling below is
        // skipped.
        if (!(action && action(choice, menu, f, status))) {
            if (choice.type == GS_CHOICE_ITEM && choice.item == 1) {
                // Item 1 ends the menu without a final redraw. Only an action that finishes with
                // update_image set gets one.
                f.finished = true;
                f.update_image = false;
            } else if (choice.type == GS_CHOICE_ITEM && choice.item > 0 && texts[static_cast<std::size_t>(choice.item - 1)] == "?") {
                std::vector<std::string> help;
                for (const QtoMenuItem& item : menu.items) help.push_back(item.help);
                gs_message(num_items, num_items, help.data(), status);
            } else if (choice.type == GS_CHOICE_POINT) {
                qto_click(view.xmaxdat, view.ymaxdat, view.xstrelm, view.ystrelm, view.xendelm, view.yendelm,
                          view.xaxis, view.yaxis, view.data, view.title, view.xlabel, view.ylabel, view.zlabel,
                          choice.x, choice.y, view.x_pixel_size, view.y_pixel_size, f.update_image, f.update_menu,
                          status);
            } else if (choice.type != GS_CHOICE_REDRAW) {
                // Any other choice except a redraw request clears both flags, so the next pass
                // waits without redrawing.
                f.update_image = f.update_menu = false;
            }
        }
        // With escape_continues set, an escape is reset and the menu goes on; otherwise it ends
        // the loop.
        if (status == STATUS_ESCAPE && menu.escape_continues) st_def_system(status);
    }
    // A failed status, including an unreset escape, skips the final redraw.
    if (f.finished && f.update_image && status == STATUS_GOOD) {
        if (menu.before_view) menu.before_view(status);
        draw(menu, view, status);
    }
}
