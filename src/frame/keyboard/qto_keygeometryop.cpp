// The keyboard command GEOMETRY (EXPERIMENT): the experimental geometry set
// through the beam-centre menu and the terminal questions. Keeps no state.
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/diffraction/qto_beamcentre.hpp"

void qto_key_geometry(QtoCall& c)
{
    qto_geometry(false, {c.xmaxdat, c.ymaxdat}, c.cur(), c.status);
}
