// The beam-centre menu (qto_beamcentre), its help text
// (qto_beamcentrehelp) and the direct-beam search (qto_beamgaussian). The
// menu keeps only its last terminal choice.
#include "ops/diffraction/qto_beamcentre.hpp"

#include "gs/gs.hpp"
#include "gs/gs_device.hpp"
#include "gs/gs_page.hpp"
#include "gs/gs_primitives.hpp"
#include "gs/plots/gs_plots.hpp"
#include "gs/widgets/gs_coordinates.hpp"
#include "gs/widgets/gs_menu.hpp"
#include "gs/widgets/gs_message.hpp"
#include "gs/widgets/gs_prompt.hpp"
#include "io/io.hpp"
#include "menu/qto_menu.hpp"
#include "ops/diffraction/qto_beamfits.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Sizes the two click buffers of BeamMenu and is the limit passed to every multi-click method; the
// graphical-coordinate method asks for exactly one click instead.
constexpr int MAX_CLICKS = 100;

// The last terminal choice, offered as the next default.
std::string last_choice = "CIRCLE COORDINATES";

// The displayed image the methods click on.
struct Shown {
    bool mask_on;
    QtoSizes sizes;
    // Held by reference, as are the data, mask and axis pointers below, none of them owned: the
    // dataset and mask must outlive the Shown, which holds while qto_beamcentre runs the menu in
    // its own frame.
    const QtoDataSet& set;
    int xmaxdat, ymaxdat;
    const float* data;
    const MaskByte* mask;
    const float *x_axis, *y_axis;
    int xstrelm, ystrelm, xendelm, yendelm;
    std::string_view title, xlabel, ylabel, zlabel;
    bool window; // the graphics window is open: draw

    // Everything except the mask and the window flag is read from D and SIZES, so the region
    // bounds, axes and labels given to every plot and click call are the dataset's own.
    Shown(bool mask_on_, const QtoSizes& sizes_, const QtoDataSet& d, const MaskByte* mask_, bool window_)
        : mask_on(mask_on_),
          sizes(sizes_),
          set(d),
          xmaxdat(sizes_.xmaxdat),
          ymaxdat(sizes_.ymaxdat),
          data(d.data),
          mask(mask_),
          x_axis(d.xaxis),
          y_axis(d.yaxis),
          xstrelm(d.xstrelm),
          ystrelm(d.ystrelm),
          xendelm(d.xendelm),
          yendelm(d.yendelm),
          title(d.title),
          xlabel(d.xlabel),
          ylabel(d.ylabel),
          zlabel(d.zlabel),
          window(window_)
    {
    }

    void plot(std::int32_t& status) const
    {
        // Without a graphics window nothing is drawn, so the terminal menu still works; the status
        // is left untouched.
        if (!window) return;
        gs_mplot(mask_on, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
                 xlabel, ylabel, zlabel, status);
    }
    // Up to MAX clicks (NUM 0: any number up to MAX).
    template <std::size_t N>
    void clicks(std::string_view prompt, const std::array<std::string, N>& info, bool join, int max, int wanted,
                int& num, float x[], float y[], std::int32_t& status) const
    {
        // NUM is in and out: it goes in as the number of clicks wanted (0 meaning any number up to
        // MAX) and comes back as the number actually given.
        num = wanted;
        // The N info lines go with their count, and the clicked coordinates are written into X and
        // Y, which must hold at least MAX values.
        gs_inps_fcoordinates(mask_on, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_axis,
                             y_axis, title, xlabel, ylabel, zlabel, prompt, static_cast<int>(N), info.data(), join, max,
                             num, x, y, status);
    }
};

// The centre in metres (X, Y) and in pixel coordinates (XP, YP).
void write_centre(float x, float y, float xp, float yp, std::int32_t& status)
{
    // Metres times 1000 give millimetres: a centre of 0.0512 m is shown as 51.2.
    io_write("INFO: Beam/symmetry centre (mm) = (" + io_fmt_g(x * 1000.0f, 14, 7) + "," + io_fmt_g(y * 1000.0f, 14, 7) +
                 ")",
             status);
    io_write("INFO: Beam/symmetry centre (pixels) = (" + io_fmt_g(xp, 14, 7) + "," + io_fmt_g(yp, 14, 7) + ")", status);
}

// The two error lines, or that the error is undetermined.
void write_error(bool determined, float error, float x_pixel_size, std::int32_t& status)
{
    // The callers pass DETERMINED only when more points were clicked than the minimum the fit
    // needs (more than three for a circle, more than five for an ellipse).
    if (!determined) {
        io_write("INFO: The coordinate radial position error is totally undetermined", status);
        return;
    }
    io_write("INFO: Estimated coordinate radial position error (mm) = " + io_fmt_g(error * 1000.0f, 14, 7), status);
    // The pixel figure divides by the X pixel size only, so it is in X pixels even where pixels
    // are not square.
    io_write("INFO: Estimated coordinate radial position error (X pixels) = " + io_fmt_g(error / x_pixel_size, 14, 7),
             status);
}

} // namespace

