// The recording driver: a device that writes down every request it gets,
// one text line each, so that the kernel's dispatch can be checked without
// a display. Two independent recorders exist (0 and 1), so that one can
// stand for the window and one for a PostScript file at the same time:
//
//     tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
//     ... draw ...
//     EXPECT_EQ(tg_record_log(0), (std::vector<std::string>{"linecolour 5"}));
//
// Lines: the entry's name, then its arguments separated by blanks (reals
// in their shortest form, texts in quotes, point lists as x,y pairs).
// Input entries answer at once: the event wait with a line ended (type 2)
// and the text "recorded", the coordinate wait with a click at the page
// point (0.25, 0.5).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tg/tg_driver.hpp"

const TgDriver* tg_record_driver(int recorder);
std::vector<std::string>& tg_record_log(int recorder);
// The region of the last byte image RECORDER received, row after row.
const std::vector<std::uint8_t>& tg_record_bytes(int recorder);
// Clears the log, the last byte image, the failures and the colour ranges of RECORDER.
void tg_record_reset(int recorder);
// The entry NAME returns RET from now on (0 good).
void tg_record_fail(int recorder, std::string_view name, int ret);
// The ranges the recorder reports as settled on at opening (the first
// drawing index below 0 reports the kernel's ranges unchanged).
void tg_record_ranges(int recorder, int first, int last, int first_image, int last_image);
