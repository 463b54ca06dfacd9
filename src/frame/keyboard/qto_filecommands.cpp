// The keyboard commands that read and write data files: INPUT DATA and
// OUTPUT DATA.
#include "frame/keyboard/qto_keycommands.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"

// Reads a data set into the current data. Whatever the outcome, the region
// of interest becomes the whole defined data and the image display region
// its extent; the next command is the display command.
void qto_key_input_data(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    fio_input(QtoSizes{c.xmaxdat, c.ymaxdat}, c.run.input_file, c.run.variances_exist, d.defined, d, c.status);
    d.xstrelm = 1;
    d.ystrelm = 1;
    d.xendelm = d.xnumdat;
    d.yendelm = d.ynumdat;
    for (std::string* text : {&d.title, &d.xlabel, &d.ylabel, &d.zlabel})
        if (text->size() > QTO_LABEL_WIDTH) text->resize(QTO_LABEL_WIDTH);
    std::int32_t own = STATUS_GOOD;
    gs_set_idr(0.0f, 0.0f, static_cast<float>(d.xnumdat), static_cast<float>(d.ynumdat), own);
}

// Writes the region of interest of the current data.
void qto_key_output_data(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    fio_output(c.run.input_file, QtoSizes{c.xmaxdat, c.ymaxdat}, d, c.run.variances_exist, c.status);
}
