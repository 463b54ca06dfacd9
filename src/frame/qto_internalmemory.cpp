// Internal memories: the record of the regions of the current data kept
// inside the program (qto_internaldb). Only its start-of-run reset is part
// of this build.
#include "frame/qto.hpp"

#include "io/io.hpp"

namespace {

// Number of internal stores in use (0 to 10).
struct QtoInternalDb {
    int num_stores = 0;
};

QtoInternalDb internaldb;

} // namespace

void qto_def_internalmemory(std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_DEF_INTERNALMEMORY V0.1 ")) return;
    internaldb.num_stores = 0;
}
