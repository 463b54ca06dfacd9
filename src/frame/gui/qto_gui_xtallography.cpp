// The on-line crystallography interface ("ON-LINE CRYSTALLOGRAPHY"):
// follows a numbered series of images while the detector writes it. In
// interactive mode it waits for the user; in automatic mode ("AUTO INPUT",
// item 4 then reading "STOP INPUT") it polls the window, looks for the next
// file of the series at most once a second, reads it once its size has
// stopped changing, runs the peak search on it when asked, and raises an
// alarm when no new file arrives in time. A file that could not be read
// (caught while the detector paused in writing it) is read again once it
// has changed and stopped changing, until it is read or the file after it
// has been. The peak list is drawn over the image.
//
// Keeps for the run the alarm switch, its seconds and whether bad peaks are
// drawn; for one visit the six peak arrays (released on every way out), the
// mode, the poll's times, the file seen growing and the file to read again.
// Time and sleep come from the clock qto_clock(), which tests replace.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "frame/keyboard/qto_displaycommands.hpp"
#include "frame/keyboard/qto_keycommands.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "menu/qto_calling.hpp"
#include "ops/corrections/qto_peaksearch.hpp"
#include "ops/diffraction/qto_beamcentre.hpp"

#include <array>
#include <filesystem>
#include <system_error>

namespace {

constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu, NONE = QtoRedraw::none;
constexpr int MAX_PEAKS = 20000;

QtoXtalSaved saved;

QtoClock system_clock;
QtoClock* clock_in_use = &system_clock;

// What the poll sees of a file: its size and the time it last changed.
struct FileState {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed{};
    bool operator==(const FileState&) const = default;
};

// The state of the file NAME; false when it cannot be seen.
bool file_state(const std::string& name, FileState& state)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (error) return false;
    const std::filesystem::file_time_type changed = std::filesystem::last_write_time(name, error);
    if (error) return false;
    state = {size, changed};
    return true;
}

// One visit: the peak list, the mode and the poll's state.
struct XtalVisit {
    QtoMenu* menu = nullptr;
    int* types = nullptr;
    float *x = nullptr, *y = nullptr, *intensities = nullptr, *sigmas = nullptr, *d_spacings = nullptr;
    int num_peaks = 0;
    bool auto_input = false;
    bool auto_peak_search = false;
    bool no_event = false; // the last wait returned no event
    bool mask_on = true;   // the image is drawn with its masked pixels marked
    float now = 0.0f, last_check = 0.0f, last_event = 0.0f, last_file = 0.0f;
    // The next file of the series as the last check found it, and its size.
    std::string growing;
    std::uintmax_t growing_size = 0;
    // The file of the series that could not be read (none when empty), the
    // file before it (from which the series steps to it), its state when it
    // was read and at the last check.
    std::string unread, unread_after;
    FileState unread_state, unread_seen;
};

void auto_input(QtoCall& c);
void stop_input(QtoCall& c);
void input(QtoCall& c);
void next_file(QtoCall& c);
void prev_file(QtoCall& c);
void set_geometry(QtoCall& c);
void peak_search(QtoCall& c);
void spy_glass(QtoCall& c);
void mask(QtoCall& c);
void zscale(QtoCall& c);

constexpr QtoMenuRow AUTO_ROW = {"AUTO INPUT", "AUTO INPUT: Automatically input files from a sequence", NEED_NOTHING,
                                 BOTH, auto_input};
constexpr QtoMenuRow STOP_ROW = {"STOP INPUT", "STOP INPUT: Cancel automatic input of files from a file sequence",
                                 NEED_NOTHING, BOTH, stop_input};

