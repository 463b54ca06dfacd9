// The keyboard command GEOMETRY (EXPERIMENT): the experimental geometry set
// through the beam-centre menu and the terminal questions. Keeps no state.
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/diffraction/qto_beamcentre.hpp"

void qto_key_geometry(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_geometry(false, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.data(),
                 d.xaxis, d.yaxis, d.title, d.xlabel, d.ylabel,
                 d.zlabel, d.x_pixel_size, d.y_pixel_size, c.status);
}
