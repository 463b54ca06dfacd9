// The keyboard command FIT: the 2-D model-fitting sub-menu on the current
// data, the memory and the mask. Keeps no state (the sub-menu keeps its
// own).
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/fitting/qto_fitting.hpp"

void qto_key_fit(QtoCall& c)
{
    bool memory_defined = c.mem().defined;
    qto_fit(c.run.variances_exist, c.xmaxdat, c.ymaxdat, c.cur(), c.mem(),
            c.mask, memory_defined, c.status);
    c.mem().defined = memory_defined;
}
