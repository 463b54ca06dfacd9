// The keyboard commands that leave the command line for a moment: "GUI"
// (the graphical top menu, whose last item then returns here) and
// "CHANGES" (the history of important changes). "HELP" is the menu's own
// help text (qto_help).
#include "frame/gui/qto_gui.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "io/io.hpp"

void qto_key_gui(QtoCall& c)
{
    qto_gui(qto_key_visit(c).version, false, c.run, c.status);
}

void qto_key_changes(QtoCall& c)
{
    qto_changes(false, c.status);
}
