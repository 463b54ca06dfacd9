// Seams shared by the widgets' own files and tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Saves the caller's data window and viewport, sets both to the unit
// square (world = page coordinates) and puts the saved pair back when it
// goes out of scope.
class GsPageTransform {
public:
    explicit GsPageTransform(std::int32_t& status);
    ~GsPageTransform();
    GsPageTransform(const GsPageTransform&) = delete;
    GsPageTransform& operator=(const GsPageTransform&) = delete;

private:
    float dw_[4] = {0, 0, 1, 1};
    float vp_[4] = {0, 0, 1, 1};
    bool saved_ = false;
};

// Sets the data window to the DDDR and the viewport to the DGPP, so that
// later clicks are read in the data coordinates of the last drawing.
void gs_restore_drawing_transform(std::int32_t& status);

// The character-size factor of a widget's table for the reference text
// width's band.
float gs_band_factor(const float factors[4], std::int32_t& status);

// The text height, at most HEIGHT, at which every one of the NUM_LINES
// lines of TEXT is at most WIDTH wide (page units, in the unit transform)
// in FONT as the window draws it: HEIGHT itself when they fit or when there
// is no window to measure with. The text font and height are left set.
float gs_fit_textheight(int font, float height, float width, int num_lines, const std::string text[],
                        std::int32_t& status);

// Writes TEXT as one line of the log while it is open.
void gs_log_line(std::string_view text, std::int32_t& status);

// The text font of text pages (the help texts show theirs in font 2).
void gs_set_message_font(int font, std::int32_t& status);

// Test seams.
void gs_menu_reset_for_tests();
void gs_prompt_reset_for_tests();
void gs_message_reset_for_tests();
void gs_coordinates_reset_for_tests();
void gs_widgets_reset_for_tests();

// gs_db_form: the layout of the last drawn form (page coordinates, each
// rectangle X1, Y1, X2, Y2): the message region, the title box, the
// command row, the CHANGE, VALUES and DESCRIPTIONS columns, the input
// strip, and the margins.
struct GsDbForm {
    std::array<float, 4> region{}, title{}, commands{}, change{}, values{}, descriptions{}, input{};
    float mx = 0.0f, my = 0.0f;
};
void gs_inq_db_form(GsDbForm& layout, std::int32_t& status);

// gs_db_fileselection: the layout of the file selection as last drawn
// (page coordinates) with the state of its two lists.
struct GsSelectionList {
    std::array<float, 4> region{}, text_box{}, vbar{}, hbar{};
    bool vbar_shown = false, hbar_shown = false;
    float text_height = 0.0f, spacing = 0.0f;
    int lines_per_page = 0, first_line = 1, first_char = 1, longest = 0;
};
struct GsDbFileselection {
    std::array<float, 4> directory_line{}, up_dir{}, update{}, menu{}, prompt{}, info{}, entry{};
    float button_text_height = 0.0f, bevel = 0.0f, mx = 0.0f, my = 0.0f;
    int min_across = 20, max_across = 25;
    GsSelectionList dirs, files;
};
void gs_inq_db_fileselection(GsDbFileselection& layout, std::int32_t& status);
// The remembered state of the file selection: the input and output
// directories (blank while not defined), the wanted extension (blank for
// all) and the pattern.
void gs_inq_fileselection_state(std::string& input_directory, std::string& output_directory,
                                std::string& extension, std::string& pattern, std::int32_t& status);

void gs_form_reset_for_tests();
void gs_fileselection_reset_for_tests();
