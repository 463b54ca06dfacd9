// The keyboard commands of the filters and frequency-space transforms:
// median filter, box-car smoothing, spatial filtering, power spectrum and
// autocorrelation. Each reads the current region and writes its result
// into the memory; after a filter the memory follows the region (its
// extent, region, texts and axes those of the current data, its pixel
// sizes left), the transforms describe the memory themselves. Questions
// are asked in the terminal; the filter menu's MEDIAN and SMOOTH ask in
// the window and show the result at once, with the data's pixel sizes.
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/display/qto_filters.hpp"

namespace {

// The memory after a good filter: it takes the region's shape.
void memory_follows_region(QtoCall& c)
{
    if (c.status != STATUS_GOOD) return;
    qto_complete_memory(c.xmaxdat, c.ymaxdat, true, c.cur(), c.mem(), c.status);
}

// The memory's descriptors, as the transforms take them.
template <typename Transform>
void transform(QtoCall& c, Transform op)
{
    const QtoSizes s = c.sizes();
    QtoDataSet& cur = c.cur();
    QtoDataSet& m = c.mem();
    op(false, s, cur, m, c.status);
}

} // namespace

void qto_key_median_filter(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_medianfilter(c.gui, s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.data(), c.mdata(),
                     c.status);
    memory_follows_region(c);
    qto_key_show_memory(c, true);
}

void qto_key_blur(QtoCall& c)
{
    qto_blur(c.gui, c.sizes(), c.cur(), c.run.variances_exist, c.mem(), c.status);
    memory_follows_region(c);
    qto_key_show_memory(c, true);
}

void qto_key_spatial_filtering(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_spatialfilter(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.data(), c.mdata(), c.status);
    memory_follows_region(c);
}

void qto_key_power_spectrum(QtoCall& c) { transform(c, qto_powerspec); }

void qto_key_autocorrelation(QtoCall& c) { transform(c, qto_autocorrelation); }
