// PostScript file, prolog and page: tg_ps_open writes the prolog (the
// variables and procedures every later line calls, the 0.1-point scaling,
// the landscape turn) and the kernel's current attributes; tg_ps_transform
// keeps the world-to-device words; tg_ps_clear, tg_ps_clip and
// tg_ps_update write the clear, clip and page-end lines. Owns tg_ps_region,
// tg_ps_format, tg_ps_io and tg_ps_functions.
#include "tg/ps/tg_ps.hpp"
#include "tg/ps/tg_ps_internal.hpp"

#include "io/io.hpp"
#include "tg/tg_internal.hpp"

#include <cmath>
#include <vector>

namespace {

// Starts with the TgPsRegion defaults; tg_ps_open recomputes width, height and m from the corners,
// and tg_ps_transform replaces the scales and offsets.
TgPsRegion region_block;
TgPsFormat format_block;
// The unit every line goes to until tg_ps_open stores the caller's unit; tg_ps_reset_for_tests
// puts this same value back.
int io_block = 17;
// Stays 0 until tg_ps_wca writes the image procedures; tg_ps_open sets it back to 0, so each new
// file gets them again before its first image.
int functions_block = 0;

// Truncation towards zero, kept inside the 32-bit range (a point far
// outside the page still gives a number the file can hold).
int trunc_int(float v)
{
    // NaN fails both comparisons below and would reach the cast, where converting NaN to int is
    // undefined, so it is caught first.
    if (std::isnan(v)) return 0;
    // The limits sit inside the int range (about 2.147e9), since an out-of-range float-to-int cast
    // is undefined; for example 3.0e9 gives 2000000000.
    if (v >= 2.0e9f) return 2000000000;
    if (v <= -2.0e9f) return -2000000000;
    // The cast truncates towards zero: 7.9 gives 7, -2.7 gives -2.
    return static_cast<int>(v);
}

// The landscape line: the picture turned onto the portrait sheet.
std::string landscape_line(const TgPsRegion& r)
{
    // With the default region this gives "5871 0 translate 90 rotate" (5511 + 2 * 180); a value
    // wider than four digits is written in full after a blank.
    return tg_ps_field(r.width + 2 * r.x1, 4) + " 0 translate 90 rotate";
}

// The prolog, line by line, for a colour or a grey file.
std::vector<std::string> prolog(const TgPsRegion& r, bool colour, bool landscape)
{
    // Every size below is a fraction of m, so sizes follow the region; with the default m of 7871
    // integer division gives line width 5, marker size 52, dash 78, dot 10, gap 31 and font size
    // 131.
    const int m = r.m;
    // A grey file keeps only the _g variables and uses setgray, so pc, mc, fc and tc take three
    // numbers in a colour file and one in a grey file.
    auto cg = [colour](std::string_view c, std::string_view g) { return std::string(colour ? c : g); };
    // Ends pl, cl, hl and vl: each sets the current width, colour and dash pattern (through
    // l_type) just before stroking.
    const std::string stroke = cg("pl_w setlinewidth pl_r pl_g pl_b setrgbcolor l_type stroke} bind def",
                                  "pl_w setlinewidth pl_g setgray l_type stroke} bind def");
    // Shared by star and cross: with offsets of 0.707 * pm_s on both axes, each diagonal arm ends
    // about pm_s from the centre, like the straight arms of plus.
    const std::string diagonals[4] = {
        "x pm_s 0.707 mul sub y pm_s 0.707 mul sub moveto",
        "x pm_s 0.707 mul add y pm_s 0.707 mul add lineto",
        "x pm_s 0.707 mul sub y pm_s 0.707 mul add moveto",
        "x pm_s 0.707 mul add y pm_s 0.707 mul sub lineto",
    };

    // The bounding box is the default corners in points (180/10 = 18 … 8100/10 = 810); the
    // variables come before the procedures that read them, and the closing "0.1 0.1 scale" and "1
    // tf" make device units 0.1 point and Times-Roman the starting font.
    std::vector<std::string> p = {
        "%!PS-Adobe-2.0",
        "%%BoundingBox: 18 23 569 810",
        "%%Creator: Produced by the \"Tavro Graphics\" system",
        "%%Title: \"Tavro Graphics\" V1.5 PostScript Output",
        "% Device units are 0.1 point; the page region is 551.1 by 787.1 points.",
        "% Procedures and variables first, then one page after another.",
        "",
        "% Definition of variables",
        cg("/pl_r 0 def /pl_g 0 def /pl_b 0 def /pl_w ", "/pl_g 0 def /pl_w ") + tg_ps_field(m / 1500, 4) +
            " def /pl_t 0 def",
        cg("/pm_r 0 def /pm_g 0 def /pm_b 0 def /pm_t 5 def /pm_s ", "/pm_g 0 def /pm_t 5 def /pm_s ") +
            tg_ps_field(m / 150, 4) + " def/pm_w " + tg_ps_field(m / 1500, 4) + " def",
        "1 setlinejoin /dash" + tg_ps_field(m / 100, 4) + " def /dot " + tg_ps_field(m / 750, 4) +
            " def /gap " + tg_ps_field(m / 250, 4) + " def",
        cg("/fa_r 1 def /fa_g 1 def /fa_b 1 def", "/fa_g 1 def"),
        cg("/tx_r 0 def /tx_g 0 def /tx_b 0 def /tx_h 0 def /tx_v 0 def", "/tx_g 0 def /tx_h 0 def /tx_v 0 def"),
        "/tx_a 0 def /c_a 1 def /s_a 0 def",
        "",
        "% Definition of functions",
        cg("/pc {  /pl_b exch def /pl_g exch def /pl_r exch def} def", "/pc {/pl_g exch def} def"),
        cg("/mc {  /pm_b exch def /pm_g exch def /pm_r exch def} def", "/mc {/pm_g exch def} def"),
        cg("/fc {  /fa_b exch def /fa_g exch def /fa_r exch def} def", "/fc {/fa_g exch def} def"),
        cg("/tc {  /tx_b exch def /tx_g exch def /tx_r exch def} def", "/tc {/tx_g exch def} def"),
        "/pw { /pl_w exch def } def",
        "/pt { /pl_t exch def } def",
        "/mt { /pm_t exch def } def",
        "/ms { /pm_s exch def } def",
        "/mw { /pm_w exch def } def",
        "/ta {/tx_v exch def /tx_h exch def} def",
        "/td { /tx_a exch def /c_a tx_a cos def /s_a tx_a sin def} def",
        "/tf { /fi exch def /size exch def",
        "fi 1 eq {/Times-Roman findfont size scalefont setfont} if",
        "fi 2 eq {/Courier findfont size scalefont setfont} if",
        "} bind def",
        "/l_type {0 pl_t eq {[] 0 setdash} if",
        "1 pl_t eq {[] 0 setdash} if",
        "2 pl_t eq {[dash dash] dash 2 div setdash} if",
        "3 pl_t eq {[dot gap] 0 setdash} if",
        "4 pl_t eq {[dash gap dot gap] dash 2 div setdash} if} def",
        "/pl { /num exch def newpath moveto",
        "num 1 sub {lineto} repeat",
        stroke,
        "/cl { /num exch def newpath moveto",
        "num 1 sub {lineto} repeat closepath",
        stroke,
        "/hl { dup 3 -1 roll dup 3 -1 roll newpath moveto 3 -1 roll add exch lineto",
        stroke,
        "/vl { dup 3 -1 roll dup 3 -1 roll newpath moveto 3 1 roll add lineto",
        stroke,
        "/dt {newpath /y exch def /x exch def x 1 sub y moveto x 1 add y lineto",
        "stroke} bind def",
        "/plus {newpath /y exch def  /x exch def x pm_s sub y moveto x pm_s add y lineto",
        "x y pm_s sub moveto x y pm_s add lineto stroke} bind def",
        "/star {newpath /y exch def  /x exch def x pm_s sub y moveto x pm_s add y lineto",
        diagonals[0],
        diagonals[1],
        diagonals[2],
        diagonals[3],
        "x y pm_s sub moveto x y pm_s add lineto stroke} bind def",
        "/cir {newpath pm_s 0 360 arc stroke} def",
        "/cross {newpath /y exch def  /x exch def",
        diagonals[0],
        diagonals[1],
        diagonals[2],
        diagonals[3],
        "stroke} bind def",
        cg("/pm {/num exch def pm_r pm_g pm_b setrgbcolor [] 0 setdash",
           "/pm {/num exch def pm_g setgray [] 0 setdash"),
        "pm_t 1 eq {10 setlinewidth 1 setlinecap num {dt} repeat} if",
        "pm_t 2 eq {pm_w setlinewidth 0 setlinecap num {plus} repeat} if",
        "pm_t 3 eq {pm_w setlinewidth 0 setlinecap num {star} repeat} if",
        "pm_t 4 eq {pm_w setlinewidth 0 setlinecap num {cir} repeat} if",
        "pm_t 5 eq {pm_w setlinewidth 0 setlinecap num {cross} repeat} if",
        "} bind def",
        "/fa { /num exch def newpath moveto",
        "num 1 sub {lineto} repeat closepath",
        cg("fa_r fa_g fa_b setrgbcolor fill} bind def", "fa_g setgray fill} bind def"),
        "/tx_box {gsave newpath 0 0 moveto true charpath flattenpath pathbbox",
        "grestore} def",
        "/tx {/tx_y exch def /tx_x exch def",
        "dup stringwidth pop /width exch def",
        cg("tx_r tx_g tx_b setrgbcolor", "tx_g setgray"),
        "0 tx_h eq { /x_a 0 def } if",
        "1 tx_h eq { /x_a 0 def } if",
        "2 tx_h eq { /x_a width 2 div def } if",
        "3 tx_h eq { /x_a width def } if",
        "0 tx_v eq { /y_a 0 def} if",
        "1 tx_v eq { (l) tx_box /y_a exch def pop pop pop} if",
        "2 tx_v eq { (X) tx_box /y_a exch def pop pop pop} if",
        "3 tx_v eq { (Xg) tx_box exch pop add 2 div /y_a exch def pop} if",
        "4 tx_v eq { /y_a 0 def} if",
        "5 tx_v eq { (g) tx_box pop pop /y_a exch def pop} if",
        "6 tx_v eq { (X) tx_box exch pop add 2 div /y_a exch def pop} if",
        "/tx_x tx_x x_a c_a mul s_a y_a mul sub sub def",
        "/tx_y tx_y s_a x_a mul c_a y_a mul add sub def",
        "tx_x tx_y moveto gsave tx_a rotate show grestore} bind def",
        "/ca {/ymax exch def /xmax exch def /ymin exch def /xmin exch def",
        "newpath xmin ymin moveto xmax ymin lineto xmax ymax lineto xmin ymax lineto",
        cg("closepath 1 1 1 setrgbcolor fill} bind def", "closepath 1 setgray fill} bind def"),
        "/cp {/ymax exch def /xmax exch def /ymin exch def /xmin exch def",
        "newpath xmin ymin moveto xmax ymin lineto xmax ymax lineto xmin ymax lineto",
        "closepath clip} def",
        "0.1 0.1 scale",
        tg_ps_field(m / 60, 4) + " 1 tf",
    };
    // Written after the scale line, so its translation is in device units.
    if (landscape) p.push_back(landscape_line(r));
    // The lines from write_attributes follow this heading.
    p.insert(p.end(), {"% End of prologue", "", "% Define current graphics state"});
    return p;
}

// The red, green and blue of colour index INDEX of the kernel's table.
const float* rgb(int index) { return tg_db_colours().table[index < 0 ? 0 : index > 255 ? 255 : index]; }

// The kernel's current attributes, as the file's first settings.
void write_attributes(std::int32_t& status)
{
    const TgDbRastermode& a = tg_db_rastermode();
    const TgDbTextatts& t = tg_db_textatts();
    // Each setter writes one line to the file after the prolog, so the first page starts from the
    // kernel's current state.
    tg_ps_linestyle(a.line_style, status);
    // Inverse drawing (-1) and index 0 have no colour on paper: the file
    // keeps its own black.
    if (a.line_colour >= 1 && a.line_colour <= 255) {
        const float* c = rgb(a.line_colour);
        tg_ps_linecolour(c[0], c[1], c[2], status);
    }
    tg_ps_linewidth(a.line_width, status);
    // Unlike the line colour, fill, marker and text colours are written for every index; rgb
    // clamps the index into 0..255.
    const float* f = rgb(a.fill_colour);
    tg_ps_fillcolour(f[0], f[1], f[2], status);
    tg_ps_markertype(a.marker_type, status);
    const float* mk = rgb(a.marker_colour);
    tg_ps_markercolour(mk[0], mk[1], mk[2], status);
    tg_ps_markerscale(a.marker_scale, status);
    tg_ps_markerwidth(a.marker_width, status);
    // The font comes before the height because tg_ps_fontsize writes the size together with the
    // stored font.
    tg_ps_textfont(t.font, status);
    if (t.height > 0.0f)
        tg_ps_textheight(t.height, status);
    else
        tg_ps_fontsize(region_block.m / 60, status); // no height set yet: the initial size
    const float* tc = rgb(t.colour);
    tg_ps_textcolour(tc[0], tc[1], tc[2], status);
    tg_ps_textalignment(t.horizontal, t.vertical, status);
    tg_ps_textangle(t.angle, status);
}

} // namespace

