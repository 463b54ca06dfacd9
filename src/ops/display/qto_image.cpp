// The image movement menu (qto_image) and its moves of the region over
// the data (qto_image_move). Keeps no state: the region lives in the
// caller's data set.
#include "ops/display/qto_image.hpp"

#include "ops/display/qto_calling.hpp"
#include "ops/display/qto_display.hpp"
#include "ops/display/qto_print.hpp"
#include "ops/display/qto_roi.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <algorithm>
#include <array>

namespace {

// One axis of a move: what happens to the start and end along X or Y.
enum class Move { none, far_low, low, centre, high, far_high };

// START..END along an axis of NUM defined pixels, moved by M; W the size.
void move_axis(Move m, int num, int& start, int& end)
{
    const int w = end - start + 1;
    switch (m) {
    case Move::none: return;
    case Move::far_low:
        start = 1;
        end = std::min(num, w + 1);
        return;
    case Move::low:
        start = std::max(1, start - w / 2);
        end = std::min(num, start + w);
        return;
    case Move::centre:
        start = std::max(1, num / 2 - w / 2);
        end = std::min(num, start + w);
        return;
    case Move::high:
        end = std::min(num, end + w / 2);
        start = std::max(1, end - w + 1);
        return;
    case Move::far_high:
        start = std::max(1, num - (w - 1));
        end = num;
        return;
    }
}

struct MoveRule {
    std::string_view item;
    Move x, y; // Y: low is down (bottom), high is up (top)
};

constexpr std::array<MoveRule, 17> MOVES = {{
    {"FAR-LEFT", Move::far_low, Move::none},   {"L-TOP", Move::far_low, Move::far_high},
    {"L-UP", Move::low, Move::high},           {"LEFT", Move::low, Move::none},
    {"L-DOWN", Move::low, Move::low},          {"L-BOTTOM", Move::far_low, Move::far_low},
    {"TOP", Move::none, Move::far_high},       {"UP", Move::none, Move::high},
    {"CENTRE", Move::centre, Move::centre},    {"DOWN", Move::none, Move::low},
    {"BOTTOM", Move::none, Move::far_low},     {"R-TOP", Move::far_high, Move::far_high},
    {"R-UP", Move::high, Move::high},          {"RIGHT", Move::high, Move::none},
    {"R-DOWN", Move::high, Move::low},         {"R-BOTTOM", Move::far_high, Move::far_low},
    {"FAR-RIGHT", Move::far_high, Move::none},
}};

// The buttons, filled down the columns of a 5 x 5 compass.
const std::vector<QtoMenuItem>& image_items()
{
    static const std::vector<QtoMenuItem> items = {
        {"EXIT", "EXIT: Exit from sub-menu"},
        {"?", "?: Display list of commands with short description"},
        {"FAR-LEFT", "FAR-LEFT: Move to far left of data"},
        {"UN-ZOOM", "UN-ZOOM: Make display region bigger"},
        {"FULL", "FULL: Make display region cover all defined data"},
        {"L-TOP", "L-TOP: Move to far left/top of data"},
        {"L-UP", "L-UP: Move left and up"},
        {"LEFT", "LEFT: Move to the left"},
        {"L-DOWN", "L-DOWN: Move left and down"},
        {"L-BOTTOM", "L-BOTTOM: Move to far left/bottom of data"},
        {"TOP", "TOP: Move vertically to top of data"},
        {"UP", "UP: Move up"},
        {"CENTRE", "CENTRE: Move to centre of data"},
        {"DOWN", "DOWN: Move down"},
        {"BOTTOM", "BOTTOM: Move vertically to bottom of data"},
        {"R-TOP", "R-TOP: Move to far right/top of data"},
        {"R-UP", "R-UP: Move right and up"},
        {"RIGHT", "RIGHT: Move right and up"},
        {"R-DOWN", "R-DOWN: Move right and down"},
        {"R-BOTTOM", "R-BOTTOM: Move to far right/bottom of data"},
        {"OPTIONS", "OPTIONS: Further display control menu"},
        {"ZOOM IN", "ZOOM IN: Graphical region definition"},
        {"FAR-RIGHT", "FAR-RIGHT: Move horizontally to right edge of data"},
        {"DISPLAY", "DISPLAY: Further graphical display possibilities"},
        {"PRINT", "PRINT: Output current graphics to PostScript file"}};
    return items;
}

// The view the menu draws and answers clicks about: the current data set
// as it now stands (its texts may have been replaced by OPTIONS).
QtoView view_of(int xmaxdat, int ymaxdat, const QtoDataSet& d)
{
    return qto_view_of(xmaxdat, ymaxdat, d.xnumdat, d.ynumdat, static_cast<const float*>(d.xaxis),
                       static_cast<const float*>(d.yaxis), static_cast<const float*>(d.data), d.title, d.xlabel,
                       d.ylabel, d.zlabel, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                       d.y_pixel_size);
}

} // namespace

