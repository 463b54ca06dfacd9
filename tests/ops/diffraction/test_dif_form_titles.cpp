// The control forms of the diffraction commands while the window is open:
// each is the form widget with its own title lines, answered from a
// replayed macro, and CANCEL leaves the caller's values and data alone.
#include "gs/widgets/widget_fixture.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_diffraction.hpp"

#include <functional>

namespace {

constexpr int N = 16;

// The arguments the forms start from and may change.
struct Call {
    // Data starts at 2 and variances at 3, so a form that scales or corrects either in place shows
    // up in state().
    std::vector<float> data = std::vector<float>(N * N, 2.0f), variances = std::vector<float>(N * N, 3.0f);
    std::vector<float> xaxis = std::vector<float>(N, 0.5f), yaxis = std::vector<float>(N, 0.5f);
    // Memory arrays start at -1, apart from every current value, so a form writing its result into
    // memory is caught by the comparison.
    std::vector<float> mdata = std::vector<float>(N * N, -1.0f), mxaxis = std::vector<float>(N, -1.0f),
                       myaxis = std::vector<float>(N, -1.0f);
    // All mask bytes are zero, so no pixel is masked.
    std::vector<MaskByte> mask = std::vector<MaskByte>(N * N, 0);
    float xps = 1.0e-4f, yps = 1.0e-4f, distance = 0.1f, wavelength = 1.0e-10f, factor = 0.95f;
    float xbeam = 8.0f, ybeam = 8.0f, rotation = 0.0f, tilt = 0.0f;
    bool polarisation = false, memory_defined = false;
    int geometric = 0;

    Call()
    {
        // Both axes hold pixel centres: 0.5, 1.5, up to 15.5 for N = 16.
        for (int i = 0; i < N; ++i) xaxis[static_cast<std::size_t>(i)] = yaxis[static_cast<std::size_t>(i)] = 0.5f + i;
    }