// Item 4 shows the mode, so the table is part of the interface's state.
std::array<QtoMenuRow, 20> xtal_rows = {{
    {"EXIT", "EXIT: Exit Interface and return to main interfaces menu", NEED_NOTHING, NONE, qto_menu_exit},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"HELP", "HELP: Help text on this grphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    AUTO_ROW,
    {"DISPLAY", "DISPLAY: Further graphical display possibilities", NEED_DATA, BOTH, qto_gui_item_display},
    {"EXCHANGE", "EXCHANGE: Swap current data with the \"memory\"", NEED_MEMORY_ARRAYS, BOTH, qto_key_exchange},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, qto_gui_item_full_display},
    {"INPUT", "INPUT: Input data from a file on disk", NEED_NOTHING, BOTH, input},
    {"OPTIONS", "OPTIONS: Further display control menu", NEED_NOTHING, MENU, qto_gui_item_options},
    {"MOVEMENT", "MOVEMENT: Easily controlled movement around an image", NEED_DATA, MENU, qto_gui_item_movement},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_DATA, MENU, qto_key_print_graphics},
    {"UN-ZOOM", "UN-ZOOM: Zoom out to see more of the data", NEED_NOTHING, BOTH, qto_gui_item_unzoom},
    {"ZOOM IN", "ZOOM IN: Graphical region definition", NEED_DATA, BOTH, qto_gui_item_zoomin},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_DATA, MENU, zscale},
    {"NEXT FILE", "NEXT FILE: Input \"next\" file in a file sequence", NEED_NOTHING, BOTH, next_file},
    {"PREV FILE", "PREV FILE: Input \"previous\" file in a file sequence", NEED_NOTHING, BOTH, prev_file},
    {"SET GEOMETRY", "SET GEOMETRY: Define diffraction geometry", NEED_DATA, BOTH, set_geometry},
    {"PEAK SEARCH", "PEAK SEARCH: Find, display, and calculate statistics on peaks", NEED_DATA | NEED_MEMORY_ARRAYS,
     MENU, peak_search},
    {"SPY-GLASS", "SPY-GLASS: Cursor controlled \"real-time\" zoom window", NEED_DATA, MENU, spy_glass},
    {"MASK", "MASK: Defined regions to be ignored in the peak search, etc.", NEED_DATA, MENU, mask},
}};
const QtoMenuEntry xtallography_entry{"ON-LINE CRYSTALLOGRAPHY", xtal_rows};

XtalVisit& visit(QtoCall& c) { return c.state<XtalVisit>(); }

// Interactive (menu wait type 2) or automatic mode (type 10, polling).
void set_mode(XtalVisit& v, bool automatic)
{
    v.auto_input = automatic;
    v.menu->input_type = automatic ? 10 : 2;
    xtal_rows[3] = automatic ? STOP_ROW : AUTO_ROW;
    v.growing.clear();
    v.unread.clear();
}

void draw_peaks(QtoCall& c)
{
    const XtalVisit& v = visit(c);
    if (v.num_peaks > 0 && c.cur().defined)
        qto_draw_peaks(saved.draw_bad_weak, MAX_PEAKS, v.num_peaks, v.types, v.x, v.y, c.status);
}

// The image with its mask marks (or the welcome box), then the peaks.
void draw(QtoCall& c)
{
    qto_menu_draw_view(c);
    draw_peaks(c);
}

// ---- Items ------------------------------------------------------------------------------

