// The 1-D mask menu of a one-row or one-column region (qto_1dmask).
#include "ops/display/qto_mask.hpp"

#include "io/io.hpp"

void qto_1dmask(bool /*gui*/, int /*xmaxdat*/, int /*ymaxdat*/, int /*xnumdat*/, int /*ynumdat*/,
                const float* /*data*/, const float* /*xaxis*/, const float* /*yaxis*/, std::string_view /*title*/,
                std::string_view /*xlabel*/, std::string_view /*ylabel*/, std::string_view /*zlabel*/,
                float /*x_pixel_size*/, float /*y_pixel_size*/, int& /*xstrelm*/, int& /*ystrelm*/,
                int& /*xendelm*/, int& /*yendelm*/, MaskByte* /*mask*/, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_1DMASK V0.1 ")) return;
    io_write("WARNING: Not yet implemented", status);
}
