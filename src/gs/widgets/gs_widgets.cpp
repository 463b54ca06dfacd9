// What the widgets share: the page transform they draw in and the
// drawing transform they leave behind, the character-size factor by the
// reference text width's band, the text height at which lines fit their
// box in the window's font, and log lines. Keeps no state.
#include "gs/gs.hpp"
#include "gs/widgets/gs_widgets_internal.hpp"

#include "io/io.hpp"
#include "tg/tg.hpp"

#include <algorithm>

GsPageTransform::GsPageTransform(std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    tg_inq_datawindow(dw_[0], dw_[1], dw_[2], dw_[3], status);
    tg_inq_viewport(vp_[0], vp_[1], vp_[2], vp_[3], status);
    if (status != STATUS_GOOD) return;
    saved_ = true;
    tg_datawindow(0.0f, 0.0f, 1.0f, 1.0f, status);
    tg_viewport(0.0f, 0.0f, 1.0f, 1.0f, status);
}

GsPageTransform::~GsPageTransform()
{
    if (!saved_) return;
    // Put back whatever happened in between: the caller's clicks must be
    // read in its own coordinates.
    std::int32_t own = STATUS_GOOD;
    tg_datawindow(dw_[0], dw_[1], dw_[2], dw_[3], own);
    tg_viewport(vp_[0], vp_[1], vp_[2], vp_[3], own);
}

void gs_restore_drawing_transform(std::int32_t& status)
{
    if (st_bad(status, "Subroutine GS_RESTORE_DRAWING_TRANSFORM V0.1 ")) return;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    gs_inq_dddr(x1, y1, x2, y2, status);
    // A DDDR of equal limits would give no transform: the unit square then.
    if (x1 < x2 && y1 < y2) tg_datawindow(x1, y1, x2, y2, status);
    gs_inq_dgpp(x1, y1, x2, y2, status);
    tg_viewport(x1, y1, x2, y2, status);
}

float gs_band_factor(const float factors[4], std::int32_t& status)
{
    int dform = 0, dmenu = 0;
    float width = 0.0f;
    gs_inq_doc_control(dform, dmenu, width, status);
    return factors[gs_text_band(width) - 1];
}

float gs_fit_textheight(int font, float height, float width, int num_lines, const std::string text[],
                        std::int32_t& status)
{
    if (status != STATUS_GOOD || !(height > 0.0f) || !(width > 0.0f)) return height;
    tg_textfont(font, status);
    // The character height gives the font: the widest line in the font of
    // each height tried, the height scaled down by the excess each time.
    // Fonts come in steps, so a few tries reach one that fits.
    float h = height;
    for (int attempt = 0; attempt < 12 && status == STATUS_GOOD; ++attempt) {
        tg_textheight(h, status);
        float widest = 0.0f;
        for (int k = 0; k < num_lines; ++k) {
            float w = 0.0f;
            tg_inq_textwidth(slen(text[k]), text[k], w, status);
            widest = std::max(widest, w);
        }
        if (!(widest > width)) return h;
        h *= std::min(width / widest, 0.97f);
    }
    return h;
}

void gs_log_line(std::string_view text, std::int32_t& status)
{
    if (status != STATUS_GOOD) return;
    bool log = false;
    io_inq_logfile(log, status);
    if (log) io_write_file(IO_UNIT_LOG, text, status);
}

void gs_widgets_reset_for_tests()
{
    gs_menu_reset_for_tests();
    gs_prompt_reset_for_tests();
    gs_message_reset_for_tests();
    gs_form_reset_for_tests();
    gs_fileselection_reset_for_tests();
    gs_coordinates_reset_for_tests();
}
