// Plot style state: the look of every element of a plot, one record per
// element, each with a setter, an inquiry and a default. Colours are colour
// numbers (gs_primitives.hpp), line types 1 solid, 2 dashed, 3 dotted,
// 4 dot-dash; text heights, widths and spacings are factors of the plot's
// base character size. A setter changes its record only when every check
// passes; the codes are 140000 plus 13/14 (limits), 17 (out of range) or
// 21 (size not positive).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ---- Texts of the whole plot ----------------------------------------------------------

void gs_set_titlestyle(bool output, int font, int colour, float height, float width, float spacing,
                       std::int32_t& status);
void gs_inq_titlestyle(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                       std::int32_t& status);
void gs_def_titlestyle(std::int32_t& status);
void gs_set_xlabelstyle(bool output, int font, int colour, float height, float width, float spacing,
                        std::int32_t& status);
void gs_inq_xlabelstyle(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                        std::int32_t& status);
void gs_def_xlabelstyle(std::int32_t& status);
void gs_set_ylabelstyle(bool output, int font, int colour, float height, float width, float spacing,
                        std::int32_t& status);
void gs_inq_ylabelstyle(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                        std::int32_t& status);
void gs_def_ylabelstyle(std::int32_t& status);
// 1 rotated vertical, 2 horizontal.
void gs_set_ylabelorientation(int orientation, std::int32_t& status);
void gs_inq_ylabelorientation(int& orientation, std::int32_t& status);
void gs_def_ylabelorientation(std::int32_t& status);

// Axis numbers: FIELD and FRACTION are the field and fraction lengths.
void gs_set_xaxisenum(bool output, int font, int colour, float height, float width, float spacing, int field,
                      int fraction, bool shorten, bool constant, std::int32_t& status);
void gs_inq_xaxisenum(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                      int& field, int& fraction, bool& shorten, bool& constant, std::int32_t& status);
void gs_def_xaxisenum(std::int32_t& status);
void gs_set_yaxisenum(bool output, int font, int colour, float height, float width, float spacing, int field,
                      int fraction, bool shorten, bool constant, std::int32_t& status);
void gs_inq_yaxisenum(bool& output, int& font, int& colour, float& height, float& width, float& spacing,
                      int& field, int& fraction, bool& shorten, bool& constant, std::int32_t& status);
void gs_def_yaxisenum(std::int32_t& status);

// ---- Axes, ticks, grids, layout ----------------------------------------------------------

// Tick sizes in page units; NSMALL small ticks between large ones.
void gs_set_haxesstyle(int type, float width, int colour, float large, float small, int nsmall,
                       std::int32_t& status);
void gs_inq_haxesstyle(int& type, float& width, int& colour, float& large, float& small, int& nsmall,
                       std::int32_t& status);
void gs_def_haxesstyle(std::int32_t& status);
void gs_set_vaxesstyle(int type, float width, int colour, float large, float small, int nsmall,
                       std::int32_t& status);
void gs_inq_vaxesstyle(int& type, float& width, int& colour, float& large, float& small, int& nsmall,
                       std::int32_t& status);
