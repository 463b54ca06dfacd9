// Interactive scaled subtraction: the memory times a factor subtracted from
// the current data, the factor changed from a graphical menu until the
// result is accepted (qto_gui_scaledsub), its kernel (qto_scaledbis) and
// its help text (qto_gui_scaledsubhelp). Owns the remembered factor, which
// also lives in the database key MATHS_SUB_SCALE_FACTOR.
#include "ops/display/qto_pixel_internal.hpp"
#include "ops/display/qto_scaling.hpp"
#include "ops/display/qto_viewmenu.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "tg/tg.hpp"

#include <array>

namespace {

// The remembered factor, 1.0 until set otherwise. Each run of qto_gui_scaledsub first loads the
// MATHS_SUB_SCALE_FACTOR key into it. The menu rows then change it in place through the reference
// in ScaledMenu. The key is written back only when the menu ends with O.K.
struct QtoScaledsubState {
    float factor = 1.0f;
};

// The one instance shared by every call in this file; qto_scaledsub_reset_for_tests returns it to
// its defaults.
QtoScaledsubState scaledsub;


// The array size, 68, is the number of lines the help shows. qto_gui_scaledsubhelp copies every
// element into a std::string, so each of the 68 entries must be given as a real string, even the
// empty padding lines.
constexpr std::array<const char*, 68> help_text = {
    "------------------------------------------------",
    "      Interactive Scaled Subtraction Menu",
    "------------------------------------------------",
    "",
    "This menu adjusts a scale factor which is",
    "applied to the \"memory\" array before it is",
    "subtracted element by element from the main",
    "data array. The result of the subtraction with",
    "the present factor is displayed, so that the",
    "factor can be changed until the difference",
    "looks right. The data are not changed until",
    "\"O.K.\" is chosen. The present factor is shown",
    "in the menu title.",
    "",
    "COMMANDS",
    "",
    "O.K.: Subtract the memory, multiplied by the",
    "present factor, from the region of interest of",
    "the data, and keep the factor for the next",
    "time.",
    "",
    "CANCEL: Leave the menu without changing the",
    "data or the kept factor.",
    "",
    "FACTOR: Enter a new scale factor by keyboard.",
    "",
    "Z-SCALING: Automatic or user control of the",
    "intensity range of the displayed result.",
    "",
    "?: One line of help on each menu choice.",
    "",
    "INCREASE 1%: Multiply the factor by 1.01.",
    "",
    "INCREASE 10%: Multiply the factor by 1.1.",
    "",
    "INCREASE 50%: Multiply the factor by 1.5.",
    "",
    "HELP: This help text.",
    "",
    "DECREASE 1%: Divide the factor by 1.01; the",
    "inverse of \"INCREASE 1%\".",
    "",
    "DECREASE 9%: Divide the factor by 1.1; the",
    "inverse of \"INCREASE 10%\".",
    "",
    "DECREASE 33%: Divide the factor by 1.5; the",
    "inverse of \"INCREASE 50%\".",
    "",
    "A click in the image shows the value and the",
    "coordinates of the pixel under the cursor.",
    "",
    "After every change of the factor the result is",
    "calculated and displayed again. The variances",
    "are not changed by the subtraction.",
    "",
    "For further details see the reference manual.",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "------------------------------------------------",
    "                END OF HELP TEXT",
    "------------------------------------------------"};

// Asks for a real number limited only by plus or minus QTO_NO_LIMIT. FACTOR comes in holding the
// present value and receives the answer.
void ask_factor(float& factor, std::int32_t& status)
{
    const std::string help[] = {"Enter the scale factor to be applied to the data in the",
                                "memory prior to the result being subtracted from the data",
                                "in the current (displayed) image"};
    const std::string error[] = {"Enter value within given range"};
    // The counts 3 and 1 are the lengths of the help and error arrays above and must change with
    // them.
    gs_inpr(true, -QTO_NO_LIMIT, QTO_NO_LIMIT, true,
            "SCALE FACTOR APPLIED TO MEMORY PRIOR TO SUBTRACTION", 3, help, 1, error, factor,
            status);
}

} // namespace

void qto_scaledsub_reset_for_tests()
{
    // Assigns a fresh state, so a factor left by an earlier test run is back to 1.0.
    scaledsub = QtoScaledsubState{};
}

// For every pixel of the inclusive region, writes data minus factor times memory into WORK,
// shifted so the region's first pixel lands at work (1,1). For example, region x 5..7, y 2..3 and
// factor 0.5 with d(5,2) = 10 and m(5,2) = 4 gives w(1,1) = 8. WORK must hold at least the
// region's width by height. MDATA is read with DATA's dimensions, so the memory array must have
// the same layout as the data.
void qto_scaledbis(const QtoSizes& sizes, const QtoRegion& region, float factor, const float* data, const float* mdata,
                   const QtoSizes& work_sizes, float* work, std::int32_t& status)
{
    // Only the status is checked here; the region is taken as already valid.
    if (status != STATUS_GOOD) return;
    Array2<const float> d(data, sizes.xmaxdat, sizes.ymaxdat);
    Array2<const float> m(mdata, sizes.xmaxdat, sizes.ymaxdat);
    // The work array has its own dimensions, usually just the region's size as set up by
    // qto_gui_scaledsub.
    Array2<float> w(work, work_sizes.xmaxdat, work_sizes.ymaxdat);
    const QtoRegion& r = region;
    for (int y = r.ystrelm; y <= r.yendelm; ++y)
        for (int x = r.xstrelm; x <= r.xendelm; ++x)
            w(x - r.xstrelm + 1, y - r.ystrelm + 1) = d(x, y) - factor * m(x, y);
}

