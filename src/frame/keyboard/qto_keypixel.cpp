// The keyboard commands of the pixel arithmetic: constants, division by the
// memory, logarithm, powers, normalisation, thresholds, selected pixels,
// one pixel, the linear 1-D factor, scale and offset, variances. Each
// passes the program arrays and the current region to its operation;
// questions are asked in the terminal, or in the window for the rows of
// the maths menu that share the handlers.
#include "frame/keyboard/qto_keycommands.hpp"

#include "io/io.hpp"
#include "ops/display/qto_pixel.hpp"

namespace {

// The sizes and the current region, in the operations' argument order.
struct Region {
    int xmax, ymax, xs, ys, xe, ye;
};

Region region(const QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    return {c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm};
}

} // namespace

void qto_key_cadd(QtoCall& c)
{
    const Region r = region(c);
    qto_cadd(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.data(), c.status);
}

void qto_key_cdivide(QtoCall& c)
{
    const Region r = region(c);
    qto_cdiv(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, c.data(),
             c.variances(), c.status);
}

void qto_key_cmultiply(QtoCall& c)
{
    const Region r = region(c);
    qto_cmult(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, c.data(),
              c.variances(), c.status);
}

void qto_key_divide(QtoCall& c)
{
    const Region r = region(c);
    qto_divide(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, c.mdata(),
               c.mvariances(), c.data(), c.variances(), c.status);
}

void qto_key_logarithm(QtoCall& c)
{
    const Region r = region(c);
    qto_logarithm(c.gui, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, c.data(),
                  c.variances(), c.status);
}

void qto_key_raise_to_a_power(QtoCall& c)
{
    const Region r = region(c);
    qto_power(c.gui, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, c.data(),
              c.variances(), c.status);
}

void qto_key_normalise(QtoCall& c)
{
    const Region r = region(c);
    qto_normalise(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, c.data(),
                  c.variances(), c.status);
}

void qto_key_threshold(QtoCall& c)
{
    const Region r = region(c);
    qto_threshold(c.gui, r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.data(), c.status);
}

void qto_key_select_pixel_operation(QtoCall& c)
{
    const Region r = region(c);
    qto_selectpixel(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.data(), c.status);
}

void qto_key_set_pixel_value(QtoCall& c)
{
    qto_pixel_value(c.xmaxdat, c.ymaxdat, c.cur().xnumdat, c.cur().ynumdat, c.data(),
                    c.status);
}

void qto_key_1d_interpolation(QtoCall& c)
{
    io_write("WARNING: This option has been added as a quick fix. In the future it", c.status);
    io_write("         will be thought out more properly and the user questions and", c.status);
    io_write("         the action will change.", c.status);
    const Region r = region(c);
    qto_1dinterpolate(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye,
                      c.cur().xaxis,
                      c.cur().yaxis, c.data(), c.status);
}

void qto_key_offset_scale(QtoCall& c)
{
    const Region r = region(c);
    qto_offset(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.run.variances_exist, c.data(),
               c.variances(), c.mdata(), c.mvariances(), c.status);
}

void qto_key_variances_definition(QtoCall& c)
{
    const Region r = region(c);
    qto_variances(r.xmax, r.ymax, r.xs, r.ys, r.xe, r.ye, c.data(), c.variances(), c.status);
}
