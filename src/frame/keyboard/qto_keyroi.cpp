// PIXEL REGION and ROI: the region of interest by its pixel limits, asked
// in the terminal.
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/display/qto_roi.hpp"

void qto_key_pixel_region(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_pixelregion(c.xmaxdat, c.ymaxdat, d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                    c.status);
}
