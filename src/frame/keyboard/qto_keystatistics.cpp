// The keyboard commands STATISTICS (of the region of interest, published
// as variables) and HISTOGRAM (of the region's values, into the memory).
// Keep no state.
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/display/qto_statistics.hpp"

void qto_key_statistics(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_statistics(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                   d.xaxis, d.yaxis, c.data(), c.status);
}

// The histogram sets the memory's region, texts and axes; its defined
// extent is that region.
void qto_key_histogram(QtoCall& c)
{
    QtoDataSet& m = c.mem();
    qto_histogram(false, c.sizes(), c.cur(), m, c.status);
    if (c.status != STATUS_GOOD) return;
    m.xnumdat = m.xendelm;
    m.ynumdat = m.yendelm;
    m.defined = true;
}
