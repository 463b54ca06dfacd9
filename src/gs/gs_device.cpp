// The graphics device layer: gs_open_noterm, gs_open_graphics,
// gs_close_graphics, the graphics options (gs_mset_options), and printing
// (gs_open_ps, gs_close_ps, gs_on_print, gs_off_print). Keeps
// gs_db_jcolours (the colour cells the window asks for), gs_psfile (a
// PostScript file is open, with its name and the file it is written to
// until it is closed) and gs_postscript (colour or grey files).
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "gs/widgets/gs_input.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// Device state kept between calls. Value-initialising it restores the defaults used at start-up:
// 108 cells, highest index 210, no PostScript file, colour PostScript, and nothing open.
struct GsDevice {
    // gs_db_jcolours
    int cells = 108;
    // Differs from cells only by default or through gs_set_jcolours; a -COLOURS option sets both
    // to the same number.
    int max_index = 210;
    // gs_psfile
    int psfile = 0;
    // Filled only after workstation 2 opens successfully and cleared on close, so the close
    // warning can still name the file after the state is reset.
    std::string ps_name; // the file's name
    // gs_postscript
    bool colour = true;
    // The kernel and the window are open.
    bool kernel_open = false;
    // Becomes true only after workstation 1 is both opened and activated; printing and closing
    // test it before touching workstation 1.
    bool window_open = false;
};

// The single instance shared by every routine in this file.
GsDevice device;
// The open PostScript file (part of gs_psfile), saved whole when closed.
IoSaveFile ps_file;

// The argument ARG begins with PREFIX and the count follows it.
bool count_option(const std::string& arg, std::string_view prefix, std::string& rest)
{
    // Accepts either sign, so "-COL64" and "+COL64" with prefix "COL" both give REST "64". A bare
    // "-COL" gives an empty REST.
    for (const char sign : {'-', '+'}) {
        // The length check keeps the sign test and the prefix comparison inside the string.
        if (arg.size() >= prefix.size() + 1 && arg[0] == sign && arg.compare(1, prefix.size(), prefix) == 0) {
            rest = arg.substr(prefix.size() + 1);
            return true;
        }
    }
    return false;
}

bool begins_with(const std::string& arg, std::string_view word)
{
    // A prefix test (rfind at position 0), so "-DFORMAT" also matches "DFORM". An unsigned "DFORM"
    // does not match, unlike the unsigned LANDSCAPE forms.
    return (arg.rfind(std::string("-") + std::string(word), 0) == 0) ||
           (arg.rfind(std::string("+") + std::string(word), 0) == 0);
}

} // namespace

void gs_device_reset_for_tests()
{
    // The unit is closed before the file is abandoned, so nothing stays attached to a file that is
    // thrown away unsaved.
    if (ps_file.is_open()) io_stream_close(GS_PS_UNIT);
    ps_file.abandon();
    device = GsDevice{};
}

void gs_reset_for_tests()
{
    // Resets each graphics module in turn, ending with the widgets.
    gs_page_reset_for_tests();
    gs_style_reset_for_tests();
    gs_curves_reset_for_tests();
    gs_colours_reset_for_tests();
    gs_device_reset_for_tests();
    gs_styleprompts_reset_for_tests();
    gs_widgets_reset_for_tests();
}

// ---- Records ------------------------------------------------------------------------------

void gs_set_jcolours(int cells, int max_index, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_JCOLOURS V0.1 ")) return;
    device.cells = cells;
    device.max_index = max_index;
}

void gs_inq_jcolours(int& cells, int& max_index, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_JCOLOURS V0.1 ")) return;
    cells = device.cells;
    max_index = device.max_index;
}

void gs_set_psfile(int open, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_PSFILE V0.1 ")) return;
    device.psfile = open;
}

void gs_inq_window(bool& open, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_WINDOW V0.1 ")) return;
    open = device.window_open;
}

void gs_inq_psfile(int& open, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_PSFILE V0.1 ")) return;
    open = device.psfile;
}

void gs_def_psfile(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_PSFILE V0.1 ")) return;
    // An open file stays open: only closing it clears the flag.
    if (!ps_file.is_open()) device.psfile = 0;
}

void gs_set_postscript(bool colour, int /*option2*/, int /*option3*/, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_POSTSCRIPT V0.1 ")) return;
    device.colour = colour;
}

void gs_inq_postscript(bool& colour, int& option2, int& option3, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_POSTSCRIPT V0.1 ")) return;
    colour = device.colour;
    // The two extra options are not stored; they always read back as 0.
    option2 = 0;
    option3 = 0;
}

void gs_def_postscript(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_POSTSCRIPT V0.1 ")) return;
    device.colour = true;
}

// ---- Opening and closing --------------------------------------------------------------------

