// The keyboard command dispatcher: runs one command of the keyboard menu.
// The menu engine tests the command's needs in their fixed order, calls
// its handler (or says that its operation is not built yet) and suggests
// the next command; the dispatcher turns a need that does not hold into
// its return code.
#include "frame/qto.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "io/io.hpp"

namespace {

// The return code of a need that does not hold.
int return_code_of(QtoNeeds need)
{
    switch (need) {
    case NEED_DATA: return QTO_RC_NO_DATA;
    case NEED_MEMORY: return QTO_RC_NO_MEMORY_DATA;
    case NEED_ROI_IN_MEMORY: return QTO_RC_ROI_OUTSIDE_MEMORY;
    case NEED_MEMORY_ARRAYS: return QTO_RC_NO_MEMORY_ARRAYS;
    case NEED_GRAPHICS: return QTO_RC_NO_GRAPHICS;
    case NEED_VARIANCES: return QTO_RC_NO_VARIANCES;
    default: return QTO_RC_OK;
    }
}

} // namespace

void qto_keysub(int /*max_menu*/, int /*num_menu*/, const std::vector<std::string>& /*menutxt*/,
                std::string_view version, bool gui, std::string& command, std::string& display_command,
                std::string& display_type, QtoRun& run, int& return_code, bool& continue_loop, std::int32_t& status)
{
    QtoKeyVisit visit{version, gui};
    QtoCall c = qto_call(run, display_type, false, status);
    c.own = &visit;
    c.display_command = &display_command;
    c.command = command;
    qto_menu_dispatch(qto_keyboard_menu(), c);
    command = c.command;
    return_code = return_code_of(c.refused);
    if (!c.going) continue_loop = false;
}
