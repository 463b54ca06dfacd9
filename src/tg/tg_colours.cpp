// The colour table: 256 red, green, blue entries addressed by colour index,
// the drawing range that lines, markers, fills and text use, the image
// range within it, the logarithmic image flag and the colour cells the X11
// window asks for. Owns tg_db_colours.
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"

#include "io/io.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The single colour block of the program. tg_db_colours hands out this object, and tg_open,
// tg_open_wk and tg_reset_for_tests overwrite its fields.
TgDbColours colours_block;

// The default image colour scale "geographical": 13 points.
constexpr float geographical[13][3] = {
    {0.0f, 0.0f, 0.0f},       {0.0f, 0.0f, 0.6f},       {0.0f, 0.0f, 1.0f},
    {0.78f, 0.78f, 1.0f},     {0.545f, 0.87f, 0.219f},  {0.757f, 0.925f, 0.384f},
    {1.0f, 1.0f, 0.475f},     {1.0f, 0.77f, 0.36f},     {1.0f, 0.749f, 0.0f},
    {0.78f, 0.509f, 0.0f},    {0.8666f, 0.235f, 1.0f},  {0.8666f, 0.61f, 1.0f},
    {1.0f, 1.0f, 1.0f},
};

// The eight named drawing colours at the start of the drawing range.
constexpr float named[8][3] = {
    {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1},
};

// Reports a closed system through io_write with its own good status. A false return therefore
// leaves the caller's status untouched, and the caller simply stops.
bool system_open(std::string_view routine)
{
    if (tg_db_system().system_open) return true;
    std::int32_t ok = STATUS_GOOD;
    io_write("ERROR: Tavro Graphics system is not open (" + std::string(routine) + ")", ok);
    return false;
}

} // namespace

TgDbColours& tg_db_colours() { return colours_block; }

void tg_reload_colourmap(std::string_view pos, std::int32_t& status)
{
    // Only active X11 workstations receive the table; open but inactive ones and PostScript files
    // are skipped. A failing device records ST_TG + 1 at POS, and the loop still serves the rest.
    const TgDbSystem& s = tg_db_system();
    const TgDbColours& c = colours_block;
    for (int i = 0; i < s.entry_count; ++i) {
        if (s.state[i] != TG_STATE_ACTIVE || s.category[i] != TG_CATEGORY_X11) continue;
        const TgDriver* d = tg_slot_driver(i);
        if (d == nullptr || d->colourmap == nullptr) continue;
        if (d->colourmap(c.first_drawing, c.last_drawing, c.table, c.first_image, c.last_image) != 0)
            st_error(status, ST_TG + 1, pos);
    }
}

void tg_def_colours(std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_DEF_COLOURS V0.4 ")) return;
    TgDbColours& c = colours_block;

    // The eight named colours go to first_drawing..first_drawing+7, and any of those indices
    // outside 0..255 is skipped. With the default ranges (drawing 41..250, image 49..250) they
    // fill 41..48, just below the image range.
    for (int k = 0; k < 8; ++k) {
        const int i = c.first_drawing + k;
        if (i < 0 || i > 255) continue;
        for (int j = 0; j < 3; ++j) c.table[i][j] = named[k][j];
    }

    // The image range is clamped to the table. If first_image lies above 255 or above last_image,
    // n is negative and nothing is written.
    const int a = std::max(c.first_image, 0);
    const int b = std::min(c.last_image, 255);
    const int n = b - a;
    if (n < 1) {
        // A single image index shows the top of the scale.
        if (n == 0)
            for (int j = 0; j < 3; ++j) c.table[a][j] = geographical[12][j];
        return;
    }
    const float fn = static_cast<float>(n);
    // Entry k (1..n+1) of the range maps to v = k*n/(n+1), which rounds to m in 1..n. That gives a
    // scale position p = m/n*12+1 in (1, 13], blended between points j and j+1 by the fraction of
    // p. Example, 49..250: n = 201; at 49, p is about 1.06, giving 0.94 of the first point and
    // 0.06 of the second; at 250, p = 13, the last point. With n = 1, both entries round to m = 1
    // and take the last point.
    for (int i = a; i <= b; ++i) {
        const float k = static_cast<float>(i - a + 1);
        const float v = k / (fn + 1.0f) * fn;
        const float m = std::round(v); // halves away from zero
        const float p = m / fn * 12.0f + 1.0f;
        const int j = static_cast<int>(p);
        // j2 is capped at 13, so p = 13 blends the last point with itself instead of reading past
        // the end of the 13-point scale.
        const int j2 = std::min(j + 1, 13);
        for (int q = 0; q < 3; ++q)
            c.table[i][q] = (static_cast<float>(j + 1) - p) * geographical[j - 1][q] +
                            (p - static_cast<float>(j)) * geographical[j2 - 1][q];
    }
}

