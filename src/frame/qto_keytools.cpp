// The keyboard commands of the macro questions and messages, the variable
// commands, the calculations and the internal memories: each handler hands
// the program state its operation needs from the program-array record.
#include "frame/qto.hpp"
#include "frame/qto_keycommands.hpp"

#include "io/io.hpp"

namespace {

// Reinterprets an opaque axis handle as a read-only float array of axis positions. It only casts
// the pointer: no memory is copied or owned.
const float* axis(void* handle)
{
    return static_cast<const float*>(handle);
}

} // namespace

// Passes the program array bounds (com.xmaxdat, com.ymaxdat) together with the current data set's
// region of interest, data, axes, title and labels. qto_key_message passes exactly the same
// arguments to qto_message.
void qto_key_question(QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    qto_question(c.com.xmaxdat, c.com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                 c.data(), axis(d.xaxis), axis(d.yaxis), d.title, d.xlabel, d.ylabel, d.zlabel,
                 c.status);
}

void qto_key_message(QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    qto_message(c.com.xmaxdat, c.com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                c.data(), axis(d.xaxis), axis(d.yaxis), d.title, d.xlabel, d.ylabel, d.zlabel,
                c.status);
}

void qto_key_sleep(QtoKeyContext& c)
{
    qto_sleep(c.status);
}

void qto_key_list_variables(QtoKeyContext& c)
{
    qto_listvariables(c.status);
}

void qto_key_undefine_variable(QtoKeyContext& c)
{
    qto_undefine(c.status);
}

void qto_key_concatenation(QtoKeyContext& c)
{
    qto_concatenation(c.status);
}

void qto_key_deduce_file_sequence(QtoKeyContext& c)
{
    qto_filesequence(c.status);
}

void qto_key_i2c(QtoKeyContext& c)
{
    qto_i2c(c.status);
}

void qto_key_calculator(QtoKeyContext& c)
{
    qto_calculator(c.status);
}

void qto_key_bragg(QtoKeyContext& c)
{
    qto_bragg(c.status);
}

// Unlike the question and message handlers, this takes the current data set as non-const. It casts
// the axis handles to writable float arrays and hands over the defined extent and the variances.
void qto_key_internal_memory(QtoKeyContext& c)
{
    QtoDataSet& d = c.cur();
    qto_internalmemory(c.com.xmaxdat, c.com.ymaxdat, c.run.variances_exist, d.title, d.defined,
                       d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                       static_cast<float*>(d.xaxis), static_cast<float*>(d.yaxis), c.data(),
                       c.variances(), c.status);
}

// Hands the defined extent (xnumdat by ynumdat), not the region of interest, to qto_blockcopy,
// with a fixed false as its first argument.
void qto_key_block_copy(QtoKeyContext& c)
{
    const QtoDataSet& d = c.cur();
    qto_blockcopy(false, c.run.variances_exist, c.com.xmaxdat, c.com.ymaxdat, d.xnumdat,
                  d.ynumdat, c.data(), c.variances(), c.status);
}