void auto_input(QtoCall& c)
{
    XtalVisit& v = visit(c);
    if (!c.cur().defined) return gs_warn(true, {"NO FILES DEFINED: USE \"INPUT\" TO SELECT A FILE"}, c.status);
    set_mode(v, true);

    const std::string yes_no[1] = {"Enter \"YES\" or \"NO\""};
    const std::string alarm_help[6] = {"You may choose to set a time-out alarm, so that if there is not a",
                                       "new file after a set number of seconds the alarm will notify you.",
                                       "This is to help spot failures in data collection.",
                                       "",
                                       "Enter \"YES\" to set the alarm, and the number of seconds will be",
                                       "requested."};
    gs_ask(true, false, false, false, true, "SET TIME-OUT ALARM", 6, alarm_help, 1, yes_no, saved.alarm, c.status);
    if (c.status != STATUS_GOOD) return;
    if (saved.alarm) {
        const std::string help[2] = {"Enter number of seconds between data input, prior to",
                                     "issuing a warning alarm."};
        const std::string error[1] = {"Enter number of seconds"};
        gs_ask(true, true, 5, 3600, true, "ALARM TIME-OUT (SECONDS)", 2, help, 1, error, saved.alarm_seconds,
               c.status);
        v.last_file = qto_clock().elapsed(c.status);
        if (c.status != STATUS_GOOD) return;
    }
    const std::string search_help[5] = {"The peak search algorithm may be applied automatically to each",
                                        "image on input. Enter \"YES\" to have automatic peak searching.",
                                        "Normal peaks are displayed as red crosses, and saturated peaks",
                                        "are displayed with yellow crosses. Yellow asterisks denoted",
                                        "\"bad\" saturated peaks."};
    gs_ask(true, false, false, false, true, "AUTO PEAK SEARCH", 5, search_help, 1, yes_no, v.auto_peak_search,
           c.status);
    // The search works in the memory arrays.
    if (c.status == STATUS_GOOD && v.auto_peak_search && !c.run.memory_exist) {
        v.auto_peak_search = false;
        gs_warn(true, {"MEMORY DOES NOT EXIST"}, c.status);
    }
}

void stop_input(QtoCall& c) { set_mode(visit(c), false); }

void input(QtoCall& c)
{
    qto_gui_item_input(c);
    visit(c).num_peaks = 0;
    visit(c).unread.clear();
}

// The file STEP places from INPUT_FILE in its series; the region becomes
// the whole data. True after a good read.
bool step_file(QtoCall& c, int step)
{
    QtoDataSet& cur = c.cur();
    const std::string prompt[1] = {""};
    bool read = false;
    fio_gui_input(1, 0, prompt, step, QtoSizes{c.xmaxdat, c.ymaxdat}, c.run.input_file, c.run.variances_exist, read,
                  cur, c.status);
    visit(c).num_peaks = 0;
    cur.defined = cur.defined || read;
    if (c.status != STATUS_GOOD || !read) return false;
    cur.xstrelm = 1;
    cur.ystrelm = 1;
    cur.xendelm = cur.xnumdat;
    cur.yendelm = cur.ynumdat;
    return true;
}

// The peak search on the region: with INTERACTIVE its form first and the
// editing menu after; the memory data are its work array and hold the
// smoothed region afterwards, described as such.
void search(QtoCall& c, bool interactive)
{
    XtalVisit& v = visit(c);
    QtoDataSet& d = c.cur();
    QtoPeakList peaks{MAX_PEAKS, v.num_peaks, 0, 0, v.types, v.x, v.y, v.intensities, v.sigmas, v.d_spacings};
    qto_gui_peaksearch(interactive, c.run.input_file, interactive, {c.xmaxdat, c.ymaxdat}, d, c.mask_array(), c.mem(),
                       peaks, saved.draw_bad_weak, c.status);
    v.num_peaks = peaks.num_peaks;
    std::int32_t own = STATUS_GOOD;
    qto_complete_memory(c.xmaxdat, c.ymaxdat, true, d, c.mem(), own);
}

void next_file(QtoCall& c)
{
    XtalVisit& v = visit(c);
    // In automatic mode the file about to be read and its state, kept in
    // case it cannot be read yet.
    const std::string after = c.run.input_file;
    std::string name;
    FileState state;
    bool seen = false;
    if (v.auto_input) {
        int retstat = 0;
        std::int32_t own = STATUS_GOOD;
        io_newfilename(after, 1, 1, retstat, name, own);
        seen = own == STATUS_GOOD && retstat == 0 && file_state(name, state);
    }
    const bool read = step_file(c, 1);
    const bool escaped = c.status == STATUS_ESCAPE;
    if (v.auto_input && c.status != STATUS_GOOD && !escaped) {
        // A frame that could not be read is an error for that frame only:
        // explained, and the poll goes on with the next number.
        st_out(c.status);
        st_def_system(c.status);
    }
    std::int32_t own = STATUS_GOOD;
    if (read) {
        v.unread.clear();
        if (v.auto_input && v.auto_peak_search) search(c, false);
    } else if (v.auto_input && !escaped && seen) {
        // Perhaps caught while the detector paused in writing it.
        v.unread = name;
        v.unread_after = after;
        v.unread_state = v.unread_seen = state;
        io_write("WARNING: Could not read " + name, own);
        io_write("         It will be read again when it changes, until the next file has been read", own);
    }
    v.last_file = qto_clock().elapsed(own);
}

