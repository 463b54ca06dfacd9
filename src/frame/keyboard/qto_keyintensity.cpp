// The keyboard commands FUJI LINEARISATION (imaging-plate scanner values to
// linear intensities) and LINEARISE FILM (film optical densities to
// intensities, with their variances when variances exist), both in place
// on the region of interest. Keep no state (the operations keep their
// answers).
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/corrections/qto_intensity.hpp"

void qto_key_fuji_linearisation(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_fuji(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.data(), c.status);
}

void qto_key_linearise_film(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_linearise(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                  c.run.variances_exist && c.variances() != nullptr, c.data(), c.variances(), c.status);
}
