// The array sizes and the region of interest: the two pairs of numbers
// that go with every data set. Everything is 1-based and inclusive, X
// fastest, as the program arrays are stored.
#pragma once

#include <cstdint>

// Declared dimensions of the program arrays (XMAXDAT by YMAXDAT).
struct QtoSizes {
    int xmaxdat = 0, ymaxdat = 0;

    std::int64_t elements() const noexcept { return std::int64_t{xmaxdat} * ymaxdat; }
    bool operator==(const QtoSizes&) const = default;
};

// A rectangle of array elements, first and last in each direction.
struct QtoRegion {
    int xstrelm = 1, ystrelm = 1, xendelm = 0, yendelm = 0;

    int xsize() const noexcept { return xendelm - xstrelm + 1; }
    int ysize() const noexcept { return yendelm - ystrelm + 1; }
    // Whether element (X, Y) lies inside.
    bool contains(int x, int y) const noexcept
    {
        return x >= xstrelm && x <= xendelm && y >= ystrelm && y <= yendelm;
    }
    // Whether the region is not empty and lies within SIZES.
    bool within(const QtoSizes& sizes) const noexcept
    {
        return xstrelm >= 1 && ystrelm >= 1 && xendelm >= xstrelm && yendelm >= ystrelm &&
               xendelm <= sizes.xmaxdat && yendelm <= sizes.ymaxdat;
    }
    bool operator==(const QtoRegion&) const = default;
};
