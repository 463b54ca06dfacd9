// The image movement menu (qto_image) and its moves of the region over
// the data (qto_image_move). Keeps no state: the region lives in the
// caller's data set.
#include "ops/display/qto_image.hpp"

#include "menu/qto_calling.hpp"
#include "ops/display/qto_display.hpp"
#include "ops/display/qto_print.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_viewmenu.hpp"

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
    // W is the region's size along the axis before the move. Each case clips to 1..NUM, so a
    // region already at an edge can lose pixels there.
    const int w = end - start + 1;
    switch (m) {
    // No move along this axis: START and END are left as they are.
    case Move::none: return;
    // Example with W 10 and NUM 100: region 5..14 becomes 1..11, because END is set to W + 1.
    case Move::far_low:
        start = 1;
        end = std::min(num, w + 1);
        return;
    // Half a region lower, but not below pixel 1. Example: 21..30 (W 10) gives START 16 and END
    // 26. From 3..12, START stops at 1 and END becomes 11.
    case Move::low:
        start = std::max(1, start - w / 2);
        end = std::min(num, start + w);
        return;
    // NUM 100 and W 10 give 45..55, because START is NUM / 2 - W / 2 and END is START + W.
    case Move::centre:
        start = std::max(1, num / 2 - w / 2);
        end = std::min(num, start + w);
        return;
    // END moves first, so the NUM limit comes before START is derived from it. Example: 21..30
    // gives 26..35; 90..99 gives 91..100.
    case Move::high:
        end = std::min(num, end + w / 2);
        start = std::max(1, end - w + 1);
        return;
    // The region is put flush against NUM with its size kept. Example: W 10 and NUM 100 give
    // 91..100. A region wider than NUM starts at 1.
    case Move::far_high:
        start = std::max(1, num - (w - 1));
        end = num;
        return;
    }
}

// Ties a button name to one move along X and one along Y. The two axes are moved independently of
// each other.
struct MoveRule {
    std::string_view item;
    Move x, y; // Y: low is down (bottom), high is up (top)
};

// Has one rule for each compass button in image_rows that calls move. qto_image_move searches this
// table by exact name.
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

// What the rows of the movement menu work on: the data set whose region
// they move, and the view drawn of it.
struct ImageMenu {
    // Array dimensions of the data set. zoom_in, options and the views get them as the QtoSizes
    // pair.
    int xmaxdat, ymaxdat;
    // The caller's data set, held by reference, so every move and zoom changes its region in
    // place.
    QtoDataSet& d;
    bool variances_exist;
    QtoDataSet& memory;
    // The caller's string, so the name written by draw_image is still there after the menu
    // returns.
    std::string& display_type;
    // Rebuilt by draw_image before each draw, so the view follows the region's latest values.
    QtoView view;
};

// Returns the ImageMenu that qto_image passes to qto_view_run as the menu's state. It is valid
// only while that run lasts.
ImageMenu& image_menu(QtoCall& c)
{
    return c.state<ImageMenu>();
}

// The compass: the row's own move of the region.
void move(QtoCall& c)
{
    // The row's own name picks the rule in MOVES. The result is ignored because each row wired to
    // move has a rule there.
    QtoDataSet& d = image_menu(c).d;
    qto_image_move(c.row->name, d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm);
}

void unzoom(QtoCall& c)
{
    QtoDataSet& d = image_menu(c).d;
    gs_inp_unzoom(d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.status);
}

void full(QtoCall& c)
{
    QtoDataSet& d = image_menu(c).d;
    qto_full(d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.status);
}

void zoom_in(QtoCall& c)
{
    ImageMenu& m = image_menu(c);
    QtoDataSet& d = m.d;
    // {m.xmaxdat, m.ymaxdat} builds the QtoSizes of the arrays. The region is then redefined on D
    // itself.
    qto_zoomin({m.xmaxdat, m.ymaxdat}, d, c.status);
}

void options(QtoCall& c)
{
    ImageMenu& m = image_menu(c);
    // May replace the data set's texts. The next draw_image picks them up, since it rebuilds the
    // view from D.
    qto_options({m.xmaxdat, m.ymaxdat}, m.d, m.display_type, c.status);
}

void display(QtoCall& c)
{
    ImageMenu& m = image_menu(c);
    qto_display(m.xmaxdat, m.ymaxdat, m.d, m.variances_exist, m.memory, m.display_type, c.status);
}

void print(QtoCall& c)
{
    ImageMenu& m = image_menu(c);
    // Builds the view afresh from D instead of using m.view, so the region and texts printed are
    // the current ones.
    qto_print(true, m.display_type, qto_view_of(m.xmaxdat, m.ymaxdat, m.d), c.status);
}