// ---- State blocks and shared helpers ---------------------------------------------

TgPsRegion& tg_ps_region() { return region_block; }
// The accessors return references, so the driver's other files read and change this state
// directly.
TgPsFormat& tg_ps_format() { return format_block; }
int& tg_ps_io() { return io_block; }
int& tg_ps_functions() { return functions_block; }

// Restores every block to its starting value, the same state a fresh program has.
void tg_ps_reset_for_tests()
{
    region_block = TgPsRegion{};
    format_block = TgPsFormat{};
    io_block = 17;
    functions_block = 0;
}

// Every line of the file goes through here to the unit stored in io_block.
void tg_ps_line(std::string_view text, std::int32_t& status) { io_write_file(io_block, text, status); }

// The scaled value is truncated before the offset is added, then the sum is truncated again: with
// scale 7871 and offset 180, x = 0.5 gives 3935.5, then 3935, then 4115.
int tg_ps_xdev(float x)
{
    const TgPsRegion& r = region_block;
    return trunc_int(static_cast<float>(trunc_int(x * r.x_scale)) + r.x_offset);
}

int tg_ps_ydev(float y)
{
    const TgPsRegion& r = region_block;
    return trunc_int(static_cast<float>(trunc_int(y * r.y_scale)) + r.y_offset);
}

