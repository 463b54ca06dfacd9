// The FIT sub-menu and its small sub-menus, driven by typed answers.
#include "fit_fixture.hpp"

#include "model/qto_model.hpp"
#include "gs/gs.hpp"
#include "gs/gs_internal.hpp"
#include "tg/tg.hpp"
#include "tg/tg_internal.hpp"
#include "tg/tg_record.hpp"
#include "ma/ma_profiles.hpp"
#include "ops/diffraction/qto_calibrant.hpp"
#include "ops/diffraction/qto_geometry.hpp"

#include <algorithm>
#include <fstream>

using fittest::List;

namespace {

// A 64 by 64 image keeps the sub-menu tests small.
constexpr int N = 64;

struct Menu : fittest::Fixture {
    qtest::TempDir dir;
    fittest::Image im{N, N};
    // The memory is filled with -1, so anything a command writes into it can be seen.
    std::vector<float> mdata = std::vector<float>(N * N, -1.0f);
    std::vector<float> mxaxis = std::vector<float>(N, -1.0f), myaxis = mxaxis;
    QtoDataSet cur, mem;
    bool memory_defined = false;

    // The current data covers the whole image and has a title and an X label, which copies into
    // the memory carry.
    void SetUp() override
    {
        fittest::Fixture::SetUp();
        cur.xnumdat = cur.ynumdat = cur.xendelm = cur.yendelm = N;
        cur.xstrelm = cur.ystrelm = 1;
        cur.defined = true;
        cur.title = "peaks";
        cur.xlabel = "X";
        cur.data = im.data.data();
        cur.xaxis = im.xaxis.data();
        cur.yaxis = im.yaxis.data();
        mem.data = mdata.data();
        mem.xaxis = mxaxis.data();
        mem.yaxis = myaxis.data();
    }
    // The commands that draw run on the recording window.
    void open_recorder()
    {
        // Both recorders are cleared and installed as the X11 and PostScript drivers before
        // graphics opens, so drawing commands run with no display.
        tg_record_reset(0);
        tg_record_reset(1);
        tg_set_driver(TG_CATEGORY_X11, tg_record_driver(0));
        tg_set_driver(TG_CATEGORY_PS, tg_record_driver(1));
        gs_open_graphics(status);
        ASSERT_EQ(status, STATUS_GOOD);
    }
    // Graphics and drivers are reset before the base fixture tears down.
    void TearDown() override
    {
        gs_reset_for_tests();
        tg_reset_for_tests();
        fittest::Fixture::TearDown();
    }
    // Runs the sub-menu on the typed answers and returns the terminal lines; the status member
    // keeps the result.
    std::vector<std::string> run(const std::string& answers)
    {
        qtest::Answers input(answers);
        qtest::TerminalCapture terminal;
        qto_fit(false, N, N, cur, mem, im.mask.data(), memory_defined, status);
        return terminal.lines();
    }
    static bool has(const std::vector<std::string>& lines, const std::string& wanted)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(wanted) != std::string::npos; });
    }
    // rfind(h, 0) == 0 tests for a prefix; a line is counted once for each head it starts with.
    static int count_starting(const std::vector<std::string>& lines, const std::vector<std::string>& heads)
    {
        int n = 0;
        for (const std::string& l : lines)
            for (const std::string& h : heads)
                if (l.rfind(h, 0) == 0) ++n;
        return n;
    }
};

} // namespace

TEST_F(Menu, CommandsWithoutParametersProposeInput)
{
    // None of these commands has parameters or results to work on, so each one only prints its
    // refusal or warning.
    const auto lines = run("OPTIMISE\nRESULTS\nCONSTRAIN\nMODEL\nCOVARIANCE\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has(lines, "PARAMETERS MUST BE DEFINED USING \"INPUT PARAMETERS\""));
    EXPECT_TRUE(has(lines, "RESULTS MUST BE DEFINED USING \"OPTIMISE\""));
    EXPECT_TRUE(has(lines, "WARNING: No parameters; parameters must be input using INPUT PARAMETERS"));
    EXPECT_TRUE(has(lines, "WARNING: No model parameters, they must be defined using \"INPUT PARAMETERS\""));
    EXPECT_TRUE(has(lines, "WARNING: Not yet (re-)implemented"));
    EXPECT_FALSE(memory_defined);
    // The memory keeps its -1 fill: none of these commands writes to it.
    EXPECT_EQ(mdata, std::vector<float>(N * N, -1.0f));
    // Leaving stores the sub-menu's copy of the geometry.
    QtoGeometry g;
    qto_inq_geometry(g, status);
    // Nothing edited the geometry, so the stored values are those the sub-menu started with.
    EXPECT_EQ(g.x_beam_centre, 1000.0f);
    EXPECT_EQ(g.sample_distance, 0.315f);
}