    // Every value a form could have changed, for comparison.
    std::vector<float> state() const
    {
        // The twelve scalars come first, with booleans as 1 or 0, then data, variances and memory
        // data; the axes and the mask are not compared.
        std::vector<float> s = {xps,
                                yps,
                                distance,
                                wavelength,
                                factor,
                                xbeam,
                                ybeam,
                                rotation,
                                tilt,
                                polarisation ? 1.0f : 0.0f,
                                memory_defined ? 1.0f : 0.0f,
                                static_cast<float>(geometric)};
        s.insert(s.end(), data.begin(), data.end());
        s.insert(s.end(), variances.begin(), variances.end());
        s.insert(s.end(), mdata.begin(), mdata.end());
        return s;
    }
};

void geometry(Call& c, std::int32_t& status)
{
    // Every value is passed by reference, so whatever the form keeps lands straight in the Call.
    qto_gui_geometry(c.xps, c.yps, c.distance, c.wavelength, c.xbeam, c.ybeam, c.rotation, c.tilt, status);
}

// The over-ride form stores only keys: any that appears shows as a changed
// distance.
void override_values(Call& c, std::int32_t& status)
{
    qto_def_geometry(c.distance, c.wavelength, c.xps, c.yps, status);
    // A return status of 0 means the key exists; DEFAULT_Y_PIXEL_SIZE is not looked up.
    for (const char* k : {"DEFAULT_SAMPLE_DISTANCE", "DEFAULT_WAVELENGTH", "DEFAULT_X_PIXEL_SIZE"}) {
        float value = 0.0f;
        int retstat = 0;
        // The lookups use their own status, so a missing key leaves the caller's status as the
        // form set it.
        std::int32_t own = STATUS_GOOD;
        io_inq_rkeyvalue(k, value, retstat, own);
        if (retstat == 0) c.distance = -1.0f;
    }
}

void polarisation(Call& c, std::int32_t& status)
{
    // The whole 1..N region is corrected with variances on, in place in the Call's data and
    // variances.
    qto_polarisation(N, N, 1, 1, N, N, c.xps, c.yps, true, c.data.data(), c.variances.data(), status);
}

void rings(Call& c, std::int32_t& status)
{
    QtoDataSet current, memory;
    // The scan gets the region {1, 1, N, 1}, while the memory that receives the rings gets the
    // whole N x N.
    current.set_roi({1, 1, N, 1});
    current.title = "scan";
    current.xaxis = c.xaxis.data();
    current.yaxis = c.yaxis.data();
    current.data = c.data.data();
    memory.title = "old";
    memory.set_roi({1, 1, N, N});
    // The flag goes in from the Call and is copied back at the end of the function, so a form that
    // defines memory changes state().
    memory.defined = c.memory_defined;
    memory.xaxis = c.mxaxis.data();
    memory.yaxis = c.myaxis.data();
    memory.data = c.mdata.data();
    QtoGeometry g{c.xbeam, c.ybeam, c.distance, c.wavelength, c.rotation, c.tilt, 0.0f};
    QtoIntensityCorrections k{1.0f, c.factor, c.polarisation, true};
    qto_2thetatorings(QtoSizes{N, N}, current, c.xps, c.yps, g, k, memory, status);
    c.memory_defined = memory.defined;
}

void integrate(Call& c, std::int32_t& status)
{
    QtoDataSet current, memory;
    // The region is the full image, from element 1 to N on both axes, with the data marked
    // defined.
    current.xnumdat = current.ynumdat = current.xendelm = current.yendelm = N;
    current.xstrelm = current.ystrelm = 1;
    current.defined = true;
    current.data = c.data.data();
    current.xaxis = c.xaxis.data();
    current.yaxis = c.yaxis.data();
    memory.data = c.mdata.data();
    memory.xaxis = c.mxaxis.data();
    memory.yaxis = c.myaxis.data();
    QtoGeometry g{c.xbeam, c.ybeam, c.distance, c.wavelength, c.rotation, c.tilt, 0.0f};
    QtoIntensityCorrections k{1.0f, c.factor, c.polarisation, true};
    qto_integrate(QtoSizes{N, N}, current, c.mask.data(), g, k, c.geometric, memory, status);
    // A changed data pointer also counts as a change, since state() compares only the contents the
    // Call owns.
    c.memory_defined = memory.defined || current.data != c.data.data();
}

void cake(Call& c, std::int32_t& status)
{
    float az = 0, radial = 0;
    // The return status starts at 7, so the check for -1 below proves the call wrote it.
    int retstat = 7;
    QtoDataSet current, memory;
    current.set_roi({1, 1, N, N});
    current.title = "image";
    current.data = c.data.data();
    current.x_pixel_size = c.xps;
    current.y_pixel_size = c.yps;
    memory.data = c.mdata.data();
    memory.xaxis = c.mxaxis.data();
    memory.yaxis = c.myaxis.data();
    QtoCakeGeometry g{QtoGeometry{c.xbeam, c.ybeam, c.distance, c.wavelength, c.rotation, c.tilt, 0.0f},
                      QtoIntensityCorrections{1.0f, c.factor, c.polarisation, true}, c.geometric};
    QtoCakeRegion region{0.0f, 0.0f, 0.0f, 0.001f};
    qto_cal_cake(QtoSizes{N, N}, current, c.mask.data(), g, region, memory, az, radial, retstat, status);
    // CANCEL on the cake form returns -1.
    EXPECT_EQ(retstat, -1);
}

bool drawn(const std::vector<std::string>& log, const std::string& text)
{
    // A match needs a window log line that starts with "text " and holds the text inside single
    // quotes, so a title only contained in a longer string does not count.
    for (const std::string& l : log)
        if (l.rfind("text ", 0) == 0 && l.find("'" + text + "'") != std::string::npos) return true;
    return false;
}

TEST_F(WidgetTest, DiffractionCommandFormsShowTheirTitlesAndCancelChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(Call&, std::int32_t&)> run;
        // Each macro holds the answers one form consumes, ending in CANCEL.
        std::vector<std::string> macro; // the geometry form's O.K. comes first where it is asked
        std::string title1, title2;
    };
    const Case cases[] = {
        {"geometry", geometry, {"DISTANCE", "250", "CANCEL"}, "EXPERIMENTAL GEOMETRY", "CONTROL FORM"},
        {"over-ride",
         override_values,
         {"OVER-RIDE DISTANCE", "DEFAULT DISTANCE", "250", "CANCEL"},
         "OVER-RIDE FILE INPUT AUXILLIARY",
         "VALUES CONTROL FORM"},
        {"polarisation",
         polarisation,
         {"POLARISATION", "0.5", "CANCEL"},
         "CONTROL OF POLARISATION EFFECT",
         "PARAMETERS"},
        {"rings", rings, {"FACTOR", "0.5", "CANCEL"}, "CONTROL OF POWDER PATTERN", "SIMULATION FROM A 2-THETA SCAN"},
        {"integrate", integrate, {"O.K.", "CANCEL"}, "CONTROL OF RADIAL, 2-THETA, OR Q", "SCAN RE-BINNING PARAMETERS"},
        {"cake", cake, {"O.K.", "CANCEL"}, "TYPE OF AZIMUTH/RADIAL OR", "2-THETA TRANSFORMATION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each form's stored answers are reset, so values kept by one case cannot reach the next.
        qto_geometry_file_reset_for_tests();
        qto_polarisation_reset_for_tests();
        qto_def_geometry_reset_for_tests();
        qto_cal_cake_reset_for_tests();
        qto_integrate_reset_for_tests();
        Call call;
        const std::vector<float> before = call.state();
        // The macro is replayed before the logs are cleared, so the window log holds only what
        // this form draws.
        replay(c.macro);
        clear_logs();
        std::int32_t s = STATUS_GOOD;
        {
            // The capture is scoped to the call alone and ends before the checks read the window.
            qtest::TerminalCapture terminal;
            c.run(call, s);
        }
        // Depending on the form, CANCEL comes back as GOOD or as ESCAPE; any other status fails.
        EXPECT_TRUE(s == STATUS_GOOD || s == STATUS_ESCAPE) << s;
        const std::vector<std::string> log = window();
        EXPECT_TRUE(drawn(log, c.title1));
        EXPECT_TRUE(drawn(log, c.title2));
        // Vector equality compares every float with ==, so even a rounding change after CANCEL
        // fails.
        EXPECT_EQ(call.state(), before);
        // The macro is closed and the fixture status is reset, so the next case starts with no
        // input left over.
        io_close_inmacro(status);
        status = STATUS_GOOD;
    }
}

// O.K. on the geometry form keeps every value it was shown from, bit for
// bit (the way to millimetres, microns, Angstrom and degrees and back moved
// 0.315 m to 0.31500006 m at every visit); a changed field takes its new
// value.
TEST_F(WidgetTest, GeometryFormKeepsTheValuesLeftAsShown)
{
    struct Case {
        std::vector<std::string> macro;
        float distance; // after the form
    };
    // With O.K. alone the distance stays 0.315 m; typing 250 in the DISTANCE field gives 0.25 m.
    const Case cases[] = {{{"O.K."}, 0.315f}, {{"DISTANCE", "250", "O.K."}, 0.25f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.macro.size());
        qto_def_geometry_reset_for_tests();
        Call call;
        call.distance = 0.315f;
        call.xps = 7.3e-5f;
        call.yps = 1.72e-4f;
        call.wavelength = 0.7293e-10f;
        call.rotation = 0.3f;
        call.tilt = 0.01234f;
        // The copy is taken before the form runs, so only the distance can be expected to differ.
        Call expected = call;
        expected.distance = k.distance;
        replay(k.macro);
        std::int32_t s = STATUS_GOOD;
        {
            qtest::TerminalCapture terminal;
            geometry(call, s);
        }
        EXPECT_EQ(s, STATUS_GOOD);
        // The comparison is exact, so a unit round trip that turned 0.315 into 0.31500006 would
        // fail here.
        EXPECT_EQ(call.state(), expected.state());
        io_close_inmacro(status);
        status = STATUS_GOOD;
    }
}

} // namespace
