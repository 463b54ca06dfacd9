// DRAW CAKE: the stored cake region drawn over the displayed image with
// the current data's pixel sizes.
#include "frame/qto_internal.hpp"
#include "frame/keyboard/qto_keycommands.hpp"
#include "ops/diffraction/qto_cake.hpp"

void qto_key_draw_cake(QtoCall& c)
{
    qto_draw_cake_cmd(c.cur().x_pixel_size, c.cur().y_pixel_size, c.status);
}
