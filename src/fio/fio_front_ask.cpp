// The dialogue of the file layer's front ends: the menu choice
// fio_menu_choice, the text pages fio_show_text and the graphical writers'
// output name fio_gui_output_name, each through the graphical widgets while
// the graphics window is open and in the terminal otherwise.
#include "fio/fio_internal.hpp"

#include "gs/gs.hpp"
#include "gs/widgets/gs_message.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"
#include "menu/qto_menu.hpp"

#include <cstdio>

namespace {

// The terminal form of the menu: an answer equal to an item chooses it
// ("MAR" beside "MAR-PCK"), else a unique prefix does.
void terminal_choice(std::string_view prompt, int num_items, const std::string items[], const std::string help[],
                     std::string& answer, std::int32_t& status)
{
    static const std::string error[] = {"Enter one of available choices"};
    for (;;) {
        std::string typed = answer;
        io_inpc(true, prompt, num_items, help, 1, error, 1, typed, status);
        if (status != STATUS_GOOD) return;
        const std::string text = io_upper(io_used(typed));
        for (int i = 0; i < num_items; ++i) {
            if (text == io_upper(items[i])) {
                answer = items[i];
                return;
            }
        }
        int retstat = 0;
        std::string choice;
        io_command(typed, num_items, num_items, items, retstat, choice, status);
        if (status != STATUS_GOOD) return;
        if (retstat == 0) {
            for (int i = 0; i < num_items; ++i)
                if (choice == io_upper(items[i])) answer = items[i];
            return;
        }
        if (retstat == -1) {
            io_write("WARNING: Entered text does not correspond to any of the available choices.", status);
        } else {
            io_write("WARNING: Entered command is ambiguous. Please enter more letters.", status);
        }
    }
}

// A graphical choice: the item chosen.
struct Choice {
    std::string answer;
    bool chosen = false;
};

void choose(QtoCall& c)
{
    Choice& choice = c.state<Choice>();
    choice.answer = c.row->name;
    choice.chosen = true;
    c.redraw = QtoRedraw::none;
    c.leave();
}

// The drawing above the menu stays.
void keep_drawing(QtoCall&) {}

// A menu of the items in the menu region, titled PROMPT: landscape windows
// one column, portrait four. An exposure draws the menu again; a click off
// the buttons waits again; the end of a replayed macro leaves the window
// to answer. Left without a choice, the answer is "CANCEL".
void graphical_choice(std::string_view prompt, int num_items, const std::string items[], int title_width,
                      int item_width, std::string& answer, std::int32_t& status)
{
    std::vector<QtoMenuRow> rows;
    for (int i = 0; i < num_items; ++i)
        rows.push_back({items[i].c_str(), "", NEED_NOTHING, QtoRedraw::none, choose});
    QtoMenu menu;
    menu.title = prompt;
    menu.rows = rows;
    menu.presenter = QtoPresenter::window;
    menu.layout = {0, 4, title_width, item_width};
    menu.click = qto_menu_ignore_click;
    menu.draw_view = keep_drawing;
    menu.first = QtoRedraw::menu;
    Choice choice;
    std::string display_type;
    qto_menu_run_own(menu, &choice, true, display_type, status);
    if (status != STATUS_GOOD) return;
    answer = choice.chosen ? choice.answer : "CANCEL";
}

} // namespace

bool fio_graphical()
{
    bool open = false;
    std::int32_t status = STATUS_GOOD;
    gs_inq_window(open, status);
    return open;
}

void fio_menu_choice(std::string_view prompt, int num_items, const std::string items[], const std::string help[],
                     int title_width, int item_width, std::string& answer, std::int32_t& status)
{
    if (st_bad(status, "Subroutine FIO_MENU_CHOICE V0.2 ")) return;
    if (fio_graphical()) return graphical_choice(prompt, num_items, items, title_width, item_width, answer, status);
    terminal_choice(prompt, num_items, items, help, answer, status);
}

int fio_gui_output_name(std::string_view prompt_word, std::string_view format, const std::string select[2],
                        const std::string info[4], std::string& name, std::int32_t& status)
{
    const std::string help[] = {name, "is the default file for output in " + std::string(format) + " format.",
                                "If this file is appropriate enter \"YES\". If you want",
                                "to use a different file, enter \"NO\"."};
    static const std::string yes_no[] = {"Enter \"YES\" or \"NO\""};
    std::string prompt = std::string(prompt_word) + name;
    if (prompt.size() > 80) prompt.resize(80);
    const bool graphical = fio_graphical();
    bool use = true;
    gs_ask(graphical, false, false, true, true, prompt, 4, help, 1, yes_no, use, status);
    if (status != STATUS_GOOD || use) return 0;
    if (!graphical) return -1;
    int retstat = 0;
    gs_fileselection(2, 2, select, 4, 4, info, GS_SELECT_OUTPUT, false, retstat, name, status);
    return retstat;
}

void fio_show_text(bool gui, bool fixed_width, int num_lines, const std::string lines[], std::int32_t& status)
{
    if (!gui || !fio_graphical()) return io_text(num_lines, lines, status);
    if (fixed_width) return gs_show_help(true, std::span(lines, static_cast<std::size_t>(num_lines)), status);
    gs_message(num_lines, num_lines, lines, status);
}

