// The menu loop (qto_menu_run) with its two presenters, the terminal
// (io_menu) and the window (gs_inp_menuchoice); the dispatch of one row
// (needs in their fixed order, handler, what follows); the loop's own rows
// "?", "HELP" and "EXIT"; the presenters' warnings for a need that does
// not hold; the window's drawing of a menu and of its view. Keeps no state.
#include "menu/qto_menu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <vector>

namespace {

// Written by write_frame above and below its message, so a macro's or sequence's end stands out in
// the terminal.
const std::string LINE_OF_WARNINGS =
    "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING";

// The texts of the rows as the presenters take them.
struct RowTexts {
    // Filled in step, so index i of names and of help belongs to row i; the presenters get data()
    // pointers that stay valid only while this object lives.
    std::vector<std::string> names, help;

    // Built afresh in each cycle from the menu's rows.
    explicit RowTexts(std::span<const QtoMenuRow> rows)
    {
        for (const QtoMenuRow& row : rows) {
            names.emplace_back(row.name);
            help.emplace_back(row.help);
        }
    }
    int count() const { return static_cast<int>(names.size()); }
};

// Needs numbered from NEED_OWN_1 to NEED_OWN_6 inclusive belong to the menu, which decides them
// with its own_need callback instead of qto_need_holds. This relies on the enum's numeric order.
bool own_need(QtoNeeds need)
{
    return need >= NEED_OWN_1 && need <= NEED_OWN_6;
}

// Uses its own status so an inquiry failure never reaches the caller's status; sequence starts
// false and stays false unless the inquiry sets it.
bool sequence_running()
{
    bool sequence = false;
    std::int32_t own = STATUS_GOOD;
    io_inq_sequence_mode(sequence, own);
    return sequence;
}

// The frame of lines around the message that ends a macro or a sequence.
void write_frame(std::string_view message)
{
    // A local status, so the frame is written whatever the caller's status is, and its failures
    // are not passed back.
    std::int32_t status = STATUS_GOOD;
    io_write(LINE_OF_WARNINGS, status);
    io_write(" ", status);
    io_write(message, status);
    io_write(" ", status);
    io_write(LINE_OF_WARNINGS, status);
}

// One cycle of a terminal menu: the question, then the chosen row.
void terminal_cycle(const QtoMenu& menu, QtoCall& c, std::string& offered)
{
    const RowTexts texts(menu.rows);
    // "null" means no command is waiting: the default offered is the display command when the call
    // has one, otherwise the one offered in the previous cycle, which offered keeps.
    if (c.command == "null") c.command = c.display_command != nullptr ? *c.display_command : offered;
    offered = c.command;
    io_menu(true, c.title, texts.count(), texts.help.data(), static_cast<int>(menu.errors.size()),
            menu.errors.data(), texts.count(), texts.count(), texts.names.data(), c.command, c.status);
    // After the answer, a polling menu checks for a resize of the terminal window; that check's
    // status is kept apart from the call's.
    if (menu.poll) {
        bool resized = false;
        std::int32_t own = STATUS_GOOD;
        tg_inp_resize(1, resized, own);
    }
    // The macro of a running file sequence has ended: its next pass.
    if (c.status == STATUS_NO_ANSWER && menu.sequence_next != nullptr && sequence_running()) {
        // Resetting the status to good keeps dispatch from taking its escape path for the macro's
        // end.
        st_def_system(c.status);
        c.command = menu.sequence_next;
    }
    qto_menu_dispatch(menu, c);
}

// One cycle of a window menu: the picture, the choice, then the chosen
// row or the click.
void window_cycle(const QtoMenu& menu, QtoCall& c)
{
    // A present callback replaces the default drawing entirely.
    if (menu.present != nullptr) {
        menu.present(c);
    } else {
        // both draws the view and then the menu, menu draws only the menu, and none draws nothing.
        if (c.redraw == QtoRedraw::both) (menu.draw_view != nullptr ? menu.draw_view : qto_menu_draw_view)(c);
        if (c.redraw != QtoRedraw::none) qto_menu_draw(c);
    }
    // Set back to both, so the next cycle draws everything unless a step below or a handler lowers
    // it.
    c.redraw = QtoRedraw::both;

    const RowTexts texts(menu.rows);
    std::string choice = "null";
    // When before_wait returns true, it supplies the choice and the window is not waited on. A bad
    // status or a "null" choice means nothing runs in this cycle.
    if (menu.before_wait != nullptr && menu.before_wait(c, choice)) {
        if (c.status != STATUS_GOOD || choice == "null") return;
        c.command = choice;
        return qto_menu_dispatch(menu, c);
    }
    int type = 0;
    float x = 0.0f, y = 0.0f;
    gs_inp_menuchoice(texts.count(), texts.count(), texts.names.data(), menu.input_type, type, choice, x, y,
                      c.status);
    // after_wait sees the type before any of the filtering below.
    if (menu.after_wait != nullptr && c.status == STATUS_GOOD) menu.after_wait(c, type);
    // On a redraw request, redraw is left at both, so the next cycle repaints view and menu.
    if (c.status != STATUS_GOOD || type == GS_CHOICE_REDRAW) return;
    if (type == GS_CHOICE_POINT) {
        // The click handler decides the redraw; qto_menu_ignore_click lowers it to none.
        if (menu.click != nullptr) menu.click(c, x, y);
        return;
    }
    if (type == GS_CHOICE_NOTHING && choice != "null" && menu.input_type != 10) {
        // The window could not be waited on: asking again would never end.
        io_write("WARNING: No input from the graphics window: the graphical menu is left", c.status);
        // none also keeps qto_menu_run from drawing the view once more after the loop.
        c.redraw = QtoRedraw::none;
        c.leave();
        return;
    }
    if (type == GS_CHOICE_NOTHING && menu.sequence_next != nullptr && sequence_running()) {
        // A replayed macro of a running file sequence ended at the menu.
        choice = menu.sequence_next;
        type = GS_CHOICE_ITEM;
    }
    // A non-item or an empty choice skips the redraw. With nothing_ends, a response of nothing
    // leaves the menu.
    if (type != GS_CHOICE_ITEM || choice == "null") {
        c.redraw = QtoRedraw::none;
        if (type == GS_CHOICE_NOTHING && menu.nothing_ends) c.leave();
        return;
    }
    c.command = choice;
    qto_menu_dispatch(menu, c);
}

// The end of a cycle: the status as the menu says, then a refused need.
void end_cycle(const QtoMenu& menu, QtoCall& c)
{
    // The escape reset comes first, so on a menu with escape_resets an escape is good again and
    // does not end a macro in the next step.
    if (c.status == STATUS_ESCAPE && menu.escape_resets) st_def_system(c.status);
    if (c.status != STATUS_GOOD && menu.bad_ends_macro) qto_menu_end_macro();
    // With ask_reset, the status is reported and a bad one is offered for reset; the menu is left
    // when gs_inp_reset returns false. Without it, any bad status leaves.
    if (menu.ask_reset) {
        st_out(c.status);
        if (c.status != STATUS_GOOD && !gs_inp_reset(menu.presenter == QtoPresenter::window, c.status))
            c.leave();
    } else if (c.status != STATUS_GOOD) {
        c.leave();
    }
    // Reported after the status handling. On a terminal, the default refusal also sets the command
    // offered next.
    if (c.refused != NEED_NOTHING) (menu.refuse != nullptr ? menu.refuse : qto_menu_refuse)(c, c.refused);
}

} // namespace

