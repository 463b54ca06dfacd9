// The dialogue of the file layer's graphical front ends: the warning box
// fio_warning_box, the menu choice fio_menu_choice and the text pages
// fio_show_text, each through the graphical widgets while the graphics
// window is open and in the terminal otherwise.
#include "fio/fio_internal.hpp"

#include "gs/gs.hpp"
#include "gs/widgets/gs_message.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"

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

// The graphical menu in the menu region, laid out by the window format:
// landscape down one column, portrait across four.
void draw_menu(std::string_view prompt, int num_items, const std::string items[], int title_width, int item_width,
               std::int32_t& status)
{
    int format = 0;
    gs_inq_windowformat(format, status);
    const bool landscape = format == 1 || format == 3;
    gs_set_menulayout(landscape ? 1 : 0, landscape ? 1 : 4, title_width, item_width, status);
    const std::string title[1] = {std::string(prompt)};
    gs_fmenu(1, 1, title, num_items, num_items, items, status);
}

void graphical_choice(std::string_view prompt, int num_items, const std::string items[], int title_width,
                      int item_width, std::string& answer, std::int32_t& status)
{
    draw_menu(prompt, num_items, items, title_width, item_width, status);
    while (status == STATUS_GOOD) {
        bool replay = false;
        io_inq_inmacro(replay, status);
        int return_type = GS_CHOICE_NOTHING;
        std::string chosen;
        float x = 0.0f, y = 0.0f;
        gs_inp_menuchoice(num_items, num_items, items, 2, return_type, chosen, x, y, status);
        if (status != STATUS_GOOD) return;
        if (return_type == GS_CHOICE_REDRAW) {
            draw_menu(prompt, num_items, items, title_width, item_width, status);
            continue;
        }
        if (return_type == GS_CHOICE_NOTHING) {
            // The macro has ended: the window takes over. Without a
            // window to wait on nothing can be chosen.
            bool open = false;
            gs_inq_window(open, status);
            if (replay && open) continue;
            answer = "CANCEL";
            return;
        }
        if (return_type != GS_CHOICE_ITEM) continue; // a click off the buttons, a move
        const std::string text = io_upper(io_used(chosen));
        for (int i = 0; i < num_items; ++i) {
            if (text == io_upper(io_used(items[i]))) {
                answer = items[i];
                return;
            }
        }
        // "null" and anything else that is no item: wait again.
    }
}

} // namespace

bool fio_graphical()
{
    bool open = false;
    std::int32_t status = STATUS_GOOD;
    gs_inq_window(open, status);
    return open;
}

void fio_warning_box(int num_lines, const std::string lines[], std::int32_t& status)
{
    if (fio_graphical()) return gs_fwarning(num_lines, num_lines, lines, status);
    for (int i = 0; i < num_lines; ++i) io_write(lines[i], status);
}

void fio_menu_choice(std::string_view prompt, int num_items, const std::string items[], const std::string help[],
                     int title_width, int item_width, std::string& answer, std::int32_t& status)
{
    if (st_bad(status, "Subroutine FIO_MENU_CHOICE V0.2 ")) return;
    if (fio_graphical()) return graphical_choice(prompt, num_items, items, title_width, item_width, answer, status);
    terminal_choice(prompt, num_items, items, help, answer, status);
}

void fio_show_text(bool gui, bool fixed_width, int num_lines, const std::string lines[], std::int32_t& status)
{
    if (!gui || !fio_graphical()) return io_text(num_lines, lines, status);
    if (fixed_width) return gs_show_help(true, std::span(lines, static_cast<std::size_t>(num_lines)), status);
    gs_message(num_lines, num_lines, lines, status);
}

