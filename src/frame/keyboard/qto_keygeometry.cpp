// The keyboard commands of the experimental geometry: LOAD GEOMETRY and
// SAVE GEOMETRY (the geometry file, with the region of interest and the
// pixel sizes of the current data), POLARISATION EFFECT, and the
// crystallography commands UNIT CELL PARAMETERS and DIFFRACTION PATTERN.
// Keeps no state.
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/diffraction/qto_diffraction.hpp"

void qto_key_load_geometry(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_loadgeometry(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                     d.y_pixel_size, c.status);
}

// Without data there is no region of interest yet: the region lines (and
// the beam centre's default) take the whole arrays.
void qto_key_save_geometry(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    QtoRegion r = d.roi();
    if (!d.defined) r = QtoRegion{1, 1, c.xmaxdat, c.ymaxdat};
    qto_savegeometry(c.xmaxdat, c.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, d.x_pixel_size, d.y_pixel_size,
                     c.status);
}

void qto_key_polarisation_effect(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_polarisation(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                     d.y_pixel_size, c.run.variances_exist, c.data(), c.variances(), c.status);
}

void qto_key_unit_cell_parameters(QtoCall& c)
{
    qto_reciprocal(c.status);
}

void qto_key_diffraction_pattern(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_difpattern(QtoSizes{c.xmaxdat, c.ymaxdat}, d, c.status);
}