TEST_F(Menu, LoadModelLeavesTheMemory)
{
    const std::string model = dir.file("x.mdl");
    std::ofstream(model) << "! QALTO Fit Model Parameter File\nX_ORDER = 3\n";
    mem.title = "kept";
    const auto lines = run("LOAD MODEL\n" + model + "\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(qto_fit_state().params_exist);
    // Only X_ORDER was in the file, and it reaches the kept polynomial shape.
    EXPECT_EQ(kelb_qto_lsqinc().x_order, 3);
    EXPECT_FALSE(memory_defined);
    // Loading a model writes nothing to the memory's data, axes or title.
    EXPECT_EQ(mem.title, "kept");
    EXPECT_EQ(mxaxis, std::vector<float>(N, -1.0f));
}

TEST_F(Menu, ListingOfThreeParametersAndTwoResults)
{
    List l;
    l.add(QTO_POLAR_GAUSSIAN_KEPT, {1.5f, -2.0f, 1.0e5f});
    l.m.parnames[0] = "PGa 1 XCe";
    // One error is given for each of the three parameters.
    const float err[3] = {0.0f, 0.25f, 0.0f};
    QtoFitResults results;
    results.num_results = 2;
    results.values = {3769.91f, -1.0f};
    results.names = {"ROW 1I -2", "ROW 1I -1"};
    // Ten lines: a heading, the column heads, three parameters and two results among them.
    const auto text = qto_fit_listing(l.m, err, results);
    ASSERT_EQ(text.size(), 10u);
    EXPECT_EQ(text[0], "PARAMETERS OF FIT");
    EXPECT_EQ(text[3], "No Quantity  Value      Error");
    EXPECT_EQ(text[5], "PGa 1 XCe   1.50000E+00  0.00E+00");
    // A parameter with no name is listed as P and its 1-based number.
    EXPECT_EQ(text[6], "P2         -2.00000E+00  2.50E-01");
    // Results are listed to four significant figures: 3769.91 becomes 3.770E+03.
    EXPECT_EQ(text[8], "ROW 1I -2   3.770E+03");
    EXPECT_EQ(text[9], "ROW 1I -1  -1.000E+00");
}

TEST_F(Menu, ScaleAndConstraintSubMenus)
{
    List l;
    l.add(QTO_GAUSSIAN, {1, 2, 3, 4, 5, 6});
    // Scale: parameter 0 changes nothing and asks nothing more.
    {
        auto scales = l.m.scale_factors;
        // MODIFY with parameter 0 asks for no scale; MODIFY 2 then sets the second parameter's
        // scale to 0.25.
        qtest::Answers input("MODIFY\n0\nMODIFY\n2\n0.25\nEXIT\n");
        qtest::TerminalCapture terminal;
        qto_scale(QTO_MAX_PARAMETERS, 6, l.m.parnames.data(), l.m.params.data(), scales.data(), status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(scales[0], 1.0f);
        EXPECT_EQ(scales[1], 0.25f);
        const auto lines = terminal.lines();
        // One NEW SCALE SIZE prompt shows that parameter 0 asked nothing more.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& s) { return s.find("NEW SCALE SIZE") != std::string::npos; }),
                  1);
        EXPECT_TRUE(has(terminal.lines(), "PARAMETER NUMBER   2 P2 Value =   2.0000    Scale =   1.0000"));
    }
    // Constrain 3..5, then SET gives them one value.
    {
        // The range 3 to 5 is constrained first; a second MODIFY on the same range then uses SET
        // to give all three the value 7.5.
        qtest::Answers input("MODIFY\n3\n5\nCONSTRAIN\nMODIFY\n3\n5\nSET\n7.5\nEXIT\n");
        qtest::TerminalCapture terminal;
        qto_constrain(QTO_MAX_PARAMETERS, 6, l.m.parnames.data(), l.m.constraints.data(), l.m.params.data(),
                      status);
        EXPECT_EQ(status, STATUS_GOOD);
        const std::array<bool, 6> flags = {false, false, true, true, true, false};
        // Parameters outside 3 to 5 keep their values and stay unconstrained.
        const std::array<float, 6> values = {1, 2, 7.5f, 7.5f, 7.5f, 6};
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(l.m.constraints[i], flags[i]) << i;
            EXPECT_EQ(l.m.params[i], values[i]) << i;
        }
        EXPECT_TRUE(has(terminal.lines(), "PARAMETER NUMBER   3 P3 CONSTRAINED   Value ="));
    }
}

