// The file-series interface ("FILE SERIES") and the reciprocal-space
// mapping interface ("RECIPROCAL SPACE MAPPING"): one menu of the series
// operations (average, sum, mosaic, 1-D input, integration, projections)
// under two welcome boxes and help texts. A missing mask is created on
// entry; the image is drawn with its masked pixels marked.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/keyboard/qto_displaycommands.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "ops/corrections/qto_fsintegrate.hpp"
#include "ops/diffraction/qto_fileseries.hpp"

#include <array>

namespace {

constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu, NONE = QtoRedraw::none;

// The same routine serves both: true averages the series, false sums it.
void average(QtoCall& c) { qto_average(true, c.run.variances_exist, c.xmaxdat, c.ymaxdat, c.cur(), c.status); }
void summation(QtoCall& c) { qto_average(false, c.run.variances_exist, c.xmaxdat, c.ymaxdat, c.cur(), c.status); }
void composite(QtoCall& c)
{
    qto_composite(c.run.memory_exist, c.run.variances_exist, c.run.mask_exist, c.run.shared_memory, c.display_type,
                  c.status);
}
// Reads a series of 1-D data sets using the current data and the memory.
void input_1d(QtoCall& c) { qto_fsinput(c.run.variances_exist, c.xmaxdat, c.ymaxdat, c.cur(), c.mem(), c.status); }
void integrate(QtoCall& c)
{
    // Integration is the only series operation here that is given the mask array.
    qto_fsintegrate(c.run.variances_exist, c.xmaxdat, c.ymaxdat, c.cur(), c.mask_array(), c.mem(), c.status);
}
void projections(QtoCall& c)
{
    qto_fsprojections(c.run.variances_exist, c.xmaxdat, c.ymaxdat, c.cur(), c.mem(), c.status);
}

// The operations that read the members into the memory need its arrays.
constexpr QtoNeeds MEMORY_ARRAYS = NEED_MEMORY_ARRAYS;

// The size must equal the number of rows listed, which is 14. More rows would not compile; fewer
// would leave the trailing rows value-initialised.
constexpr std::array<QtoMenuRow, 14> fs_rows = {{
    {"EXIT", "EXIT: Exit QALTO", NEED_NOTHING, NONE, qto_menu_exit},
    {"AVERAGE", "AVERAGE: Create average from a series of files", NEED_NOTHING, BOTH, average},
    {"COMPOSITE", "COMPOSITE: Create composite image from a file series", NEED_NOTHING, BOTH, composite},
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_DATA, BOTH, qto_gui_item_display},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"INPUT (1-D)", "INPUT (1-D): Input a series of 1-D data-sets", MEMORY_ARRAYS, BOTH, input_1d},
    {"INTEGRATE", "INTEGRATE: Integrate n * 2-D regions to choice of n * 1-D scans", MEMORY_ARRAYS, BOTH,
     integrate},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", MEMORY_ARRAYS, BOTH, qto_key_exchange},
    {"HELP", "HELP: Help text on the \"FILE SERIES\" menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"PROJECTIONS", "PROJECTIONS: Projection regions onto 1-D \"slices\"", MEMORY_ARRAYS, BOTH, projections},
    {"SUMMATION", "SUMMATION: Sum together a series of images from file", NEED_NOTHING, BOTH, summation},
    {"OPTIONS", "OPTIONS: Further display control menu", NEED_NOTHING, MENU, qto_gui_item_options},
    {"PRINT", "PRINT: Output current graphics a PostScript file", NEED_DATA, MENU, qto_key_print_graphics},
    {"OUTPUT", "OUTPUT: Save data in an output file", NEED_DATA, BOTH, qto_gui_item_output},
}};

// The reciprocal-space menu runs the same table.
const QtoMenuEntry file_series_entry{"FILE SERIES", fs_rows};

// Without data: the welcome box (text on the even lines) in the message
// region.
template <std::size_t LINES, std::size_t N>
void welcome_box(QtoCall& c, const std::array<const char*, N>& text)
{
    // With data defined, the normal view is drawn instead of the welcome box.
    if (c.current.defined) return qto_menu_draw_view(c);
    std::array<std::string, LINES> lines{};
    // Text line i goes to index 2i+1 with a blank line before it. With N = 6 in 14 lines this
    // fills indexes 1, 3 and so on up to 11; LINES must be at least 2N.
    for (std::size_t i = 0; i < N; ++i) lines[2 * i + 1] = text[i];
    float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
    // The message region is queried; the 0..1 starting values are what get used if the call leaves
    // them unchanged.
    gs_inq_message(x1, y1, x2, y2, c.status);
    // All LINES lines are passed, blanks included, so the box keeps its spacing.
    gs_prompt(0, static_cast<int>(lines.size()), static_cast<int>(lines.size()), lines.data(), x1, y1, x2, y2,
              c.status);
}

void fs_welcome(QtoCall& c)
{
    welcome_box<14, 6>(c, {"WELCOME TO THE FILE", "SERIES PROCESSING GUI", "\"AVERAGE\", \"INTEGRATE\"",
                       "calculate \"PROJECTIONS\"", "or create a \"COMPOSITE\"", "image from a a file series"});
}

void reciprocal_welcome(QtoCall& c)
{
    // Fifteen lines hold the seven text lines at indexes 1 through 13.
    welcome_box<15, 7>(c, {"WELCOME TO THE RECIPROCAL", "SPACE MAPPING INTERFACE", "The commands allow a",
                       "file series of diffraction", "images to be transformed to", "build up a reciprocal space",
                       "lattice."});
}

QtoMenu series_menu(QtoHelpText help, void (*welcome)(QtoCall&))
{
    // Both interfaces share fs_rows; only the help text and the welcome drawing differ. The
    // welcome text list is left empty because the view function draws its own box.
    QtoMenu menu = qto_gui_menu(fs_rows, help, {}, {0, 4, 12, 9});
    menu.draw_view = welcome;
    return menu;
}

void run_interface(std::string_view pos, const QtoMenu& menu, bool reciprocal, QtoRun& run, std::int32_t& status)
{
    // Returns at once if the status is already bad.
    if (st_bad(status, pos)) return;
    QtoComArrays& com = qto_com_arrays();
    // Zero or negative array sizes are reported as separate errors, +1 for x and +2 for y, before
    // any mask is made.
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    qto_gui_make_mask(run, status);
    if (status != STATUS_GOOD) return;
    if (reciprocal) gs_warn(true, {"This interface is under development, incomplete and likely to change"}, status);
    // The image is drawn with its mask marks. The flag is local, so each visit starts with the
    // marks on.
    bool mask_data = true;
    qto_gui_run(menu, run, &mask_data, status);
}

} // namespace

void qto_gui_fs(QtoRun& run, std::int32_t& status)
{
    // Built once, on the first call, and reused on later visits; the same holds for the reciprocal
    // menu.
    static const QtoMenu menu = series_menu(qto_gui_fshelp, fs_welcome);
    run_interface("Subroutine QTO_GUI_FS V0.9 ", menu, false, run, status);
}

void qto_gui_reciprocal(QtoRun& run, std::int32_t& status)
{
    static const QtoMenu menu = series_menu(qto_gui_reciprocalhelp, reciprocal_welcome);
    run_interface("Subroutine QTO_GUI_RECIPROCAL V0.2 ", menu, true, run, status);
}