namespace {

// What the rows of the beam-centre menu work on: the image they click on,
// the pixel sizes, the results, and whether a method ended the menu. The
// working centre is held in both units: the metres of the fit record, in
// which the fitting methods find it, and the pixel coordinates of the
// geometry, in which it is typed and kept.
struct BeamMenu {
    Shown shown;
    float x_pixel_size, y_pixel_size;
    bool result_messages;
    // The fit record of the caller: every reference below aliases one of its members, so a
    // method's results land in the caller's QtoBeamCentreFit directly.
    QtoBeamCentreFit& fit;
    // Start from the geometry's centre; they are copied back into the geometry only after the
    // menu, and only when the status is good and the method code is at least 1.
    float x_pixels, y_pixels;
    int& method;
    float &x_beam_centre, &y_beam_centre, &radius1, &radius2, &angle, &error;
    // Shared click buffers reused by every method; only the first NUM entries of a call are
    // meaningful.
    std::vector<float> x = std::vector<float>(MAX_CLICKS), y = std::vector<float>(MAX_CLICKS);

    BeamMenu(const Shown& s, float xps, float yps, bool messages, QtoBeamCentreFit& f, float xp, float yp)
        : shown(s),
          x_pixel_size(xps),
          y_pixel_size(yps),
          result_messages(messages),
          fit(f),
          x_pixels(xp),
          y_pixels(yp),
          method(f.method),
          x_beam_centre(f.x_centre),
          y_beam_centre(f.y_centre),
          radius1(f.radius1),
          radius2(f.radius2),
          angle(f.angle),
          error(f.error)
    {
    }
    // A centre found in metres: its pixel coordinates are the metres over
    // the pixel sizes.
    void found_metres(float xm, float ym)
    {
        // Example: 0.0512 m with a pixel size of 0.0001 m gives 512 pixels; the metres are kept as
        // found and the pixels derived.
        x_beam_centre = xm;
        y_beam_centre = ym;
        x_pixels = xm / x_pixel_size;
        y_pixels = ym / y_pixel_size;
    }
    // A centre given in pixel coordinates (typed): kept as given.
    void found_pixels(float xp, float yp)
    {
        // The typed pixel values are kept exactly, so they go back to the geometry without a round
        // trip through metres.
        x_pixels = xp;
        y_pixels = yp;
        x_beam_centre = xp * x_pixel_size;
        y_beam_centre = yp * y_pixel_size;
    }
    void write(std::int32_t& status) const { write_centre(x_beam_centre, y_beam_centre, x_pixels, y_pixels, status); }
};

// The state pointer qto_beamcentre hands to qto_menu_run_own (its local BeamMenu), seen as a
// BeamMenu; valid only while that call runs.
BeamMenu& beam_menu(QtoCall& c)
{
    return c.state<BeamMenu>();
}

// The terminal remembers the choice; a bad status is explained at once.
void after_row(QtoCall& c)
{
    // Only terminal choices are remembered; qto_beamcentre gives last_choice to the menu runner as
    // the default of the next terminal menu.
    if (!c.gui) last_choice = c.row->name;
    if (c.status != STATUS_GOOD) st_out(c.status);
}

void list(QtoCall& c)
{
    qto_menu_list(c);
    after_row(c);
}

void help(QtoCall& c)
{
    qto_menu_help(c);
    after_row(c);
}

void keyboard(QtoCall& c)
{
    BeamMenu& m = beam_menu(c);
    // The current centre goes in and qto_inp_beamcentre returns the entered one in the same
    // variables.
    float xp = m.x_pixels, yp = m.y_pixels;
    qto_inp_beamcentre(c.gui, xp, yp, c.status);
    // Stored here regardless; qto_beamcentre passes it to the geometry only when the status is
    // good, since KEYBOARD is method code 1.
    m.found_pixels(xp, yp);
    m.method = QTO_BEAM_KEYBOARD;
    // Ends the menu after this row.
    c.leave();
    after_row(c);
}

void no_change(QtoCall& c)
{
    // Code 0 is below 1, so qto_beamcentre leaves the geometry's centre and the stored keys as
    // they were.
    beam_menu(c).method = QTO_BEAM_NO_CHANGE;
    c.leave();
    after_row(c);
}

// The end of a method: a centre FOUND ends the menu with the centre written
// and marked; a method that asks for AGAIN shows its picture and menu once
// more; clicking given up ends the menu with nothing changed.
void finish(QtoCall& c, int found, bool again)
{
    BeamMenu& m = beam_menu(c);
    // By default nothing is redrawn after a method; only the AGAIN branch below asks for picture
    // and menu.
    c.redraw = QtoRedraw::none;
    // Clicking given up: the escape status goes to st_def_system and the menu ends with NO CHANGE,
    // so the geometry keeps its centre.
    if (c.status == STATUS_ESCAPE) {
        st_def_system(c.status);
        m.method = QTO_BEAM_NO_CHANGE;
        c.leave();
    } else if (c.status == STATUS_GOOD && found != QTO_BEAM_NO_CHANGE) {
        m.method = found;
        c.leave();
        m.write(c.status);
        if (m.shown.window) {
            gs_mark(m.x_pixels, m.y_pixels, 2.0f, c.status);
            gs_update(c.status);
        }
    } else if (c.status == STATUS_GOOD && again && c.gui) {
        c.redraw = QtoRedraw::both;
    }
    after_row(c);
}

// In the terminal the picture is drawn before a method clicks on it.
BeamMenu& start_method(QtoCall& c)
{
    BeamMenu& m = beam_menu(c);
    if (!c.gui) m.shown.plot(c.status);
    return m;
}

void gaussian_fit(QtoCall& c)
{
    BeamMenu& m = start_method(c);
    const Shown& v = m.shown;
    const std::array<std::string, 4> info = {"Click on or near to direct beam mark.",
                                             "So long as you are not too far from the",
                                             "edge of the mark the algorithm should be", "able to find the centre."};
    int num = 0;
    // Any number of clicks is accepted, but only the first is used as the start of the search.
    v.clicks("CLICK ON DIRECT BEAM MARK", info, false, MAX_CLICKS, 0, num, m.x.data(), m.y.data(), c.status);
    int found = QTO_BEAM_NO_CHANGE;
    if (c.status == STATUS_GOOD && num >= 1) {
        const std::string wait[] = {"REFINING BEAM CENTRE: PLEASE WAIT"};
        if (v.window) gs_fprompt(1, 1, wait, c.status);
        int ix = 1, iy = 1;
        // The first click is turned into pixel indices through the axes before the direct-beam
        // search, which works on pixels.
        gs_cal_wctopix(v.xmaxdat, v.xendelm, v.x_axis, m.x[0], ix, c.status);
        gs_cal_wctopix(v.ymaxdat, v.yendelm, v.y_axis, m.y[0], iy, c.status);
        int code = 0;
        float xc = 0.0f, yc = 0.0f;
        // The boolean argument is not read by qto_beamgaussian; the centre comes back in pixel
        // coordinates.
        qto_beamgaussian(v.sizes, v.set, ix, iy, true, code, xc, yc, c.status);
        // Code 1 means no peak stood out; NO_PEAK is -1, below 1, so the geometry keeps its
        // centre, and finish is not reached, so nothing is printed or marked.
        if (c.status == STATUS_GOOD && code != 0) {
            // No peak: the menu ends with the centre as it was.
            m.method = QTO_BEAM_NO_PEAK;
            c.leave();
            return;
        }
        // Pixel coordinates times the pixel sizes give metres; found_metres divides them back for
        // the pixel centre.
        m.found_metres(xc * m.x_pixel_size, yc * m.y_pixel_size);
        found = QTO_BEAM_GAUSSIAN;
    }
    finish(c, found, false);
}

void averaged_graphical(QtoCall& c)
{
    BeamMenu& m = start_method(c);
    const std::array<std::string, 5> info = {"Click on pairs of point which are symmetric about a",
                                             "centre of symmetry e.g. centres of peaks. Make sure",
                                             "that the number of coordinates entered is even. The",
                                             "average of the input points will be used for the", "beam centre."};
    int num = 0;
    m.shown.clicks("DEFINE PAIRS OF SYMMETRIC COORDINATES", info, false, MAX_CLICKS, 0, num, m.x.data(), m.y.data(),
                   c.status);
    int found = QTO_BEAM_NO_CHANGE;
    bool again = false;
    if (c.status == STATUS_GOOD) {
        // Only whole pairs count: 5 clicks give 4 used points, the last ignored; 1 click gives 0
        // and the warning.
        const int used = 2 * (num / 2);
        if (used < 2) {
            // No pair to average: the centre stays.
            gs_warn(c.gui && m.shown.window, {"WARNING: Less than two coordinates input"}, c.status);
            m.write(c.status);
            // In the window the picture and menu are shown again so the user can choose anew; the
            // centre is unchanged.
            again = true;
        } else {
            // Summed in double to keep the mean of up to MAX_CLICKS points precise.
            double sx = 0.0, sy = 0.0;
            for (int i = 0; i < used; ++i) {
                sx += m.x[static_cast<std::size_t>(i)];
                sy += m.y[static_cast<std::size_t>(i)];
            }
            // Example: clicks (100, 200) and (300, 400) average to (200, 300); scaled to metres
            // and back, the pixel centre is again about (200, 300).
            m.found_metres(static_cast<float>(sx / used) * m.x_pixel_size,
                           static_cast<float>(sy / used) * m.y_pixel_size);
            found = QTO_BEAM_AVERAGED;
        }
    }
    finish(c, found, again);
}

// CIRCLE COORDINATES (three clicks or more) and ELLIPSE COORDINATES (five).
void conic(QtoCall& c, bool circle)
{
    BeamMenu& m = start_method(c);
    // Copied because the conic fits and messages below use them many times.
    const float x_pixel_size = m.x_pixel_size, y_pixel_size = m.y_pixel_size;
    const std::array<std::string, 5> info = {circle ? "Click on three or more coordinates on an ellipse, or"
                                                    : "Click on five or more coordinates on an ellipse, or",
                                             "circle, which is centred about the beam centre. If",
                                             circle ? "more than three coordinates are entered, the least"
                                                    : "more than five coordinates are entered, the least",
                                             "squares positional error solution will be used, and",
                                             "an error estimate will be output."};
    int num = 0;
    m.shown.clicks(circle ? "INPUT CONCENTRIC COORDINATES (>=3)" : "INPUT COORDINATES ON ELLIPSE (>=5)", info, false,
                   MAX_CLICKS, 0, num, m.x.data(), m.y.data(), c.status);
    int found = QTO_BEAM_NO_CHANGE;
    bool again = false;
    std::int32_t& status = c.status;
    // A circle needs at least three points, an ellipse at least five; fewer shows the warning and
    // leaves the centre.
    const int least = circle ? 3 : 5;
    if (status == STATUS_GOOD && num < least) {
        gs_warn(c.gui && m.shown.window,
                {circle ? "WARNING: Less than three coordinates input" : "WARNING: Less than five coordinates input"},
                status);
        m.write(status);
        again = true;
    } else if (status == STATUS_GOOD) {
        // The clicks are scaled to metres so the fitted centre, radii and error all come out in
        // metres, the unit of the fit record.
        std::vector<float> xm(static_cast<std::size_t>(num)), ym(static_cast<std::size_t>(num));
        for (int i = 0; i < num; ++i) {
            xm[static_cast<std::size_t>(i)] = m.x[static_cast<std::size_t>(i)] * x_pixel_size;
            ym[static_cast<std::size_t>(i)] = m.y[static_cast<std::size_t>(i)] * y_pixel_size;
        }
        float xc = 0.0f, yc = 0.0f;
        if (circle) {
            // The radius and error are written straight into the caller's fit record through the
            // references of BeamMenu.
            qto_lsqcircle(num, num, xm.data(), ym.data(), xc, yc, m.radius1, m.error, status);
            // A circle is recorded as an ellipse with equal radii and a zero angle, so the fit
            // record has the same shape for both methods.
            m.radius2 = m.radius1;
            m.angle = 0.0f;
            if (status == STATUS_GOOD && m.result_messages) {
                io_write("INFO: Best fit radius (mm) = " + io_fmt_g(m.radius1 * 1000.0f, 14, 7), status);
                io_write("INFO: Best fit radius (X-pixels) = " + io_fmt_g(m.radius1 / x_pixel_size, 14, 7), status);
                // Exactly three points fix the circle, leaving the error undetermined.
                write_error(num > 3, m.error, x_pixel_size, status);
            }
        } else {
            qto_lsqellipse(num, num, xm.data(), ym.data(), xc, yc, m.radius1, m.radius2, m.angle, m.error, status);
            if (status == STATUS_GOOD && m.result_messages) {
                // Both radii follow one another in one line, each in a 14-wide field.
                io_write("INFO: Best fit radius 1, radius 2 (mm) = " + io_fmt_g(m.radius1 * 1000.0f, 14, 7) +
                             io_fmt_g(m.radius2 * 1000.0f, 14, 7),
                         status);
                io_write("INFO: Best fit radius 1, radius 2 (X-pixels) = " + io_fmt_g(m.radius1 / x_pixel_size, 14, 7) +
                             io_fmt_g(m.radius2 / x_pixel_size, 14, 7),
                         status);
                // The angle is held in radians and shown in degrees.
                io_write("INFO: Best fit angle of axis 1 (degrees) = " + io_fmt_g(m.angle * 180.0f / QTO_PI, 14, 7),
                         status);
                write_error(num > 5, m.error, x_pixel_size, status);
            }
        }
        // The centre is taken only if the fit and its messages left the status good; the radii and
        // error may already have been written by then.
        if (status == STATUS_GOOD) {
            m.found_metres(xc, yc);
            found = circle ? QTO_BEAM_CIRCLE : QTO_BEAM_ELLIPSE;
        }
    }
    finish(c, found, again);
}
void circle_coordinates(QtoCall& c) { conic(c, true); }
void ellipse_coordinates(QtoCall& c) { conic(c, false); }

void graphical_coordinate(QtoCall& c)
{
    BeamMenu& m = start_method(c);
    const std::array<std::string, 2> info = {"Click directly on the estimated position of the", "beam centre."};
    int num = 0;
    // Exactly one click is wanted and at most one accepted.
    m.shown.clicks("DEFINE BEAM/SYMMETRY CENTRE", info, false, 1, 1, num, m.x.data(), m.y.data(), c.status);
    int found = QTO_BEAM_NO_CHANGE;
    if (c.status == STATUS_GOOD && num >= 1) {
        m.found_metres(m.x[0] * m.x_pixel_size, m.y[0] * m.y_pixel_size);
        found = QTO_BEAM_GRAPHICAL;
    }
    finish(c, found, false);
}

void projection_fit(QtoCall& c)
{
    BeamMenu& m = start_method(c);
    const Shown& v = m.shown;
    // A fresh geometry holding only the current pixel centre as the start; qto_projectfit writes
    // its result back into it. The mask is passed with mask_on false.
    QtoGeometry g;
    g.x_beam_centre = m.x_pixels;
    g.y_beam_centre = m.y_pixels;
    qto_projectfit(false, v.sizes, v.set, v.mask, g, c.status);
    // The projection result is in pixel coordinates, so it is kept as given and the metres are
    // derived.
    if (c.status == STATUS_GOOD) m.found_pixels(g.x_beam_centre, g.y_beam_centre);
    finish(c, c.status == STATUS_GOOD ? QTO_BEAM_PROJECTION : QTO_BEAM_NO_CHANGE, false);
}

// The window: the image on an exposure and after "?" and HELP, and the
// menu, titled "BEAM CENTRE:" the first time and "BEAM CENTRE MENU" after.
void present(QtoCall& c)
{
    // The image is redrawn only when a row asked for both, as after "?", HELP, or a method that
    // asks for AGAIN.
    if (c.redraw == QtoRedraw::both) beam_menu(c).shown.plot(c.status);
    // Nothing to redraw: the menu and its title stay as they are.
    if (c.redraw == QtoRedraw::none) return;
    qto_menu_draw(c);
    // From the second drawing on, the window menu has this title.
    c.title = "BEAM CENTRE MENU";
}

constexpr QtoRedraw BOTH = QtoRedraw::both, NONE = QtoRedraw::none;

// Each row gives the choice name, its one-line description, its need, the redraw after it and its
// handler; the method rows redraw nothing, since finish decides that itself.
constexpr QtoMenuRow beam_rows[] = {
    {"?", "?: This discription list of commands", NEED_NOTHING, BOTH, list},
    {"HELP", "HELP: On defining the beam centre", NEED_NOTHING, BOTH, help},
    {"2-D GAUSSIAN FIT", "2-D GAUSSIAN FIT: Fit direct beam mark with 2-D Gaussian", NEED_NOTHING, NONE,
     gaussian_fit},
    {"AVERAGED GRAPHICAL", "AVERAGED GRAPHICAL: Average of average symmetry centres", NEED_NOTHING, NONE,
     averaged_graphical},
    {"CIRCLE COORDINATES", "CIRCLE COORDINATES: Least squares fit on >=3 coordinates", NEED_NOTHING, NONE,
     circle_coordinates},
    {"ELLIPSE COORDINATES", "ELLIPSE COORDINATES: Least squares fit on >=5 coordinates", NEED_NOTHING, NONE,
     ellipse_coordinates},
    {"GRAPHICAL COORDINATE", "GRAPHICAL COORDINATE: Single graphical input coordinate", NEED_NOTHING, NONE,
     graphical_coordinate},
    {"FIT 1-D PROJECTION", "FIT 1-D PROJECTION: Fit symmetry of projected region", NEED_NOTHING, NONE,
     projection_fit},
    {"KEYBOARD", "KEYBOARD: Single keyboard entered X/Y coordinate", NEED_NOTHING, NONE, keyboard},
    {"NO CHANGE", "NO CHANGE: Use existing beam centre", NEED_NOTHING, NONE, no_change},
};
const QtoMenuEntry beam_centre_entry{"BEAM CENTRE", beam_rows};

} // namespace

