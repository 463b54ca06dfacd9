// The menu loop of the scientific interfaces and the items they share:
// each cycle draws the current data (or a welcome box) and the menu, waits
// for one choice, runs the item and shows the warning of an item that
// needed data. Also the memory checks with their warning boxes.
#include "frame/qto_gui.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ops/display/qto_display.hpp"
#include "ops/display/qto_image.hpp"
#include "ops/display/qto_print.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_scaling.hpp"

#include <vector>

namespace {

// Draws the current region of interest, or a welcome box when no data is defined, and records in
// display_type what was drawn so that later items (display, options, print) know it. Masking is
// chosen in this order: a mask_data hook, read afresh on every call, decides first; without a
// hook, the interface's fixed masked flag decides.
void draw_data(QtoGuiContext& c, const QtoGuiHooks& hooks)
{
    const QtoComArrays& com = c.com;
    const QtoDataSet& cur = com.current;
    if (cur.defined) {
        const float* data = static_cast<const float*>(cur.data);
        const float* xaxis = static_cast<const float*>(cur.xaxis);
        const float* yaxis = static_cast<const float*>(cur.yaxis);
        // Because the hook is a pointer, an item that toggles the flag behind it changes how the
        // next cycle draws, with nothing else to update.
        if (hooks.mask_data != nullptr) {
            gs_mplot(*hooks.mask_data, com.xmaxdat, com.ymaxdat, data, static_cast<const MaskByte*>(com.mask), xaxis,
                     yaxis, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm, cur.title, cur.xlabel, cur.ylabel,
                     cur.zlabel, c.status);
            c.display_type = *hooks.mask_data ? "masked_image" : "image";
        } else if (c.ui.masked) {
            gs_mplot(true, com.xmaxdat, com.ymaxdat, data, static_cast<const MaskByte*>(com.mask), xaxis, yaxis,
                     cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm, cur.title, cur.xlabel, cur.ylabel,
                     cur.zlabel, c.status);
            c.display_type = "masked_image";
        } else {
            gs_plot(com.xmaxdat, com.ymaxdat, data, xaxis, yaxis, cur.xstrelm, cur.ystrelm, cur.xendelm,
                    cur.yendelm, cur.title, cur.xlabel, cur.ylabel, cur.zlabel, c.status);
            c.display_type = "image";
        }
        return;
    }
    // The ten-line box puts the four welcome texts at the odd indices 1, 3, 5 and 7 (i = 0 gives
    // lines[1], i = 3 gives lines[7]). Index 0 and the lines between the texts stay empty, which
    // spaces the text out, and indices 8 and 9 stay empty at the bottom.
    std::string lines[10];
    for (int i = 0; i < 4; ++i) lines[2 * i + 1] = std::string(c.ui.welcome[i]);
    gs_pprompt(10, 10, lines, c.status);
}

// Lays out and draws the menu. Window formats 1 and 3 always get the single-column layout with
// fill order 1. Any other format uses the hook's fill order and the interface's column count.
void draw_menu(const QtoGuiInterface& ui, const QtoGuiHooks& hooks, const std::vector<std::string>& items,
               std::int32_t& status)
{
    int format = 0;
    gs_inq_windowformat(format, status);
    if (format == 1 || format == 3)
        gs_set_menulayout(1, 1, ui.title_width, ui.item_width, status);
    else
        gs_set_menulayout(hooks.fill_order, ui.columns, ui.title_width, ui.item_width, status);
    const std::string title[1] = {std::string(ui.title)};
    // The title array always holds one entry, but none of it is shown when the interface title is
    // empty. The item count is passed both as the array size and as the number shown.
    gs_fmenu(1, ui.title.empty() ? 0 : 1, title, static_cast<int>(items.size()), static_cast<int>(items.size()),
             items.data(), status);
    // This comes after the data and the menu are both drawn, and before the loop waits for a
    // choice.
    gs_update(status);
}

} // namespace

void qto_gui_warning(std::string_view line, std::int32_t& status)
{
    const std::string text[1] = {std::string(line)};
    gs_fwarning(1, 1, text, status);
}