// ---- Views ----------------------------------------------------------------------------

QtoView qto_view_of(int xmaxdat, int ymaxdat, const QtoDataSet& d)
{
    // The view shares the data set's array pointers rather than copying the arrays, so it is
    // usable only while those arrays live. mask_on and mask are not set here and take QtoView's
    // defaults.
    return QtoView{.xmaxdat = xmaxdat,
                   .ymaxdat = ymaxdat,
                   .xnumdat = d.xnumdat,
                   .ynumdat = d.ynumdat,
                   .xstrelm = d.xstrelm,
                   .ystrelm = d.ystrelm,
                   .xendelm = d.xendelm,
                   .yendelm = d.yendelm,
                   .xaxis = d.xaxis,
                   .yaxis = d.yaxis,
                   .data = d.data,
                   .title = d.title,
                   .xlabel = d.xlabel,
                   .ylabel = d.ylabel,
                   .zlabel = d.zlabel,
                   .x_pixel_size = d.x_pixel_size,
                   .y_pixel_size = d.y_pixel_size};
}

void qto_draw_view(const QtoView& v, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DRAW_VIEW V0.1 ")) return;
    if (v.mask_on)
        gs_mplot(true, v.xmaxdat, v.ymaxdat, v.data, v.mask, v.xaxis, v.yaxis, v.xstrelm, v.ystrelm, v.xendelm,
                 v.yendelm, v.title, v.xlabel, v.ylabel, v.zlabel, status);
    else
        gs_plot(v.xmaxdat, v.ymaxdat, v.data, v.xaxis, v.yaxis, v.xstrelm, v.ystrelm, v.xendelm, v.yendelm,
                v.title, v.xlabel, v.ylabel, v.zlabel, status);
}

