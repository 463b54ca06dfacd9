// The page model: gs_windowformat, gs_gpp (GPP and DGPP), gs_ddr,
// gs_autoddr, gs_dddr, gs_idr (with the keep-square flag), gs_inputregion,
// gs_menuregion, gs_messageposition and gs_doc_control, each with its
// setter, inquiry and default; gs_def_graphics, which installs every
// default of the graphics system, and gs_mset_landscape.
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"

#include "io/io.hpp"

#include <array>

namespace {

using Rect = std::array<float, 4>;

// A square 0.5071067 on each side (0.6071067 - 0.1 and 0.9 - 0.3928933), with its top at 0.9; it
// is the default of both GPP and DGPP.
constexpr Rect PORTRAIT_GPP = {0.1f, 0.3928933f, 0.6071067f, 0.9f};
constexpr Rect PORTRAIT_GUI = {0.0f, 0.0f, 0.7071f, 0.15f};
constexpr Rect PORTRAIT_MENU = {0.0f, 0.0f, 0.7071f, 0.15f};
constexpr Rect PORTRAIT_MESSAGE = {0.0f, 0.0f, 0.7071f, 1.0f};
// The default of the data rectangles DDR, DDDR and IDR.
constexpr Rect UNIT = {0.0f, 0.0f, 1.0f, 1.0f};

// All page state in one block; its member initialisers are the start-of-run values that
// gs_page_reset_for_tests restores with GsPage{}, while each gs_def_ routine restores only its own
// part.
struct GsPage {
    int window_format = 0;
    Rect gpp = PORTRAIT_GPP;
    Rect dgpp = PORTRAIT_GPP;
    Rect ddr = UNIT;
    // Flags in the order X1, Y1, X2, Y2, matching gs_set_autoddr's arguments.
    std::array<bool, 4> autoddr = {true, true, true, true};
    Rect dddr = UNIT;
    Rect idr = UNIT;
    bool keep_square = true;
    Rect gui = PORTRAIT_GUI;
    Rect menu = PORTRAIT_MENU;
    Rect message = PORTRAIT_MESSAGE;
    // gs_def_doc_control resets dform and dmenu but not text_width, so the reference width
    // outlives a reset of the documentation prints.
    int dform = 0;
    int dmenu = 0;
    float text_width = 0.0f;
};

// The single page record shared by every routine in this file.
GsPage page;

// Checks of a page rectangle (strict) or a data rectangle (equal limits
// accepted); true when it may be stored.
bool page_rect_ok(float x1, float y1, float x2, float y2, std::string_view pos, std::int32_t& status)
{
    // Strict: equal limits such as x1 == x2 are rejected with ST_GS + 13. X is checked before Y,
    // so only the first failure is reported and the caller stores nothing.
    if (x1 >= x2) {
        st_error(status, ST_GS + 13, pos);
        return false;
    }
    if (y1 >= y2) {
        st_error(status, ST_GS + 14, pos);
        return false;
    }
    return true;
}

bool data_rect_ok(float x1, float y1, float x2, float y2, std::string_view pos, std::int32_t& status)
{
    // Equal limits are accepted, so a zero-width data rectangle such as (5, 0, 5, 1) is stored;
    // only reversed limits are rejected.
    if (x1 > x2) {
        st_error(status, ST_GS + 13, pos);
        return false;
    }
    if (y1 > y2) {
        st_error(status, ST_GS + 14, pos);
        return false;
    }
    return true;
}

// Unpacks a stored rectangle in the order X1, Y1, X2, Y2.
void get(const Rect& r, float& x1, float& y1, float& x2, float& y2)
{
    x1 = r[0];
    y1 = r[1];
    x2 = r[2];
    y2 = r[3];
}

} // namespace

void gs_page_reset_for_tests() { page = GsPage{}; }

// ---- Window format ------------------------------------------------------------

bool gs_landscape_format(int format) { return format == 1 || format == 3; }

void gs_set_windowformat(int format, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_WINDOWFORMAT V0.1 ";
    if (st_bad(status, pos)) return;
    // The unsigned cast maps negative formats to large values, so one comparison accepts only 0 to
    // 3; any other format sets ST_GS + 17 and keeps the old one.
    if (static_cast<unsigned>(format) >= 4u) return st_error(status, ST_GS + 17, pos);
    page.window_format = format;
}

void gs_inq_windowformat(int& format, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_WINDOWFORMAT V0.1 ")) return;
    format = page.window_format;
}

void gs_def_windowformat(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_WINDOWFORMAT V0.1 ")) return;
    page.window_format = 0;
}

// ---- Graph page position ----------------------------------------------------------

