// The diffraction control forms while the graphics window is open: the form
// widget shows the title and the fields, answers come from a replayed macro
// by the form's rules (item, value, O.K.), and CANCEL keeps every value.
#include "gs/widgets/widget_fixture.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"

namespace {

TEST_F(WidgetTest, DiffractionFormIsTheFormWidgetWhileTheWindowIsOpen)
{
    struct Case {
        std::vector<std::string> macro;
        int retstat;
        std::int32_t status;
        int bins, scan;
        bool flag;
        float distance;
    };
    const Case cases[] = {
        // An out-of-range distance is asked again; values only by O.K.
        {{"NUMBER OF BINS", "50", "SCAN TYPE", "Q-SPACE", "CORRECT", "NO", "DISTANCE", "5000", "250", "O.K."},
         0, STATUS_GOOD, 50, 2, false, 250.0f},
        {{"NUMBER OF BINS", "50", "CANCEL"}, -1, STATUS_ESCAPE, 10, 1, true, 100.0f},
    };
    const std::string title[] = {"CONTROL OF RADIAL, 2-THETA, OR Q", "SCAN RE-BINNING PARAMETERS"};
    const std::string help[] = {"Help on the scan"};
    for (const Case& c : cases) {
        GsFormRow form[] = {
            {"NUMBER OF BINS", GS_FORM_INTEGER, "NUMBER OF BINS", "Bins of the scan", true, 1, 100},
            {"SCAN TYPE", GS_FORM_SCANTYPE, "SCAN TYPE", "Type of scan"},
            {"CORRECT", GS_FORM_LOGICAL, "CORRECT THE INTENSITIES", "Correct or not"},
            {"DISTANCE", GS_FORM_REAL, "SAMPLE DISTANCE (MM)", "Sample to detector", true, 0, 0, 1.0f, 1000.0f},
        };
        form[0].ivalue = 10;
        form[1].ivalue = 1;
        form[2].lvalue = true;
        form[3].rvalue = 100.0f;
        replay(c.macro);
        clear_logs();
        int retstat = 9;
        std::int32_t s = STATUS_GOOD;
        {
            qtest::TerminalCapture terminal;
            gs_inp_form(title, help, form, retstat, s);
        }
        EXPECT_EQ(s, c.status) << c.macro.back();
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(form[0].ivalue, c.bins);
        EXPECT_EQ(form[1].ivalue, c.scan);
        EXPECT_EQ(form[2].lvalue, c.flag);
        EXPECT_FLOAT_EQ(form[3].rvalue, c.distance);
        bool titled = false;
        for (const std::string& l : window())
            if (l.rfind("text ", 0) == 0 && l.find(title[1]) != std::string::npos) titled = true;
        EXPECT_TRUE(titled);
        io_close_inmacro(status);
    }
}

} // namespace
