// Interactive scaled subtraction: the memory times a factor subtracted from
// the current data, the factor changed from a graphical menu until the
// result is accepted (qto_gui_scaledsub), its kernel (qto_scaledbis) and
// its help text (qto_gui_scaledsubhelp). Owns the remembered factor, which
// also lives in the database key MATHS_SUB_SCALE_FACTOR.
#include "ops/display/qto_pixel_internal.hpp"
#include "ops/display/qto_scaling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma.hpp"
#include "tg/tg.hpp"

#include <array>

namespace {

struct QtoScaledsubState {
    float factor = 1.0f;
};

QtoScaledsubState scaledsub;

constexpr int NUM_ITEMS = 12;
const std::string items[NUM_ITEMS] = {
    "O.K.",        "CANCEL",       "FACTOR",       "Z-SCALING",   "?",           "INCREASE 1%",
    "INCREASE 10%", "INCREASE 50%", "HELP",         "DECREASE 1%", "DECREASE 9%", "DECREASE 33%"};
const std::string item_help[NUM_ITEMS] = {
    "O.K.: Apply current scaled subtraction to data",
    "CANCEL: Cncel operation with no subtraction",
    "FACTOR: Enter new scale factor manually",
    "Z-SCALING: Automatic or user control of intensity display range",
    "?: This help text on the available menu choices",
    "INCREASE 1%: Increase scale factor applied to subtracted image",
    "INCREASE 10%: Increase scale factor applied to subtracted image",
    "INCREASE 50%: Increase scale factor applied to subtracted image",
    "HELP: Help text on using this graphical menu",
    "DECREASE 1%: Decrease scale factor applied to subtracted image",
    "DECREASE 9%: Decrease scale factor applied to subtracted image",
    "DECREASE 33%: Decrease scale factor applied to subtracted image"};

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

void ask_factor(float& factor, std::int32_t& status)
{
    const std::string help[] = {"Enter the scale factor to be applied to the data in the",
                                "memory prior to the result being subtracted from the data",
                                "in the current (displayed) image"};
    const std::string error[] = {"Enter value within given range"};
    gs_inpr(true, -QTO_NO_LIMIT, QTO_NO_LIMIT, true,
            "SCALE FACTOR APPLIED TO MEMORY PRIOR TO SUBTRACTION", 3, help, 1, error, factor,
            status);
}

} // namespace

void qto_scaledsub_reset_for_tests()
{
    scaledsub = QtoScaledsubState{};
}

void qto_scaledbis(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   float factor, const float* data, const float* mdata, int xwork, int ywork,
                   float* work, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    Array2<const float> d(data, xmaxdat, ymaxdat);
    Array2<const float> m(mdata, xmaxdat, ymaxdat);
    Array2<float> w(work, xwork, ywork);
    for (int y = ystrelm; y <= yendelm; ++y)
        for (int x = xstrelm; x <= xendelm; ++x)
            w(x - xstrelm + 1, y - ystrelm + 1) = d(x, y) - factor * m(x, y);
}

void qto_gui_scaledsubhelp(bool gui, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    std::array<std::string, help_text.size()> lines;
    for (std::size_t i = 0; i < help_text.size(); ++i) lines[i] = help_text[i];
    gs_show_help(gui, lines, status);
}

