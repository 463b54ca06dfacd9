// The TIFF reader of the graphical front end while the window is open: the
// region and re-bin factors come from the form (answered from a replayed
// macro by the form's rules), a bad region is warned about in the window
// and the form shown again, and CANCEL reads nothing.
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

} // namespace
