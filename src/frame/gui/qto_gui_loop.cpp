// The running of the scientific interfaces' menus on the menu engine and
// the rows they share: each cycle draws the current data (or a welcome
// box) and the menu, waits for one choice and runs the row; a click off
// the buttons reads the clicked pixel out.
#include "frame/gui/qto_gui.hpp"

#include "fio/fio.hpp"
#include "gs/gs.hpp"
#include "io/io.hpp"
#include "ma/ma_array.hpp"
#include "ops/display/qto_display.hpp"
#include "ma/ma_array.hpp"
#include "ops/display/qto_image.hpp"
#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_print.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_scaling.hpp"


// Every interface built here is presented in the graphics window, and clicks off the buttons go to
// qto_gui_click for a pixel readout.
QtoMenu qto_gui_menu(std::span<const QtoMenuRow> rows, QtoHelpText help, std::array<std::string_view, 4> welcome,
                     QtoMenuLayout layout)
{
    QtoMenu m;
    m.rows = rows;
    m.help = help;
    m.presenter = QtoPresenter::window;
    m.welcome = welcome;
    m.layout = layout;
    m.click = qto_gui_click;
    return m;
}

// Runs one menu on the current data set of RUN until it ends, with MASK_DATA handed to the rows
// through the call context.
void qto_gui_run(const QtoMenu& menu, QtoRun& run, bool* mask_data, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_GUI_RUN V0.1 ";
    // A status that is already bad makes this a no-op.
    if (st_bad(status, pos)) return;
    const QtoComArrays& com = qto_com_arrays();
    // The width is checked before the height, so each dimension reports its own error code.
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    // The display type starts empty for each run of a menu and is set by the rows that draw.
    std::string display_type;
    QtoCall c = qto_call(run, display_type, true, status);
    // MASK_DATA may be null when the caller has no mask.
    c.mask_data = mask_data;
    qto_menu_run(menu, c);
}

// ---- Shared rows ---------------------------------------------------------------

void qto_gui_item_input(QtoCall& c)
{
    QtoDataSet& cur = c.cur();
    const std::string prompt[2] = {"SELECT FILE TO INPUT IMAGE DATA", "(click on \"HELP\" for list of formats)"};
    fio_gui_input(2, 2, prompt, FIO_CHOOSE_FILE, QtoSizes{c.xmaxdat, c.ymaxdat}, c.run.input_file,
                  c.run.variances_exist, cur.defined, cur, c.status);
    // On a failed or cancelled input, the region of the previous data is kept.
    if (c.status != STATUS_GOOD || !cur.defined) return;
    // New data are shown whole: a 512 by 256 input gives the region 1..512 by 1..256.
    cur.xstrelm = 1;
    cur.ystrelm = 1;
    cur.xendelm = cur.xnumdat;
    cur.yendelm = cur.ynumdat;
}

void qto_gui_item_output(QtoCall& c)
{
    const QtoDataSet& cur = c.cur();
    fio_gui_output(c.run.input_file, QtoSizes{c.xmaxdat, c.ymaxdat}, cur, c.run.variances_exist, c.status);
}

void qto_gui_item_full_display(QtoCall& c)
{
    QtoDataSet& cur = c.cur();
    qto_full(cur.xnumdat, cur.ynumdat, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm, c.status);
}

void qto_gui_item_unzoom(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    gs_inp_unzoom(d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, c.status);
}

void qto_gui_item_zoomin(QtoCall& c)
{
    QtoDataSet& cur = c.cur();
    qto_zoomin(c.xmaxdat, c.ymaxdat, cur.xnumdat, cur.ynumdat, cur.xaxis,
               cur.yaxis, cur.data, cur.title, cur.xlabel,
               cur.ylabel, cur.zlabel, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm, c.status);
}

void qto_gui_item_zscale(QtoCall& c)
{
    const QtoDataSet& cur = c.cur();
    const bool masked = c.mask_shown();
    qto_gui_zscale(masked, c.xmaxdat, c.ymaxdat, cur.xnumdat, cur.ynumdat,
                   cur.xaxis, cur.yaxis,
                   cur.data, masked ? c.mask : nullptr,
                   cur.title, cur.xlabel, cur.ylabel, cur.zlabel, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm,
                   cur.x_pixel_size, cur.y_pixel_size, false, 0.0f, 0.0f, c.status);
}

