// The keyboard command CALIBRATION: the detector-calibration sub-menu on
// the current data and the memory. Keeps no state (the sub-menu keeps its
// own).
#include "frame/keyboard/qto_keycommands.hpp"

#include "ops/corrections/qto_corrections.hpp"

void qto_key_calibration(QtoCall& c)
{
    qto_calibration(c.run.memory_exist, c.run.variances_exist, c.run.input_file, c.xmaxdat,
                    c.ymaxdat, c.cur(), c.mem(), c.status);
}