bool qto_image_move(std::string_view item, int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm,
                    int& yendelm)
{
    for (const MoveRule& rule : MOVES) {
        if (rule.item != item) continue;
        move_axis(rule.x, xnumdat, xstrelm, xendelm);
        move_axis(rule.y, ynumdat, ystrelm, yendelm);
        return true;
    }
    return false;
}

void qto_image(bool gui, int xmaxdat, int ymaxdat, QtoDataSet& current, bool variances_exist, QtoDataSet& memory,
               std::string& display_type, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_IMAGE V0.21 ";
    QtoDataSet& d = current;
    if (qto_region_bad(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, pos, status)) return;

    QtoSubMenu menu;
    menu.items = image_items();
    menu.fill_order = 1;
    menu.columns = 5;
    menu.title_width = 12;
    menu.item_width = 9;
    menu.input_type = 2;
    menu.escape_continues = false;

    QtoView view = view_of(xmaxdat, ymaxdat, d);
    menu.before_view = [&](std::int32_t&) {
        view = view_of(xmaxdat, ymaxdat, d);
        display_type = "image";
    };

    const auto action = [&](const QtoMenuChoice& choice, QtoSubMenu& m, QtoMenuFlags&, std::int32_t& st) {
        if (choice.type != GS_CHOICE_ITEM || choice.item < 1) return false;
        const std::string& item = m.items[static_cast<std::size_t>(choice.item - 1)].text;
        const float* xaxis = static_cast<const float*>(d.xaxis);
        const float* yaxis = static_cast<const float*>(d.yaxis);
        const float* data = static_cast<const float*>(d.data);
        if (qto_image_move(item, d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm)) {
        } else if (item == "UN-ZOOM") {
            gs_inp_unzoom(d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, st);
        } else if (item == "FULL") {
            qto_full(d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, st);
        } else if (item == "ZOOM IN") {
            qto_zoomin(xmaxdat, ymaxdat, d.xnumdat, d.ynumdat, xaxis, yaxis, data, d.title, d.xlabel, d.ylabel,
                       d.zlabel, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, st);
        } else if (item == "OPTIONS") {
            qto_options(xmaxdat, ymaxdat, d.xnumdat, d.ynumdat, xaxis, yaxis, data,
                        variances_exist ? static_cast<const float*>(d.variances) : nullptr, d.title, d.xlabel,
                        d.ylabel, d.zlabel, d.x_pixel_size, d.y_pixel_size, variances_exist, d.xstrelm, d.ystrelm,
                        d.xendelm, d.yendelm, display_type, st);
        } else if (item == "DISPLAY") {
            qto_display(xmaxdat, ymaxdat, d, variances_exist, memory, display_type, st);
        } else if (item == "PRINT") {
            qto_print(true, display_type, false, xmaxdat, ymaxdat, xaxis, yaxis, data,
                      variances_exist ? static_cast<const float*>(d.variances) : nullptr, nullptr, d.title,
                      d.xlabel, d.ylabel, d.zlabel, variances_exist, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                      st);
        } else {
            return false; // EXIT and "?"
        }
        view = view_of(xmaxdat, ymaxdat, d);
        return true;
    };
    qto_submenu(menu, view, true, action, status);
    if (status != STATUS_GOOD) st_out(status);

    if (!gui) {
        std::int32_t own = STATUS_GOOD;
        const std::string line[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
        gs_fprompt(1, 1, line, own);
        gs_update(own);
    }
}