// Checks three levels in increasing order: the memory arrays exist, the memory holds defined data,
// and the memory covers the current region. The check returns true as soon as the level NEED asks
// for has passed. Otherwise the first failed level shows its warning box and the check returns
// false.
bool qto_gui_memory_ok(QtoMemoryNeed need, const QtoRun& run, const QtoComArrays& com, std::int32_t& status)
{
    if (!run.memory_exist) {
        qto_gui_warning("MEMORY DOES NOT EXIST", status);
        return false;
    }
    if (need == QtoMemoryNeed::arrays) return true;
    if (!com.memory.defined) {
        qto_gui_warning("MEMORY NOT DEFINED", status);
        return false;
    }
    if (need == QtoMemoryNeed::defined) return true;
    // Example: memory of 100 by 80 with a current yendelm of 90 passes the first two levels and
    // fails here.
    if (com.memory.xnumdat < com.current.xendelm || com.memory.ynumdat < com.current.yendelm) {
        qto_gui_warning("MEMORY DEFINED, BUT NOT IN WHOLE OF ADR", status);
        return false;
    }
    return true;
}

// ---- Shared items ---------------------------------------------------------------

void qto_gui_item_exit(QtoGuiContext& c)
{
    // The loop tests going only at the top of the next cycle. Setting redraw to none here
    // overrides the item's after value, which the loop set before calling the handler.
    c.going = false;
    c.redraw = QtoRedraw::none;
}

void qto_gui_item_help_lines(QtoGuiContext& c)
{
    std::vector<std::string> lines;
    // One help line per menu item, taken in menu order.
    for (const QtoGuiItem& item : c.ui.items) lines.emplace_back(item.help);
    gs_message(static_cast<int>(lines.size()), static_cast<int>(lines.size()), lines.data(), c.status);
}

void qto_gui_item_help(QtoGuiContext& c)
{
    // Passes true for the graphical form. An interface without a help routine makes this item do
    // nothing.
    if (c.ui.help != nullptr) c.ui.help(true, c.status);
}

void qto_gui_item_input(QtoGuiContext& c)
{
    QtoComArrays& com = c.com;
    QtoDataSet& cur = com.current;
    const std::string prompt[2] = {"SELECT FILE TO INPUT IMAGE DATA", "(click on \"HELP\" for list of formats)"};
    fio_gui_input(2, 2, prompt, FIO_CHOOSE_FILE, com.xmaxdat, com.ymaxdat, c.run.input_file, c.run.variances_exist,
                  cur.defined, cur.xnumdat, cur.ynumdat, static_cast<float*>(cur.xaxis), static_cast<float*>(cur.yaxis),
                  static_cast<float*>(cur.data), static_cast<float*>(cur.variances), cur.title, cur.xlabel, cur.ylabel,
                  cur.zlabel, cur.x_pixel_size, cur.y_pixel_size, c.status);
    // On a bad status, or when nothing was read, the region of interest keeps its old bounds. A
    // successful read resets it to the whole of the new data.
    if (c.status != STATUS_GOOD || !cur.defined) return;
    cur.xstrelm = 1;
    cur.ystrelm = 1;
    cur.xendelm = cur.xnumdat;
    cur.yendelm = cur.ynumdat;
}

void qto_gui_item_output(QtoGuiContext& c)
{
    const QtoComArrays& com = c.com;
    const QtoDataSet& cur = com.current;
    fio_gui_output(c.run.input_file, com.xmaxdat, com.ymaxdat, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm,
                   static_cast<const float*>(cur.xaxis), static_cast<const float*>(cur.yaxis),
                   static_cast<const float*>(cur.data), static_cast<const float*>(cur.variances), cur.title,
                   cur.xlabel, cur.ylabel, cur.zlabel, c.run.variances_exist, cur.x_pixel_size, cur.y_pixel_size,
                   c.status);
}

void qto_gui_item_exchange(QtoGuiContext& c)
{
    // Without memory arrays there is nothing to exchange with.
    if (!qto_gui_memory_ok(QtoMemoryNeed::arrays, c.run, c.com, c.status)) return;
    qto_exchange(c.com.xmaxdat, c.com.ymaxdat, c.com.current, c.com.memory, c.status);
}

// Resets the region of interest to the full defined extent and draws nothing itself. The loop
// redraws according to the item's after value.
void qto_gui_item_full(QtoGuiContext& c)
{
    QtoDataSet& cur = c.com.current;
    cur.xstrelm = 1;
    cur.ystrelm = 1;
    cur.xendelm = cur.xnumdat;
    cur.yendelm = cur.ynumdat;
}

