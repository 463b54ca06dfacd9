// The scan keys of the internal database shared by the cake transform,
// 1-D integration and the file-series integration: "SCAN_TYPE" (0 radial,
// 1 2-theta, 2 q, 3 d-spacing) and "MAXIMUM_D" (Angstroms). Keeps no
// state of its own.
#include "ops/diffraction/qto_integration.hpp"

#include "io/io.hpp"

void qto_inq_scankeys(int& scan_type, float& maximum_d, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INQ_SCANKEYS V0.1 ")) return;
    int retstat = 0;
    int stored = scan_type;
    io_inq_ikeyvalue("SCAN_TYPE", stored, retstat, status);
    if (retstat == 0 && stored >= QTO_SCAN_RADIAL && stored <= QTO_SCAN_D) scan_type = stored;
    io_inq_rkeyvalue("MAXIMUM_D", maximum_d, retstat, status);
}

void qto_set_scantype(int scan_type, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SET_SCANTYPE V0.1 ")) return;
    int retstat = 0;
    io_set_ikeyvalue("SCAN_TYPE", scan_type, retstat, status);
}

void qto_set_scankeys(int scan_type, float maximum_d, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_SET_SCANKEYS V0.1 ")) return;
    qto_set_scantype(scan_type, status);
    int retstat = 0;
    io_set_rkeyvalue("MAXIMUM_D", maximum_d, retstat, status);
}
