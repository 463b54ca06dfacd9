// The keyboard commands of synthetic data and compression analysis: CREATE
// DATA, GAUSSIAN, SYMMETRIC FUNCTION, RING (ADD POWDER RING) and SURFACE
// INTERPOLATION make or add model intensities; PREDICTOR writes predictor
// residuals into the memory and ENTROPY prints the entropy and Huffman
// figures of the region. Keep no state.
#include "frame/keyboard/qto_keycommands.hpp"

#include "io/io.hpp"
#include "menu/qto_calling.hpp"
#include "ops/diffraction/qto_powderring.hpp"
#include "ops/display/qto_compression.hpp"
#include "ops/display/qto_synthetic.hpp"

// The data become defined only when the new region was made.
void qto_key_create_data(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_createdata(c.run.variances_exist, c.sizes(), d, c.status);
    if (c.status == STATUS_GOOD) d.defined = true;
}

void qto_key_gaussian(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_gaussian(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                 d.xaxis, d.yaxis, c.data(), c.status);
}

// The radial profile is the first row of the memory.
void qto_key_symmetric_function(QtoCall& c)
{
    qto_symfun(c.sizes(), c.mem(), c.cur(), c.status);
}

void qto_key_ring(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_powderring(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size,
                   d.y_pixel_size, c.data(), c.status);
}

// The memory follows the region, titled "INTERPOLATED SURFACE", when the
// surface was made; a fit that failed leaves the memory as it was.
void qto_key_surface_interpolation(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    bool made = false;
    qto_surface(c.sizes(), d, c.mem(), made, c.status);
    if (c.status != STATUS_GOOD || !made) return;
    qto_complete_memory(c.xmaxdat, c.ymaxdat, true, d, c.mem(), c.status);
    c.mem().title = "INTERPOLATED SURFACE";
}

// The predictor sets the memory's region and axes; its extent and texts
// follow here. A user escape at its question writes nothing: the memory's
// region is then left unset and the memory stays as it was.
void qto_key_predictor(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    const QtoDataSet before = m;
    m.xstrelm = 0;
    qto_predictor(false, {c.xmaxdat, c.ymaxdat}, d, m, c.status);
    if (c.status != STATUS_GOOD || m.xstrelm == 0) {
        m = before;
        return;
    }
    m.xnumdat = m.xendelm;
    m.ynumdat = m.yendelm;
    m.title = d.title;
    m.xlabel = d.xlabel;
    m.ylabel = d.ylabel;
    m.zlabel = d.zlabel;
    m.defined = true;
}

// The frequency histogram lives in a work area for the command only.
void qto_key_entropy(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    IoBlock<std::int32_t> histogram(QTO_ENTROPY_HISTOGRAM, c.status);
    if (c.status != STATUS_GOOD) return;
    qto_entropy(c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.data(), histogram.data(),
                c.status);
}