// The view is the data set as it now stands (its texts may have been
// replaced by OPTIONS), drawn as an image.
void draw_image(QtoCall& c)
{
    // The view is rebuilt before display_type is set and the view is drawn.
    ImageMenu& m = image_menu(c);
    m.view = qto_view_of(m.xmaxdat, m.ymaxdat, m.d);
    m.display_type = "image";
    qto_menu_draw_view(c);
}

constexpr QtoRedraw BOTH = QtoRedraw::both;

// The buttons, filled down the columns of a 5 x 5 compass.
constexpr QtoMenuRow image_rows[] = {
    {"EXIT", "EXIT: Exit from sub-menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"?", "?: Display list of commands with short description", NEED_NOTHING, BOTH, qto_menu_list},
    {"FAR-LEFT", "FAR-LEFT: Move to far left of data", NEED_NOTHING, BOTH, move},
    {"UN-ZOOM", "UN-ZOOM: Make display region bigger", NEED_NOTHING, BOTH, unzoom},
    {"FULL", "FULL: Make display region cover all defined data", NEED_NOTHING, BOTH, full},
    {"L-TOP", "L-TOP: Move to far left/top of data", NEED_NOTHING, BOTH, move},
    {"L-UP", "L-UP: Move left and up", NEED_NOTHING, BOTH, move},
    {"LEFT", "LEFT: Move to the left", NEED_NOTHING, BOTH, move},
    {"L-DOWN", "L-DOWN: Move left and down", NEED_NOTHING, BOTH, move},
    {"L-BOTTOM", "L-BOTTOM: Move to far left/bottom of data", NEED_NOTHING, BOTH, move},
    {"TOP", "TOP: Move vertically to top of data", NEED_NOTHING, BOTH, move},
    {"UP", "UP: Move up", NEED_NOTHING, BOTH, move},
    {"CENTRE", "CENTRE: Move to centre of data", NEED_NOTHING, BOTH, move},
    {"DOWN", "DOWN: Move down", NEED_NOTHING, BOTH, move},
    {"BOTTOM", "BOTTOM: Move vertically to bottom of data", NEED_NOTHING, BOTH, move},
    {"R-TOP", "R-TOP: Move to far right/top of data", NEED_NOTHING, BOTH, move},
    {"R-UP", "R-UP: Move right and up", NEED_NOTHING, BOTH, move},
    {"RIGHT", "RIGHT: Move right and up", NEED_NOTHING, BOTH, move},
    {"R-DOWN", "R-DOWN: Move right and down", NEED_NOTHING, BOTH, move},
    {"R-BOTTOM", "R-BOTTOM: Move to far right/bottom of data", NEED_NOTHING, BOTH, move},
    {"OPTIONS", "OPTIONS: Further display control menu", NEED_NOTHING, BOTH, options},
    {"ZOOM IN", "ZOOM IN: Graphical region definition", NEED_NOTHING, BOTH, zoom_in},
    {"FAR-RIGHT", "FAR-RIGHT: Move horizontally to right edge of data", NEED_NOTHING, BOTH, move},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_NOTHING, BOTH, display},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_NOTHING, BOTH, print},
};
const QtoMenuEntry movement_entry{"MOVEMENT", image_rows};

} // namespace

// Each rule is tried in order, and the first exact match moves X and then Y. An unknown name
// changes nothing and returns false.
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
    // A bad region ends the call before any menu is built.
    if (qto_region_bad(xmaxdat, ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, pos, status)) return;

    QtoMenu menu = qto_view_menu("", image_rows, {1, 5, 12, 9});
    // A user escape is kept as the status rather than reset. The check after the run then reports
    // it, and the caller still sees it.
    menu.escape_resets = false;
    menu.draw_view = draw_image;
    // The menu's state lives on this stack frame. It refers to the caller's data set, memory and
    // display_type, and its first view is built from the region just checked.
    ImageMenu m{xmaxdat, ymaxdat, d, variances_exist, memory, display_type, qto_view_of(xmaxdat, ymaxdat, d)};
    qto_view_run(menu, m.view, &m, display_type, status);
    // Any bad status left by the run is explained on the terminal and then returned as it is.
    if (status != STATUS_GOOD) st_out(status);

    if (!gui) {
        // Uses a status of its own, so the message appears even after a bad run and the caller's
        // status stays as it is.
        std::int32_t own = STATUS_GOOD;
        const std::string line[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
        gs_fprompt(1, 1, line, own);
        gs_update(own);
    }
}