// When the fixed-width field comes back containing an asterisk, the value is written in full after
// one blank instead; for example 12345 at width 4 gives " 12345".
std::string tg_ps_field(int value, int width)
{
    std::string s = io_fmt_i(value, width);
    if (s.find('*') != std::string::npos) s = " " + io_itoc(value);
    return s;
}

// The weights sum to 1, so red, green and blue in 0..1 give a grey level in 0..1, with white
// giving 1.
float tg_ps_grey(float red, float green, float blue) { return 0.5f * red + 0.39f * green + 0.11f * blue; }

// ---- Operations ----------------------------------------------------------------------

void tg_ps_open(int unit, bool region_given, bool landscape, bool colour, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_OPEN V0.6 ";
    if (st_bad(status, pos)) return;
    TgPsRegion& r = region_block;
    // With a region given, the corners already stored in region_block are used as they stand.
    if (!region_given) {
        r.x1 = 180;
        r.y1 = 230;
        r.x2 = 5690;
        r.y2 = 8100;
    }
    // The corners are inclusive: 5690 - 180 + 1 = 5511 and 8100 - 230 + 1 = 7871, so m is 7871,
    // matching the struct's defaults.
    r.width = r.x2 - r.x1 + 1;
    r.height = r.y2 - r.y1 + 1;
    r.m = r.width > r.height ? r.width : r.height;
    // Stored before the prolog so that tg_ps_line writes it on the new unit.
    io_block = unit;
    format_block.landscape = landscape;
    format_block.colour = colour;

    for (const std::string& line : prolog(r, colour, landscape)) tg_ps_line(line, status);
    write_attributes(status);
    tg_ps_line("", status);
    // Reset after the prolog, so the next image writes its procedures into this file.
    functions_block = 0;
}

