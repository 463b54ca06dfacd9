// The banner page of the program.
#pragma once

#include <cstdint>
#include <string_view>

// Draws the banner page in page coordinates with TITLE as its last line;
// with GUI false it also flushes the window (with GUI true the caller does).
void qto_draw_banner(std::string_view title, bool gui, std::int32_t& status);
