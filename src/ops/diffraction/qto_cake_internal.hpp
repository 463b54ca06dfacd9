// What the cake menu and the region's definition share.
#pragma once

#include "ops/diffraction/qto_cake.hpp"

#include <string>

// The region for the run and whether the menu has been opened yet.
struct QtoCakeState {
    QtoCakeRegion region;
    bool first = true;
};
QtoCakeState& qto_cake_state();

// Clipping to the displayed data window on, or off.
void qto_cake_clip(bool on, std::int32_t& status);

// Azimuth (radians) and radius (metres) of a clicked point about the beam
// centre: both from the metric offsets.
float qto_cake_azimuth(float x, float y, float x_beam, float y_beam, float x_pixel_size, float y_pixel_size);
float qto_cake_radius(float x, float y, float x_beam, float y_beam, float x_pixel_size, float y_pixel_size);

// The four keys stored; read (false when any is absent, the present ones
// taken all the same).
void qto_cake_store_keys(const QtoCakeRegion& region, std::int32_t& status);
bool qto_cake_read_keys(QtoCakeRegion& region, std::int32_t& status);

// One click on the displayed image with a prompt box.
struct QtoCakeClicks {
    bool mask_on;
    int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
    const float* data;
    const MaskByte* mask;
    const float* x_axis;
    const float* y_axis;
    std::string_view title, xlabel, ylabel, zlabel;
    float x_pixel_size, y_pixel_size;

    // True for a click (X, Y), false for the prompt box or a bad status.
    bool ask(std::string_view prompt, int num_info, const std::string info[], float& x, float& y,
             std::int32_t& status) const;
    // The rubber band from the beam centre on, or off.
    void rubberband(bool on, float x_beam, float y_beam, std::int32_t& status) const;
};

// The questions of the four limits; false when the status went bad (a user
// escape included). The azimuth questions give the end of the line to draw.
bool qto_cake_ask_start(const QtoCakeClicks& clicks, float x_beam, float y_beam, float& azimuth, float& x_line,
                        float& y_line, std::int32_t& status);
bool qto_cake_ask_end(const QtoCakeClicks& clicks, float x_beam, float y_beam, float start, float& azimuth,
                      float& x_line, float& y_line, std::int32_t& status);
bool qto_cake_ask_inner(const QtoCakeClicks& clicks, float x_beam, float y_beam, float& limit,
                        std::int32_t& status);
bool qto_cake_ask_outer(const QtoCakeClicks& clicks, float x_beam, float y_beam, float& limit,
                        std::int32_t& status);