// Restores the default the terminal menu starts from.
void qto_beamcentre_reset_for_tests()
{
    last_choice = "CIRCLE COORDINATES";
}

void qto_beamcentre(bool gui, bool mask_on, const QtoSizes& sizes, const QtoDataSet& data, const MaskByte* mask,
                    bool result_messages, QtoGeometry& geometry, QtoBeamCentreFit& fit, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_BEAMCENTRE V0.9 ";
    // A status already bad makes the call return at once.
    if (st_bad(status, pos)) return;
    // The region must lie within 1..max on each axis: with xmaxdat 512, xstrelm 1 and xendelm 512
    // pass, xendelm 513 gives ST_QTO + 5.
    if (sizes.xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (sizes.ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (data.xstrelm < 1 || data.xendelm < data.xstrelm || data.xendelm > sizes.xmaxdat)
        return st_error(status, ST_QTO + 5, pos);
    if (data.ystrelm < 1 || data.yendelm < data.ystrelm || data.yendelm > sizes.ymaxdat)
        return st_error(status, ST_QTO + 6, pos);

    bool window = false;
    // Whether a graphics window is open decides every drawing call of the menu and its methods.
    gs_inq_window(window, status);
    const float x_pixel_size = data.x_pixel_size, y_pixel_size = data.y_pixel_size;
    // The fit record starts cleared, so its method is NO CHANGE until a method sets it; the
    // current centre is given in metres.
    fit = QtoBeamCentreFit{};
    fit.x_centre = geometry.x_beam_centre * x_pixel_size;
    fit.y_centre = geometry.y_beam_centre * y_pixel_size;
    // BeamMenu lives in this frame and holds references to FIT, so the row handlers write the
    // caller's record directly.
    BeamMenu m{Shown{mask_on, sizes, data, mask, window},
               x_pixel_size,
               y_pixel_size,
               result_messages,
               fit,
               geometry.x_beam_centre,
               geometry.y_beam_centre};
    const std::string error_line[] = {"Enter one of available choices"};
    QtoMenu menu;
    menu.title = gui ? "BEAM CENTRE:" : "INPUT METHOD FOR BEAM CENTRE";
    menu.rows = beam_rows;
    menu.help = qto_beamcentrehelp;
    menu.presenter = gui ? QtoPresenter::window : QtoPresenter::terminal;
    menu.escape_resets = false;
    menu.errors = error_line;
    menu.layout = {0, 2, 14, 12};
    // The first showing draws the menu alone; present plots the image only on a redraw of both.
    menu.first = QtoRedraw::menu;
    menu.present = present;
    menu.click = qto_menu_ignore_click;
    std::string display_type;
    // The remembered terminal choice is given as the default.
    qto_menu_run_own(menu, &m, gui, display_type, status, nullptr, last_choice);

    if (!gui && window) {
        // The message uses a status of its own, so its outcome cannot change the status returned
        // to the caller.
        std::int32_t own = STATUS_GOOD;
        const std::string back[] = {"CONTROL RETURNED TO TERMINAL WINDOW"};
        gs_fprompt(1, 1, back, own);
    }
    // Codes 1 to 7 are the methods that found a centre; NO CHANGE (0) and NO PEAK (-1) leave the
    // geometry and the stored keys as they were.
    if (status == STATUS_GOOD && fit.method >= 1) {
        geometry.x_beam_centre = m.x_pixels;
        geometry.y_beam_centre = m.y_pixels;
        int retstat = 0;
        io_set_rkeyvalue("X_BEAM_CENTRE", geometry.x_beam_centre, retstat, status);
        io_set_rkeyvalue("Y_BEAM_CENTRE", geometry.y_beam_centre, retstat, status);
    }
    // On a bad status this routine's name is recorded with it.
    if (status != STATUS_GOOD) st_save(pos);
}

// ---- Help text ------------------------------------------------------------------

void qto_beamcentrehelp(bool gui, std::int32_t& status)
{
    if (st_bad(status, "Subroutine QTO_BEAMCENTREHELP V0.3 ")) return;
    // Built once and reused by every call.
    static const std::string text[] = {
        "-------------------------------------",
        "|                                   |",
        "|     Welcome to the QALTO Beam     |",
        "|     Centre Graphical Menu         |",
        "|                                   |",
        "-------------------------------------",
        " ",
        "The best method of defining the beam",
        "centre depends on the beam line and",
        "on the data. Where the direct beam",
        "is imaged through a semi-transparent",
        "beam stop, the \"2-D GAUSSIAN FIT\" is",
        "likely to be the best choice.",
        " ",
        "2-D GAUSSIAN FIT: Click on or near",
        "the direct beam mark. A box is grown",
        "about the click until the peak stands",
        "out, then a rotated 2-D Gaussian with",
        "a flat background is fitted to it and",
        "its centre is the beam centre.",
        " ",
        "AVERAGED GRAPHICAL: Click on pairs of",
        "points which are symmetric about the",
        "centre, e.g. the centres of opposite",
        "peaks. The average of all the points",
        "is used; an unpaired last point is",
        "ignored.",
        " ",
        "CIRCLE COORDINATES: Click on three or",
        "more points on a powder ring centred",
        "on the beam. A least squares circle",
        "is fitted; with more than three",
        "points an estimate of the position",
        "error is output.",
        " ",
        "ELLIPSE COORDINATES: Four or more",
        "points on a ring seen on a tilted",
        "detector; a least squares ellipse is",
        "fitted and its centre is used, with",
        "both radii and the angle of the",
        "first axis.",
        " ",
        "GRAPHICAL COORDINATE: Click directly",
        "on the estimated position of the",
        "beam centre.",
        " ",
        "FIT 1-D PROJECTION: For grazing",
        "incidence small angle data. Define a",
        "projection line and region; the",
        "projection is smoothed and its",
        "centre of symmetry is refined along",
        "the line. Then confirm the position,",
        "or define the other coordinate.",
        " ",
        "KEYBOARD: Enter the X and Y pixel",
        "coordinates of the beam centre.",
        " ",
        "NO CHANGE: Keep the present beam",
        "centre.",
        " ",
        "A centre found by a method is shown",
        "in millimetres and pixels and marked",
        "on the image. It is kept at once for",
        "the rest of the session.",
        " ",
        "Any clicking may be given up with",
        "the CANCEL button; the beam centre",
        "then stays as it was.",
        " ",
        "\"?\" lists the choices with one line",
        "each.",
        " ",
        " ",
        " ",
        " ",
        " ",
        "-------------------------------------",
        "          END OF HELP TEXT",
        "-------------------------------------",
    };
    // The line count is passed twice to gs_message and once to io_text.
    constexpr int num = static_cast<int>(std::size(text));
    if (gui) {
        gs_message(num, num, text, status);
    } else {
        io_text(num, text, status);
    }
}

// ---- Direct-beam search and fit ---------------------------------------------------

void qto_beamgaussian(const QtoSizes& sizes, const QtoDataSet& set, int x_pixel, int y_pixel, bool /*unused*/,
                      int& return_code, float& x_centre, float& y_centre, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine QTO_BEAMGAUSSIAN V0.4 ";
    if (st_bad(status, pos)) return;
    const int xmaxdat = sizes.xmaxdat, ymaxdat = sizes.ymaxdat;
    const int xstrelm = set.xstrelm, ystrelm = set.ystrelm, xendelm = set.xendelm, yendelm = set.yendelm;
    const float* data = set.data;
    if (xmaxdat < 1) return st_error(status, ST_QTO + 1, pos);
    if (ymaxdat < 1) return st_error(status, ST_QTO + 2, pos);
    if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat) return st_error(status, ST_QTO + 5, pos);
    if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat) return st_error(status, ST_QTO + 6, pos);

    // Pixel (x, y) is 1-based in a row-major array with rows of xmaxdat values: (1, 1) is element
    // 0, (3, 2) is element xmaxdat + 2.
    auto at = [&](int x, int y) { return data[static_cast<std::size_t>(y - 1) * xmaxdat + (x - 1)]; };
    // The search starts from the 3 x 3 box about the click, clipped to the region.
    int x1 = std::max(xstrelm, x_pixel - 1), x2 = std::min(xendelm, x_pixel + 1);
    int y1 = std::max(ystrelm, y_pixel - 1), y2 = std::min(yendelm, y_pixel + 1);
    // Clipping left an empty box only when the click lies beyond the region on that axis.
    if (x1 > x2 || y1 > y2) {
        // A click outside the region: start from its nearest pixel.
        x1 = x2 = std::clamp(x_pixel, xstrelm, xendelm);
        y1 = y2 = std::clamp(y_pixel, ystrelm, yendelm);
    }
    int peak_x = x1, peak_y = y1;
    float peak = 0.0f;
    bool found = false;
    while (true) {
        peak = at(x1, y1);
        peak_x = x1;
        peak_y = y1;
        // Starting this low means any pixel on the box edge raises it.
        float border = -1.7e38f;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) {
                const float v = at(x, y);
                if (v > peak) {
                    peak = v;
                    peak_x = x;
                    peak_y = y;
                }
                // The border is the largest value on the box edge; a one-pixel box is its own
                // border, so positive data cannot pass the test and the box grows.
                if (x == x1 || x == x2 || y == y1 || y == y2) border = std::max(border, v);
            }
        // Example: a peak of 900 over a border of 500 passes, since 900 > 750; a border of 700
        // needs a peak above 1050.
        if (peak > 1.5f * border) {
            found = true;
            break;
        }
        // The box already covers the whole region: the search ends without a peak.
        if (x1 == xstrelm && x2 == xendelm && y1 == ystrelm && y2 == yendelm) break;
        // Each side moves out by one pixel, except where it already touches the region edge.
        x1 = std::max(xstrelm, x1 - 1);
        x2 = std::min(xendelm, x2 + 1);
        y1 = std::max(ystrelm, y1 - 1);
        y2 = std::min(yendelm, y2 + 1);
    }
    if (!found) {
        io_write("ERROR: Problem with finding initial parameters for the Gaussian fit", status);
        // Return code 1; the centre outputs are not written.
        return_code = 1;
        return;
    }

    // Background: the lowest value of a 10 x 10 block beside the box, kept
    // inside the region.
    auto block = [](int lo, int hi, int start, int end, int& b1, int& b2) {
        // The block lies 10 pixels below the box if room allows, otherwise 10 above, otherwise
        // from the region start up to the box's low edge. Example: lo 5, start 1, hi 20, end 512
        // gives 21..30.
        if (lo - 10 >= start) {
            b1 = lo - 10;
            b2 = lo - 1;
        } else if (hi + 10 <= end) {
            b1 = hi + 1;
            b2 = hi + 10;
        } else {
            b1 = start;
            b2 = lo;
        }
    };
    int bx1 = 0, bx2 = 0, by1 = 0, by2 = 0;
    block(x1, x2, xstrelm, xendelm, bx1, bx2);
    block(y1, y2, ystrelm, yendelm, by1, by2);
    // The background is the smallest value in the block, so any pixel below this start lowers it.
    float background = 1.7e38f;
    for (int y = by1; y <= by2; ++y)
        for (int x = bx1; x <= bx2; ++x) background = std::min(background, at(x, y));

    float height = peak - background;
    // The start centre is the peak index less 0.5: a peak at pixel 40 starts the fit at 39.5.
    float xc = static_cast<float>(peak_x) - 0.5f, yc = static_cast<float>(peak_y) - 0.5f;
    // The smallest distance from the peak to an edge of the final box.
    const int nearest = std::min({peak_x - x1, x2 - peak_x, peak_y - y1, y2 - peak_y});
    // The starting width is that distance times the fixed factor: a distance of 4 gives about
    // 3.06.
    float width1 = 0.76438963f * static_cast<float>(nearest);
    // The second width starts at 95% of the first, so the two axes do not start equal.
    float width2 = 0.95f * width1;
    float angle = 0.0f;

    // The fit window spans six starting widths on each side of the peak, clipped to the region:
    // peak 40 and width 3.06 give 21 to 59, the upper bound plus one.
    const int fx1 = std::max(xstrelm, static_cast<int>(static_cast<float>(peak_x) - 6.0f * width1));
    const int fx2 = std::min(xendelm, static_cast<int>(static_cast<float>(peak_x) + 6.0f * width1) + 1);
    const int fy1 = std::max(ystrelm, static_cast<int>(static_cast<float>(peak_y) - 6.0f * width1));
    const int fy2 = std::min(yendelm, static_cast<int>(static_cast<float>(peak_y) + 6.0f * width1) + 1);
    int info = 0;
    float mean_square = 0.0f;
    QtoGaussian2d gaussian{xc, yc, height, width1, width2, angle, background};
    // The fit refines the Gaussian parameters in place within the window.
    qto_lsqgaussian(sizes, data, {fx1, fy1, fx2, fy2}, gaussian, info, mean_square, status);
    // A failed fit records this routine and returns without writing the return code or the centre.
    if (status != STATUS_GOOD) return st_save(pos);
    xc = gaussian.x_centre;
    yc = gaussian.y_centre;
    height = gaussian.height;
    width1 = gaussian.width1;
    width2 = gaussian.width2;
    angle = gaussian.angle;
    background = gaussian.background;
    // The code and the centre are written only after a fit with a good status.
    return_code = 0;
    x_centre = xc;
    y_centre = yc;
    io_write("INFO: X-centre = " + io_fmt_g(xc, 14, 7) + " (pixels)", status);
    io_write("      Y-centre = " + io_fmt_g(yc, 14, 7) + " (pixels)", status);
    io_write("      Gaussian peak intensity = " + io_fmt_g(height, 14, 7), status);
    // The angle is fitted in radians and shown in degrees.
    io_write("      Angle of first axis = " + io_fmt_g(angle * 180.0f / QTO_PI, 14, 7) + " (degrees))", status);
    io_write("      Sigma of first axis = " + io_fmt_g(width1, 14, 7) + " (pixels))", status);
    io_write("      Sigma of second axis = " + io_fmt_g(width2, 14, 7) + " (pixels))", status);
    io_write("      Background average intensity = " + io_fmt_g(background, 14, 7), status);
}