TEST_F(Menu, SetUpView)
{
    const std::vector<std::string> heads = {
        "ACCURACY : ", "DISPLAY FREQUENCY : ", "FAST DISPLAY : ", "REVERSE : ", "HALT CRITERION : ",
        "HALT VALUE : ", "MODEL EVOLUTION : ", "NUMBER ITERATIONS : ", "WEIGHTED FIT : ", "POISSON STATISTICS : ",
        "MAXIMUM LIKELIHOOD METHOD : ", "User CONTINUATION", "No user CONTINUATION"};
    QtoFitSetup setup;
    // A display frequency and a continuation interval of 1 make the continuation line print its
    // prompt frequency.
    setup.disfreq = 10;
    setup.contint = 1;
    QtoFitSwitches switches;
    // References into setup show what qto_setup changed after each call.
    const int& haltcrit = setup.haltcrit;
    const float& haltval = setup.haltval;
    {
        qtest::Answers input("VIEW\nEXIT\n");
        qtest::TerminalCapture terminal;
        qto_setup(setup, switches, status);
        // 11 of the 13 heads appear; after HALT CRITERION is set to 1 the view has one more.
        EXPECT_EQ(count_starting(terminal.lines(), heads), 11);
        EXPECT_TRUE(has(terminal.lines(), "User CONTINUATION 'prompts every    1 frames"));
    }
    {
        qtest::Answers input("HALT CRITERION\n1\n0.5\nVIEW\nEXIT\n");
        qtest::TerminalCapture terminal;
        qto_setup(setup, switches, status);
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(haltcrit, 1);
        EXPECT_EQ(haltval, 0.5f);
        EXPECT_EQ(count_starting(terminal.lines(), heads), 12);
    }
}

