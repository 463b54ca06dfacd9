// The cake menu (qto_cake) and its help text.
#include "ops/diffraction/qto_cake.hpp"
#include "ops/diffraction/qto_cake_internal.hpp"

#include "frame/qto_arrays.hpp"
#include "ops/diffraction/qto_beamcentre.hpp"
#include "ops/diffraction/qto_integration.hpp"
#include "ops/common/qto_menu.hpp"
#include "ops/display/qto_calling.hpp"
#include "ops/display/qto_mask.hpp"
#include "ops/display/qto_roi.hpp"
#include "ops/display/qto_scaling.hpp"

#include "gs/gs.hpp"
#include "io/io.hpp"

#include <array>
#include <string>
#include <utility>

namespace {

constexpr int NUM_ITEMS = 16;
const std::string ITEMS[NUM_ITEMS] = {"EXIT",          "?",           "HELP",          "BEAM CENTRE",
                                      "INTEGRATE",     "END AZIMUTH", "EXCHANGE",      "FULL",
                                      "INNER RADIUS",  "OUTER RADIUS", "START AZIMUTH", "UN-ZOOM",
                                      "ZOOM IN",       "Z-SCALING",   "MASK",          "ASPECT RATIO"};
const std::string ITEM_HELP[NUM_ITEMS] = {
    "EXIT: Exit QALTO",
    "?: This help on the menu choices",
    "HELP: Help text on this graphical menu",
    "BEAM CENTRE: Change beam centre",
    "INTEGRATE: Calculate \"polar\" radial/2-theta, azimuth transform",
    "END AZIMUTH: Change end azimuth",
    "EXCHANGE: Swap current data with the \"memory\"",
    "FULL: View image of full data",
    "INNER RADIUS: Change inner radius/2-theta angle",
    "OUTER RADIUS: Change outer radial/2-theta angle",
    "START AZIMUTH: Change starting azimuthal angle",
    "UN-ZOOM: Zoom out to see more of the data",
    "ZOOM IN: Graphical region definition",
    "Z-SCALING: Automatic or user control of intensity display range",
    "MASK: Mask or Un-mask data (masked pixels are not re-binned)",
    "ASPECT RATIO: Control automatic correct aspect ratio (or not)"};

const std::array<std::string, 32> CAKE_HELP = {
    "---------------------------------------------------------------",
    "          WELCOME TO THE QALTO \"CAKE\" GRAPHICAL MENU          ",
    "---------------------------------------------------------------",
    "                                                               ",
    "(This help text is under development.)                         ",
    "                                                               ",
    "This menu defines an arbitrary region of the data, from a start",
    "azimuth to an end azimuth, with an inner radius and an outer   ",
    "radial limit. The region can be integrated to several types of ",
    "1-D and 2-D scans and transformations.                         ",
    "                                                               ",
    "The following buttons are available:                           ",
    "                                                               ",
    "EXIT: Exit Menu                                                ",
    "?: This help on the menu choices                               ",
    "HELP: Help text on this graphical menu                         ",
    "BEAM CENTRE: Change beam centre                                ",
    "INTEGRATE: Calculate \"polar\" radial/2-theta, azimuth transform ",
    "END AZIMUTH: Change end azimuth                                ",
    "EXCHANGE: Swap current data with the \"memory\"                  ",
    "FULL: View image of full data                                  ",
    "INNER RADIUS: Change inner radius/2-theta angle                ",
    "OUTER RADIUS: Change outer radial/2-theta angle                ",
    "START AZIMUTH: Change starting azimuthal angle                 ",
    "UN-ZOOM: Zoom out to see more of the data                      ",
    "ZOOM IN: Graphical region definition                           ",
    "Z-SCALING: Automatic or user control of intensity display range",
    "MASK: Mask or Un-mask data (masked pixels are not re-binned)   ",
    "ASPECT RATIO: Control automatic correct aspect ratio (or not)  ",
    "                                                               ",
    "---------------------------------------------------------------",
    "                                                               "};

} // namespace

void qto_cakehelp(bool gui, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    gs_show_help(gui, CAKE_HELP, status);
}