void qto_gui_item_full_display(QtoGuiContext& c)
{
    QtoDataSet& cur = c.com.current;
    qto_full(cur.xnumdat, cur.ynumdat, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm, c.status);
}

void qto_gui_item_zoomin(QtoGuiContext& c)
{
    QtoDataSet& cur = c.com.current;
    qto_zoomin(c.com.xmaxdat, c.com.ymaxdat, cur.xnumdat, cur.ynumdat, static_cast<const float*>(cur.xaxis),
               static_cast<const float*>(cur.yaxis), static_cast<const float*>(cur.data), cur.title, cur.xlabel,
               cur.ylabel, cur.zlabel, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm, c.status);
}

void qto_gui_item_zscale(QtoGuiContext& c)
{
    const QtoDataSet& cur = c.com.current;
    const bool masked = c.mask_shown();
    // The mask array is handed over only when the mask is shown; otherwise a null pointer goes in
    // its place.
    qto_gui_zscale(masked, c.com.xmaxdat, c.com.ymaxdat, cur.xnumdat, cur.ynumdat,
                   static_cast<const float*>(cur.xaxis), static_cast<const float*>(cur.yaxis),
                   static_cast<const float*>(cur.data), masked ? static_cast<const MaskByte*>(c.com.mask) : nullptr,
                   cur.title, cur.xlabel, cur.ylabel, cur.zlabel, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm,
                   cur.x_pixel_size, cur.y_pixel_size, false, 0.0f, 0.0f, c.status);
}

void qto_gui_item_display(QtoGuiContext& c)
{
    qto_display(c.com.xmaxdat, c.com.ymaxdat, c.com.current, c.run.variances_exist, c.com.memory, c.display_type,
                c.status);
}

void qto_gui_item_options(QtoGuiContext& c)
{
    QtoDataSet& cur = c.com.current;
    qto_options(c.com.xmaxdat, c.com.ymaxdat, cur.xnumdat, cur.ynumdat, static_cast<const float*>(cur.xaxis),
                static_cast<const float*>(cur.yaxis), static_cast<const float*>(cur.data),
                c.run.variances_exist ? static_cast<const float*>(cur.variances) : nullptr, cur.title, cur.xlabel,
                cur.ylabel, cur.zlabel, cur.x_pixel_size, cur.y_pixel_size, c.run.variances_exist, cur.xstrelm,
                cur.ystrelm, cur.xendelm, cur.yendelm, c.display_type, c.status);
}

void qto_gui_item_movement(QtoGuiContext& c)
{
    qto_image(true, c.com.xmaxdat, c.com.ymaxdat, c.com.current, c.run.variances_exist, c.com.memory,
              c.display_type, c.status);
}

void qto_gui_item_print(QtoGuiContext& c)
{
    const QtoComArrays& com = c.com;
    const QtoDataSet& cur = com.current;
    // An interface with a mask hook prints according to the hook's current value. Any other
    // interface uses whether the run has a mask.
    const bool mask_flag = c.mask_data != nullptr ? *c.mask_data : c.run.mask_exist;
    qto_print(true, c.display_type, mask_flag, com.xmaxdat, com.ymaxdat, static_cast<const float*>(cur.xaxis),
              static_cast<const float*>(cur.yaxis), static_cast<const float*>(cur.data),
              static_cast<const float*>(cur.variances), static_cast<const MaskByte*>(com.mask), cur.title, cur.xlabel,
              cur.ylabel, cur.zlabel, c.run.variances_exist, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm,
              c.status);
}

void qto_gui_click(QtoGuiContext& c, float x, float y)
{
    // Set to none first, so a click that changes nothing, or a click with no data defined, leaves
    // the screen as it is.
    c.redraw = QtoRedraw::none;
    const QtoDataSet& cur = c.com.current;
    if (!cur.defined) return;
    bool update_image = false, update_menu = false;
    qto_click(c.com.xmaxdat, c.com.ymaxdat, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm,
              static_cast<const float*>(cur.xaxis), static_cast<const float*>(cur.yaxis),
              static_cast<const float*>(cur.data), cur.title, cur.xlabel, cur.ylabel, cur.zlabel, x, y,
              cur.x_pixel_size, cur.y_pixel_size, update_image, update_menu, c.status);
    // A changed image needs both parts redrawn, so update_image wins over update_menu.
    if (update_image)
        c.redraw = QtoRedraw::both;
    else if (update_menu)
        c.redraw = QtoRedraw::menu;
}