void gs_set_gpp(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_GPP V0.3 ";
    if (st_bad(status, pos)) return;
    if (!page_rect_ok(x1, y1, x2, y2, pos, status)) return;
    // Stores GPP and then sets DGPP through gs_set_dgpp. Status is good at that point, so DGPP
    // passes the same check and ends up equal to GPP.
    page.gpp = {x1, y1, x2, y2};
    gs_set_dgpp(x1, y1, x2, y2, status);
}

void gs_inq_gpp(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_GPP V0.3 ")) return;
    get(page.gpp, x1, y1, x2, y2);
}

void gs_def_gpp(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_GPP V0.3 ")) return;
    // Both rectangles are reset together, so DGPP never keeps a value drawn under the previous
    // GPP.
    page.gpp = PORTRAIT_GPP;
    page.dgpp = PORTRAIT_GPP;
}

void gs_set_dgpp(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_DGPP V0.1 ";
    if (st_bad(status, pos)) return;
    if (!page_rect_ok(x1, y1, x2, y2, pos, status)) return;
    page.dgpp = {x1, y1, x2, y2};
}

void gs_inq_dgpp(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DGPP V0.1 ")) return;
    get(page.dgpp, x1, y1, x2, y2);
}

// ---- Data regions ---------------------------------------------------------------

void gs_set_ddr(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_DDR V0.2 ";
    if (st_bad(status, pos)) return;
    // On a rejected rectangle the status holds the error and the old DDR is kept.
    if (data_rect_ok(x1, y1, x2, y2, pos, status)) page.ddr = {x1, y1, x2, y2};
}

void gs_inq_ddr(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DDR V0.2 ")) return;
    get(page.ddr, x1, y1, x2, y2);
}

void gs_set_autoddr(bool x1_auto, bool y1_auto, bool x2_auto, bool y2_auto, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_AUTODDR V0.1 ")) return;
    // Stored without any check; every combination of flags is accepted.
    page.autoddr = {x1_auto, y1_auto, x2_auto, y2_auto};
}

void gs_inq_autoddr(bool& x1_auto, bool& y1_auto, bool& x2_auto, bool& y2_auto, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_AUTODDR V0.1 ")) return;
    x1_auto = page.autoddr[0];
    y1_auto = page.autoddr[1];
    x2_auto = page.autoddr[2];
    y2_auto = page.autoddr[3];
}

void gs_set_dddr(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_DDDR V0.1 ";
    if (st_bad(status, pos)) return;
    if (data_rect_ok(x1, y1, x2, y2, pos, status)) page.dddr = {x1, y1, x2, y2};
}

void gs_inq_dddr(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DDDR V0.1 ")) return;
    get(page.dddr, x1, y1, x2, y2);
}

void gs_set_idr(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_IDR V0.2 ";
    if (st_bad(status, pos)) return;
    // The report goes through its own local status, so writing it cannot change the caller's
    // status. The error is set afterwards by data_rect_ok, and equal limits are neither reported
    // nor rejected.
    if (x1 > x2 || y1 > y2) {
        std::int32_t ok = STATUS_GOOD;
        io_write("GS_SET_IDR: Bad image data region", ok);
        io_write("xminidr = " + io_fmt_g(x1, 10, 3), ok);
        io_write("yminidr = " + io_fmt_g(y1, 10, 3), ok);
        io_write("xmaxidr = " + io_fmt_g(x2, 10, 3), ok);
        io_write("ymaxidr = " + io_fmt_g(y2, 10, 3), ok);
    }
    if (data_rect_ok(x1, y1, x2, y2, pos, status)) page.idr = {x1, y1, x2, y2};
}

void gs_inq_idr(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_IDR V0.2 ")) return;
    get(page.idr, x1, y1, x2, y2);
}

void gs_set_iaspect(bool keep_square, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_SET_IASPECT V0.1 ")) return;
    // Stored as given; there is no default routine for this flag.
    page.keep_square = keep_square;
}

void gs_inq_iaspect(bool& keep_square, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_IASPECT V0.1 ")) return;
    keep_square = page.keep_square;
}

// ---- Page regions of the interface ------------------------------------------------------

void gs_set_guiregion(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_GUIREGION V0.1 ";
    if (st_bad(status, pos)) return;
    // GUI, menu and message regions use the strict page check, unlike the data rectangles.
    if (page_rect_ok(x1, y1, x2, y2, pos, status)) page.gui = {x1, y1, x2, y2};
}

void gs_inq_guiregion(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_GUIREGION V0.1 ")) return;
    get(page.gui, x1, y1, x2, y2);
}

void gs_def_guiregion(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_GUIREGION V0.1 ")) return;
    page.gui = PORTRAIT_GUI;
}