void qto_gui_item_display(QtoCall& c)
{
    qto_display(c.xmaxdat, c.ymaxdat, c.cur(), c.run.variances_exist, c.mem(), c.display_type,
                c.status);
}

void qto_gui_item_options(QtoCall& c)
{
    QtoDataSet& cur = c.cur();
    qto_options(c.xmaxdat, c.ymaxdat, cur.xnumdat, cur.ynumdat, cur.xaxis,
                cur.yaxis, cur.data,
                c.run.variances_exist ? cur.variances : nullptr, cur.title, cur.xlabel,
                cur.ylabel, cur.zlabel, cur.x_pixel_size, cur.y_pixel_size, c.run.variances_exist, cur.xstrelm,
                cur.ystrelm, cur.xendelm, cur.yendelm, c.display_type, c.status);
}

void qto_gui_item_movement(QtoCall& c)
{
    qto_image(true, c.xmaxdat, c.ymaxdat, c.cur(), c.run.variances_exist, c.mem(),
              c.display_type, c.status);
}

void qto_gui_item_mask(QtoCall& c)
{
    QtoDataSet& d = c.cur();
    qto_mask(true, c.xmaxdat, c.ymaxdat, d.xnumdat, d.ynumdat, d.data,
             d.xaxis, d.yaxis, d.title, d.xlabel, d.ylabel,
             d.zlabel, d.x_pixel_size, d.y_pixel_size, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
             c.mask, c.status);
}

// Allocates the mask only once per run; later calls return at once because mask_exist is set.
void qto_gui_make_mask(QtoRun& run, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_GUI_MAKE_MASK V0.1 ") || run.mask_exist) return;
    QtoComArrays& com = qto_com_arrays();
    // The element count is formed in 64 bits, so a product such as 50000 by 50000 (2.5e9) does not
    // overflow an int.
    qto_allocate(static_cast<std::int64_t>(com.xmaxdat) * com.ymaxdat, com.mask, status);
    if (status != STATUS_GOOD) return;
    // Every element of the new mask starts false over the whole array.
    ma_l1value(com.xmaxdat, com.ymaxdat, 1, 1, com.xmaxdat, com.ymaxdat, false, com.mask, status);
    // Set only after allocation and filling succeed, so a failed allocation is tried again at the
    // next call.
    run.mask_exist = true;
}

void qto_gui_draw_plain(QtoCall& c)
{
    const QtoDataSet& cur = c.cur();
    // With data defined, the active region is plotted with the mask, and the display type is
    // recorded as an image.
    if (cur.defined) {
        gs_mplot(false, c.xmaxdat, c.ymaxdat, cur.data, c.mask,
                 cur.xaxis, cur.yaxis, cur.xstrelm, cur.ystrelm,
                 cur.xendelm, cur.yendelm, cur.title, cur.xlabel, cur.ylabel, cur.zlabel, c.status);
        c.display_type = "image";
        return;
    }
    // Without data, only the first two welcome lines are shown, each between blank lines.
    const std::string lines[5] = {"", std::string(c.menu->welcome[0]), "", std::string(c.menu->welcome[1]), ""};
    // The values from 0 to 1 are the fallback box when the message area inquiry leaves them as
    // they are.
    float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 1.0f;
    gs_inq_message(x1, y1, x2, y2, c.status);
    gs_prompt(0, 5, 5, lines, x1, y1, x2, y2, c.status);
}

void qto_gui_click(QtoCall& c, float x, float y)
{
    // Reset first, so that a click giving no readout redraws nothing.
    c.redraw = QtoRedraw::none;
    const QtoDataSet& cur = c.cur();
    // With no data defined there is no pixel to read, so the click is ignored.
    if (!cur.defined) return;
    bool update_image = false, update_menu = false;
    qto_click(c.xmaxdat, c.ymaxdat, cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm,
              cur.xaxis, cur.yaxis,
              cur.data, cur.title, cur.xlabel, cur.ylabel, cur.zlabel, x, y,
              cur.x_pixel_size, cur.y_pixel_size, update_image, update_menu, c.status);
    // A change of image outranks a change of menu: when both are asked for, the picture and the
    // menu are redrawn.
    if (update_image)
        c.redraw = QtoRedraw::both;
    else if (update_menu)
        c.redraw = QtoRedraw::menu;
}
