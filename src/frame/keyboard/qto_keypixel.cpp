// The keyboard commands of the pixel arithmetic: constants, division by the
// memory, logarithm, powers, normalisation, thresholds, selected pixels,
// one pixel, the linear 1-D factor, scale and offset, variances. Each
// passes the program arrays and the current region to its operation;
// questions are asked in the terminal, or in the window for the rows of
// the maths menu that share the handlers.
#include "frame/keyboard/qto_keycommands.hpp"

#include "io/io.hpp"
#include "ops/display/qto_pixel.hpp"

// Only the data array is passed: unlike CDIVIDE and CMULTIPLY, neither the variances flag nor the
// variance array reaches the operation.
void qto_key_cadd(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_cadd(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.data(), c.status);
}

// The variances flag and array travel with the data. The row needs only data, so this runs whether
// or not variance arrays exist.
void qto_key_cdivide(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_cdiv(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.run.variances_exist, c.data(),
             c.variances(), c.status);
}

void qto_key_cmultiply(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_cmult(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.run.variances_exist, c.data(),
              c.variances(), c.status);
}

// The memory's arrays are the divisor and the current data receive the result. The row refuses the
// command unless the memory is defined and the region lies inside it, so the same region indices
// are valid in both arrays.
void qto_key_divide(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_divide(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.run.variances_exist, c.mdata(),
               c.mvariances(), c.data(), c.variances(), c.status);
}

// Like RAISE TO A POWER and THRESHOLD, this passes c.gui, the switch between asking in the
// terminal and asking in the window.
void qto_key_logarithm(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_logarithm(c.gui, s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.run.variances_exist,
                  c.data(), c.variances(), c.status);
}

void qto_key_raise_to_a_power(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_power(c.gui, s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.run.variances_exist, c.data(),
              c.variances(), c.status);
}

void qto_key_normalise(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_normalise(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.run.variances_exist, c.data(),
                  c.variances(), c.status);
}

void qto_key_threshold(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_threshold(c.gui, s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.data(), c.status);
}

void qto_key_select_pixel_operation(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_selectpixel(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.data(), c.status);
}

// This works on the current data's whole defined extent, xnumdat by ynumdat, and not on the region
// of interest. Its row needs nothing, so it can run before any data are defined.
void qto_key_set_pixel_value(QtoCall& c)
{
    qto_pixel_value(c.xmaxdat, c.ymaxdat, c.cur().xnumdat, c.cur().ynumdat, c.data(),
                    c.status);
}

// The three warning lines are written before the operation asks anything. The current data's X and
// Y axes go along with the region.
void qto_key_1d_interpolation(QtoCall& c)
{
    io_write("WARNING: This option has been added as a quick fix. In the future it", c.status);
    io_write("         will be thought out more properly and the user questions and", c.status);
    io_write("         the action will change.", c.status);
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_1dinterpolate(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.cur().xaxis, c.cur().yaxis,
                      c.data(), c.status);
}

// The current data and their variances come first, then the memory's data and variances. The row
// needs data and memory but does not require the region to lie inside the memory.
void qto_key_offset_scale(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_offset(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.run.variances_exist, c.data(),
               c.variances(), c.mdata(), c.mvariances(), c.status);
}

// The variance array is written from the data values. The row refuses the command unless the
// variances need holds.
void qto_key_variances_definition(QtoCall& c)
{
    const QtoSizes s = c.sizes();
    const QtoRegion r = c.roi();
    qto_variances(s.xmaxdat, s.ymaxdat, r.xstrelm, r.ystrelm, r.xendelm, r.yendelm, c.data(), c.variances(), c.status);
}