void gs_mset_options(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_MSET_OPTIONS V0.3 ")) return;
    int count = 0;
    std::vector<std::string> args;
    // Reads up to 20 command-line arguments. A failed read ends the scan before any option is
    // applied.
    io_getargs(20, count, args, status);
    if (status != STATUS_GOOD) return;
    bool landscape = false;
    // Scanning starts at index 1, so the first argument is never taken as an option.
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Upper-casing makes the options case-insensitive, so "-col64" is treated as "-COL64".
        const std::string arg = io_upper(io_used(args[i]));
        std::string rest;
        if (arg == "LANDSCAPE" || arg == "-LANDSCAPE" || arg == "+LANDSCAPE" || arg == "LAND" || arg == "-LAND" ||
            arg == "+LAND") {
            landscape = true;
        } else if (count_option(arg, "COLOURS", rest) || count_option(arg, "COL", rest)) {
            bool ok = false;
            int value = 0;
            io_tokti(rest, ok, value, status);
            // A status failure in io_tokti abandons the rest of the scan. A REST that is simply
            // not a number only warns and moves on.
            if (status != STATUS_GOOD) return;
            if (ok) {
                // Keeps the count within 16..256: "-COL300" gives 256 and "-COL8" gives 16. Cells
                // and the highest index both take the value.
                value = std::clamp(value, 16, 256);
                device.cells = value;
                device.max_index = value;
            } else {
                io_write("WARNING: Bad command line option", status);
            }
        } else if (begins_with(arg, "DFORM")) {
            int dform = 0, dmenu = 0;
            float width = 0.0f;
            gs_inq_doc_control(dform, dmenu, width, status);
            // Only the form flag becomes 1; the menu flag and width are written back as read. The
            // DMENU branch does the same for the menu flag.
            gs_set_doc_control(1, dmenu, width, status);
        } else if (begins_with(arg, "DMENU")) {
            int dform = 0, dmenu = 0;
            float width = 0.0f;
            gs_inq_doc_control(dform, dmenu, width, status);
            gs_set_doc_control(dform, 1, width, status);
        }
    }
    // Applied once after the scan, wherever LANDSCAPE appeared among the arguments.
    if (landscape) gs_mset_landscape(status);
}

void gs_open_noterm(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_OPEN_NOTERM V0.2 ")) return;
    // Defaults are restored before the options are read, so a -COLOURS option overrides them. A
    // value set earlier with gs_set_jcolours does not survive this call.
    device.cells = 108;
    device.max_index = 210;
    gs_def_graphics(status);
    gs_mset_options(status);
    tg_open(0, status);
    // The flag is raised only on success, so gs_close_graphics closes only a kernel that actually
    // opened.
    if (status == STATUS_GOOD) device.kernel_open = true;
}

void gs_open_graphics(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_OPEN_GRAPHICS V0.4 ";
    if (st_bad(status, pos)) return;
    gs_open_noterm(status);
    int format = 0;
    gs_inq_windowformat(format, status);
    const int type = gs_landscape_format(format) ? TG_X11_LANDSCAPE : TG_X11_PORTRAIT;
    // The colour indices are handed over before the workstation opens, so the window is created
    // with them.
    tg_set_colourindices(device.cells, device.max_index, status);
    tg_open_wk(1, 0, type, status);
    if (status != STATUS_GOOD) return;
    tg_activate_wk(1, status);
    if (status != STATUS_GOOD) return;
    // Set only after both opening and activating succeed. On either failure the routine returns
    // early, and the colours and text width are not set up.
    device.window_open = true;
    gs_def_lutchoice(status);
    gs_def_colours(status);
    gs_colours(status);
    float width = 0.0f;
    // Measures "iiii..MMWW" at size 10. The result replaces only the width held by the doc
    // control; the form and menu flags are kept.
    tg_inq_textwidth(10, "iiii..MMWW", width, status);
    int dform = 0, dmenu = 0;
    float old = 0.0f;
    gs_inq_doc_control(dform, dmenu, old, status);
    gs_set_doc_control(dform, dmenu, width, status);
}

void gs_close_graphics(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_CLOSE_GRAPHICS V0.2 ")) return;
    // Closes in order: window, then PostScript file, then kernel, because closing the file still
    // needs workstation 2 and therefore the kernel. The flags are cleared whatever the status.
    if (device.window_open) tg_close_wk(1, status);
    device.window_open = false;
    gs_close_ps(status);
    if (device.kernel_open) tg_close(status);
    device.kernel_open = false;
}

// ---- PostScript files -----------------------------------------------------------------------