void tg_ps_transform(float wx1, float wy1, float wx2, float wy2, float vx1, float vy1, float vx2, float vy2,
                     std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_TRANSFORM V0.3 ";
    if (st_bad(status, pos)) return;
    // Strict order is required: equal corners would make the divisors below zero.
    if (wx1 >= wx2 || vx1 >= vx2) return st_error(status, ST_TG + 13, pos);
    if (wy1 >= wy2 || vy1 >= vy2) return st_error(status, ST_TG + 14, pos);
    TgPsRegion& r = region_block;
    const float m = static_cast<float>(r.m);
    // The viewport is a fraction of m, the larger side, so one viewport unit is m device units
    // along both axes.
    r.x_scale = (vx2 - vx1) * m / (wx2 - wx1);
    r.y_scale = (vy2 - vy1) * m / (wy2 - wy1);
    // Chosen so that world wx1 lands at device x1 + m * vx1; for world 0..100 on viewport 0..1
    // with the default region, the scale is 78.71 and the offset 180.
    r.x_offset = m * vx1 + static_cast<float>(r.x1) - wx1 * r.x_scale;
    r.y_offset = m * vy1 + static_cast<float>(r.y1) - wy1 * r.y_scale;
}

void tg_ps_clear(std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_PS_CLEAR V0.3 ")) return;
    const TgPsRegion& r = region_block;
    // The prolog's ca fills this rectangle with white (1 setgray in a grey file).
    tg_ps_line(io_itoc(r.x1) + " " + io_itoc(r.y1) + " " + io_itoc(r.x2) + " " + io_itoc(r.y2) + " ca", status);
}