void qto_cake(bool gui, bool variances_exist, QtoCakeGeometry& g, bool& mask_data, bool& mask_memory,
              std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_CAKE V0.19 ";
    if (st_bad(status, pos)) return;
    (void)variances_exist;
    QtoComArrays& com = qto_com_arrays();
    if (com.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (com.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    QtoCakeState& st = qto_cake_state();
    QtoCakeRegion& r = st.region;
    const MaskByte* mask = static_cast<const MaskByte*>(com.mask);

    auto cur = [&]() -> QtoDataSet& { return com.current; };
    auto draw_image = [&] {
        const QtoDataSet& d = cur();
        QtoView v;
        v.xmaxdat = com.xmaxdat;
        v.ymaxdat = com.ymaxdat;
        v.xnumdat = d.xnumdat;
        v.ynumdat = d.ynumdat;
        v.xstrelm = d.xstrelm;
        v.ystrelm = d.ystrelm;
        v.xendelm = d.xendelm;
        v.yendelm = d.yendelm;
        v.xaxis = static_cast<const float*>(d.xaxis);
        v.yaxis = static_cast<const float*>(d.yaxis);
        v.data = static_cast<const float*>(d.data);
        v.mask = mask;
        v.mask_on = mask_data && mask != nullptr;
        v.title = d.title;
        v.xlabel = d.xlabel;
        v.ylabel = d.ylabel;
        v.zlabel = d.zlabel;
        qto_draw_view(v, status);
    };
    auto clicks = [&]() {
        const QtoDataSet& d = cur();
        return QtoCakeClicks{mask_data && mask != nullptr, com.xmaxdat, com.ymaxdat, d.xstrelm, d.ystrelm,
                             d.xendelm, d.yendelm, static_cast<const float*>(d.data), mask,
                             static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis), d.title,
                             d.xlabel, d.ylabel, d.zlabel, d.x_pixel_size, d.y_pixel_size};
    };
    auto draw_outline = [&](bool erase) {
        const QtoDataSet& d = cur();
        qto_draw_cake(erase, d.x_pixel_size, d.y_pixel_size, g.x_beam, g.y_beam, r.start_azimuth, r.end_azimuth,
                      r.inner_limit, r.outer_limit, status);
    };
    auto beam_centre = [&] {
        const QtoDataSet& d = cur();
        float xb = g.x_beam * d.x_pixel_size, yb = g.y_beam * d.y_pixel_size;
        int method = 0;
        float r1 = 0.0f, r2 = 0.0f, angle = 0.0f, error = 0.0f;
        qto_beamcentre(true, mask_data && mask != nullptr, com.xmaxdat, com.ymaxdat,
                       static_cast<const float*>(d.data), mask, static_cast<const float*>(d.xaxis),
                       static_cast<const float*>(d.yaxis), d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.title,
                       d.xlabel, d.ylabel, d.zlabel, d.x_pixel_size, d.y_pixel_size, true, method, xb, yb, r1, r2,
                       angle, error, status);
        if (status != STATUS_GOOD) return;
        g.x_beam = xb / d.x_pixel_size;
        g.y_beam = yb / d.y_pixel_size;
    };
    auto layout = [&](int columns) {
        gs_set_menulayout(1, columns, 12, 12, status);
        const std::string no_title[] = {""};
        gs_fmenu(1, 0, no_title, NUM_ITEMS, NUM_ITEMS, ITEMS, status);
    };
    // The memory's arrays are needed to integrate into or exchange with.
    auto memory_arrays = [&] {
        if (com.memory.data != nullptr && com.memory.xaxis != nullptr && com.memory.yaxis != nullptr) return true;
        const std::string line[] = {"WARNING: No memory arrays"};
        gs_fwarning(1, 1, line, status);
        return false;
    };

    int format = 0;
    gs_inq_windowformat(format, status);
    if (cur().defined) draw_image();
    if (status != STATUS_GOOD) return;

    bool outline_shown = false;
    if (st.first) {
        qto_cake_read_keys(r, status);
        const QtoDataSet& d = cur();
        qto_inp_cake(com.xmaxdat, com.ymaxdat, static_cast<const float*>(d.data), mask,
                     static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis), d.xstrelm, d.ystrelm,
                     d.xendelm, d.yendelm, d.title, d.xlabel, d.ylabel, d.zlabel, d.x_pixel_size, d.y_pixel_size,
                     g.x_beam, g.y_beam, r.start_azimuth, r.end_azimuth, r.inner_limit, r.outer_limit, status);
        if (status == STATUS_ESCAPE) {
            st_def_system(status);
            return;
        }
        if (status != STATUS_GOOD) return;
        st.first = false;
        outline_shown = true;
    } else if (cur().xendelm > cur().xstrelm && cur().yendelm > cur().ystrelm) {
        draw_outline(false);
        outline_shown = true;
    }

    layout(format == 1 || format == 3 ? 1 : 4);
    bool going = true;
    int idle = 0;
    while (going && status == STATUS_GOOD) {
        bool redraw_image = true, redraw_menu = true;
        std::string chosen = "null";
        int type = 0;
        float x = 0.0f, y = 0.0f;
        gs_inp_menuchoice(NUM_ITEMS, NUM_ITEMS, ITEMS, 2, type, chosen, x, y, status);
        // Nothing to wait on twice running: no window answers this menu.
        idle = status == STATUS_GOOD && type == GS_CHOICE_NOTHING ? idle + 1 : 0;
        if (idle >= 2) break;

        if (status != STATUS_GOOD) {
        } else if (type == GS_CHOICE_REDRAW) {
        } else if (type == GS_CHOICE_MOVED || type == GS_CHOICE_NOTHING) {
            redraw_image = redraw_menu = false;
        } else if (type == GS_CHOICE_POINT) {
            const QtoDataSet& d = cur();
            qto_click(com.xmaxdat, com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                      static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis),
                      static_cast<const float*>(d.data), d.title, d.xlabel, d.ylabel, d.zlabel, x, y,
                      d.x_pixel_size, d.y_pixel_size, redraw_image, redraw_menu, status);
        } else if (chosen == "EXIT") {
            going = false;
            redraw_image = redraw_menu = false;
        } else if (chosen == "?") {
            gs_message(NUM_ITEMS, NUM_ITEMS, ITEM_HELP, status);
        } else if (chosen == "HELP") {
            qto_cakehelp(true, status);
        } else if (chosen == "BEAM CENTRE") {
            redraw_image = false;
            beam_centre();
            draw_outline(true);
        } else if (chosen == "INTEGRATE") {
            if (memory_arrays()) {
                QtoDataSet& d = cur();
                QtoDataSet& m = com.memory;
                float azimuth_bin = 0.0f, radial_bin = 0.0f;
                int retstat = 0;
                qto_cal_cake(d.title, com.xmaxdat, com.ymaxdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm,
                             static_cast<const float*>(d.data), mask, static_cast<const float*>(d.xaxis),
                             static_cast<const float*>(d.yaxis), d.x_pixel_size, d.y_pixel_size, g.sample_distance,
                             g.wavelength, g.polarisation, g.polarisation_factor, g.geometric_type, g.x_beam,
                             g.y_beam, r.start_azimuth, r.end_azimuth, r.inner_limit, r.outer_limit,
                             g.tilt_rotation, g.tilt_angle, m.defined, m.xnumdat, m.ynumdat,
                             static_cast<float*>(m.xaxis), static_cast<float*>(m.yaxis), static_cast<float*>(m.data),
                             m.xstrelm, m.ystrelm, m.xendelm, m.yendelm, azimuth_bin, radial_bin, m.title,
                             m.xlabel, m.ylabel, retstat, status);
                if (status == STATUS_GOOD && retstat == 0) {
                    m.x_pixel_size = azimuth_bin;
                    m.y_pixel_size = radial_bin;
                    m.zlabel = d.zlabel;
                    std::swap(com.current, com.memory);
                    std::swap(mask_data, mask_memory);
                    outline_shown = false;
                }
            }
        } else if (chosen == "END AZIMUTH") {
            redraw_image = false;
            float xl = 0.0f, yl = 0.0f, end = r.end_azimuth;
            if (qto_cake_ask_end(clicks(), g.x_beam, g.y_beam, r.start_azimuth, end, xl, yl, status)) {
                r.end_azimuth = end;
                draw_outline(true);
            }
        } else if (chosen == "EXCHANGE") {
            if (memory_arrays()) {
                std::swap(com.current, com.memory);
                std::swap(mask_data, mask_memory);
                outline_shown = !outline_shown;
            }
        } else if (chosen == "FULL") {
            QtoDataSet& d = cur();
            d.xstrelm = 1;
            d.ystrelm = 1;
            d.xendelm = d.xnumdat;
            d.yendelm = d.ynumdat;
        } else if (chosen == "INNER RADIUS") {
            redraw_image = false;
            float limit = r.inner_limit;
            if (qto_cake_ask_inner(clicks(), g.x_beam, g.y_beam, limit, status)) {
                r.inner_limit = limit;
                draw_outline(true);
            }
        } else if (chosen == "OUTER RADIUS") {
            redraw_image = false;
            float limit = r.outer_limit;
            if (qto_cake_ask_outer(clicks(), g.x_beam, g.y_beam, limit, status)) {
                r.outer_limit = limit;
                draw_outline(true);
            }
        } else if (chosen == "START AZIMUTH") {
            redraw_image = false;
            float xl = 0.0f, yl = 0.0f, start = r.start_azimuth;
            if (qto_cake_ask_start(clicks(), g.x_beam, g.y_beam, start, xl, yl, status)) {
                r.start_azimuth = start;
                draw_outline(true);
            }
        } else if (chosen == "UN-ZOOM") {
            QtoDataSet& d = cur();
            gs_inp_unzoom(d.xnumdat, d.ynumdat, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, status);
        } else if (chosen == "ZOOM IN") {
            QtoDataSet& d = cur();
            qto_zoomin(com.xmaxdat, com.ymaxdat, d.xnumdat, d.ynumdat, static_cast<const float*>(d.xaxis),
                       static_cast<const float*>(d.yaxis), static_cast<const float*>(d.data), d.title, d.xlabel,
                       d.ylabel, d.zlabel, d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, status);
        } else if (chosen == "Z-SCALING") {
            redraw_image = false;
            const QtoDataSet& d = cur();
            qto_gui_zscale(mask_data && mask != nullptr, com.xmaxdat, com.ymaxdat, d.xnumdat, d.ynumdat,
                           static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis),
                           static_cast<const float*>(d.data), mask, d.title, d.xlabel, d.ylabel, d.zlabel,
                           d.xstrelm, d.ystrelm, d.xendelm, d.yendelm, d.x_pixel_size, d.y_pixel_size, false, 0.0f,
                           0.0f, status);
        } else if (chosen == "MASK") {
            QtoDataSet& d = cur();
            if (com.mask != nullptr)
                qto_mask(gui, com.xmaxdat, com.ymaxdat, d.xnumdat, d.ynumdat, static_cast<const float*>(d.data),
                         static_cast<const float*>(d.xaxis), static_cast<const float*>(d.yaxis), d.title, d.xlabel,
                         d.ylabel, d.zlabel, d.x_pixel_size, d.y_pixel_size, d.xstrelm, d.ystrelm, d.xendelm,
                         d.yendelm, static_cast<MaskByte*>(com.mask), status);
        } else if (chosen == "ASPECT RATIO") {
            bool square = true;
            gs_inq_iaspect(square, status);
            bool answer = square;
            const std::string help[] = {
                "Enter  \"YES\"  if  you want image display with automatic correct aspect",
                "ratios i.e. the pixels are square. Enter \"NO\" to use all the available",
                "display region.  This  may  result in non-square pixels,  but  may  be",
                "preferable for very non-square images."};
            const std::string error[] = {"Enter \"YES\" on \"NO\""};
            gs_inpl(true, false, true, true, "AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY", 4, help, 1, error,
                    answer, status);
            if (status == STATUS_GOOD && answer != square)
                gs_set_iaspect(answer, status);
            else
                redraw_image = false;
        } else {
            redraw_image = redraw_menu = false;
        }

        if (status == STATUS_GOOD && redraw_image) {
            if (cur().defined) {
                draw_image();
                if (outline_shown) draw_outline(false);
            } else {
                const std::string box[] = {"",  "THERE IS NO DATA", "", "IN THE MAIN PROGRAM", "",
                                           "ARRAY. (USE \"EXCHANGE\"", "", "OR \"EXIT\")", "", ""};
                gs_fprompt(10, 10, box, status);
            }
        }
        if (status == STATUS_GOOD && redraw_menu) layout(4);
        if (status == STATUS_ESCAPE) st_def_system(status);
    }

    if (!gui) {
        std::int32_t own = STATUS_GOOD;
        const std::string back[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
        gs_fprompt(1, 1, back, own);
        gs_update(own);
    }
    qto_cake_store_keys(r, status);
}