void tg_colours(int table_size, int start, int end, const TgRgb* table, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_COLOURS V0.3 ";
    if (st_bad(status, pos)) return;
    if (table_size < 1) return st_error(status, ST_TG + 2, pos);
    // Entries beyond the caller's table or the colour table are refused.
    if (start < 0 || start > end || end > 255 || end >= table_size) return st_error(status, ST_TG + 17, pos);
    // Entry i of the caller's TABLE goes to entry i of the colour table, not to i - start, which
    // is why end must lie below table_size. The new entries reach the windows only through the
    // reload that follows.
    for (int i = start; i <= end; ++i)
        for (int j = 0; j < 3; ++j) colours_block.table[i][j] = table[i][j];
    tg_reload_colourmap(pos, status);
}

void tg_rotatelut(int shift, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_ROTATELUT V0.2 ";
    if (st_bad(status, pos)) return;
    TgDbColours& c = colours_block;
    const int a = c.first_image;
    const int m = c.last_image - a + 1;
    // The image range must lie inside the table and hold at least one entry; otherwise ST_TG + 17
    // is returned.
    if (a < 0 || c.last_image > 255 || m < 1) return st_error(status, ST_TG + 17, pos);
    float old[256][3];
    // The whole table is copied first, so every moved entry is read from its value before the
    // rotation.
    std::copy(&c.table[0][0], &c.table[0][0] + 256 * 3, &old[0][0]);
    // Entries move up by shift within the image range, wrapping round. The remainder keeps the
    // sign of shift, so one correction of plus or minus m brings each target into 0..m-1. Example:
    // range 49..52 (m = 4), shift -5 gives s = -1; entry 49 goes to 52 and entry 50 to 49.
    const int s = shift % m;
    for (int i = a; i <= c.last_image; ++i) {
        int to = i - a + s;
        if (to < 0) to += m;
        if (to >= m) to -= m;
        for (int j = 0; j < 3; ++j) c.table[a + to][j] = old[i][j];
    }
    tg_reload_colourmap(pos, status);
}

void tg_bestcolour(float red, float green, float blue, int& index, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_BESTCOLOUR V0.2 ")) return;
    const TgDbColours& c = colours_block;
    float best = 1.7e38f;
    // Searches only the drawing range, clamped to 0..255, using a weighted sum of absolute channel
    // differences with green weighted most. The strict < keeps the lowest index among ties; with
    // an empty range, INDEX is left as it was.
    for (int i = std::max(c.first_drawing, 0); i <= std::min(c.last_drawing, 255); ++i) {
        const float d = 0.3f * std::fabs(red - c.table[i][0]) + 0.59f * std::fabs(green - c.table[i][1]) +
                        0.11f * std::fabs(blue - c.table[i][2]);
        if (d < best) {
            best = d;
            index = i;
        }
    }
}

void tg_set_colourindices(int requested_cells, int max_index, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_SET_COLOURINDICES V0.1 ")) return;
    if (!system_open("TG_SET_COLOURINDICES")) return;
    // Both values are stored without checks; nothing here sends them to a device.
    colours_block.cells_requested = requested_cells;
    colours_block.highest_index = max_index;
}

void tg_set_imagerange(int first, int last, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_SET_IMAGERANGE V0.2 ";
    if (st_bad(status, pos)) return;
    if (!system_open("TG_SET_IMAGERANGE")) return;
    // A range needs two indices within the table.
    if (first < 0 || last > 255 || first >= last) return st_error(status, ST_TG + 17, pos);
    colours_block.first_image = first;
    colours_block.last_image = last;
}

void tg_inq_imagerange(int& first, int& last, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_IMAGERANGE V0.2 ")) return;
    if (!system_open("TG_INQ_IMAGERANGE")) return;
    first = colours_block.first_image;
    last = colours_block.last_image;
}

void tg_set_logzscaling(bool log_z, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_SET_LOGZSCALING V0.1 ")) return;
    if (!system_open("TG_SET_LOGZSCALING")) return;
    // The flag is only stored here; drivers receive it as the LOG_Z of rmcellarray.
    colours_block.log_z = log_z;
}

void tg_inq_logzscaling(bool& log_z, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_LOGZSCALING V0.1 ")) return;
    if (!system_open("TG_INQ_LOGZSCALING")) return;
    log_z = colours_block.log_z;
}

void tg_inq_colourmapping(int& mapping, int& depth, std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_INQ_COLOURMAPPING V0.1 ")) return;
    if (!system_open("TG_INQ_COLOURMAPPING")) return;
    const TgDbSystem& s = tg_db_system();
    // Only the first active X11 workstation is asked. The loop ends there even when its driver
    // lacks the entry, and MAPPING and DEPTH stay unchanged when no such workstation answers.
    for (int i = 0; i < s.entry_count; ++i) {
        if (s.state[i] != TG_STATE_ACTIVE || s.category[i] != TG_CATEGORY_X11) continue;
        const TgDriver* d = tg_slot_driver(i);
        if (d != nullptr && d->inq_colourmapping != nullptr) d->inq_colourmapping(mapping, depth);
        return;
    }
}
