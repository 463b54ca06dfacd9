// Test support: the text of a distortion spline file of 8 by 8 knots over
// 0..SIZE pixels whose X-distortion is one pixel everywhere and whose
// Y-distortion is none, pixels of 100 microns, laid out as the program
// writes it. SIZE is a number as the file writes it ("0.1000000E+03").
#pragma once

#include <string>

namespace qtest {

inline std::string shift_spline_text(const std::string& size = "0.1000000E+03")
{
    const std::string knots = " 0.0000000E+00 0.0000000E+00 0.0000000E+00 0.0000000E+00 " + size + "\n " + size + " " +
                              size + " " + size + "\n";
    auto coefficients = [](const std::string& v) {
        const std::string five = v + v + v + v + v + "\n";
        return five + five + five + v + "\n";
    };
    return "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n"
           "\n"
           "  VALID REGION\n"
           " 0.0000000E+00 0.0000000E+00 " +
           size + " " + size +
           "\n"
           "\n"
           "  GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE\n"
           " 0.5000000E+04 0.1000000E+03 0.1000000E+03\n"
           "\n"
           "  X-DISTORTION\n"
           "     8     8\n" +
           knots + knots + coefficients(" 0.1000000E+01") + "\n  Y-DISTORTION\n     8     8\n" + knots + knots +
           coefficients(" 0.0000000E+00");
}

} // namespace qtest
