// Seams shared by the widgets' own files and tests.
#pragma once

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