// The whole road in the sub-menu: a hand-written model is loaded, fitted,
// listed, saved and written and read as a parameter file.
TEST_F(Menu, LoadOptimiseSaveOutputInput)
{
    std::int32_t st = STATUS_GOOD;
    // The data holds a 2-D Gaussian of height 100 at (30, 34), widths 2 and 3 and angle 0.3; the
    // hand-written model starts near it at 31, 33, 120, 2.4, 3.6 and 0.36.
    ma_2dgaussian(N, N, 1, 1, N, N, im.xaxis.data(), im.yaxis.data(), 100.0f, 30.0f, 34.0f, 2.0f, 3.0f, 0.3f, 4.0f,
                  9, im.data.data(), st);
    const std::string model = dir.file("start.mdl");
    std::ofstream(model) << "! QALTO Fit Model Parameter File\n \nNUMBER_OF_FUNCTIONS = 1\n"
                            "NUMBER_OF_PARAMETERS = 6\n"
                            "MODEL_PARAMETERS_INFO( 1) = 10601\nMODEL_PARAMETERS( 1) = 31\n"
                            "MODEL_PARAMETERS_INFO( 2) = 20601\nMODEL_PARAMETERS( 2) = 33\n"
                            "MODEL_PARAMETERS_INFO( 3) = 30601\nMODEL_PARAMETERS( 3) = 120\n"
                            "MODEL_PARAMETERS_INFO( 4) = 40601\nMODEL_PARAMETERS( 4) = 2.4\n"
                            "MODEL_PARAMETERS_INFO( 5) = 50601\nMODEL_PARAMETERS( 5) = 3.6\n"
                            "MODEL_PARAMETERS_INFO( 6) = 60601\nMODEL_PARAMETERS( 6) = 0.36\n"
                            "PARAMETER_NAMES( 1) = GAU 1 XCe\n"
                            "SCALE_FACTORS( 1) = 1\nSCALE_FACTORS( 2) = 1\nSCALE_FACTORS( 3) = 1\n"
                            "SCALE_FACTORS( 4) = 1\nSCALE_FACTORS( 5) = 1\nSCALE_FACTORS( 6) = 1\n";
    const std::string saved = dir.file("out.mdl"), par = dir.file("out.par");
    // The order matters: the model is saved before parameter 5 is constrained, and the parameter
    // file is written after.
    const auto lines = run("LOAD MODEL\n" + model + "\nOPTIMISE\nRESULTS\nSAVE MODEL\n" + saved +
                           "\nCONSTRAIN\nMODIFY\n5\n5\nCONSTRAIN\nEXIT\nOUTPUT PARAMETERS\n" + par +
                           "\nINPUT PARAMETERS\nFILE\n" + par + "\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    const QtoFitState& s = qto_fit_state();
    EXPECT_TRUE(s.params_exist);
    EXPECT_TRUE(s.results_exist);
    const float want[6] = {30, 34, 100, 2, 3, 0.3f};
    // Relative tolerance 1.0e-3, but at least 1.0e-3 absolute for the small values.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(s.model.params[i], want[i], 1.0e-3f * std::max(1.0f, want[i]));
    EXPECT_TRUE(has(lines, "GAU 1 XCe   3.00000E+01"));
    EXPECT_TRUE(has(lines, "INFO: Elapse time = "));
    EXPECT_EQ(s.results.num_results, 1);
    // The single result equals the Gaussian's volume, 2 pi * 100 * 2 * 3 = 3769.9.
    EXPECT_NEAR(s.results.values[0], 3769.9f, 0.5f);
    // The memory holds the model and the data's descriptors.
    EXPECT_TRUE(memory_defined);
    EXPECT_EQ(mem.title, "Residuals"); // INPUT PARAMETERS came last
    EXPECT_EQ(mem.xlabel, "X");
    EXPECT_EQ(mxaxis, im.xaxis);
    // Index 29 + N * 33 is pixel (30, 34) counted from 1, the peak; the memory there matches the
    // data to 0.05.
    EXPECT_NEAR(mdata[29 + N * 33], im.data[29 + N * 33], 0.05f);
    // Read back: the codes, names and flags, the fifth parameter constrained.
    EXPECT_EQ(s.model.info[4], 1050601);
    EXPECT_TRUE(s.model.constraints[4]);
    EXPECT_EQ(s.model.parnames[0], "GAU 1 XCe");
    // The saved model predates the constraint and gives the third value as 100.0.
    EXPECT_NE(qtest::read_file(saved).find("MODEL_PARAMETERS( 3) =   100.0"), std::string::npos)
        << qtest::read_file(saved);
}

TEST_F(Menu, TwoThetaToRingsDrawsThePatternIntoTheMemory)
{
    // Row 1 as a scan over 0.5 .. 63.5 degrees, rings round the image's
    // centre 50 mm from the sample, no polarisation.
    cur.yendelm = 1;
    // The empty answers take the proposed values; NO turns polarisation off.
    const auto lines = run("2-THETA TO RINGS\n\n\n\n\n\n\nNO\n\n50\n32\n32\n0\n0\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has(lines, "INFO: Control passed to graphics window"));
    EXPECT_TRUE(memory_defined);
    EXPECT_TRUE(mem.defined);
    EXPECT_EQ(mem.xnumdat, N);
    EXPECT_EQ(mem.ynumdat, N);
    // The sub-menu keeps the geometry the dialogue edited.
    EXPECT_FLOAT_EQ(qto_fit_state().geometry.x_beam_centre, 32.0f);
    EXPECT_FALSE(qto_fit_state().corrections.correct_polarisation);
    // No -1 is left, so every memory pixel was written.
    EXPECT_EQ(std::count(mdata.begin(), mdata.end(), -1.0f), 0);
}

namespace {

// Counts masked pixels, meaning any non-zero byte.
int masked_count(const std::vector<MaskByte>& mask)
{
    return static_cast<int>(std::count_if(mask.begin(), mask.end(), [](MaskByte m) { return m != 0; }));
}

TEST_F(Menu, ThresholdMaskingThenStatisticsOfTheRegion)
{
    // A 3 by 3 block of 10 inside the 10 by 10 active region set below.
    for (int y = 3; y <= 5; ++y)
        for (int x = 3; x <= 5; ++x) im.at(x, y) = 10.0f;
    cur.xendelm = cur.yendelm = 10;
    // Greater than 5 masks the block; MASK STATISTICS counts the region.
    const auto lines = run("THRESHOLD MASKING\nNO\n5\nMASK STATISTICS\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    // Only the nine pixels above the threshold of 5 are masked.
    EXPECT_EQ(masked_count(im.mask), 9);
    // The region is 10 by 10, so 100 elements.
    EXPECT_TRUE(has(lines, "INFO: Total number of elements in active data region =      100"));
    EXPECT_TRUE(has(lines, "      Number of masked elements =        9"));
    EXPECT_FALSE(has(lines, "WARNING: Not yet implemented"));
}

TEST_F(Menu, TransferMaskToMemoryDefinesTheMemory)
{
    // Index 2 + N is column 2, row 1 counted from 0, which is pixel (3, 2) counted from 1.
    im.mask[static_cast<std::size_t>(2 + N)] = 1; // pixel (3, 2)
    const auto lines = run("TRANSFER MASK TO MEMORY\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(memory_defined);
    EXPECT_TRUE(mem.defined);
    EXPECT_EQ(mem.title, "Data Mask");
    EXPECT_EQ(mem.xnumdat, N);
    EXPECT_EQ(mem.yendelm, N);
    // The mask reaches the memory as 1.0 for a masked pixel and 0.0 for the rest.
    EXPECT_EQ(std::count(mdata.begin(), mdata.end(), 1.0f), 1);
    EXPECT_EQ(mdata[static_cast<std::size_t>(2 + N)], 1.0f);
    EXPECT_EQ(std::count(mdata.begin(), mdata.end(), 0.0f), N * N - 1);
}

TEST_F(Menu, DefineMaskRunsTheEditorOnTheRegion)
{
    open_recorder();
    // The region runs from element 11 to 20 on both axes, 10 by 10 pixels.
    cur.xstrelm = cur.ystrelm = 11;
    cur.xendelm = cur.yendelm = 20;
    // The empty answer after the editor takes the proposed OPTIMISE.
    const auto lines = run("DEFINE MASK\nINVERT MASK\nEXIT\n\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_TRUE(has(lines, "INFO: Control passed to graphics window"));
    // INVERT MASK masks all 100 region pixels; index 10 + 10 * N is (11, 11), the region's first
    // pixel.
    EXPECT_EQ(masked_count(im.mask), 100);
    EXPECT_EQ(im.mask[static_cast<std::size_t>(10 + 10 * N)], 1);
    EXPECT_TRUE(has(lines, "PARAMETERS MUST BE DEFINED USING \"INPUT PARAMETERS\""));
}

TEST_F(Menu, DisplayMaskAndMaskColour)
{
    open_recorder();
    int before = 0;
    gs_inq_maskcolour(before, status);
    // A colour other than the current one, so the change can be seen.
    const int wanted = before == GS_RED ? GS_BLUE : GS_RED;
    // SET MASK COLOUR proposes DISPLAY MASK, which proposes OPTIMISE.
    const auto lines = run(std::string("SET MASK COLOUR\n") + (wanted == GS_RED ? "RED" : "BLUE") + "\n\n\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    int colour = -1;
    gs_inq_maskcolour(colour, status);
    // The old colour is restored before the checks, so a failure does not carry it into other
    // tests.
    gs_set_maskcolour(before, status);
    EXPECT_EQ(colour, wanted);
    EXPECT_TRUE(has(lines, "PARAMETERS MUST BE DEFINED USING \"INPUT PARAMETERS\""));
    EXPECT_FALSE(has(lines, "WARNING: Not yet implemented"));
}

} // namespace

namespace {

TEST_F(Menu, SiliconCalibrationCancelledKeepsTheGeometry)
{
    open_recorder();
    // Cancelling the dialogue must leave the calibrant unrefined and the geometry at its starting
    // values.
    const auto lines = run("SILICON CALIBRATION\nCANCEL\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_FALSE(has(lines, "WARNING: Not yet implemented"));
    EXPECT_FALSE(qto_calibrant_refined());
    EXPECT_EQ(qto_fit_state().geometry.x_beam_centre, 1000.0f);
    EXPECT_EQ(qto_fit_state().geometry.sample_distance, 0.315f);
}

} // namespace
