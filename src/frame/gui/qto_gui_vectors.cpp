// The results-vector menu "VECTORS MENU" (qto_gui_vectors): one results
// vector at a time shown as an x/y graph against the sample number, read
// from and written to 1-D files, printed, zoomed and styled. Keeps for the
// run its own file name, the labels of the last vector read and the number
// of the vector last viewed.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ops/display/qto_display.hpp"
#include "ops/display/qto_print.hpp"

#include <algorithm>

namespace {

// Run-wide settings that outlive each visit: the file name is offered and updated by the file
// reader, the three labels are filled by INPUT and reused by OUTPUT, PRINT and OPTIONS.
struct VectorsState {
    std::string file_name = "vector.dat";
    std::string xlabel = "Samples", ylabel = "N.A.", zlabel = "Value";
    int number = 0; // the vector last viewed
};

// One instance shared by every visit; only qto_gui_vectors_reset_for_tests restores its defaults.
VectorsState state;

// The single row coordinate used when a vector is printed or styled as data one row high.
const float Y_AXIS[1] = {0.5f};

// What the rows work on: the vectors, the one shown (1-based) and the
// sample axis 1, 2, ...
struct VectorsMenu {
    QtoVectors& v;
    int n;
    const float* samples;
    // Vectors are numbered from 1, so vector n is column n-1 of the per-vector arrays.
    std::size_t column() const { return static_cast<std::size_t>(n - 1); }
    // Vectors lie one after another, max_values floats each; for example vector 3 with max_values
    // 100 starts at offset 200.
    float* values() const { return v.values + column() * static_cast<std::size_t>(v.max_values); }
    // Returned by reference, so assigning to first() or last() changes the range held in the
    // QtoVectors itself.
    int& first() const { return v.str[column()]; }
    int& last() const { return v.end[column()]; }
    std::string& title() const { return v.titles[column()]; }
    // The shown vector counts as defined when its first element is not
    // after its last.
    bool defined() const { return first() >= 1 && first() <= last() && last() <= v.max_values; }
};

// The VectorsMenu that qto_gui_vectors hands to qto_menu_run_own as the call's own state.
VectorsMenu& menu_of(QtoCall& c) { return c.state<VectorsMenu>(); }

constexpr QtoNeeds NEED_VECTOR = NEED_OWN_1;

// Rows without NEED_VECTOR always pass; rows with it pass only while the shown vector's range is
// valid.
bool own_need(QtoCall& c, QtoNeeds need) { return need != NEED_VECTOR || menu_of(c).defined(); }

void refuse(QtoCall& c, QtoNeeds need)
{
    // The vector need gets its own warning; every other need goes to the standard refusal.
    if (need == NEED_VECTOR) return gs_warn(true, {"NO VECTOR DEFINED"}, c.status);
    qto_menu_refuse(c, need);
}

void draw(QtoCall& c)
{
    VectorsMenu& m = menu_of(c);
    // Without a valid range there is nothing to graph, so a five-line box with the message in its
    // middle is shown instead.
    if (!m.defined()) {
        const std::string lines[5] = {"", "", "VECTOR NOT DEFINED", "", ""};
        gs_pprompt(5, 5, lines, c.status);
        return;
    }
    // Graphs elements first..last of the vector against the sample numbers 1, 2, ...
    gs_xysgraph(m.v.max_values, m.first(), m.last(), m.samples, m.values(), m.title(), "Samples", "Values", c.status);
    c.display_type = "x/y graph";
}

void click(QtoCall& c, float x, float y)
{
    // A click never triggers a redraw; coordinates are reported only when a graph is shown.
    c.redraw = QtoRedraw::none;
    if (menu_of(c).defined()) gs_xyclick(x, y, c.status);
}

void full(QtoCall& c) { gs_set_autoddr(true, true, true, true, c.status); }

void zoom_in(QtoCall& c) { gs_inp_xyregion(c.status); }

// A 1-D file into the shown vector.
void input(QtoCall& c)
{
    VectorsMenu& m = menu_of(c);
    const std::string prompt[2] = {"SELECT FILE TO INPUT (1-D vector)", "(click on \"HELP\" for list of formats)"};
    // Scratch storage for the file's X axis, which is not kept: the graph always uses sample
    // numbers.
    std::vector<float> xaxis(static_cast<std::size_t>(m.v.max_values), 0.0f);
    float yaxis[1] = {0.5f};
    bool variances = false, defined = false;
    QtoDataSet in;
    in.xaxis = xaxis.data();
    in.yaxis = yaxis;
    // The reader writes straight into the shown vector's storage.
    in.data = m.values();
    in.xlabel = state.xlabel;
    in.ylabel = state.ylabel;
    in.zlabel = state.zlabel;
    // Sized max_values by 1, so the file is read as a single row.
    fio_gui_input(2, 2, prompt, FIO_CHOOSE_FILE, QtoSizes{m.v.max_values, 1}, state.file_name, variances, defined, in,
                  c.status);
    // On escape, failure or nothing read, the title, labels and range stay as they were.
    if (c.status != STATUS_GOOD || !defined) return;
    m.title() = in.title.substr(0, QTO_LABEL_WIDTH);
    state.xlabel = in.xlabel;
    state.ylabel = in.ylabel;
    state.zlabel = in.zlabel;
    m.first() = 1;
    // Clamped to the vector's storage: a file of 1500 points read into vectors of 1000 gives last
    // 1000, and a count below 1 gives 1.
    m.last() = std::clamp(in.xnumdat, 1, m.v.max_values);
}

void output(QtoCall& c)
{
    VectorsMenu& m = menu_of(c);
    // The writer's data set over copies of the sample numbers and the row's axis.
    std::vector<float> samples(m.samples, m.samples + m.v.max_values);
    float row_axis = Y_AXIS[0];
    QtoDataSet out;
    // The written region is elements first..last of the single row.
    out.set_roi({m.first(), 1, m.last(), 1});
    out.xaxis = samples.data();
    out.yaxis = &row_axis;
    out.data = m.values();
    out.title = m.title();
    out.xlabel = state.xlabel;
    out.ylabel = state.ylabel;
    out.zlabel = state.zlabel;
    fio_gui_output(state.file_name, QtoSizes{m.v.max_values, 1}, out, false, c.status);
}

void print(QtoCall& c)
{
    VectorsMenu& m = menu_of(c);
    qto_print(true, "x/y graph", false, m.v.max_values, 1, m.samples, Y_AXIS, m.values(), nullptr, nullptr, m.title(),
              "Samples", state.ylabel, "Values", false, m.first(), 1, m.last(), 1, c.status);
}

// The display options on the vector as one row.
void options(QtoCall& c)
{
    VectorsMenu& m = menu_of(c);
    std::string xlabel = "Samples", ylabel = state.ylabel, zlabel = "Values";
    // The labels are local copies, so changes made in the options do not outlast the call.
    qto_options(m.v.max_values, 1, m.last(), 1, m.samples, Y_AXIS, m.values(), nullptr, m.title(), xlabel, ylabel,
                zlabel, 1.0e-4f, 1.0e-4f, false, m.first(), 1, m.last(), 1, c.display_type, c.status);
}

constexpr QtoRedraw BOTH = QtoRedraw::both, MENU = QtoRedraw::menu;

constexpr QtoMenuRow rows[] = {
    {"EXIT", "EXIT: Exit menu", NEED_NOTHING, QtoRedraw::none, qto_menu_exit},
    {"ZOOM IN", "ZOOM IN: Define smaller graphical display region", NEED_VECTOR, BOTH, zoom_in},
    {"INPUT", "INPUT: Input data from a file on disk", NEED_NOTHING, BOTH, input},
    {"?", "?: This help on the menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"FULL", "FULL: View image of full data", NEED_NOTHING, BOTH, full},
    {"OUTPUT", "OUTPUT: Save data in an output file", NEED_VECTOR, BOTH, output},
    {"HELP", "HELP: Help text on this graphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"PRINT", "PRINT: Output current graphics to PostScript file", NEED_VECTOR, MENU, print},
    {"OPTIONS", "OPTIONS: Graphics display control menu", NEED_VECTOR, MENU, options},
};
const QtoMenuEntry vectors_menu_entry{"VECTORS MENU", rows};

} // namespace

void qto_gui_vectors(QtoVectors& vectors, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_VECTORS V0.3 ";
    if (st_bad(status, pos)) return;
    // Storage sizes below 1 are errors; having no vectors yet is only a warning.
    if (vectors.max_values < 1) return st_error(status, ST_QTO + 1, pos);
    if (vectors.max_vectors < 1) return st_error(status, ST_QTO + 2, pos);
    if (vectors.num_vectors < 1) return gs_warn(true, {"No vectors have been defined"}, status);

    IoBlock<float> samples(vectors.max_values, status);
    if (status != STATUS_GOOD) return st_save(pos);
    // Fills the sample axis with 1, 2, ..., max_values (start 1, step 1).
    qto_axes(vectors.max_values, vectors.max_values, 1.0f, 1.0f, samples.data(), status);

    // Vectors beyond the storage limit cannot be shown, so the choice is capped at max_vectors.
    const int count = std::min(vectors.num_vectors, vectors.max_vectors);
    // Offers the vector after the last one viewed, wrapping to 1. With count 3, last 3 gives 1;
    // the first visit (0) gives 1.
    state.number = state.number + 1 > count ? 1 : state.number + 1;
    const std::string help[1] = {"Enter number of vector to view, output, etc."};
    const std::string error[1] = {"Enter integer within given range"};
    gs_ask(true, true, 1, count, true, "NUMBER OF VECTOR", 1, help, 1, error, state.number, status);
    if (status != STATUS_GOOD) return;

    // Lives on this stack frame for the whole menu run, and the menu reaches it through the
    // pointer passed below.
    VectorsMenu m{vectors, state.number, samples.data()};
    QtoMenu menu;
    menu.title = "VECTORS MENU";
    menu.rows = rows;
    menu.help = qto_gui_vechelp;
    menu.presenter = QtoPresenter::window;
    menu.layout = {0, 3, 14, 9};
    menu.draw_view = draw;
    menu.click = click;
    menu.own_need = own_need;
    menu.refuse = refuse;
    std::string display_type = "x/y graph";
    qto_menu_run_own(menu, &m, true, display_type, status);
}

// Restores the defaults so each test starts with vector.dat and no vector viewed.
void qto_gui_vectors_reset_for_tests() { state = VectorsState{}; }
