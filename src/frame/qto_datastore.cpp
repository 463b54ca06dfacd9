// Restoring the settings of the last run from the internal database at
// start-up: the colour table, the intensity scaling, the first curve's
// style and the pixel sizes. An absent key leaves its setting as it was.
#include "frame/qto.hpp"
#include "frame/keyboard/qto_displaycommands.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "tg/tg.hpp"

void qto_inp_datastore(bool graphics, float& x_pixel_size, float& y_pixel_size, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_INP_DATASTORE V0.3 ")) return;
    int retstat = 0;

    // The colour table by its name.
    std::string name;
    int len = 0;
    io_inq_keyvalue("COLOUR_TABLE", len, name, retstat, status);
    if (retstat == 0 && graphics && status == STATUS_GOOD) {
        int choice = 2, levels = 0;
        gs_inq_lutchoice(choice, levels, status);
        const std::string_view used = io_used(name);
        for (int n = 1; n <= GS_NUM_LUTS; ++n)
            if (used == gs_lut_name(n)) {
                gs_set_lutchoice(n, levels, status);
                gs_colours(status);
            }
    }

    // The intensity scaling.
    bool found = false, log_z = false;
    int mode = 0;
    float minimum = 0.0f, maximum = 1.0f;
    retstat = 0;
    io_inq_ikeyvalue("Z_SCALING_MODE", mode, retstat, status);
    found = retstat == 0;
    io_inq_rkeyvalue("Z_SCALING_MINIMUM", minimum, retstat, status);
    io_inq_rkeyvalue("Z_SCALING_MAXIMUM", maximum, retstat, status);
    io_inq_lkeyvalue("Z_SCALING_LOG", log_z, retstat, status);

    // The first curve's switches, from a hand-edited defaults file only.
    std::string curve;
    retstat = 0;
    io_inq_keyvalue("CURVE_STYLE_1", len, curve, retstat, status);
    if (retstat == 0 && graphics && status == STATUS_GOOD) {
        curve.resize(6, ' ');
        bool flags[3] = {true, false, false};
        for (int k = 0; k < 3; ++k) {
            const std::string field = curve.substr(static_cast<std::size_t>(2 * k), 2);
            bool ok = false, value = false;
            io_toktl(field, ok, value, status);
            if (ok) flags[k] = value;
        }
        gs_set_curvestyle(1, flags[0], flags[1], flags[2], status);
    }

    if (graphics && found && status == STATUS_GOOD) {
        std::int32_t own = STATUS_GOOD;
        gs_set_imagescale(mode, minimum, maximum, own);
        qto_set_graph_zrange(mode, minimum, maximum, true, own);
        tg_set_logzscaling(log_z, own);
        bool xlin = true, ylin = true;
        gs_inq_dataloglin(xlin, ylin, own);
        gs_set_dataloglin(xlin, !log_z, own);
    }

    io_inq_rkeyvalue("X_PIXEL_SIZE", x_pixel_size, retstat, status);
    io_inq_rkeyvalue("Y_PIXEL_SIZE", y_pixel_size, retstat, status);
}
