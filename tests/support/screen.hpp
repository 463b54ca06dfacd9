// Test support: the screen of a virtual X server read back in one
// request, for checks of what the program drew. Include it after
// GoogleTest: Xlib defines macros (None, Bool) that clash with it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <string>

namespace qtest {

// The whole screen of the server DISPLAY, read in one request.
class Screen {
public:
    explicit Screen(const std::string& display)
    {
        connection_ = XOpenDisplay(display.c_str());
        if (connection_ == nullptr) return;
        const Window root = DefaultRootWindow(connection_);
        XWindowAttributes a{};
        XGetWindowAttributes(connection_, root, &a);
        image_ = XGetImage(connection_, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                           AllPlanes, ZPixmap);
    }
    ~Screen()
    {
        if (image_ != nullptr) XDestroyImage(image_);
        if (connection_ != nullptr) XCloseDisplay(connection_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool ok() const { return image_ != nullptr; }
    int width() const { return image_->width; }
    int height() const { return image_->height; }
    // The red, green and blue (0 to 255) of a TrueColor screen.
    std::array<int, 3> rgb(int column, int row) const
    {
        const unsigned long p = XGetPixel(image_, column, row);
        auto part = [p](unsigned long mask) {
            int shift = 0;
            while (mask != 0 && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return static_cast<int>(((p >> shift) & mask) * 255 / std::max(mask, 1ul));
        };
        return {part(image_->red_mask), part(image_->green_mask), part(image_->blue_mask)};
    }

private:
    Display* connection_ = nullptr;
    XImage* image_ = nullptr;
};

} // namespace qtest
