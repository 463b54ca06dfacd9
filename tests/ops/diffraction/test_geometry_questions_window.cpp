// The single-value geometry questions of a graphical caller, asked in the
// window (the scripted recording driver): the beam centre of the
// beam-centre menu's KEYBOARD method, the wavelength, distance, pixel sizes
// and tilt, each answered by a line typed in the window; the tilt angle
// takes the terminal's range there.
#include "gs/widgets/widget_fixture.hpp"

#include "ops/diffraction/qto_geometry.hpp"
#include "support/qalto_test.hpp"

#include <cmath>

namespace {

using GeometryQuestions = WidgetTest;

// A text holding TEXT was drawn in the window.
bool drew(const std::string& text)
{
    for (const std::string& l : tg_record_log(0))
        if (l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos) return true;
    return false;
}

// The geometry questions were asked in the terminal from the window.
TEST_F(GeometryQuestions, GeometryQuestionsAskedInTheWindowWhenGraphical)
{
    const float rad = QTO_PI / 180.0f;
    struct Case {
        const char* what;
        std::vector<std::string> typed;
        std::vector<std::string> prompts;
        void (*ask)(float& a, float& b, std::int32_t& status);
        float want_a, want_b;
    };
    const Case cases[] = {
        {"beam centre", {"40.5", "60.25"},
         {"X-PIXEL COORDINATE OF BEAM CENTRE", "Y-PIXEL COORDINATE OF BEAM CENTRE"},
         [](float& a, float& b, std::int32_t& s) { qto_inp_beamcentre(true, a, b, s); }, 40.5f, 60.25f},
        {"wavelength", {"1.5"}, {"WAVELENGTH (Angstroms) (0.0 for keV )"},
         [](float& a, float&, std::int32_t& s) { qto_inp_wavelength(true, a, s); }, 1.5e-10f, 0.0f},
        {"distance", {"250"}, {"SAMPLE TO DETECTOR DISTANCE (MILLIMETRES)"},
         [](float& a, float&, std::int32_t& s) { qto_inp_sampledistance(true, a, s); }, 0.25f, 0.0f},
        {"pixel sizes", {"50", "75"}, {"X-DIRECTION PIXEL SIZE (MICRONS)", "Y-DIRECTION PIXEL SIZE (MICRONS)"},
         [](float& a, float& b, std::int32_t& s) { qto_inp_pixelsizes(true, a, b, s); }, 50.0e-6f, 75.0e-6f},
        {"tilt", {"-180", "-90"}, {"TILT PLANE ROTATION ANGLE (DEGREES)", "DETECTOR TILT ANGLE (DEGREES)"},
         [](float& a, float& b, std::int32_t& s) { qto_inp_detectortilt(true, a, b, s); }, -180.0f * rad,
         -90.0f * rad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_logs();
        wtest::script().clear();
        for (const std::string& t : c.typed) wtest::script().push_back(wtest::line(t));
        wtest::waits() = 0;
        float a = 0.0f, b = 0.0f;
        std::string terminal_text;
        {
            qtest::TerminalCapture terminal;
            c.ask(a, b, status);
            terminal_text = terminal.text();
        }
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(wtest::waits(), static_cast<int>(c.typed.size()));
        for (const std::string& p : c.prompts) {
            EXPECT_TRUE(drew(p)) << p;
            EXPECT_EQ(terminal_text.find(p), std::string::npos) << terminal_text;
        }
        EXPECT_NEAR(a, c.want_a, std::fabs(c.want_a) * 1e-6f);
        EXPECT_NEAR(b, c.want_b, std::fabs(c.want_b) * 1e-6f);
    }
}

// The tilt angle takes -180 to 180 degrees in the window as in the
// terminal: 95 and -170 are kept, 180.5 is refused and asked again (the
// answers replayed from a macro).
TEST_F(GeometryQuestions, TiltAngleInTheWindowTakesTheTerminalRange)
{
    const float rad = QTO_PI / 180.0f;
    struct Case {
        bool gui;
        std::vector<std::string> answers;
        float want_angle;
    };
    const Case cases[] = {
        {true, {"10", "95"}, 95.0f * rad},          {true, {"10", "-170"}, -170.0f * rad},
        {true, {"10", "180.5", "95"}, 95.0f * rad}, {false, {"10", "95"}, 95.0f * rad},
        {false, {"10", "-170"}, -170.0f * rad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gui ? "window " : "terminal ") + c.answers.back());
        replay(c.answers);
        float rotation = 0.0f, angle = 0.0f;
        {
            qtest::TerminalCapture terminal;
            qto_inp_detectortilt(c.gui, rotation, angle, status);
        }
        io_close_inmacro(status);
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_NEAR(rotation, 10.0f * rad, 1e-6f);
        EXPECT_NEAR(angle, c.want_angle, 1e-6f);
    }
}

} // namespace
