// The keyboard commands of the macro questions and messages, the variable
// commands, the calculations and the internal memories: each handler hands
// the program state its operation needs from the program-array record.
#include "frame/qto.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "io/io.hpp"

void qto_key_question(QtoCall& c)
{
    qto_question({c.xmaxdat, c.ymaxdat}, c.cur(), c.status);
}

void qto_key_message(QtoCall& c)
{
    qto_message({c.xmaxdat, c.ymaxdat}, c.cur(), c.status);
}

void qto_key_sleep(QtoCall& c)
{
    qto_sleep(c.status);
}

void qto_key_list_variables(QtoCall& c)
{
    qto_listvariables(c.status);
}

void qto_key_undefine_variable(QtoCall& c)
{
    qto_undefine(c.status);
}

void qto_key_concatenation(QtoCall& c)
{
    qto_concatenation(c.status);
}

void qto_key_deduce_file_sequence(QtoCall& c)
{
    qto_filesequence(c.status);
}

void qto_key_i2c(QtoCall& c)
{
    qto_i2c(c.status);
}

void qto_key_calculator(QtoCall& c)
{
    qto_calculator(c.status);
}

void qto_key_bragg(QtoCall& c)
{
    qto_bragg(c.status);
}

void qto_key_internal_memory(QtoCall& c)
{
    qto_internalmemory({c.xmaxdat, c.ymaxdat}, c.run.variances_exist, c.cur(), c.status);
}

void qto_key_block_copy(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    qto_blockcopy(false, c.run.variances_exist, c.xmaxdat, c.ymaxdat, d.xnumdat,
                  d.ynumdat, c.data(), c.variances(), c.status);
}
