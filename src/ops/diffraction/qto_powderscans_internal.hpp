// What the powder-scan and polar re-binning files share: the accumulator of
// a 1-D profile, the geometry lines and questions both dialogues ask, and
// the help of the equal-angle question.
#pragma once

#include "ops/diffraction/qto_cake_sweep.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bins of one profile: every detector position (metres from the beam
// centre) adds its value, divided by its polarisation factor when asked,
// to the bins its radial extent overlaps. Sums are kept in double.
class QtoProfileBins {
public:
    QtoProfileBins(const QtoCone& cone, bool equal_angle, double step, int maxout, bool polarisation,
                   double factor, bool variances);
    void add(double x, double y, float value);
    // The sweep that places pixels of rows as add does (from the cake
    // core's row sweep), and the taken pixels of a row it swept added.
    QtoSweep sweep() const;
    void add_swept(const QtoSweepRow& row);
    // The smallest polarisation factor met (1.7e38 before any).
    double min_factor() const { return std::min(min_factor_, min_numerator_ / min_denominator_); }
    // NUMOUT, the X values, means, variances (when asked) and weights of
    // MAXOUT bins.
    void finish(int& numout, float* xvalues, float* values, float* variances, float* weights) const;

private:
    QtoCone cone_;
    bool equal_angle_;
    double step_;
    int maxout_;
    bool polarisation_;
    double factor_;
    bool variances_;
    double half_ = 0.0;
    double min_factor_ = 1.7e38;
    double min_numerator_ = 1.7e38, min_denominator_ = 1.0; // of the swept pixels
    int numout_ = 0;
    std::vector<double> sums_, squares_, weights_; // index 1 .. MAXOUT
};

// The five INFO lines of the current geometry.
void qto_print_powder_geometry(float x_beam_centre, float y_beam_centre, float x_pixel_size, float y_pixel_size,
                               float sample_distance, float tilt_rotation, float tilt_angle, std::int32_t& status);
// "CHANGE BEAM CENTRE AND/OR TILT VALUES" (default CHANGE_VALUES, which
// keeps the answer) and, on YES, the terminal geometry questions.
void qto_inp_change_geometry(bool& change_values, float& x_beam_centre, float& y_beam_centre,
                             float& x_pixel_size, float& y_pixel_size, float& sample_distance,
                             float& tilt_rotation, float& tilt_angle, std::int32_t& status);
// Help of "PRODUCE EQUAL ANGLE PIXEL SCAN".
extern const std::string QTO_EQUAL_ANGLE_HELP[9];

// The checks of the profile operations (110000 +): 1 XMAXDAT or MAXOUT
// below 1; 2 YMAXDAT below 1; 5 / 6 the X / Y region. True when one failed.
bool qto_bad_profile_arguments(int xmaxdat, int ymaxdat, int maxout, int xstrelm, int ystrelm, int xendelm,
                               int yendelm, std::string_view pos, std::int32_t& status);
// "INFO: Number of rows treated = ..." after every 300th row.
void qto_profile_progress(int row, int num_rows, std::int32_t& status);

