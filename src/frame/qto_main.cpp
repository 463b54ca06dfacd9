// The main program: start-up in its fixed order, the hand-over to the
// graphical or keyboard interface, and shut-down.
#include "frame/qto.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>

namespace {

const std::string HYPHENS_78(78, '-');

constexpr std::array<const char*, 17> opening_text = {
    "                      --------------------------------",
    nullptr, // the version line
    "                      ________________________________",
    "",
    "         Reduction and analysis of 2-D X-ray detector images",
    "",
    "QALTO: 2-D Detector Calibration/Correction; File re-formatting; 2-D Fitting",
    "",
    "                      YOU CAN ALWAYS ENTER:   ? ",
    "              FOR FURTHER EXPLANATION OF REQUIRED INPUT",
    "",
    "              No commercial software used ! ",
    "          Readline replaced, now escape key works ! ",
    "      Mar image plate data vertical ordering reversed !",
    "",
    "See \"CHANGES\" (keyboard menu) for important changes",
    "",
};

void write_opening_text(std::string_view version, std::int32_t& status)
{
    io_write(" ", status);
    for (const char* line : opening_text) {
        if (line == nullptr)
            io_write("                      PROGRAM  QALTO  Version: " + std::string(version), status);
        else
            io_write(line, status);
    }
}

} // namespace

int qto_main(int argc, const char* const argv[])
{
    io_setargsc(argc, argv);

    // State of the whole run.
    int xmaxdat = 1000;
    int ymaxdat = 1000;
    bool data_defined = false;
    bool memory_exist = true;
    bool variances_exist = false;
    bool graphics = true;
    bool gui = true;
    bool shared_memory = false;
    int memory_id = 0;

    std::int32_t status = STATUS_GOOD;
    st_def_system(status);

    write_opening_text(QTO_VERSION, status);

    qto_mset_options(QTO_VERSION, xmaxdat, ymaxdat, data_defined, memory_exist, variances_exist,
                     graphics, gui, shared_memory, memory_id, status);

    if (status == STATUS_ESCAPE) {
        // An escape from a start-up question ends the run at once.
        st_def_system(status);
        io_write("NOTE: \"User escape\" issued on start-up", status);
        io_write("      Exit from QALTO: Bye !", status);
        return 0;
    }

    io_write(HYPHENS_78, status);

    if (gui)
        qto_gui(status);
    else
        qto_keyboard(false, status);

    // Shut-down.
    if (graphics) gs_close_graphics(status);
    qto_trailer(QTO_VERSION, status);
    st_out(status);
    return status == STATUS_GOOD ? 0 : 1;
}
