// Virtual X servers for the graphics tests: each test program starts its
// own Xvfb (one per screen depth, on a free display number the server picks
// itself) the first time a test asks for one, and stops it at the end.
#pragma once

#include <string>

namespace qtest {

// The display name (":N") of a virtual server whose screen is 1280 by 1024
// pixels of DEPTH bits (8 PseudoColor, 16 or 24 TrueColor); empty when the
// server cannot be started. FONT_PATH, when given, replaces the server's
// font path ("built-ins" leaves only the fonts compiled into the server).
std::string xvfb_display(int depth, const std::string& font_path = "");

// Points DISPLAY of this process at the server of DEPTH; false when there
// is none.
bool use_xvfb(int depth, const std::string& font_path = "");

// Stops every server this program started (each gets SIGTERM, then
// SIGKILL when it has not ended within two seconds); the next request
// starts a new one. Runs by itself when the program ends.
void stop_xvfb();

} // namespace qtest