// ---- The window's drawing ----------------------------------------------------------------

void qto_menu_draw_view(QtoCall& c)
{
    // A view, when the call has one, is drawn instead of the current data set.
    if (c.view != nullptr) return qto_draw_view(*c.view, c.status);
    const QtoDataSet& cur = c.current;
    if (cur.defined) {
        const float* data = cur.data;
        const float* xaxis = cur.xaxis;
        const float* yaxis = cur.yaxis;
        // With a mask flag present, the masked plot is used, and display_type records whether a
        // mask was applied.
        if (c.mask_data != nullptr) {
            gs_mplot(*c.mask_data, c.xmaxdat, c.ymaxdat, data, c.mask, xaxis, yaxis,
                     cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm, cur.title, cur.xlabel, cur.ylabel,
                     cur.zlabel, c.status);
            c.display_type = *c.mask_data ? "masked_image" : "image";
        } else {
            gs_plot(c.xmaxdat, c.ymaxdat, data, xaxis, yaxis, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm,
                    cur.title, cur.xlabel, cur.ylabel, cur.zlabel, c.status);
            c.display_type = "image";
        }
        return;
    }
    std::string lines[10];
    // With no data, the four welcome lines go to slots 1, 3, 5 and 7 (welcome[0] to lines[1],
    // welcome[3] to lines[7]). The other six slots stay empty, giving blank lines between them.
    for (std::size_t i = 0; i < 4; ++i) lines[2 * i + 1] = std::string(c.menu->welcome[i]);
    gs_pprompt(10, 10, lines, c.status);
}

void qto_menu_draw(QtoCall& c)
{
    const QtoMenu& menu = *c.menu;
    int format = 0;
    gs_inq_windowformat(format, c.status);
    const QtoMenuLayout& l = menu.layout;
    // A landscape window always gets a single fill order and column; otherwise the menu's own
    // layout is used.
    if (gs_landscape_format(format))
        gs_set_menulayout(1, 1, l.title_width, l.item_width, c.status);
    else
        gs_set_menulayout(l.fill_order, l.columns, l.title_width, l.item_width, c.status);
    const RowTexts texts(menu.rows);
    const std::string title[1] = {c.title};
    // An empty title passes a title count of 0, so no title line is drawn.
    gs_fmenu(1, c.title.empty() ? 0 : 1, title, texts.count(), texts.count(), texts.names.data(), c.status);
    gs_update(c.status);
}

// ---- Rows and their needs -----------------------------------------------------------------

const QtoMenuRow* qto_menu_find(const QtoMenu& menu, std::string_view name)
{
    // The first row with exactly this name wins; a later row of the same name is never reached.
    for (const QtoMenuRow& row : menu.rows)
        if (name == row.name) return &row;
    return nullptr;
}

// Decided from the call's run flags and its two data sets; a need not listed here, including a
// menu's own, holds.
bool qto_need_holds(const QtoCall& c, QtoNeeds need)
{
    switch (need) {
    case NEED_GRAPHICS: return c.run.graphics;
    case NEED_DATA: return c.current.defined;
    case NEED_MEMORY_ARRAYS: return c.run.memory_exist;
    case NEED_MEMORY: return c.memory.defined;
    case NEED_ROI_IN_MEMORY:
        // The current region's end must lie within the memory's defined extent on both axes: for
        // example, xendelm 512 against xnumdat 256 fails.
        return c.current.xendelm <= c.memory.xnumdat && c.current.yendelm <= c.memory.ynumdat;
    case NEED_VARIANCES: return c.run.variances_exist;
    default: return true;
    }
}

