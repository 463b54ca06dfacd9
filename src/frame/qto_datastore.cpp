// Restoring the settings of the last run from the internal database at
// start-up: the pixel sizes. The display settings (colour table, intensity
// scaling, curve styles) are restored with the graphics system.
#include "frame/qto.hpp"

#include "io/io.hpp"

void qto_inp_datastore(bool /*graphics*/, float& x_pixel_size, float& y_pixel_size,
                       std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INP_DATASTORE V0.3 ")) return;
    int retstat = 0;
    io_inq_rkeyvalue("X_PIXEL_SIZE", x_pixel_size, retstat, status);
    io_inq_rkeyvalue("Y_PIXEL_SIZE", y_pixel_size, retstat, status);
}
