// The driver registry: which table of entry points serves each workstation
// category. The X11 window is category 10, PostScript files category 20;
// tests put a recording driver in either place.
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"
#include "tg/ps/tg_ps.hpp"
#include "tg/x11/tg_x11.hpp"

namespace {

// The drivers built into the program, by category.
const TgDriver* default_driver(int category)
{
    switch (category) {
    case TG_CATEGORY_X11: return tg_x11_driver();
    case TG_CATEGORY_PS: return tg_ps_driver();
    default: return nullptr;
    }
}

const TgDriver* x11_driver = default_driver(TG_CATEGORY_X11);
const TgDriver* ps_driver = default_driver(TG_CATEGORY_PS);

const TgDriver** slot(int category)
{
    if (category == TG_CATEGORY_X11) return &x11_driver;
    if (category == TG_CATEGORY_PS) return &ps_driver;
    return nullptr;
}

} // namespace

const TgDriver* tg_driver(int category)
{
    const TgDriver** s = slot(category);
    return s == nullptr ? nullptr : *s;
}

const TgDriver* tg_set_driver(int category, const TgDriver* driver)
{
    const TgDriver** s = slot(category);
    if (s == nullptr) return nullptr;
    const TgDriver* before = *s;
    *s = driver;
    return before;
}

void tg_default_drivers()
{
    x11_driver = default_driver(TG_CATEGORY_X11);
    ps_driver = default_driver(TG_CATEGORY_PS);
}