void qto_menu_dispatch(const QtoMenu& menu, QtoCall& c)
{
    const bool window = menu.presenter == QtoPresenter::window;
    c.menu = &menu;
    // Cleared on every dispatch, so a row, next flag or refusal from an earlier cycle never
    // carries over.
    c.row = nullptr;
    c.next_set = false;
    c.refused = NEED_NOTHING;
    // An escape or an assignment at the prompt.
    if (c.status == STATUS_ESCAPE || c.status == STATUS_NO_ANSWER) {
        // escape_next turns the escape into that command with a good status, and escape_resets
        // only restores the status. Otherwise the status stays for end_cycle to handle.
        if (menu.escape_next != nullptr) {
            st_def_system(c.status);
            c.command = menu.escape_next;
        } else if (menu.escape_resets) {
            st_def_system(c.status);
        }
        return;
    }
    if (st_bad(c.status, "Subroutine QTO_MENU_DISPATCH V0.1 ")) return;
    // What the menu returns after a command given to the operating system.
    if (c.command == "null") return;

    const QtoMenuRow* row = qto_menu_find(menu, c.command);
    if (row == nullptr) {
        if (window) return; // a click beside the buttons: the next cycle redraws
        io_write("WARNING: Illegal command, please re-enter", c.status);
        // On a terminal, an unknown command falls back to the menu's start command when it has
        // one.
        if (menu.start != nullptr) c.command = menu.start;
        return;
    }
    c.row = row;
    // The row's redraw applies even if one of its needs is refused below.
    if (window) c.redraw = row->next.redraw;
    // Needs are tested in the fixed order of QTO_NEEDS_IN_ORDER. The first that fails is recorded
    // and the handler is not run. An own need passes when the menu has no own_need callback.
    for (const QtoNeeds need : QTO_NEEDS_IN_ORDER) {
        if ((row->needs & need) == 0) continue;
        const bool holds = own_need(need) ? menu.own_need == nullptr || menu.own_need(c, need)
                                          : qto_need_holds(c, need);
        if (!holds) {
            c.refused = need;
            return;
        }
    }
    if (row->handler == nullptr) {
        if (window)
            gs_warn(true, {"NOT YET IMPLEMENTED"}, c.status);
        else
            io_write("WARNING: Not yet implemented", c.status);
        return;
    }
    row->handler(c);
    // Window menus never chain a command, and a handler that set next_set keeps its own. Otherwise
    // QTO_NEXT_SAME keeps the command, and QTO_NEXT_DISPLAY uses the display command when there is
    // one (leaving the command unchanged if not). Any other text becomes the next command.
    if (window || c.next_set) return;
    const std::string_view next = row->next.command;
    if (next == QTO_NEXT_SAME) return;
    if (next != QTO_NEXT_DISPLAY)
        c.command = next;
    else if (c.display_command != nullptr)
        c.command = *c.display_command;
}

// A window only warns. A terminal writes the warning through a local status, leaving the call's
// status alone, and offers the row that cures the need as the next command. Own needs do nothing
// here.
void qto_menu_refuse(QtoCall& c, QtoNeeds need)
{
    std::int32_t status = STATUS_GOOD;
    if (c.menu != nullptr && c.menu->presenter == QtoPresenter::window) {
        switch (need) {
        case NEED_DATA:
            gs_warn(true, {"DATA NEEDED, BUT NONE IS DEFINED"}, c.status);
            // Only a refusal for missing data asks for the menu to be redrawn.
            c.redraw = QtoRedraw::menu;
            break;
        case NEED_MEMORY_ARRAYS: gs_warn(true, {"MEMORY DOES NOT EXIST"}, c.status); break;
        case NEED_MEMORY: gs_warn(true, {"MEMORY NOT DEFINED"}, c.status); break;
        case NEED_ROI_IN_MEMORY: gs_warn(true, {"MEMORY DEFINED, BUT NOT IN WHOLE OF ADR"}, c.status); break;
        case NEED_GRAPHICS: gs_warn(true, {"GRAPHICS SYSTEM IS TURNED OFF"}, c.status); break;
        case NEED_VARIANCES: gs_warn(true, {"NO VARIANCE ARRAYS EXIST"}, c.status); break;
        default: break;
        }
        return;
    }
    switch (need) {
    case NEED_DATA:
        io_write("WARNING: No data exists at the moment, you must \"INPUT DATA\" or \"CREATE DATA\"", status);
        c.command = "INPUT DATA";
        break;
    case NEED_MEMORY:
        io_write("WARNING: No data is stored in the memory at present, you must use \"STORE\"", status);
        io_write("         or use \"EXCHANGE\" to put data into the memory", status);
        c.command = "STORE";
        break;
    case NEED_ROI_IN_MEMORY:
        io_write("WARNING: Memory is not defined throughout region of interest (ROI)", status);
        io_write("         you can use \"REGION\" or \"ROI\" to re-define the ROI", status);
        c.command = "REGION";
        break;
    case NEED_MEMORY_ARRAYS:
        io_write("WARNING: Memory arrays do not exist you must create them with", status);
        io_write("         \"DIMENSIONS\" (but this will destroy any stored data)", status);
        c.command = "DIMENSIONS";
        break;
    case NEED_GRAPHICS:
        io_write("WARNING: Graphics system is turned off. You must \"EXIT\" and restart QALTO", status);
        c.command = "EXIT";
        break;
    case NEED_VARIANCES:
        io_write("WARNING: No variance arrays exist at the moment, you must \"EXIT\" and", status);
        io_write("         restart with error arrays  defined", status);
        c.command = "EXIT";
        break;
    default: break;
    }
}