// ---- The loop ------------------------------------------------------------------------

void qto_gui_loop(const QtoGuiInterface& ui, QtoRun& run, std::int32_t& status)
{
    // Runs the loop with default hooks: no mask hook, and only the menu drawn on the first cycle.
    qto_gui_loop(ui, QtoGuiHooks{}, run, status);
}

// Runs the menu until an item clears going, input cannot be waited on, or a status other than user
// escape appears. Each cycle redraws as c.redraw says, then waits for one choice and dispatches
// it.
void qto_gui_loop(const QtoGuiInterface& ui, const QtoGuiHooks& hooks, QtoRun& run, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_LOOP V0.1 ";
    if (st_bad(status, pos)) return;
    QtoComArrays& com = qto_com_arrays();
    // The program array dimensions must be set before the loop; sizes below 1 are refused with
    // their own error codes.
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    std::vector<std::string> items;
    const int num_items = static_cast<int>(ui.items.size());

    std::string display_type;
    // Only when draw_first is set does the first cycle draw the data. Otherwise it draws just the
    // menu.
    const QtoRedraw first = hooks.draw_first ? QtoRedraw::both : QtoRedraw::menu;
    QtoGuiContext c{ui, run, com, display_type, first, true, 2, status, hooks.mask_data};
    while (c.going) {
        // An item may rewrite the texts of the menu (a switch that shows
        // its state).
        items.clear();
        for (const QtoGuiItem& item : ui.items) items.emplace_back(item.name);
        if (c.redraw == QtoRedraw::both) draw_data(c, hooks);
        if (c.redraw != QtoRedraw::none) draw_menu(ui, hooks, items, status);
        // By default the next cycle redraws everything. The branches below lower this for a choice
        // that changed nothing.
        c.redraw = QtoRedraw::both;

        bool no_data = false;
        // The literal "null" marks that no item name came back. Both the item branch and the
        // no-input check test for it.
        std::string choice = "null";
        int return_type = 0;
        float x = 0.0f, y = 0.0f;
        gs_inp_menuchoice(num_items, num_items, items.data(), c.input_type, return_type, choice, x, y, status);

        // A bad status also keeps the full redraw. The status itself is dealt with after the
        // dispatch.
        if (status != STATUS_GOOD || return_type == GS_CHOICE_REDRAW) {
            // Redraw both.
        } else if (return_type == GS_CHOICE_POINT) {
            qto_gui_click(c, x, y);
        } else if (return_type == GS_CHOICE_NOTHING && choice != "null" && c.input_type != 10) {
            // The window could not be waited on: asking again would never end.
            io_write("WARNING: No input from the graphics window: the graphical menu is left", status);
            c.going = false;
        } else if (return_type != GS_CHOICE_ITEM || choice == "null") {
            c.redraw = QtoRedraw::none;
        } else {
            // An item is matched by its exact name and only the first match runs. A choice that
            // matches no item keeps the full redraw.
            for (const QtoGuiItem& item : ui.items) {
                if (choice != item.name) continue;
                // This is set before the handler runs, so a handler may still change it, as exit
                // does.
                c.redraw = item.after;
                // Data is checked before the handler, so a handler marked needs_data can count on
                // defined current data.
                if (item.needs_data && !com.current.defined)
                    no_data = true;
                else if (item.handler == nullptr)
                    qto_gui_warning("NOT YET IMPLEMENTED", status);
                else
                    item.handler(c);
                break;
            }
        }
        // Only the menu is redrawn, because the data area did not change.
        if (no_data) {
            qto_gui_warning("DATA NEEDED, BUT NONE IS DEFINED", status);
            c.redraw = QtoRedraw::menu;
        }

        // A user escape inside an item is reset to a good status, so the menu continues. Any other
        // bad status ends the loop and is passed back to the caller.
        if (status == STATUS_ESCAPE) st_def_system(status);
        if (status != STATUS_GOOD) return;
    }
}