void gs_def_vaxesstyle(std::int32_t& status);
// Axes codes 0-2: 0 and 2 also draw the opposite axis, 1 only the first.
void gs_set_axesstyle(int x_code, int y_code, std::int32_t& status);
void gs_inq_axesstyle(int& x_code, int& y_code, std::int32_t& status);
void gs_def_axesstyle(std::int32_t& status);
void gs_set_framestyle(bool f1, bool f2, bool f3, bool f4, std::int32_t& status);
void gs_inq_framestyle(bool& f1, bool& f2, bool& f3, bool& f4, std::int32_t& status);
void gs_def_framestyle(std::int32_t& status);
// Linear (true) or logarithmic axes and data.
void gs_set_axesloglin(bool x_linear, bool y_linear, std::int32_t& status);
void gs_inq_axesloglin(bool& x_linear, bool& y_linear, std::int32_t& status);
void gs_def_axesloglin(std::int32_t& status);
void gs_set_dataloglin(bool x_linear, bool y_linear, std::int32_t& status);
void gs_inq_dataloglin(bool& x_linear, bool& y_linear, std::int32_t& status);
void gs_def_dataloglin(std::int32_t& status);
// Large tick positions: automatic, first position, interval, count.
void gs_set_xlticks(bool automatic, float first, float interval, int number, std::int32_t& status);
void gs_inq_xlticks(bool& automatic, float& first, float& interval, int& number, std::int32_t& status);
void gs_def_xlticks(std::int32_t& status);
void gs_set_ylticks(bool automatic, float first, float interval, int number, std::int32_t& status);
void gs_inq_ylticks(bool& automatic, float& first, float& interval, int& number, std::int32_t& status);
void gs_def_ylticks(std::int32_t& status);
// Grids on: horizontal coarse, vertical coarse, horizontal fine, vertical fine.
void gs_set_grid(bool h_coarse, bool v_coarse, bool h_fine, bool v_fine, std::int32_t& status);
void gs_inq_grid(bool& h_coarse, bool& v_coarse, bool& h_fine, bool& v_fine, std::int32_t& status);
void gs_def_grid(std::int32_t& status);
void gs_set_hcoarsegrid(int type, float width, int colour, std::int32_t& status);
void gs_inq_hcoarsegrid(int& type, float& width, int& colour, std::int32_t& status);
void gs_set_vcoarsegrid(int type, float width, int colour, std::int32_t& status);
void gs_inq_vcoarsegrid(int& type, float& width, int& colour, std::int32_t& status);
void gs_set_hfinegrid(int type, float width, int colour, std::int32_t& status);
void gs_inq_hfinegrid(int& type, float& width, int& colour, std::int32_t& status);
void gs_set_vfinegrid(int type, float width, int colour, std::int32_t& status);
void gs_inq_vfinegrid(int& type, float& width, int& colour, std::int32_t& status);
void gs_def_gridstyles(std::int32_t& status);
// Gaps in page units: y numbers, x numbers, y label, x label, title to axis.
void gs_set_graphlayout(float y_numbers, float x_numbers, float y_label, float x_label, float title,
                        std::int32_t& status);
void gs_inq_graphlayout(float& y_numbers, float& x_numbers, float& y_label, float& x_label, float& title,
                        std::int32_t& status);
void gs_def_graphlayout(std::int32_t& status);
void gs_set_errorbars(bool x_bars, bool y_bars, std::int32_t& status);
void gs_inq_errorbars(bool& x_bars, bool& y_bars, std::int32_t& status);
void gs_def_errorbars(std::int32_t& status);

// ---- Key and annotation ---------------------------------------------------------------------

void gs_set_key(bool drawn, float x1, float y1, float x2, float y2, bool frame, std::int32_t& status);
void gs_inq_key(bool& drawn, float& x1, float& y1, float& x2, float& y2, bool& frame, std::int32_t& status);
void gs_def_key(std::int32_t& status);
void gs_set_keystyle(int font, int colour, float height, float width, float spacing, int frame_type,
                     float frame_width, int frame_colour, std::int32_t& status);
void gs_inq_keystyle(int& font, int& colour, float& height, float& width, float& spacing, int& frame_type,
                     float& frame_width, int& frame_colour, std::int32_t& status);
void gs_def_keystyle(std::int32_t& status);
// Key labels 1-40 (256 characters).
void gs_set_keylabel(int n, std::string_view label, std::int32_t& status);
void gs_inq_keylabel(int n, std::string& label, std::int32_t& status);
void gs_def_keylabels(std::int32_t& status);

// The annotation text block: position in page coordinates.
void gs_set_atextstyle(bool output, float x, float y, int font, int colour, float height, float width,
                       float spacing, float line_spacing, std::int32_t& status);
void gs_inq_atextstyle(bool& output, float& x, float& y, int& font, int& colour, float& height, float& width,
                       float& spacing, float& line_spacing, std::int32_t& status);
void gs_def_atextstyle(std::int32_t& status);
// Up to 256 lines of 256 characters: NUM outside 0-256 gives 140005.
void gs_set_atext(int num, const std::string lines[], std::int32_t& status);
// Returns min(NUM, MAX) lines; MAX below 1 gives 140001.
void gs_inq_atext(int max, int& num, std::string lines[], std::int32_t& status);
void gs_def_atext(std::int32_t& status);