// Ends a replayed macro file and a running sequence, each with its own framed message.
void qto_menu_end_macro()
{
    std::int32_t status = STATUS_GOOD;
    // In command mode without a macro file the answers keep coming from
    // standard input: there is no macro to end.
    if (io_stream_isopen(IO_UNIT_REPLAY)) {
        write_frame("ERROR: Bad \"WARNING: occured during a macro. Macro automatically terminated.");
        io_close_inmacro(status);
    }
    if (!sequence_running()) return;
    write_frame("ERROR: Bad \"WARNING\" occured during a sequence. Sequence terminated.");
    // Reset, so a failure while closing the macro does not stop sequence mode from being switched
    // off.
    status = STATUS_GOOD;
    io_set_sequence_mode(false, status);
}

// ---- The loop's own rows --------------------------------------------------------------------

void qto_menu_list(QtoCall& c)
{
    // Lists the rows' help texts, in the window or on the terminal.
    const RowTexts texts(c.menu->rows);
    if (c.menu->presenter == QtoPresenter::window)
        gs_message(texts.count(), texts.count(), texts.help.data(), c.status);
    else
        io_text(texts.count(), texts.help.data(), c.status);
}

void qto_menu_help(QtoCall& c)
{
    // A menu without a help callback shows nothing.
    if (c.menu->help != nullptr) c.menu->help(c.menu->presenter == QtoPresenter::window, c.status);
}

void qto_menu_exit(QtoCall& c)
{
    // none keeps the loop from drawing the view once more after the menu ends.
    c.redraw = QtoRedraw::none;
    c.leave();
}

void qto_menu_ignore_click(QtoCall& c, float, float)
{
    c.redraw = QtoRedraw::none;
}

void qto_menu_run_own(const QtoMenu& menu, void* own, bool gui, std::string& display_type, std::int32_t& status,
                      const QtoView* view, std::string_view command)
{
    // The data sets are local and start empty, and there is no mask, so anything a handler writes
    // to them is gone on return; the caller's state reaches handlers only through own. Sizes come
    // from the view, or are 0 without one.
    QtoRun run;
    QtoDataSet current, memory;
    MaskByte* mask = nullptr;
    const int xmaxdat = view != nullptr ? view->xmaxdat : 0, ymaxdat = view != nullptr ? view->ymaxdat : 0;
    QtoCall c{run, xmaxdat, ymaxdat, current, memory, mask, display_type, gui, status};
    c.own = own;
    c.view = view;
    c.command = command;
    qto_menu_run(menu, c);
}

// ---- The loop ---------------------------------------------------------------------------------

void qto_menu_run(const QtoMenu& menu, QtoCall& c)
{
    constexpr std::string_view pos = "Subroutine QTO_MENU_RUN V0.1 ";
    if (st_bad(c.status, pos)) return;
    // A menu without rows is refused with ST_QTO + 17 before anything is drawn or asked.
    if (menu.rows.empty()) return st_error(c.status, ST_QTO + 17, pos);

    c.menu = &menu;
    c.going = true;
    c.title = std::string(menu.title);
    c.redraw = menu.first;
    if (menu.start != nullptr) c.command = menu.start;
    // The first command is also the first default a terminal offers.
    std::string offered = c.command;
    const bool window = menu.presenter == QtoPresenter::window;
    while (c.going) {
        // Set again on each pass, since a nested qto_menu_run on the same call would point c.menu
        // at its own menu.
        c.menu = &menu;
        if (window)
            window_cycle(menu, c);
        else
            terminal_cycle(menu, c, offered);
        end_cycle(menu, c);
    }
    // A row that ended the menu may ask for the view to be drawn once more.
    if (window && c.redraw == QtoRedraw::both && c.status == STATUS_GOOD)
        (menu.draw_view != nullptr ? menu.draw_view : qto_menu_draw_view)(c);
}

// ---- The catalogue of menus -----------------------------------------------------------

namespace {

// A function-local static, so QtoMenuEntry objects constructed during static initialisation in any
// file find the vector already built.
std::vector<QtoMenuTable>& catalogue()
{
    static std::vector<QtoMenuTable> tables;
    return tables;
}

} // namespace

QtoMenuEntry::QtoMenuEntry(std::string_view name, std::span<const QtoMenuRow> rows)
{
    // Stores the name view and the span, not copies, so the rows and the name must outlive the
    // catalogue.
    catalogue().push_back({name, rows});
}

std::span<const QtoMenuTable> qto_menu_tables()
{
    // The span views the vector's storage, so registering another entry afterwards may invalidate
    // it.
    return catalogue();
}
