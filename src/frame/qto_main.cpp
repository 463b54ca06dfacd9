// The main program: start-up in its fixed order, the hand-over to the
// graphical or keyboard interface, and shut-down.
#include "frame/qto.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "tg/tg.hpp"

#include <array>

namespace {

const std::string HYPHENS_78(78, '-');
constexpr std::string_view DEFAULTS_FILE = "~/.qalto.def";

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

// A blank line, then the opening text through the pager.
void write_opening_text(std::string_view version, std::int32_t& status)
{
    io_write(" ", status);
    std::array<std::string, opening_text.size()> lines;
    for (std::size_t i = 0; i < opening_text.size(); ++i)
        lines[i] = opening_text[i] != nullptr ? opening_text[i]
                                              : "                      PROGRAM  QALTO  Version: " + std::string(version);
    io_text(static_cast<int>(lines.size()), lines.data(), status);
}

// The current data defined from the start ("-data"): the whole arrays as
// region of interest and pixel-centre axes.
void define_whole_data(std::int32_t& status)
{
    QtoComArrays& com = qto_com_arrays();
    QtoDataSet& cur = com.current;
    cur.xstrelm = 1;
    cur.ystrelm = 1;
    cur.xendelm = com.xmaxdat;
    cur.yendelm = com.ymaxdat;
    qto_axes(com.xmaxdat, com.xmaxdat, 0.5f, 1.0f, cur.xaxis, status);
    qto_axes(com.ymaxdat, com.ymaxdat, 0.5f, 1.0f, cur.yaxis, status);
}

// Shut-down: the log, the graphics, the arrays. These run whatever the
// status, so that the segment is detached and the log closed also after
// the user declined to reset a bad status.
void shut_down(QtoRun& run)
{
    std::int32_t own = STATUS_GOOD;
    io_close_logfile(own);
    own = STATUS_GOOD;
    if (run.graphics) gs_close_graphics(own);
    own = STATUS_GOOD;
    qto_freearrays(run, qto_com_arrays(), own);
}

} // namespace

void qto_clear_vectors(QtoRun& run, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_CLEAR_VECTORS V0.1 ")) return;
    ma_rvalue(run.max_vec_values, run.max_vectors, 1, 1, run.max_vec_values, run.max_vectors, 0.0f,
              qto_com_arrays().vectors, status);
    run.num_vectors = 0;
    run.str_vectors.assign(static_cast<std::size_t>(run.max_vectors), run.max_vec_values + 1);
    run.end_vectors.assign(static_cast<std::size_t>(run.max_vectors), 0);
    run.vector_titles.assign(static_cast<std::size_t>(run.max_vectors), std::string());
}

int qto_main(int argc, const char* const argv[])
{
    io_setargsc(argc, argv);

    QtoRun run;
    QtoComArrays& com = qto_com_arrays();
    QtoDataSet& cur = com.current;
    int xmaxdat = 1000;
    int ymaxdat = 1000;
    bool gui = true;

    std::int32_t status = STATUS_GOOD;
    st_def_system(status);
    io_mset_options(status);

    // The settings of the last run; a missing defaults file is not worth a
    // word.
    int retstat = 0;
    const bool loading = status == STATUS_GOOD;
    io_load_database(DEFAULTS_FILE, retstat, status);
    if (retstat > 0) io_write("WARNING: Problem inputting internal database", status);

    write_opening_text(QTO_VERSION, status);

    qto_mset_options(QTO_VERSION, xmaxdat, ymaxdat, cur.defined, run.memory_exist,
                     run.variances_exist, run.graphics, gui, run.shared_memory, run.memory_id,
                     status);
    qto_def_internalmemory(status);
    qto_inp_datastore(run.graphics, cur.x_pixel_size, cur.y_pixel_size, status);

    if (run.graphics) {
        tg_window_title("QALTO GRAPHICS WINDOW", status);
        // Graphs sit in the upper part of a portrait window and the middle
        // of a landscape one, leaving room for the colour bar and menus.
        int format = 0;
        gs_inq_windowformat(format, status);
        if (format == 0 || format == 2)
            gs_set_gpp(0.08f, 0.3529f, 0.6271f, 0.92f, status);
        else if (format == 1 || format == 3)
            gs_set_gpp(0.08f, 0.15f, 0.92f, 0.6271f, status);
    }

    if (status == STATUS_ESCAPE) {
        // An escape from a start-up question ends the run at once.
        st_def_system(status);
        io_write("NOTE: \"User escape\" issued on start-up", status);
        io_write("      Exit from QALTO: Bye !", status);
        return 0;
    }

    com.xmaxdat = xmaxdat;
    com.ymaxdat = ymaxdat;
    qto_arrays(com.sizes(), run, com, status);

    // The defined extent is the arrays' whole size; with "-data" the data
    // are defined from the start.
    cur.xnumdat = xmaxdat;
    cur.ynumdat = ymaxdat;
    if (cur.defined) define_whole_data(status);

    qto_clear_vectors(run, status);

    io_write(HYPHENS_78, status);

    if (gui)
        qto_gui(QTO_VERSION, true, run, status);
    else
        qto_keyboard(QTO_VERSION, false, run, status);

    shut_down(run);
    // The settings for the next run, also after a bad end; a run that
    // stopped before it read the file leaves the file as it was.
    if (loading) {
        std::int32_t own = STATUS_GOOD;
        retstat = 0;
        io_save_database(DEFAULTS_FILE, retstat, own);
        if (retstat == IO_DEFAULTS_KEPT) {
            io_write("WARNING: The defaults file could not be read whole at start-up: it is kept as it was",
                     own);
            io_write("         and the values of this run are not saved", own);
        } else if (retstat != 0) {
            io_write("WARNING: Problem saving default values", own);
        }
    }
    qto_trailer(QTO_VERSION, status);
    st_out(status);
    return status == STATUS_GOOD ? 0 : 1;
}