void qto_gui_scaledsub(float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat,
                       int xstrelm, int ystrelm, int xendelm, int yendelm, const float* xaxis,
                       const float* yaxis, const float* mdata, std::string_view title,
                       std::string_view xlabel, std::string_view ylabel,
                       std::string_view zlabel, float* data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_SCALEDSUB V0.4 ";
    if (qto_sizes_bad(xmaxdat, ymaxdat, pos, status)) return;
    int format = 0;
    gs_inq_windowformat(format, status);
    int retstat = 0;
    io_inq_rkeyvalue("MATHS_SUB_SCALE_FACTOR", scaledsub.factor, retstat, status);
    if (status != STATUS_GOOD) return;

    const int xwork = xendelm - xstrelm + 1, ywork = yendelm - ystrelm + 1;
    IoBlock<float> work(static_cast<std::int64_t>(xwork) * ywork, status);
    if (status != STATUS_GOOD || !work) {
        st_def_system(status);
        const std::string box[] = {"Failed to allocate temporary memory"};
        gs_fwarning(1, 1, box, status);
        return;
    }
    float& factor = scaledsub.factor;
    ask_factor(factor, status);
    // The result is shown as an image of its own, with the axis values of
    // the region's first column and row.
    const float* wxaxis = xaxis + (xstrelm - 1);
    const float* wyaxis = yaxis + (ystrelm - 1);

    bool recompute = true, redraw_menu = true, cancelled = false;
    while (status == STATUS_GOOD) {
        if (recompute) {
            qto_scaledbis(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, factor, data,
                          mdata, xwork, ywork, work.data(), status);
            gs_plot(xwork, ywork, work.data(), wxaxis, wyaxis, 1, 1, xwork, ywork, title, xlabel, ylabel,
                    zlabel, status);
            redraw_menu = true;
        }
        if (redraw_menu) {
            const std::string title[] = {"SCALING = " + io_fmt_g(factor, 14, 7)};
            if (format == 1 || format == 3)
                gs_set_menulayout(1, 1, 24, 14, status);
            else
                gs_set_menulayout(0, 4, 24, 14, status);
            gs_fmenu(1, 1, title, NUM_ITEMS, NUM_ITEMS, items, status);
        }
        recompute = redraw_menu = true;
        std::string choice = "null";
        int type = 0;
        float x = 0.0f, y = 0.0f;
        gs_inp_menuchoice(NUM_ITEMS, NUM_ITEMS, items, 2, type, choice, x, y, status);
        if (status != STATUS_GOOD) break;
        if (type == GS_CHOICE_ITEM) {
            if (choice == "O.K.") break;
            if (choice == "CANCEL") {
                cancelled = true;
                break;
            }
            if (choice == "?")
                gs_message(NUM_ITEMS, NUM_ITEMS, item_help, status);
            else if (choice == "HELP")
                qto_gui_scaledsubhelp(true, status);
            else if (choice == "FACTOR")
                ask_factor(factor, status);
            else if (choice == "INCREASE 1%")
                factor *= 1.01f;
            else if (choice == "INCREASE 10%")
                factor *= 1.1f;
            else if (choice == "INCREASE 50%")
                factor *= 1.5f;
            else if (choice == "DECREASE 1%")
                factor /= 1.01f;
            else if (choice == "DECREASE 9%")
                factor /= 1.1f;
            else if (choice == "DECREASE 33%")
                factor /= 1.5f;
            else if (choice == "Z-SCALING") {
                qto_gui_zscale(false, xwork, ywork, xwork, ywork, wxaxis, wyaxis, work.data(), nullptr, title,
                               xlabel, ylabel, zlabel, 1, 1, xwork, ywork, x_pixel_size, y_pixel_size, false, x,
                               y, status);
                recompute = false;
            } else
                recompute = redraw_menu = false; // no choice made
        } else if (type == GS_CHOICE_POINT) {
            bool update_image = false, update_menu = false;
            qto_click(xwork, ywork, 1, 1, xwork, ywork, wxaxis, wyaxis, work.data(), title, xlabel, ylabel, zlabel,
                      x, y, x_pixel_size, y_pixel_size, update_image, update_menu, status);
        } else if (type == GS_CHOICE_NOTHING || type == GS_CHOICE_MOVED) {
            recompute = redraw_menu = false;
        }
        if (status == STATUS_ESCAPE) st_def_system(status);
    }
    if (status != STATUS_GOOD || cancelled) return;
    ma_rmove(xwork, ywork, work.data(), 1, 1, xwork, ywork, xmaxdat, ymaxdat, xstrelm, ystrelm,
             data, status);
    io_set_rkeyvalue("MATHS_SUB_SCALE_FACTOR", factor, retstat, status);
}
