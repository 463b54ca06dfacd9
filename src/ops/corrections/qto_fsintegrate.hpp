// The unattended operations over a file series that run the detector
// corrections: INTEGRATE (qto_fsintegrate) and PROJECTIONS
// (qto_fsprojections). The series itself is ops/diffraction/qto_fileseries.hpp.
#pragma once

#include "ops/diffraction/qto_fileseries.hpp"

#include <cstdint>

// INTEGRATE: the corrections (dark current, flat field, spline distortion)
// prepared once, the mask and region edited once on the first member, the
// integration parameters asked once; then every member read, corrected,
// integrated over all azimuths, plotted and optionally saved beside its
// file. The current data becomes the N bins by M members image of the
// scans; a member that cannot be read or is of another size than the first
// gives a row of zeros and no file. The memory is work space.
void qto_fsintegrate(bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current, MaskByte* mask,
                     QtoDataSet& memory, std::int32_t& status);

// PROJECTIONS: an optional background subtracted from every member, a band
// defined once on the first, every member projected onto its line, plotted
// and saved beside its file (".mrv" by default). The current data becomes
// the bins by members image of the projections; a member left out as by
// INTEGRATE gives a row of zeros and no file.
void qto_fsprojections(bool variances_exist, int xmaxdat, int ymaxdat, QtoDataSet& current, QtoDataSet& memory,
                       std::int32_t& status);

// Test seams: the kept answers back at their start-of-run values; the
// waits that let the user read the prompts off (or on).
void qto_fsintegrate_reset_for_tests();
void qto_fileseries_pauses_for_tests(bool on);