void gs_open_ps(std::string_view name, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_OPEN_PS V0.3 ";
    if (st_bad(status, pos)) return;
    if (slen(name) == 0) return st_error(status, ST_GS + 33, pos);
    // An open file is kept and the call succeeds without reopening or renaming it.
    if (device.psfile == 1) return;
    // Without the graphics kernel (no graphics) nothing could be drawn
    // into the file: no file is made.
    bool kernel = false;
    tg_inq_open(kernel, status);
    if (!kernel) {
        io_write("WARNING: The graphics system is not open: no PostScript file can be written", status);
        return st_error(status, ST_GS + 1007, pos);
    }
    const std::string path(io_used(name));
    // Written beside its final place and put there when it is closed.
    if (!ps_file.open(path)) {
        const int error = ps_file.error();
        io_write(" ", status);
        io_write("ERROR: Failed to open ASCII text file. May be you do not", status);
        io_write("       have write permission. ", status);
        io_write(" ", status);
        io_write(io_fmt_i(error, 8), status);
        io_write("       (This value is system dependent; see system documentation.)", status);
        io_write(" ", status);
        return st_error(status, ST_IO + 1000, pos);
    }
    int format = 0;
    gs_inq_windowformat(format, status);
    const bool landscape = gs_landscape_format(format);
    // One of four workstation types, chosen by the colour setting and the window format, e.g. grey
    // and landscape gives TG_PS_GREY_LANDSCAPE.
    const int type = device.colour ? (landscape ? TG_PS_COLOUR_LANDSCAPE : TG_PS_COLOUR_PORTRAIT)
                                   : (landscape ? TG_PS_GREY_LANDSCAPE : TG_PS_GREY_PORTRAIT);
    // Workstation 2 writes on GS_PS_UNIT, so the file's stream is attached to that unit first.
    io_stream_attach(GS_PS_UNIT, ps_file.stream(), false);
    tg_open_wk(2, GS_PS_UNIT, type, status);
    // If the workstation cannot open, the unit is closed and the file abandoned. The flag stays 0,
    // so no partial file replaces anything.
    if (status != STATUS_GOOD) {
        io_stream_close(GS_PS_UNIT);
        ps_file.abandon();
        return;
    }
    device.ps_name = path;
    device.psfile = 1;
}

void gs_close_ps(std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_CLOSE_PS V0.3 ";
    if (st_bad(status, pos)) return;
    if (device.psfile != 1) return;
    // The workstation is closed before the trailer line, so its output is already on the unit when
    // the closing line is added.
    tg_close_wk(2, status);
    // The set-up of the next page, written after the last page ended, is
    // harmless; the closing line follows it.
    std::int32_t written = STATUS_GOOD;
    // The write keeps its own status. A failure does not become the caller's status; instead it
    // marks the file failed, so commit refuses to save it.
    io_write_file(GS_PS_UNIT, "% End of PostScript file", written);
    io_stream_close(GS_PS_UNIT);
    if (written != STATUS_GOOD) ps_file.fail(EIO);
    const bool ok = ps_file.commit();
    // The name is copied before the state is cleared, for the warning below.
    const std::string name = device.ps_name;
    device.psfile = 0;
    device.ps_name.clear();
    if (!ok) {
        // The old file is kept; the failure stops a running macro.
        std::int32_t own = STATUS_GOOD;
        io_write("WARNING: The PostScript file could not be written: " + name, own);
        // An earlier error in STATUS is not overwritten; 141010 is set only when STATUS was good.
        if (status == STATUS_GOOD) st_error(status, ST_GS + 1010, pos);
    }
}

void gs_on_print(bool graphical, bool& open, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_ON_PRINT V0.3 ")) return;
    // OPEN stays false on every early return, e.g. after an empty name or a failed question.
    open = false;
    // A name that cannot be opened is asked again in the terminal at the
    // keyboard; from the window, a macro or standard input the failure is
    // the caller's (the next line is no file name).
    while (device.psfile != 1) {
        const std::string help[1] = {"File to store graphics"};
        const std::string error[1] = {"Enter <RETURN> for no file storage"};
        const std::string_view prompt = "Enter name of PostScript output file or <RETURN>";
        std::string name;
        int length = 0;
        if (graphical)
            gs_inps(false, prompt, 1, help, 1, error, 1, length, name, status);
        else
            io_inps(false, prompt, 1, help, 1, error, 1, length, name, status);
        if (status != STATUS_GOOD || slen(name) == 0) return;
        gs_open_ps(name, status);
        // The loop ends on success, or on any error whose code is not 1000. Only a file that could
        // not be opened leads to a retry.
        if (status == STATUS_GOOD || st_errorcode(status) != 1000) break;
        // Defaults to true, so if the macro inquiry fails nobody is asked again.
        bool scripted = true;
        std::int32_t own = STATUS_GOOD;
        io_inq_inmacro(scripted, own);
        if (graphical || scripted) return;
        // The open error is replaced by st_def_system before the warning and the next question.
        st_def_system(status);
        io_write("WARNING: Error in opening file, Please retype name", status);
    }
    if (status != STATUS_GOOD) return;
    // Also covers a file that was already open when the routine was called, since the loop is then
    // skipped.
    open = device.psfile == 1;
    if (!open) return;
    io_write("INFO: Writing graphics file: Please wait", status);
    // The window is deactivated so drawing goes only to the file until gs_off_print.
    if (device.window_open) tg_deactivate_wk(1, status);
    tg_activate_wk(2, status);
}

void gs_off_print(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_OFF_PRINT V0.2 ")) return;
    if (device.psfile != 1) return;
    // The page is updated before deactivation, so it is complete in the file. The window becomes
    // the target again only if it is open.
    tg_update(2, status);
    tg_deactivate_wk(2, status);
    if (device.window_open) tg_activate_wk(1, status);
}
