// The keyboard commands that leave the command line for a moment: "GUI"
// (the graphical top menu, whose last item then returns here), "HELP" (the
// main help text) and "CHANGES" (the history of important changes).
#include "frame/qto_gui.hpp"
#include "frame/qto_keycommands.hpp"

#include "io/io.hpp"

void qto_key_gui(QtoKeyContext& c)
{
    qto_gui(c.version, false, c.run, c.status);
}

void qto_key_help(QtoKeyContext& c)
{
    qto_help(false, c.status);
}

void qto_key_changes(QtoKeyContext& c)
{
    qto_changes(false, c.status);
}
