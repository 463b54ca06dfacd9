// TILT's two forms in the window (the recording driver), answered from a
// replayed macro: CANCEL of either ends the command with the status good,
// the image drawn again and nothing refined; the options form's help text.
#include "gs/widgets/widget_fixture.hpp"
#include "image_set.hpp"
#include "ops/diffraction/qto_tilt.hpp"

#include <algorithm>
#include <vector>

namespace {

constexpr int N = 32;

class TiltForms : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // Clears what TILT remembers, so answers from an earlier test do not carry over.
        qto_tiltcentre_reset_for_tests();
        // Axis values sit at pixel centres, from 0.5 to 31.5.
        for (int i = 0; i < N; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    }
    // TILT on the image with the answers MACRO; the terminal output.
    std::string tilt(const std::vector<std::string>& macro)
    {
        replay(macro);
        // The logs are cleared after the replay is set up, so image_drawn_last sees only this
        // run's window output.
        clear_logs();
        qtest::TerminalCapture terminal;
        QtoDataSet set = qtest_image_set(N, N, data.data(), axis.data(), axis.data(), {1, 1, N, N}, xps, yps,
                                         "Rings image", "X", "Y", "Z");
        // After the call, the fixture's fields take back the geometry and pixel sizes the command
        // left. A case can then check, for example, a distance of 0.12 kept after O.K.
        QtoGeometry g{xb, yb, distance, wavelength, rotation, tilt_angle, 0.0f};
        qto_tiltcentre(true, {N, N}, set, mask.data(), QtoIntensityCorrections{}, g, status);
        xps = set.x_pixel_size;
        yps = set.y_pixel_size;
        xb = g.x_beam_centre;
        yb = g.y_beam_centre;
        distance = g.sample_distance;
        wavelength = g.wavelength;
        rotation = g.tilt_rotation;
        tilt_angle = g.tilt_angle;
        return terminal.text();
    }
    // True when the image (its title) was drawn after the last form text.
    static bool image_drawn_last()
    {
        const gstest::Lines& log = window();
        std::size_t title = 0, form = 0;
        for (std::size_t i = 0; i < log.size(); ++i) {
            // Only drawn text lines count. title and form hold the 1-based position of the last
            // match, with 0 meaning none was seen.
            if (log[i].rfind("text ", 0) != 0) continue;
            if (log[i].find("Rings image") != std::string::npos) title = i + 1;
            if (log[i].find("TILT / BEAM CENTRE REFINEMENT") != std::string::npos ||
                log[i].find("EXPERIMENTAL GEOMETRY") != std::string::npos)
                form = i + 1;
        }
        // For example, a form at index 3 and the title at index 7 give 8 > 4, which is true. With
        // no form at all the result is false.
        return title > form && form > 0;
    }

    // A flat image of 7 everywhere with nothing masked.
    std::vector<float> axis = std::vector<float>(N), data = std::vector<float>(N * N, 7.0f);
    std::vector<MaskByte> mask = std::vector<MaskByte>(N * N, 0);
    float xps = 1.0e-4f, yps = 1.0e-4f, distance = 0.1f, wavelength = 1.0e-10f, xb = 16.0f, yb = 15.0f,
          rotation = 0.0f, tilt_angle = 0.0f;
};

TEST_F(TiltForms, CancelOfEitherFormRedrawsTheImageAndRefinesNothing)
{
    struct Case {
        std::vector<std::string> macro;
        float distance_mm; // the geometry form's distance kept on O.K.
    } cases[] = {
        {{"DISTANCE", "120", "CANCEL"}, 100.0f},
        {{"DISTANCE", "120", "O.K.", "REFINE BEAM", "NO", "CANCEL"}, 120.0f},
    };
    for (const Case& c : cases) {
        // These are reset for each case because tilt() writes the kept geometry back into them.
        distance = 0.1f;
        xb = 16.0f;
        status = STATUS_GOOD;
        const std::string out = tilt(c.macro);
        EXPECT_EQ(status, STATUS_GOOD) << c.macro.back();
        EXPECT_TRUE(image_drawn_last()) << c.macro.size();
        EXPECT_NEAR(distance * 1000.0f, c.distance_mm, 1e-3f);
        EXPECT_FLOAT_EQ(xb, 16.0f);
        // Without a "SOLUTION" line in the output, no refinement was reported.
        EXPECT_EQ(out.find("SOLUTION"), std::string::npos) << out;
        std::int32_t s = STATUS_GOOD;
        // Closes the replayed macro before the next case replays its own.
        io_close_inmacro(s);
    }
}

TEST_F(TiltForms, OptionsFormHelpTextFitsItsWidth)
{
    const std::string out = tilt({"O.K.", "HELP", "CANCEL"});
    ASSERT_EQ(status, STATUS_GOOD);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < out.size();) {
        // When no newline remains, find gives npos, and min turns it into the end of the text, so
        // the last line is still taken.
        const std::size_t end = std::min(out.find('\n', at), out.size());
        lines.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    auto find = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    const auto head = find("TILT Command Form Help"), end = find("END OF HELP TEXT");
    ASSERT_NE(head, lines.end()) << out;
    ASSERT_NE(end, lines.end()) << out;
    ASSERT_LT(head, end);
    // Both the heading line and the end line are included in the width check.
    for (auto l = head; l <= end; ++l) EXPECT_LE(l->size(), 49u) << *l;
}

} // namespace
