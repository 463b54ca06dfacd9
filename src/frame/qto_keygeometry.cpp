// The keyboard commands of the experimental geometry: LOAD GEOMETRY and
// SAVE GEOMETRY (the geometry file, with the region of interest and the
// pixel sizes of the current data) and POLARISATION EFFECT. Keeps no state.
#include "frame/qto_keycommands.hpp"

#include "ops/diffraction/qto_diffraction.hpp"

void qto_key_load_geometry(QtoKeyContext& c)
{
    QtoDataSet& d = c.cur();
    qto_loadgeometry(c.com.xmaxdat, c.com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                     d.y_pixel_size, c.status);
}

void qto_key_save_geometry(QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    qto_savegeometry(c.com.xmaxdat, c.com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                     d.y_pixel_size, c.status);
}

void qto_key_polarisation_effect(QtoKeyContext& c)
{
    QtoDataSet& d = c.cur();
    qto_polarisation(c.com.xmaxdat, c.com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                     d.y_pixel_size, c.run.variances_exist, c.data(), c.variances(), c.status);
}