void prev_file(QtoCall& c)
{
    step_file(c, -1);
    visit(c).unread.clear();
}

void set_geometry(QtoCall& c)
{
    qto_geometry(true, {c.xmaxdat, c.ymaxdat}, c.cur(), c.status);
}

void peak_search(QtoCall& c) { search(c, true); }

// The magnified view follows the pointer until the end area is clicked;
// the coordinate is not used.
void spy_glass(QtoCall& c)
{
    const QtoDataSet& d = c.cur();
    const std::string info[5] = {"Move the cursor into the displayed image.", "The \"spy-glass\" will show a zoomed in",
                                 "region of the image centred around the", "coursor position. As the cursor moves so",
                                 "should the spy-glass image."};
    int num = 1;
    float x[1] = {0.0f}, y[1] = {0.0f};
    gs_inps_fcoordinates(true, true, c.xmaxdat, c.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.data(),
                         c.mask_array(), c.xaxis(), c.yaxis(), d.title, d.xlabel, d.ylabel, d.zlabel,
                         "CLICK HERE TO END", 5, info, false, 1, num, x, y, c.status);
    if (c.status == STATUS_ESCAPE) st_def_system(c.status);
}

void mask(QtoCall& c)
{
    qto_gui_item_mask(c);
    draw_peaks(c);
}

void zscale(QtoCall& c)
{
    qto_gui_item_zscale(c);
    draw_peaks(c);
}

// ---- The poll -----------------------------------------------------------------------------

// Whether the next file of the series is there to be read: it exists, is
// not empty, and had the same size at the check before (a file the
// detector is still writing grows between checks).
bool next_file_ready(QtoCall& c, XtalVisit& v)
{
    std::string name;
    int retstat = 0;
    io_newfilename(c.run.input_file, 1, 1, retstat, name, c.status);
    std::error_code error;
    const std::uintmax_t size = retstat == 0 ? std::filesystem::file_size(name, error) : 0;
    if (c.status != STATUS_GOOD || retstat != 0 || error || size == 0) {
        v.growing.clear();
        return false;
    }
    const bool steady = name == v.growing && size == v.growing_size;
    v.growing = steady ? std::string() : name;
    v.growing_size = size;
    return steady;
}

// Whether the file that could not be read is to be read again: it has
// changed since, and not since the check before.
bool unread_file_ready(XtalVisit& v)
{
    if (v.unread.empty()) return false;
    FileState now;
    if (!file_state(v.unread, now)) {
        v.unread_seen = {};
        return false;
    }
    const bool ready = now != v.unread_state && now == v.unread_seen && now.size > 0;
    v.unread_seen = now;
    return ready;
}