namespace {

// What the rows of the scaled-subtraction menu work on: the factor, the
// subtraction of the region into the work image, and how the menu ended.
struct ScaledMenu {
    // Bound to scaledsub.factor, so every INCREASE, DECREASE or FACTOR choice changes the
    // remembered value directly.
    float& factor;
    QtoSizes sizes;
    QtoRegion region;
    const float* data;
    const float* mdata;
    // Points into the IoBlock owned by qto_gui_scaledsub, which outlives the menu; data and mdata
    // are likewise only borrowed.
    float* work;
    // Describes the work array as a complete image of its own. draw_result plots it and Z-SCALING
    // scales it.
    QtoView view; // the work image
    // Set only by CANCEL and read after the menu loop has ended, to decide whether the data are
    // overwritten.
    bool cancelled = false;
};

ScaledMenu& scaled_menu(QtoCall& c)
{
    return c.state<ScaledMenu>();
}

void ok(QtoCall& c)
{
    // No redraw is wanted, because the menu is being left.
    c.redraw = QtoRedraw::none;
    c.leave();
}

void cancel(QtoCall& c)
{
    scaled_menu(c).cancelled = true;
    // Shares O.K.'s way out; only the flag set just before tells the two choices apart.
    ok(c);
}

void new_factor(QtoCall& c) { ask_factor(scaled_menu(c).factor, c.status); }
void increase_1(QtoCall& c) { scaled_menu(c).factor *= 1.01f; }
void increase_10(QtoCall& c) { scaled_menu(c).factor *= 1.1f; }
void increase_50(QtoCall& c) { scaled_menu(c).factor *= 1.5f; }
// Each decrease divides by the factor its matching increase multiplies by. So 2.0 becomes 2.2 by
// INCREASE 10% and returns to 2.0 by DECREASE 9% (up to float rounding). The labels 9% and 33%
// come from 1/1.1 ≈ 0.909 and 1/1.5 ≈ 0.667.
void decrease_1(QtoCall& c) { scaled_menu(c).factor /= 1.01f; }
void decrease_9(QtoCall& c) { scaled_menu(c).factor /= 1.1f; }
void decrease_33(QtoCall& c) { scaled_menu(c).factor /= 1.5f; }

void z_scaling(QtoCall& c)
{
    // Opens the intensity-scaling menu on the result image with no colour-bar drag, so the press
    // coordinates 0,0 are not used.
    qto_gui_zscale(scaled_menu(c).view, false, 0.0f, 0.0f, c.status);
}

// The subtraction with the factor as it stands, shown as an image of its
// own; the menu's title gives the factor.
void draw_result(QtoCall& c)
{
    // Runs on every redraw of the view. The whole subtraction is recomputed from the unchanged
    // data and memory, so the factor can change any number of times without building up error.
    ScaledMenu& m = scaled_menu(c);
    const QtoView& v = m.view;
    // The work sizes come from the view, which qto_gui_scaledsub made exactly the region's width
    // by height.
    qto_scaledbis(m.sizes, m.region, m.factor, m.data, m.mdata, {v.xmaxdat, v.ymaxdat}, m.work, c.status);
    gs_plot(v.xmaxdat, v.ymaxdat, v.data, v.xaxis, v.yaxis, 1, 1, v.xmaxdat, v.ymaxdat, v.title, v.xlabel, v.ylabel,
            v.zlabel, c.status);
    // The factor is shown in the menu title with 7 significant digits in a 14-character field.
    c.title = "SCALING = " + io_fmt_g(m.factor, 14, 7);
}

constexpr QtoRedraw BOTH = QtoRedraw::both;

// Each row gives a name, a one-line help, what it needs, the redraw after it and its action. Rows
// marked BOTH redraw the image and the menu, so draw_result shows the new result after each factor
// change.
constexpr QtoMenuRow scaled_rows[] = {
    {"O.K.", "O.K.: Apply current scaled subtraction to data", NEED_NOTHING, QtoRedraw::none, ok},
    {"CANCEL", "CANCEL: Cncel operation with no subtraction", NEED_NOTHING, QtoRedraw::none, cancel},
    {"FACTOR", "FACTOR: Enter new scale factor manually", NEED_NOTHING, BOTH, new_factor},
    {"Z-SCALING", "Z-SCALING: Automatic or user control of intensity display range", NEED_NOTHING, QtoRedraw::menu,
     z_scaling},
    {"?", "?: This help text on the available menu choices", NEED_NOTHING, BOTH, qto_menu_list},
    {"INCREASE 1%", "INCREASE 1%: Increase scale factor applied to subtracted image", NEED_NOTHING, BOTH, increase_1},
    {"INCREASE 10%", "INCREASE 10%: Increase scale factor applied to subtracted image", NEED_NOTHING, BOTH,
     increase_10},
    {"INCREASE 50%", "INCREASE 50%: Increase scale factor applied to subtracted image", NEED_NOTHING, BOTH,
     increase_50},
    {"HELP", "HELP: Help text on using this graphical menu", NEED_NOTHING, BOTH, qto_menu_help},
    {"DECREASE 1%", "DECREASE 1%: Decrease scale factor applied to subtracted image", NEED_NOTHING, BOTH, decrease_1},
    {"DECREASE 9%", "DECREASE 9%: Decrease scale factor applied to subtracted image", NEED_NOTHING, BOTH, decrease_9},
    {"DECREASE 33%", "DECREASE 33%: Decrease scale factor applied to subtracted image", NEED_NOTHING, BOTH,
     decrease_33},
};
const QtoMenuEntry scaled_subtraction_entry{"SCALED SUBTRACTION", scaled_rows};

} // namespace