void tg_ps_clip(bool clip_on, float x1, float y1, float x2, float y2, std::int32_t& status)
{
    constexpr std::string_view pos = "Subroutine TG_PS_CLIP V0.3 ";
    if (st_bad(status, pos)) return;
    // The corners are checked even when clipping is being turned off.
    if (x1 >= x2) return st_error(status, ST_TG + 13, pos);
    if (y1 >= y2) return st_error(status, ST_TG + 14, pos);
    if (!clip_on) return tg_ps_line("initclip", status);
    const TgPsRegion& r = region_block;
    // The scaled value and the offset are added before a single truncation, not in the two steps
    // of tg_ps_xdev.
    auto single_x = [&](float x) { return io_itoc(trunc_int(x * r.x_scale + r.x_offset)); };
    auto single_y = [&](float y) { return io_itoc(trunc_int(y * r.y_scale + r.y_offset)); };
    tg_ps_line(single_x(x1) + " " + single_y(y1) + " " + single_x(x2) + " " + single_y(y2) + " cp", status);
}

void tg_ps_update(std::int32_t& status)
{
    if (st_bad(status, "Subroutine TG_PS_UPDATE V0.3 ")) return;
    // showpage resets the graphics state, so the 0.1-point scale and the landscape turn are
    // written again for the next page.
    tg_ps_line("showpage", status);
    tg_ps_line("0.1 0.1 scale", status);
    if (format_block.landscape) tg_ps_line(landscape_line(region_block), status);
}
