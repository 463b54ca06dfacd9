// The terminal stand-ins of the file layer's graphical dialogue: the
// warning box fio_warning_box, the menu choice fio_menu_choice, and
// fio_say, which writes straight to standard output.
#include "fio/fio_internal.hpp"

#include "io/io.hpp"

#include <cstdio>

void fio_warning_box(int num_lines, const std::string lines[], std::int32_t& status)
{
    for (int i = 0; i < num_lines; ++i) io_write(lines[i], status);
}

void fio_menu_choice(std::string_view prompt, int num_items, const std::string items[], const std::string help[],
                     std::string& answer, std::int32_t& status)
{
    if (st_bad(status, "Subroutine FIO_MENU_CHOICE V0.1 ")) return;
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

void fio_say(const std::string& text)
{
    std::FILE* f = io_stream(IO_UNIT_STDOUT);
    if (f == nullptr) return;
    std::fputs(text.c_str(), f);
    std::fputc('\n', f);
    std::fflush(f);
}
