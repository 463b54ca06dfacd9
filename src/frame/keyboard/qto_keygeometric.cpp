// The keyboard commands of the geometric transforms: rotation and
// translation, re-binning, reflection and transposition (into the memory),
// flip, extension and axis scales (in place). Questions are asked in the
// terminal, or in the window for the rows of the geometric menu that share
// the handlers; there a result in the memory is shown at once.
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/display/qto_geometric.hpp"

#include <algorithm>

namespace {

// The memory takes the current data's title and labels.
void take_texts(const QtoDataSet& d, QtoDataSet& m)
{
    m.title = d.title;
    m.xlabel = d.xlabel;
    m.ylabel = d.ylabel;
    m.zlabel = d.zlabel;
}

} // namespace

void qto_key_move_rotate(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    qto_move({c.xmaxdat, c.ymaxdat}, d, c.run.variances_exist, m, c.status);
    if (c.status != STATUS_GOOD) return;
    m.xnumdat = std::max(m.xnumdat, m.xendelm);
    m.ynumdat = std::max(m.ynumdat, m.yendelm);
    take_texts(d, m);
    m.x_pixel_size = d.x_pixel_size;
    m.y_pixel_size = d.y_pixel_size;
    m.defined = true;
}

// "REBIN", "RE-BIN": left unanswered, the command is offered again. The
// re-binning sets the memory's pixel sizes itself.
void qto_key_rebin(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    QtoDataSet& m = c.mem();
    int flag = -1;
    qto_rebin(c.gui, {c.xmaxdat, c.ymaxdat}, d, c.run.variances_exist, flag, m, c.status);
    take_texts(d, m);
    if (flag == 0) {
        m.defined = true;
        qto_key_show_memory(c, false);
    } else if (c.status == STATUS_GOOD) {
        c.next(c.command);
    }
}

void qto_key_reflect(QtoCall& c)
{
    int flag = 1;
    qto_reflect(c.gui, c.xmaxdat, c.ymaxdat, c.cur(), c.run.variances_exist, flag, c.mem(), c.status);
    if (flag == 0) qto_key_show_memory(c, true);
}

// A region that does not fit when transposed suggests "ROI".
void qto_key_transpose(QtoCall& c)
{
    int flag = 1;
    qto_transpose(c.gui, c.xmaxdat, c.ymaxdat, c.cur(), c.run.variances_exist, flag, c.mem(), c.status);
    if (c.status != STATUS_GOOD) return;
    if (flag != 0) return c.next("ROI");
    c.mem().x_pixel_size = c.cur().y_pixel_size;
    c.mem().y_pixel_size = c.cur().x_pixel_size;
    qto_key_show_memory(c, false);
}

void qto_key_flip(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_flip(c.run.variances_exist, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
             d.data, d.variances, c.status);
}

// Without data nothing happens.
void qto_key_extend(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    if (!d.defined) return;
    qto_extend(c.gui, {c.xmaxdat, c.ymaxdat}, c.run.variances_exist, d, c.status);
}

void qto_key_axes_scales(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_axesscales(false, c.xmaxdat, c.ymaxdat, d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm,
                   d.yendelm, d.xaxis, d.yaxis, c.status);
}
