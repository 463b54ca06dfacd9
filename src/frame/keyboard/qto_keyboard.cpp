// The keyboard command loop: the keyboard menu run by the menu engine,
// which asks for one command after another at "Main menu: ENTER COMMAND",
// runs it, explains a bad status and offers to reset it, reports commands
// that cannot run and ends a running macro or sequence they belong to.
// Owns the display command kept between visits.
#include "frame/qto.hpp"
#include "frame/qto_internal.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"


namespace {

// Kept for the whole run, also across visits of the graphical menu: the
// command that redraws the data.
struct QtoKeyboardState {
    std::string display_command = "IMAGE";
};

QtoKeyboardState keyboard_state;

} // namespace

void qto_keyboard_state_reset_for_tests()
{
    keyboard_state = QtoKeyboardState{};
}

void qto_keyboard(std::string_view version, bool gui, QtoRun& run, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_KEYBOARD V1.12 ";
    if (st_bad(status, pos)) return;
    const QtoComArrays& com = qto_com_arrays();
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);

    QtoKeyVisit visit{version, gui};
    std::string display_type = gui ? "" : "banner";
    QtoCall c = qto_call(run, display_type, false, status);
    c.own = &visit;
    c.display_command = &keyboard_state.display_command;
    qto_menu_run(qto_keyboard_menu(), c);

    if (gui) io_write("INFO: Control transferred to graphics window", status);
}
