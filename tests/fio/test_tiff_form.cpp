// The TIFF reader of the graphical front end while the window is open: the
// region and re-bin factors come from the form (answered from a replayed
// macro by the form's rules), a bad region is warned about in the window
// and the form shown again, and CANCEL reads nothing. The TIFF writer while
// the window is open: it asks through the window's widgets and says in the
// window that it writes, or that the file could not be opened.
#include "fio_fixture.hpp"
#include "tiff_fixture.hpp"

#include "fio/formats/fio_tiff.hpp"
#include "gs/widgets/widget_fixture.hpp"

namespace {

class TiffForm : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        fio_tiff_in_reset_for_tests();
    }
    static bool drew(const std::string& text)
    {
        for (const std::string& l : window())
            if (l.rfind("text ", 0) == 0 && l.find("'" + text + "'") != std::string::npos) return true;
        return false;
    }
};

TEST_F(TiffForm, RegionAndReBinFactorsComeFromTheForm)
{
    tifftest::TiffLayout layout;
    layout.width = 9;
    layout.height = 8;
    const std::string file = dir.file("form.tif");
    fiotest::write_bytes(file, tifftest::build_tiff(layout));
    constexpr int XM = 8, YM = 8;

    struct Case {
        const char* name;
        std::vector<std::string> macro;
        int retstat, xnum, ynum;
        float x_axis1;
        const char* warning; // drawn in the window, or empty
    };
    const Case cases[] = {
        {"sub-region", {"X-START", "2", "X-END", "9", "Y-END", "6", "O.K."}, 0, 8, 6, 1.5f, ""},
        // The whole 9 columns do not fit 8: warned, then re-binned by 2.
        {"too large", {"O.K.", "X RE-BIN", "2", "O.K."}, 0, 4, 8, 1.0f, "INPUT REGION TOO LARGE FOR ARRAYS"},
        // An out-of-range answer is asked again within the form.
        {"range", {"Y RE-BIN", "9", "2", "X-END", "4", "O.K."}, 0, 4, 4, 0.5f, ""},
        {"cancelled",
         {"X-START", "5", "X-END", "3", "O.K.", "X-START", "1", "CANCEL"},
         1,
         -7,
         -7,
         -99.0f,
         "INPUT REGION IMPOSSIBLY DEFINED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replay(c.macro);
        clear_logs();
        std::vector<float> data(XM * YM, -99.0f), x_axis(XM, -99.0f), y_axis(YM, -99.0f);
        int retstat = -9, xnum = -7, ynum = -7;
        std::string name = file, title = "old", xlabel, ylabel, zlabel;
        bool variances = false;
        std::int32_t s = STATUS_GOOD;
        {
            qtest::TerminalCapture terminal;
            fio_in_iq(true, true, false, false, XM, YM, variances, name, retstat, xnum, ynum, x_axis.data(),
                      y_axis.data(), data.data(), nullptr, title, xlabel, ylabel, zlabel, s);
        }
        EXPECT_EQ(s, STATUS_GOOD);
        EXPECT_EQ(retstat, c.retstat);
        EXPECT_EQ(xnum, c.xnum);
        EXPECT_EQ(ynum, c.ynum);
        EXPECT_EQ(x_axis[0], c.x_axis1);
        EXPECT_TRUE(drew("INPUT REGION AND RE-BIN FACTOR FORM"));
        if (*c.warning != '\0') {
            EXPECT_TRUE(drew(c.warning));
        }
        if (c.retstat != 0) {
            EXPECT_EQ(title, "old");
            EXPECT_EQ(data, std::vector<float>(XM * YM, -99.0f));
        }
        io_close_inmacro(status);
    }
}

// The writer's graphical form in the window: the offered name on the
// yes/no widget, NO to the file selection, the range questions, then the
// prompt "WRITING OUTPUT FILE: PLEASE WAIT" once the file is open. A file
// that cannot be opened is a warning box, not a line, and fails the call.
// None of the terminal questions is asked.
TEST_F(TiffForm, WriterAsksInTheWindow)
{
    std::vector<float> data(6 * 5);
    for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<float>(k);
    struct Case {
        const char* name;
        std::string chosen;
        std::int32_t status;
        bool written;
    };
    const Case cases[] = {{"opened", dir.file("w.tif"), STATUS_GOOD, true},
                          {"cannot be opened", dir.file("no/such/w.tif"), ST_FIO + 1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replay({"NO", c.chosen, "", ""});
        clear_logs();
        std::int32_t s = STATUS_GOOD;
        int data_type = 16;
        std::string said;
        {
            qtest::TerminalCapture terminal;
            fio_out_tiff(true, "/some/where/run7.dat", 6, 5, 1, 1, 6, 5, data.data(), "Title", "x", "y", "z", 1.0e-4f,
                         1.0e-4f, data_type, s);
            said = terminal.text();
        }
        EXPECT_EQ(s, c.status);
        EXPECT_TRUE(drew("USE:  run7.tif"));
        EXPECT_EQ(said.find("USE:  run7.tif ["), std::string::npos) << said;
        EXPECT_EQ(said.find("NAME OF TIFF OUTPUT FILE"), std::string::npos) << said;
        EXPECT_EQ(said.find("ERROR IN OPENING FILE"), std::string::npos) << said;
        EXPECT_EQ(drew("WRITING OUTPUT FILE: PLEASE WAIT"), c.written);
        EXPECT_EQ(drew("ERROR IN OPENING FILE"), !c.written);
        EXPECT_EQ(fiotest::read_bytes(c.chosen).size(), c.written ? 1024u : 0u);
        io_close_inmacro(status);
    }
}

} // namespace