void gs_set_background(bool fill, int colour, std::int32_t& status);
void gs_inq_background(bool& fill, int& colour, std::int32_t& status);
void gs_def_background(std::int32_t& status);
// The scale of banner glyphs (not set by the defaults).
void gs_set_char_scaling(float scale_x, float scale_y, std::int32_t& status);
void gs_inq_char_scaling(float& scale_x, float& scale_y, std::int32_t& status);

// ---- Images --------------------------------------------------------------------------------

// The colour bar last drawn (page rectangle; checked only when drawn).
void gs_set_dlutpc(bool drawn, float x1, float y1, float x2, float y2, std::int32_t& status);
void gs_inq_dlutpc(bool& drawn, float& x1, float& y1, float& x2, float& y2, std::int32_t& status);
void gs_def_dlutpc(std::int32_t& status);
// Colour table 1-11 and the number of colour levels.
void gs_set_lutchoice(int choice, int levels, std::int32_t& status);
void gs_inq_lutchoice(int& choice, int& levels, std::int32_t& status);
void gs_def_lutchoice(std::int32_t& status);
// Image scaling: 0 automatic, 1 user minimum and maximum, 2 user minimum,
// 3 user maximum, 4 automatic weak-peak range.
void gs_set_imagescale(int mode, float minimum, float maximum, std::int32_t& status);
void gs_inq_imagescale(int& mode, float& minimum, float& maximum, std::int32_t& status);
void gs_def_imagescale(std::int32_t& status);
// Colour bar beside images and the second colour-bar option.
void gs_set_lut(bool colour_bar, bool option2, std::int32_t& status);
void gs_inq_lut(bool& colour_bar, bool& option2, std::int32_t& status);
void gs_def_lut(std::int32_t& status);
void gs_set_maskcolour(int colour, std::int32_t& status);
void gs_inq_maskcolour(int& colour, std::int32_t& status);
void gs_def_maskcolour(std::int32_t& status);
// Whether image display writes pixel values into the cells.
bool gs_pixel_labels();
// Largest output pixels of re-binned displays: X 1-4000, Y 1-2000.
void gs_set_pixellimits(int x_pixels, int y_pixels, std::int32_t& status);
void gs_inq_pixellimits(int& x_pixels, int& y_pixels, std::int32_t& status);
void gs_def_pixellimits(std::int32_t& status);

// ---- 3-D views --------------------------------------------------------------------------------

void gs_set_3daxes(bool a1, bool a2, bool a3, std::int32_t& status);
void gs_inq_3daxes(bool& a1, bool& a2, bool& a3, std::int32_t& status);
void gs_def_3daxes(std::int32_t& status);
void gs_set_3dstyle(bool lines, int line_colour, float line_width, bool fill, int fill1, int fill2,
                    std::int32_t& status);
void gs_inq_3dstyle(bool& lines, int& line_colour, float& line_width, bool& fill, int& fill1, int& fill2,
                    std::int32_t& status);
void gs_def_3dstyle(std::int32_t& status);
// Projected image on the base plane and on the top plane.
void gs_set_3dsimage(bool base, bool top, std::int32_t& status);
void gs_inq_3dsimage(bool& base, bool& top, std::int32_t& status);
void gs_def_3dsimage(std::int32_t& status);
// The view offsets added to every point, rotation and elevation in
// radians, viewing distance, the window X1, Y1, X2, Y2 and the height scale.
void gs_set_3dview(float view1, float view2, float view3, float rotation, float elevation, float distance, float x1,
                   float y1, float x2, float y2, float scale, std::int32_t& status);
void gs_inq_3dview(float& view1, float& view2, float& view3, float& rotation, float& elevation, float& distance,
                   float& x1, float& y1, float& x2, float& y2, float& scale, std::int32_t& status);
void gs_def_3dview(std::int32_t& status);
// The projection words of the view: cos R, sin R, cos E, sin E, cos R cos E,
// sin R cos E, cos R sin E, sin R sin E (R the rotation negated, E the
// elevation).
void gs_inq_3dprojection(float words[8]);

