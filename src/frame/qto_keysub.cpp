// The keyboard command dispatcher: runs one command of the table. It tests
// the command's needs against the program state, calls the command's
// handler (or says that its operation is not built yet) and suggests the
// next command.
#include "frame/qto.hpp"
#include "frame/qto_keycommands.hpp"

#include "io/io.hpp"

namespace {

// The needs in the order they are tested, each with the code reported when
// it does not hold.
struct NeedCheck {
    QtoNeeds need;
    QtoReturnCode code;
};

constexpr NeedCheck need_checks[] = {
    {NEED_GRAPHICS, QTO_RC_NO_GRAPHICS},
    {NEED_DATA, QTO_RC_NO_DATA},
    {NEED_MEMORY, QTO_RC_NO_MEMORY_DATA},
    {NEED_ROI_IN_MEMORY, QTO_RC_ROI_OUTSIDE_MEMORY},
    {NEED_MEMORY_ARRAYS, QTO_RC_NO_MEMORY_ARRAYS},
    {NEED_VARIANCES, QTO_RC_NO_VARIANCES},
};

bool holds(QtoNeeds need, const QtoRun& r, const QtoComArrays& com)
{
    switch (need) {
    case NEED_GRAPHICS: return r.graphics;
    case NEED_DATA: return com.current.defined;
    case NEED_MEMORY: return com.memory.defined;
    case NEED_ROI_IN_MEMORY:
        return com.current.xendelm <= com.memory.xnumdat &&
               com.current.yendelm <= com.memory.ynumdat;
    case NEED_MEMORY_ARRAYS: return r.memory_exist;
    case NEED_VARIANCES: return r.variances_exist;
    default: return true;
    }
}

// The first of NEEDS that does not hold, or QTO_RC_OK.
int first_failed_need(QtoNeeds needs, const QtoRun& r, const QtoComArrays& com)
{
    for (const NeedCheck& check : need_checks)
        if ((needs & check.need) != 0 && !holds(check.need, r, com)) return check.code;
    return QTO_RC_OK;
}

} // namespace

void qto_keysub(int /*max_menu*/, int num_menu, const std::vector<std::string>& menutxt,
                std::string_view version, bool gui, std::string& command,
                std::string& display_command, std::string& display_type, QtoRun& run,
                int& return_code, bool& continue_loop, std::int32_t& status)
{
    // An escape or an assignment at the prompt suggests leaving.
    if (status == STATUS_ESCAPE || status == STATUS_NO_ANSWER) {
        st_def_system(status);
        command = "EXIT";
        return;
    }
    if (st_bad(status, "Subroutine QTO_KEYSUB V1.3 ")) return;

    // What the menu returns after a command given to the operating system.
    if (command == "null") return;

    const QtoCommand* entry = qto_find_command(command);
    if (entry == nullptr) {
        io_write("WARNING: Illegal command, please re-enter", status);
        command = "INPUT DATA";
        return;
    }

    QtoComArrays& com = qto_com_arrays();
    return_code = first_failed_need(entry->needs, run, com);
    if (return_code != QTO_RC_OK) return;

    if (entry->handler == nullptr) {
        io_write("WARNING: Not yet implemented", status);
        return;
    }
    QtoKeyContext c{menutxt, num_menu, version, gui, command, display_command, display_type, run,
                    continue_loop, status, com};
    entry->handler(c);
    if (c.next_set || qto_next_is_same(*entry)) return;
    command = qto_next_is_display(*entry) ? display_command : std::string(entry->next);
}