// Before each wait: the alarm, then in automatic mode the check for the
// file that could not be read and for the next file, each ending the cycle
// without a wait.
bool before_wait(QtoCall& c, std::string& choice)
{
    XtalVisit& v = visit(c);
    v.now = qto_clock().elapsed(c.status);
    if (saved.alarm && v.auto_input && v.no_event &&
        static_cast<long long>(v.now - v.last_file) > static_cast<long long>(saved.alarm_seconds)) {
        for (int k = 0; k < 20; ++k) io_say_stdout("\a");
        gs_warn(true, {"TIME-OUT ALARM: NEW FILE DOESN'T EXIST YET"}, c.status);
        saved.alarm = false;
        set_mode(v, false);
        c.redraw = MENU;
        return true;
    }
    if (v.auto_input && v.no_event && v.now - v.last_check > 1.0f) {
        v.last_check = v.now;
        v.no_event = false;
        c.redraw = NONE;
        if (unread_file_ready(v)) {
            // The series steps to it again.
            c.run.input_file = v.unread_after;
            choice = "NEXT FILE";
        } else if (next_file_ready(c, v)) {
            choice = "NEXT FILE";
        }
        return true;
    }
    return false;
}

// After each wait: no event sets the flag and, more than a second after
// the user's last action, sleeps a second; any other return (pointer
// movements too) is the user's action.
void after_wait(QtoCall& c, int type)
{
    XtalVisit& v = visit(c);
    if (type != GS_CHOICE_NOTHING) {
        v.last_event = v.now;
        return;
    }
    v.no_event = true;
    if (v.now - v.last_event > 1.0f) qto_clock().sleep(1.0f, c.status);
}

// The geometry form redraws the data also when it is refused.
void refuse(QtoCall& c, QtoNeeds need)
{
    qto_menu_refuse(c, need);
    if (c.row != nullptr && c.row->handler == set_geometry) c.redraw = BOTH;
}

} // namespace

// ---- The clock ------------------------------------------------------------------------------

float QtoClock::elapsed(std::int32_t& status)
{
    float elapsed = 0.0f, cpu = 0.0f;
    io_times(elapsed, cpu, status);
    return elapsed;
}

void QtoClock::sleep(float seconds, std::int32_t& status) { io_sleep(seconds, status); }

QtoClock& qto_clock() { return *clock_in_use; }

void qto_set_clock(QtoClock* clock) { clock_in_use = clock != nullptr ? clock : &system_clock; }

// ---- The interface ----------------------------------------------------------------------------

void qto_gui_xtallography(QtoRun& run, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_XTALLOGRAPHY V0.29 ";
    const QtoComArrays& com = qto_com_arrays();
    if (qto_sizes_bad(com.xmaxdat, com.ymaxdat, pos, status)) return;

    // The peak list, released on every way out.
    IoBlock<int> types(MAX_PEAKS, status);
    IoBlock<float> x(MAX_PEAKS, status), y(MAX_PEAKS, status), intensities(MAX_PEAKS, status),
        sigmas(MAX_PEAKS, status), d_spacings(MAX_PEAKS, status);
    if (status != STATUS_GOOD) return;
    qto_gui_make_mask(run, status);
    if (status != STATUS_GOOD) return;

    QtoMenu menu = qto_gui_menu(xtal_rows, qto_gui_xtalhelp,
                                {"WELCOME TO ON-LINE", "CRYSTALLOGRAPHY GUI", "PRESS \"INPUT\" TO", "SELECT A FILE"},
                                {1, 4, 12, 9});
    menu.draw_view = draw;
    menu.before_wait = before_wait;
    menu.after_wait = after_wait;
    menu.refuse = refuse;

    XtalVisit v;
    v.menu = &menu;
    v.types = types.data();
    v.x = x.data();
    v.y = y.data();
    v.intensities = intensities.data();
    v.sigmas = sigmas.data();
    v.d_spacings = d_spacings.data();
    // An alarm armed in an earlier visit is timed from this entry.
    v.now = v.last_check = v.last_event = v.last_file = qto_clock().elapsed(status);
    set_mode(v, false);

    std::string display_type;
    QtoCall c = qto_call(run, display_type, true, status);
    c.own = &v;
    c.mask_data = &v.mask_on;
    qto_menu_run(menu, c);
    set_mode(v, false);
}

const QtoXtalSaved& qto_gui_xtal_state() { return saved; }

void qto_gui_xtal_reset_for_tests()
{
    saved = QtoXtalSaved{};
    qto_set_clock(nullptr);
}