// ---- Curves, annotation labels and arrows (entries 1-40) --------------------------------------------

constexpr int GS_MAX_CURVES = 40;
void gs_inq_maxcurves(int& max_curves, std::int32_t& status);

void gs_set_curvestyle(int n, bool line, bool markers, bool error_boxes, std::int32_t& status);
void gs_inq_curvestyle(int n, bool& line, bool& markers, bool& error_boxes, std::int32_t& status);
void gs_def_curvestyles(std::int32_t& status);
// Interpolation 0 straight lines, 1 cubic spline, 2 piecewise monotonic.
void gs_set_curveline(int n, int type, int colour, float width, bool close, int interpolation,
                      std::int32_t& status);
void gs_inq_curveline(int n, int& type, int& colour, float& width, bool& close, int& interpolation,
                      std::int32_t& status);
void gs_def_curvelines(std::int32_t& status);
// Marker types 1 dot, 2 X, 3 *, 4 o, 5 +, 6 square, 7 kite, 8 triangle,
// 9 upside-down triangle, 10 six-pointed star, 11 circle with a diagonal
// cross, 12 circle with a horizontal cross, 13 two-coloured *.
void gs_set_curvemarkers(int n, int type, int colour, float size, std::int32_t& status);
void gs_inq_curvemarkers(int n, int& type, int& colour, float& size, std::int32_t& status);
void gs_def_curvemarkers(std::int32_t& status);
// The marker line width is kept as a whole number.
void gs_set_curvesoftmarkers(int n, float width, bool fill, int fill_colour, std::int32_t& status);
void gs_inq_curvesoftmarkers(int n, float& width, bool& fill, int& fill_colour, std::int32_t& status);
void gs_def_curvesoftmarkers(std::int32_t& status);
// Error box type 0 cross hair, 1 kite, 2 rectangle.
void gs_set_curveerrors(int n, int box_type, int line_type, int colour, float width, std::int32_t& status);
void gs_inq_curveerrors(int n, int& box_type, int& line_type, int& colour, float& width, std::int32_t& status);
void gs_def_curveerrors(std::int32_t& status);

// Annotation label N at (X, Y) in data (DATA_COORDINATES) or page
// coordinates; COUNT the number of labels in use (0-40).
void gs_set_alabel(int n, bool data_coordinates, float x, float y, std::string_view text, int count,
                   std::int32_t& status);
void gs_inq_alabel(int n, bool& data_coordinates, float& x, float& y, std::string& text, int& count,
                   std::int32_t& status);
void gs_def_alabels(std::int32_t& status);
// ANGLE in radians, anticlockwise.
void gs_set_alabelstyle(int n, int font, int colour, float height, float width, float spacing, float angle,
                        std::int32_t& status);
void gs_inq_alabelstyle(int n, int& font, int& colour, float& height, float& width, float& spacing, float& angle,
                        std::int32_t& status);
void gs_def_alabelstyles(std::int32_t& status);
void gs_set_arrow(int n, bool data_coordinates, float head_x, float head_y, float tail_x, float tail_y, int count,
                  std::int32_t& status);
void gs_inq_arrow(int n, bool& data_coordinates, float& head_x, float& head_y, float& tail_x, float& tail_y,
                  int& count, std::int32_t& status);
void gs_def_arrows(std::int32_t& status);
// Head style 0 two lines, 1 filled triangle.
void gs_set_arrowstyle(int n, int type, float width, int colour, int head_style, float head_length,
                       float head_width, int head_fill, std::int32_t& status);
void gs_inq_arrowstyle(int n, int& type, float& width, int& colour, int& head_style, float& head_length,
                       float& head_width, int& head_fill, std::int32_t& status);
void gs_def_arrowstyles(std::int32_t& status);

// ---- Many records at once --------------------------------------------------------------------

void gs_def_attributes(std::int32_t& status);
// One colour for every line and text element.
void gs_mset_colours(int colour, std::int32_t& status);
// One font for every text element.
void gs_mset_font(int font, std::int32_t& status);
// Publication quality: font 1 and lines of width 2.
void gs_mset_publication(std::int32_t& status);