void qto_gui_scaledsubhelp(bool gui, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    // gs_show_help is given std::string lines, so the C strings are copied one by one into an
    // array of the same length.
    std::array<std::string, help_text.size()> lines;
    for (std::size_t i = 0; i < help_text.size(); ++i) lines[i] = help_text[i];
    gs_show_help(gui, lines, status);
}

// Loads the kept factor and allocates a work image the size of DATA's region. It asks for a
// factor, then runs the menu on the live result. On O.K. it copies the result into the region of
// DATA and stores the factor; CANCEL or a bad status leaves both the data and the key untouched.
void qto_gui_scaledsub(const QtoSizes& sizes, QtoDataSet& set, const QtoDataSet& memory, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_SCALEDSUB V0.4 ";
    if (qto_sizes_bad(sizes, pos, status)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    int retstat = 0;
    io_inq_rkeyvalue("MATHS_SUB_SCALE_FACTOR", scaledsub.factor, retstat, status);
    if (status != STATUS_GOOD) return;

    // Region size, inclusive: columns 10..19 give xwork = 10. The 64-bit product keeps a large
    // region's element count from overflowing int.
    const int xwork = xendelm - xstrelm + 1, ywork = yendelm - ystrelm + 1;
    IoBlock<float> work(static_cast<std::int64_t>(xwork) * ywork, status);
    // A failed allocation is reported as a system error with a warning box, and nothing else is
    // done.
    if (status != STATUS_GOOD || !work) {
        st_def_system(status);
        const std::string box[] = {"Failed to allocate temporary memory"};
        gs_fwarning(1, 1, box, status);
        return;
    }
    float& factor = scaledsub.factor;
    // The typed factor is the one the first displayed result uses.
    ask_factor(factor, status);
    // The result is shown as an image of its own, with the axis values of
    // the region's first column and row.
    const float* wxaxis = set.xaxis + (xstrelm - 1);
    // Axis arrays are indexed from 0 while elements count from 1, so xstrelm = 10 starts the work
    // axis at set.xaxis[9], the value of the region's first column.
    const float* wyaxis = set.yaxis + (ystrelm - 1);

    ScaledMenu m{factor,
                 sizes,
                 set.roi(),
                 set.data,
                 memory.data,
                 work.data(),
                 QtoView{.xmaxdat = xwork,
                         .ymaxdat = ywork,
                         .xnumdat = xwork,
                         .ynumdat = ywork,
                         .xstrelm = 1,
                         .ystrelm = 1,
                         .xendelm = xwork,
                         .yendelm = ywork,
                         .xaxis = wxaxis,
                         .yaxis = wyaxis,
                         .data = work.data(),
                         .title = set.title,
                         .xlabel = set.xlabel,
                         .ylabel = set.ylabel,
                         .zlabel = set.zlabel,
                         .x_pixel_size = set.x_pixel_size,
                         .y_pixel_size = set.y_pixel_size}};
    QtoMenu menu = qto_view_menu("", scaled_rows, {0, 4, 24, 14});
    menu.help = qto_gui_scaledsubhelp;
    // Makes every redraw of the view recompute and plot the subtraction instead of plotting stale
    // work data.
    menu.draw_view = draw_result;
    std::string display_type;
    qto_view_run(menu, m.view, &m, display_type, status);
    const bool cancelled = m.cancelled;
    // The copy from this ScaledMenu is taken before returning; m goes out of scope with the
    // function.
    if (status != STATUS_GOOD || cancelled) return;
    // Copies all of the work image back over the region, starting at element xstrelm, ystrelm of
    // DATA; only the data array is written.
    ma_rmove(xwork, ywork, work.data(), 1, 1, xwork, ywork, xmaxdat, ymaxdat, xstrelm, ystrelm, set.data, status);
    // retstat from the earlier lookup is reused and not checked.
    io_set_rkeyvalue("MATHS_SUB_SCALE_FACTOR", factor, retstat, status);
}