void gs_set_menuregion(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_MENUREGION V0.1 ";
    if (st_bad(status, pos)) return;
    if (page_rect_ok(x1, y1, x2, y2, pos, status)) page.menu = {x1, y1, x2, y2};
}

void gs_inq_menuregion(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_MENUREGION V0.1 ")) return;
    get(page.menu, x1, y1, x2, y2);
}

void gs_def_menuregion(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_MENUREGION V0.1 ")) return;
    page.menu = PORTRAIT_MENU;
}

void gs_set_message(float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine GS_SET_MESSAGE V0.1 ";
    if (st_bad(status, pos)) return;
    if (page_rect_ok(x1, y1, x2, y2, pos, status)) page.message = {x1, y1, x2, y2};
}

void gs_inq_message(float& x1, float& y1, float& x2, float& y2, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_MESSAGE V0.1 ")) return;
    get(page.message, x1, y1, x2, y2);
}

void gs_def_message(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_MESSAGE V0.1 ")) return;
    page.message = PORTRAIT_MESSAGE;
}

// ---- Documentation prints and the reference text width ------------------------------------

void gs_set_doc_control(int dform, int dmenu, float text_width, std::int32_t& status)
{
    // No range checks are made; whatever is passed is stored.
    if (st_bad(status, "Subroutine GS_SET_DOC_CONTROL V0.1 ")) return;
    page.dform = dform;
    page.dmenu = dmenu;
    page.text_width = text_width;
}

void gs_inq_doc_control(int& dform, int& dmenu, float& text_width, std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_INQ_DOC_CONTROL V0.1 ")) return;
    dform = page.dform;
    dmenu = page.dmenu;
    text_width = page.text_width;
}

void gs_def_doc_control(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_DEF_DOC_CONTROL V0.1 ")) return;
    // text_width is left as it was; see the field.
    page.dform = 0;
    page.dmenu = 0;
}

int gs_text_band(float text_width)
{
    // Bands by upper bound, inclusive: 0.063 gives 1, 0.07 gives 2, 0.1 gives 3 and 0.15 gives 4.
    // A width of 0 with no window falls in band 1.
    if (text_width <= 0.063f) return 1;
    if (text_width <= 0.083f) return 2;
    if (text_width <= 0.1f) return 3;
    return 4;
}

// ---- Whole layouts ------------------------------------------------------------------------

void gs_def_graphics(std::int32_t& status)
{
    // Each default routine checks status on entry, so after the first failure the rest return at
    // once. GPP, DGPP, DDR, DDDR and IDR are not among the parts reset here.
    if (st_bad(status, "Subroutine GS_DEF_GRAPHICS V0.6 ")) return;
    gs_def_attributes(status);
    gs_def_windowformat(status);
    gs_def_guiregion(status);
    gs_def_menuregion(status);
    gs_def_message(status);
    gs_def_messagestyle(status);
    gs_def_menustyle(status);
    gs_def_menulayout(status);
    gs_def_psfile(status);
    gs_def_postscript(status);
    gs_def_imagescale(status);
    gs_def_pixellimits(status);
    gs_def_maskcolour(status);
    gs_def_3dview(status);
    // The progress region is set directly, spanning the full 0.7071 portrait width from the bottom
    // up to 0.29.
    gs_set_progress(0.0f, 0.0f, 0.7071f, 0.29f, 0, status);
    gs_def_doc_control(status);
}

void gs_mset_landscape(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_MSET_LANDSCAPE V0.2 ")) return;
    // Format 1 is landscape by gs_landscape_format.
    gs_set_windowformat(1, status);
    // A graph area 0.7 wide and 0.5571 tall; gs_set_gpp also copies it into DGPP.
    gs_set_gpp(0.1f, 0.1f, 0.8f, 0.6571f, status);
    bool drawn = false;
    bool frame = false;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    // The key is read first so that its drawn and frame flags carry over; only its rectangle is
    // replaced, and the rectangle read here is discarded.
    gs_inq_key(drawn, x1, y1, x2, y2, frame, status);
    gs_set_key(drawn, 0.7071f, 0.1f, 0.9f, 0.6071f, frame, status);
    // The message region covers the whole landscape page, 1 wide by 0.7071 tall.
    gs_set_message(0.0f, 0.0f, 1.0f, 0.7071f, status);
    gs_set_guiregion(0.0f, 0.0f, 0.9f, 0.1f, status);
    // The menus take the right-hand strip from 0.9 to 1.0, beside the GUI band along the bottom
    // from 0 to 0.9.
    gs_set_menuregion(0.9f, 0.0f, 1.0f, 0.7071f, status);
}
