// The image-processing, powder-diffraction and SAXS interfaces run
// in-process on the recording window, their choices and answers read as
// lines in command mode.
#include "interfaces_fixture.hpp"

#include "ops/corrections/corrections_fixture.hpp"
#include "ops/diffraction/qto_dif_internal.hpp"
#include "ops/diffraction/qto_saxs.hpp"

#include <algorithm>
#include <cmath>

namespace {

// ---- Maths ------------------------------------------------------------------------------

// Every maths item acts on the region of interest only; the memory items
// check the memory first.
TEST_F(Interfaces, MathsItemsOnTheRegionWithTheirVariances)
{
    constexpr float D = 3.0f, V = 2.0f, M = 5.0f, MV = 0.5f;
    struct Case {
        const char* answers;
        int memory_width; // 0: no memory defined
        float data, variance; // inside the region afterwards
        const char* warning;
    };
    const Case cases[] = {
        {"SCALAR /\n4\n", 0, D * 0.25f, V * 0.0625f, nullptr},
        {"SCALAR /\n1\n", 0, D, V, nullptr},
        {"SCALAR /\n0\n", 0, D, V, "NOT POSSIBLE TO DIVIDE BY ZERO"},
        {"SCALAR +\n0\n", 0, D, V, nullptr},
        {"SCALAR +\n1.5\n", 0, D + 1.5f, V, nullptr},
        {"SCALAR *\n0\n", 0, 0.0f, 0.0f, nullptr},
        {"SCALAR *\n2\n", 0, 2.0f * D, 4.0f * V, nullptr},
        {"ADD\n", NX, D + M, V + MV, nullptr},
        {"SUBTRACT\n", NX, D - M, V + MV, nullptr},
        {"SUBTRACT\n", 0, D, V, "MEMORY NOT DEFINED"},
        {"SUBTRACT\n", 100, D, V, "MEMORY DEFINED, BUT NOT IN WHOLE OF ADR"},
        {"MULTIPLY\n", NX, D * M, D * D * MV + M * M * V, nullptr},
        {"DIVIDE\n", NX, D / M, ((D / M) * (D / M) * MV + V) / (M * M), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        qto_gui_interfaces_reset_for_tests();
        clear_logs();
        std::fill(data.begin(), data.end(), D);
        std::fill(vars.begin(), vars.end(), V);
        std::fill(mdata.begin(), mdata.end(), M);
        std::fill(mvars.begin(), mvars.end(), MV);
        QtoComArrays& com = qto_com_arrays();
        define(com.current, NX, NY);
        roi(com.current, 2, 3, 120, 50);
        com.memory.defined = false;
        if (c.memory_width > 0) define(com.memory, c.memory_width, NY);
        status = STATUS_GOOD;
        answer(qto_gui_maths, std::string(c.answers) + "EXIT\n");
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_FLOAT_EQ(data[at(2, 3)], c.data);
        EXPECT_FLOAT_EQ(data[at(120, 50)], c.data);
        EXPECT_FLOAT_EQ(vars[at(60, 20)], c.variance);
        EXPECT_FLOAT_EQ(data[at(1, 3)], D); // outside the region
        EXPECT_FLOAT_EQ(data[at(121, 3)], D);
        EXPECT_FLOAT_EQ(data[at(2, 51)], D);
        EXPECT_FLOAT_EQ(vars[at(2, 2)], V);
        for (const char* w : {"NOT POSSIBLE TO DIVIDE BY ZERO", "MEMORY NOT DEFINED",
                              "MEMORY DEFINED, BUT NOT IN WHOLE OF ADR"})
            EXPECT_EQ(shown(w), c.warning != nullptr && std::string(c.warning) == w ? 1 : 0) << w;
        EXPECT_TRUE(std::all_of(mdata.begin(), mdata.end(), [](float v) { return v == M; }));
    }
}

// The constants are offered as the defaults of the next use.
TEST_F(Interfaces, MathsConstantsAreKeptForTheNextUse)
{
    std::fill(data.begin(), data.end(), 32.0f);
    define(qto_com_arrays().current, NX, NY);
    answer(qto_gui_maths, "SCALAR /\n4\nEXIT\n");
    answer(qto_gui_maths, "SCALAR /\n\nSCALAR *\n\nEXIT\n"); // 4 again, then the first default 2
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_FLOAT_EQ(data[at(5, 5)], 32.0f / 16.0f * 2.0f);
}

// STATISTICS measures a polygon clicked on the region and publishes it.
TEST_F(Interfaces, MathsStatisticsOfAClickedRectangle)
{
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) data[at(i, j)] = static_cast<float>(i);
    define(qto_com_arrays().current, NX, NY);
    io_def_variables();
    answer(qto_gui_maths, "STATISTICS\n2\n10\n0\n13\n2\nO.K.\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_NE(out.find("Number of pixels inside polygon =        6"), std::string::npos) << out;
    EXPECT_FLOAT_EQ(qtest::inquire_variable("##TOTAL").real, 2.0f * (11 + 12 + 13));
    EXPECT_EQ(shown("NOT YET IMPLEMENTED"), 0);
}

// ---- Geometric and image processing ---------------------------------------------------------

// FLIP reverses the region in the directions answered YES.
TEST_F(Interfaces, FlipReversesTheRegionAndKeepsItsAnswers)
{
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) {
            data[at(i, j)] = static_cast<float>(1000 * j + i);
            vars[at(i, j)] = static_cast<float>(j);
        }
    const std::vector<float> original = data;
    QtoDataSet& cur = qto_com_arrays().current;
    define(cur, NX, NY);
    roi(cur, 3, 2, 10, 6);
    answer(qto_gui_geometric, "FLIP\nYES\nYES\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(data[at(3, 2)], original[at(10, 6)]);
    EXPECT_EQ(data[at(4, 6)], original[at(9, 2)]);
    EXPECT_EQ(vars[at(3, 2)], 6.0f);
    EXPECT_EQ(data[at(11, 6)], original[at(11, 6)]);

    // Back, then vertically only.
    answer(qto_gui_geometric, "FLIP\nYES\nYES\nFLIP\nNO\nYES\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(data[at(3, 2)], original[at(3, 6)]);
    EXPECT_EQ(data[at(10, 3)], original[at(10, 5)]);
    EXPECT_EQ(data[at(3, 4)], original[at(3, 4)]);
}

// TRANSPOSE brings the transposed region in with the pixel sizes and labels
// exchanged, the data as they were left in the memory; RE-BIN by 2 sums
// 2 x 2 blocks; a region that does not fit when transposed is refused
// with the warning box and no exchange.
TEST_F(Interfaces, GeometricResultsAreExchangedUnlessRefused)
{
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) data[at(i, j)] = static_cast<float>(1000 * j + i);
    const std::vector<float> original = data;
    QtoDataSet& cur = qto_com_arrays().current;
    define(cur, NX, NY);
    roi(cur, 3, 2, 10, 6);
    cur.x_pixel_size = 1.0e-4f;
    cur.y_pixel_size = 2.0e-4f;
    cur.xlabel = "Columns";
    cur.ylabel = "Rows";
    answer(qto_gui_geometric, "TRANSPOSE\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(std::vector<int>({cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}), std::vector<int>({2, 3, 6, 10}));
    const float* now = cur.data;
    EXPECT_EQ(now[at(2, 3)], original[at(3, 2)]);
    EXPECT_EQ(now[at(6, 10)], original[at(10, 6)]);
    EXPECT_EQ(cur.x_pixel_size, 2.0e-4f);
    EXPECT_EQ(cur.xlabel, "Rows");
    EXPECT_EQ(qto_com_arrays().memory.data[at(10, 6)], original[at(10, 6)]);

    // Back to the original, then re-binned by 2.
    answer(qto_gui_geometric, "EXCHANGE\nRE-BIN\n2\n2\n1\n1\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    now = cur.data;
    EXPECT_EQ(std::vector<int>({cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}), std::vector<int>({1, 1, 4, 2}));
    EXPECT_EQ(now[at(1, 1)], original[at(3, 2)] + original[at(4, 2)] + original[at(3, 3)] + original[at(4, 3)]);
    EXPECT_EQ(cur.x_pixel_size, 2.0e-4f);
    EXPECT_EQ(cur.y_pixel_size, 4.0e-4f);

    answer(qto_gui_geometric, "EXCHANGE\nEXIT\n");
    roi(cur, 1, 1, NX, 20);
    const QtoComArrays before = qto_com_arrays();
    answer(qto_gui_geometric, "TRANSPOSE\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(shown("second dimension of the work arrays is not"), 1);
    EXPECT_TRUE(qto_com_arrays() == before);
}

// TRANSFORM's form turns the region a quarter about its centre (2, 2);
// REFLECT's two clicks on x = 2 mirror it; CANCEL of a form changes nothing.
TEST_F(Interfaces, GeometricFormsTurnAndReflect)
{
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) data[at(i, j)] = static_cast<float>(1000 * j + i);
    const std::vector<float> original = data;
    vars[at(1, 1)] = 7.0f;
    QtoDataSet& cur = qto_com_arrays().current;
    define(cur, NX, NY);
    roi(cur, 1, 1, 4, 4);
    answer(qto_gui_geometric, "TRANSFORM\nANGLE\n90\nO.K.\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    const float* now = cur.data;
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) EXPECT_NEAR(now[at(5 - j, i)], original[at(i, j)], 1e-2f) << i << "," << j;
    EXPECT_EQ(now[at(5, 1)], 0.0f);
    EXPECT_EQ(cur.xnumdat, NX);
    // The variances turn with the values.
    EXPECT_NEAR(cur.variances[at(4, 1)], 7.0f, 1e-3f);

    answer(qto_gui_geometric, "EXCHANGE\nREFLECT\n2\n2\n0\n2\n4\nO.K.\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    now = cur.data;
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) EXPECT_NEAR(now[at(5 - i, j)], original[at(i, j)], 1e-2f) << i << "," << j;

    const QtoComArrays before = qto_com_arrays();
    answer(qto_gui_geometric, "TRANSFORM\nANGLE\n45\nCANCEL\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_TRUE(qto_com_arrays() == before);
}

// "FULL" of the image-processing interface makes the whole data the region;
// "EXCHANGE" without memory arrays only warns; items needing data warn
// without data.
TEST_F(Interfaces, ImageProcessingFullExchangeAndMissingData)
{
    QtoDataSet& cur = qto_com_arrays().current;
    define(cur, 40, 30);
    roi(cur, 5, 7, 20, 7);
    answer(qto_gui_ip, "FULL\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(std::vector<int>({cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}), std::vector<int>({1, 1, 40, 30}));

    run.memory_exist = false;
    qto_com_arrays().memory = {};
    const QtoComArrays before = qto_com_arrays();
    answer(qto_gui_ip, "EXCHANGE\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(shown("MEMORY DOES NOT EXIST"), 1);
    EXPECT_TRUE(qto_com_arrays() == before);

    cur.defined = false;
    answer(qto_gui_ip, "MATHS\nDISPLAY\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(shown("DATA NEEDED, BUT NONE IS DEFINED"), 2);
    EXPECT_GE(shown("WELCOME TO THE GENERAL"), 1);
}

// A maths item reached through the image-processing menu.
TEST_F(Interfaces, MathsSubMenuFromImageProcessing)
{
    std::fill(data.begin(), data.end(), 8.0f);
    define(qto_com_arrays().current, NX, NY);
    answer(qto_gui_ip, "MATHS\nSCALAR /\n4\nEXIT\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_FLOAT_EQ(data[at(NX, NY)], 2.0f);
}

// ---- Powder diffraction and SAXS -----------------------------------------------------------

// The first visit with an empty database stores the default geometry; a
// stored key is read and stored back; a missing mask is made, all clear.
TEST_F(Interfaces, PowderFirstVisitStoresTheDefaultGeometryAndMakesTheMask)
{
    run.mask_exist = false;
    qto_com_arrays().mask = nullptr;
    answer(qto_gui_pd, "EXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(rkey("X_BEAM_CENTRE"), 500.0f);
    EXPECT_EQ(rkey("Y_BEAM_CENTRE"), 500.0f);
    EXPECT_EQ(rkey("SAMPLE_DISTANCE"), 0.315f);
    EXPECT_EQ(rkey("WAVELENGTH"), 1.54e-10f);
    for (const char* key : {"TILT_ROTATION", "TILT_ANGLE", "DETECTOR_ROTATION"}) EXPECT_EQ(rkey(key), 0.0f) << key;
    EXPECT_GE(shown("WELCOME TO THE POWDER"), 1);
    EXPECT_TRUE(run.mask_exist);
    MaskByte* m = qto_com_arrays().mask;
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(std::all_of(m, m + NX * NY, [](MaskByte b) { return b == 0; }));
    qto_release(m, status);

    // A mask that cannot be made ends the visit before its menu, the
    // geometry already stored.
    run.mask_exist = false;
    qto_com_arrays().mask = nullptr;
    io_database_reset_for_tests();
    clear_logs();
    io_malloc_fail_at(1);
    answer(qto_gui_pd, "EXIT\n");
    io_malloc_fail_at(0);
    EXPECT_NE(status, STATUS_GOOD);
    EXPECT_FALSE(run.mask_exist);
    EXPECT_EQ(shown("WELCOME TO THE POWDER"), 0);
    EXPECT_EQ(rkey("X_BEAM_CENTRE"), 500.0f);
    status = STATUS_GOOD;
    run.mask_exist = true;
    qto_com_arrays().mask = mask.data();

    // A distance set elsewhere is the working value of the next visit.
    int retstat = 0;
    io_set_rkeyvalue("SAMPLE_DISTANCE", 0.2f, retstat, status);
    answer(qto_gui_pd, "EXIT\n");
    EXPECT_EQ(qto_gui_pd_state().geometry.sample_distance, 0.2f);
    EXPECT_EQ(rkey("SAMPLE_DISTANCE"), 0.2f);
}

// INTEGRATE makes the scan the current data, drawn without mask marks;
// EXCHANGE brings the image back with them. The geometry edited in the
// forms is stored on EXIT.
TEST_F(Interfaces, PowderIntegrateThenExchange)
{
    std::fill(data.begin(), data.end(), 12.5f);
    define(qto_com_arrays().current, 64, 64);
    // The working geometry from the database; the forms taken as they come.
    int retstat = 0;
    for (const char* key : {"X_BEAM_CENTRE", "Y_BEAM_CENTRE"}) io_set_rkeyvalue(key, 32.3f, retstat, status);
    io_set_rkeyvalue("SAMPLE_DISTANCE", 0.1f, retstat, status);
    const std::string forms = "O.K.\nO.K.\n";
    answer(qto_gui_pd, "INTEGRATE\n" + forms + "EXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    const QtoDataSet& cur = qto_com_arrays().current;
    EXPECT_EQ(cur.data, mdata.data());
    EXPECT_GT(cur.xnumdat, 10);
    EXPECT_EQ(cur.ynumdat, 1);
    EXPECT_NEAR(mdata[3], 12.5f, 0.01f); // polarisation-corrected
    EXPECT_FALSE(qto_gui_pd_state().mask_data);
    EXPECT_TRUE(qto_gui_pd_state().mask_memory);
    EXPECT_EQ(qto_gui_pd_state().geometry.x_beam_centre, 32.3f);

    // Within one visit EXCHANGE brings the image back with its mask marks;
    // a cancelled integration swaps nothing.
    std::int32_t s = STATUS_GOOD;
    qto_exchange(NX, NY, qto_com_arrays().current, qto_com_arrays().memory, s);
    answer(qto_gui_pd, "INTEGRATE\n" + forms + "EXCHANGE\nINTEGRATE\n\\\\\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(qto_com_arrays().current.data, data.data());
    EXPECT_TRUE(qto_gui_pd_state().mask_data);
    EXPECT_FALSE(qto_gui_pd_state().mask_memory);
}

// BEAM CENTRE hands the menu the centre in metres and keeps the answer in
// pixels: NO CHANGE leaves 500 pixels as they were, a centre typed at the
// keyboard comes back as typed.
TEST_F(Interfaces, PowderBeamCentreInPixelsAroundTheMenu)
{
    define(qto_com_arrays().current, 64, 64);
    qto_com_arrays().current.x_pixel_size = 1.0e-4f;
    qto_com_arrays().current.y_pixel_size = 2.0e-4f;
    answer(qto_gui_pd, "BEAM CENTRE\nNO CHANGE\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_NEAR(qto_gui_pd_state().geometry.x_beam_centre, 500.0f, 1.0e-3f);
    EXPECT_NEAR(qto_gui_pd_state().geometry.y_beam_centre, 500.0f, 1.0e-3f);
    answer(qto_gui_pd, "BEAM CENTRE\nKEYBOARD\n40.5\n60.25\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_NEAR(qto_gui_pd_state().geometry.x_beam_centre, 40.5f, 1.0e-4f);
    EXPECT_NEAR(qto_gui_pd_state().geometry.y_beam_centre, 60.25f, 1.0e-4f);
    EXPECT_NEAR(rkey("X_BEAM_CENTRE"), 40.5f, 1.0e-4f);
}

// CALIBRANT opens the calibrant choice on the image; a cancelled choice
// leaves the working geometry and the stored keys as they were.
TEST_F(Interfaces, PowderCalibrantCancelledChangesNothing)
{
    define(qto_com_arrays().current, 64, 64);
    answer(qto_gui_pd, "CALIBRANT\nCANCEL\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_GE(shown("CALIBRATION CHOICE"), 1) << out;
    EXPECT_NEAR(qto_gui_pd_state().geometry.x_beam_centre, 500.0f, 1.0e-3f);
    EXPECT_EQ(qto_gui_pd_state().geometry.sample_distance, 0.315f);
    EXPECT_EQ(rkey("SAMPLE_DISTANCE"), 0.315f);
}

// Without memory arrays the items that swap data and memory only warn.
TEST_F(Interfaces, PowderWithoutMemoryArraysWarns)
{
    run.memory_exist = false;
    qto_com_arrays().memory = {};
    define(qto_com_arrays().current, 16, 16);
    const QtoComArrays before = qto_com_arrays();
    answer(qto_gui_pd, "EXCHANGE\nINTEGRATE\nCORRECTION\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(shown("MEMORY DOES NOT EXIST"), 3);
    EXPECT_TRUE(qto_com_arrays() == before);
    EXPECT_TRUE(qto_gui_pd_state().mask_data);
}

// A good INPUT runs the correction chain. The chain is handed the data
// already marked defined, so after the spline step of the first input of
// a run the uncorrected image in the memory counts as defined. CANCEL of
// the form under CORRECTION changes nothing.
TEST_F(Interfaces, PowderInputRunsTheCorrectionChain)
{
    qto_gui_correction_reset_for_tests();
    qto_gui_correction_pauses_for_tests(false);
    const std::string image = image_file("image.qto", 40, 30, 7.0f);
    const std::string spline = dir.file("shift.spline");
    corrtest::write_file(spline, corrtest::shift_file_text());
    ASSERT_FALSE(qto_com_arrays().current.defined);
    answer(qto_gui_pd, "INPUT\n" + image + "\nSPATIAL DIS.\nYES\nSD FILE\n" + spline + "\nO.K.\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    const QtoComArrays& com = qto_com_arrays();
    EXPECT_EQ(com.current.data, static_cast<void*>(mdata.data()));
    EXPECT_EQ(com.memory.data, static_cast<void*>(data.data()));
    EXPECT_TRUE(com.current.defined);
    EXPECT_TRUE(com.memory.defined);
    EXPECT_EQ(com.memory.xnumdat, 40);
    EXPECT_EQ(com.memory.ynumdat, 30);
    EXPECT_EQ(data[at(20, 15)], 7.0f);

    const QtoComArrays before = qto_com_arrays();
    answer(qto_gui_pd, "CORRECTION\nCANCEL\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_TRUE(qto_com_arrays() == before);
    qto_gui_correction_reset_for_tests();
}

// With the region switch on ("FORGET ROI" showing) a zoomed region stays
// for an image at least as large and is reset by a smaller one; with it
// off every input resets the region.
TEST_F(Interfaces, SaxsRememberRegionBetweenInputs)
{
    const std::string same = image_file("same.qto", 40, 30, 1.0f);
    const std::string small = image_file("small.qto", 10, 8, 2.0f);
    QtoDataSet& cur = qto_com_arrays().current;
    auto region = [&] { return std::vector<int>({cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}); };
    struct Case {
        bool remember;
        const std::string& file;
        std::vector<int> after;
    };
    const Case cases[] = {
        {true, same, {5, 6, 20, 25}},
        {true, small, {1, 1, 10, 8}},
        {false, same, {1, 1, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + (c.remember ? " remember" : ""));
        qto_gui_interfaces_reset_for_tests();
        define(cur, 40, 30);
        roi(cur, 5, 6, 20, 25);
        answer(qto_gui_saxs, std::string(c.remember ? "REMEMBER ROI\n" : "") + "INPUT\n" + c.file + "\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(region(), c.after);
        EXPECT_EQ(qto_gui_saxs_roi_item(), c.remember ? "FORGET ROI" : "REMEMBER ROI");
    }
    // FORGET ROI turns it off again; the key starts a visit with it on.
    answer(qto_gui_saxs, "FORGET ROI\nEXIT\n");
    EXPECT_EQ(qto_gui_saxs_roi_item(), "REMEMBER ROI");
    int retstat = 0;
    io_set_lkeyvalue("REMEMBER_ROI", true, retstat, status);
    answer(qto_gui_saxs, "EXIT\n");
    EXPECT_EQ(qto_gui_saxs_roi_item(), "FORGET ROI");
    EXPECT_GE(shown("FORGET ROI"), 1);
}

// PROJECTION puts the slab's scan into the memory and swaps it in: the
// scan is the current data, drawn as a graph without mask marks (curve 1
// given its line), the image the memory. A cancelled projection swaps
// nothing; without memory arrays it warns.
TEST_F(Interfaces, SaxsProjectionBecomesTheCurrentScan)
{
    qto_saxs_reset_for_tests();
    QtoDataSet& cur = qto_com_arrays().current;
    define(cur, 64, 64);
    for (int j = 1; j <= 64; ++j)
        for (int i = 1; i <= 64; ++i) data[at(i, j)] = static_cast<float>(i);
    int retstat = 0;
    for (const char* key : {"X_BEAM_CENTRE", "Y_BEAM_CENTRE"}) io_set_rkeyvalue(key, 32.0f, retstat, status);
    io_set_rkeyvalue("SAMPLE_DISTANCE", 0.1f, retstat, status);

    run.memory_exist = false;
    const QtoDataSet memory = qto_com_arrays().memory;
    qto_com_arrays().memory = {};
    const QtoComArrays before = qto_com_arrays();
    answer(qto_gui_saxs, "PROJECTION\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(shown("MEMORY DOES NOT EXIST"), 1);
    EXPECT_TRUE(qto_com_arrays() == before);
    run.memory_exist = true;
    qto_com_arrays().memory = memory;

    gs_set_autoddr(false, false, false, false, status);
    gs_set_curvestyle(1, false, false, false, status);

    // The line from (16, 32) to the click (48, 32), the slab two pixels
    // either side; the bins offered: 32 + 2, one pixel each, bin 17 at the
    // beam's left.
    const std::string slab = "1\n48.0\n32.0\n2\n40.0\n30.0\n40.0\n34.0\nYES\nO.K.\n";
    answer(qto_gui_saxs,
           "PROJECTION\n\\\\\nPROJECTION\n" + slab + "SCAN TYPE\nRADIAL\nGEOM. CORR.\nNO\nO.K.\nO.K.\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(cur.data, mdata.data());
    EXPECT_EQ(qto_com_arrays().memory.data, data.data());
    EXPECT_EQ(std::vector<int>({cur.xnumdat, cur.ynumdat, cur.xendelm, cur.yendelm}), std::vector<int>({34, 1, 34, 1}));
    EXPECT_EQ(cur.xlabel, "Distance (mm)");
    for (int k = -10; k <= 10; ++k) EXPECT_NEAR(mdata[static_cast<std::size_t>(16 + k)], 32.0f + k, 1.0e-3f) << k;
    EXPECT_FALSE(qto_gui_saxs_state().mask_data);
    EXPECT_TRUE(qto_gui_saxs_state().mask_memory);
    bool a = false, b = false, d = false, e = false;
    gs_inq_autoddr(a, b, d, e, status);
    EXPECT_TRUE(a && b && d && e);
    bool line = false, markers = true, boxes = true;
    gs_inq_curvestyle(1, line, markers, boxes, status);
    EXPECT_TRUE(line);

}

// "Transformation completed" follows only a transform of a one-row region
// that ended well: not a refused 2-D region, not a cancelled form.
TEST_F(Interfaces, SaxsTransformationCompletedOnlyAfterAOneRowTransform)
{
    struct Case {
        const char* name;
        int yendelm;
        std::string form;
        bool completed;
        float value;
    };
    const Case cases[] = {
        {"one row", 5, "Coeff. a\n2\nO.K.\n", true, 9.0f},
        {"two rows", 6, "", false, 3.0f},
        {"cancelled", 5, "Coeff. a\n2\nCANCEL\n", false, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qto_saxs_reset_for_tests();
        std::fill(data.begin(), data.end(), 3.0f);
        QtoDataSet& cur = qto_com_arrays().current;
        define(cur, 64, 64);
        roi(cur, 1, 5, 64, c.yendelm);
        status = STATUS_GOOD;
        answer(qto_gui_saxs, "1-D TRANSFORMS\n" + c.form + "EXIT\n");
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(out.find("Transformation completed") != std::string::npos, c.completed) << out;
        EXPECT_EQ(data[at(7, 5)], c.value);
    }
}

// SPHERICAL MOD uses the interface's beam centre in pixels: a horizontal
// meridian through (32.5, 32.5) zeroes row 33 and keeps column 33.
TEST_F(Interfaces, SaxsSphericalModAboutTheWorkingBeamCentre)
{
    std::fill(data.begin(), data.end(), 12.5f);
    define(qto_com_arrays().current, 64, 64);
    int retstat = 0;
    for (const char* key : {"X_BEAM_CENTRE", "Y_BEAM_CENTRE"}) io_set_rkeyvalue(key, 32.5f, retstat, status);
    answer(qto_gui_saxs, "SPHERICAL MOD\n1\n40.5\n32.5\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_NEAR(data[at(10, 33)], 0.0f, 1.0e-5f);
    EXPECT_NEAR(data[at(50, 33)], 0.0f, 1.0e-5f);
    EXPECT_NEAR(data[at(33, 40)], 12.5f, 1.0e-5f);
    EXPECT_NEAR(data[at(34, 34)], 12.5f * 0.70710678f, 1.0e-5f);
}

} // namespace

// ---- The shared display items ---------------------------------------------------------------

// "ZOOM IN" takes two typed corners in every interface that offers it;
// "FULL" gives back the whole data.
TEST_F(Interfaces, ZoomInAndFullInEveryInterface)
{
    struct Case {
        const char* name;
        void (*interface)(QtoRun&, std::int32_t&);
    };
    const Case cases[] = {{"ip", qto_gui_ip},     {"filter", qto_gui_filter}, {"geometric", qto_gui_geometric},
                          {"powder", qto_gui_pd}, {"saxs", qto_gui_saxs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qto_gui_interfaces_reset_for_tests();
        QtoDataSet& cur = qto_com_arrays().current;
        define(cur, NX, NY);
        status = STATUS_GOOD;
        answer(c.interface, "ZOOM IN\n2\n30.5\n10.5\n10.5\n20.5\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(std::vector<int>({cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}),
                  std::vector<int>({11, 11, 31, 21}));
        answer(c.interface, "FULL\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(std::vector<int>({cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}),
                  std::vector<int>({1, 1, NX, NY}));
    }
}

// "DISPLAY" and "OPTIONS" open their sub-menus on the current data in every
// interface that offers them: the 3-D line plot warns about its hidden
// lines, and a title typed in OPTIONS becomes the data's title.
TEST_F(Interfaces, DisplayAndOptionsInEveryInterface)
{
    struct Case {
        const char* name;
        void (*interface)(QtoRun&, std::int32_t&);
    };
    const Case cases[] = {{"ip", qto_gui_ip}, {"powder", qto_gui_pd}, {"saxs", qto_gui_saxs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qto_gui_interfaces_reset_for_tests();
        QtoDataSet& cur = qto_com_arrays().current;
        define(cur, NX, NY);
        cur.title = "OLD";
        status = STATUS_GOOD;
        answer(c.interface, "DISPLAY\n3-D LINES\nEXIT\nOPTIONS\nTITLE\nNEW\nEXIT\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_NE(out.find("hidden line removal"), std::string::npos) << out;
        EXPECT_EQ(cur.title, "NEW");
    }
}

// On a one-row region shown as a zoomed graph, "FULL" of the sub-menus and
// of the powder interface gives the whole row back and makes the graph's
// display region automatic again; the image-processing "FULL" sets the
// whole data and leaves the graph's region alone.
TEST_F(Interfaces, FullOfAZoomedGraphResetsItsDisplayRegion)
{
    struct Case {
        const char* name;
        void (*interface)(QtoRun&, std::int32_t&);
        std::vector<int> region;
        bool automatic;
    };
    const Case cases[] = {
        {"filter", qto_gui_filter, {1, 7, NX, 7}, true},
        {"powder", qto_gui_pd, {1, 7, NX, 7}, true},
        {"ip", qto_gui_ip, {1, 1, NX, NY}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qto_gui_interfaces_reset_for_tests();
        QtoDataSet& cur = qto_com_arrays().current;
        define(cur, NX, NY);
        roi(cur, 5, 7, 20, 7);
        status = STATUS_GOOD;
        gs_set_autoddr(false, false, false, false, status);
        answer(c.interface, "FULL\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_EQ(std::vector<int>({cur.xstrelm, cur.ystrelm, cur.xendelm, cur.yendelm}), c.region);
        bool a = false, b = false, d = false, e = false;
        gs_inq_autoddr(a, b, d, e, status);
        EXPECT_EQ(a && b && d && e, c.automatic);
        EXPECT_EQ(a || b || d || e, c.automatic);
    }
}

// "Z-SCALING" opens the intensity scaling: a user range is stored as the
// display range keys; without data it warns and opens nothing.
TEST_F(Interfaces, ZScalingSetsTheDisplayRange)
{
    for (auto* interface : {qto_gui_ip, qto_gui_pd, qto_gui_saxs}) {
        qto_gui_interfaces_reset_for_tests();
        define(qto_com_arrays().current, NX, NY);
        status = STATUS_GOOD;
        answer(interface, "Z-SCALING\nUSER MIN/MAX\n10\n50\nEXIT\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD) << out;
        EXPECT_FLOAT_EQ(rkey("Z_SCALING_MINIMUM"), 10.0f);
        EXPECT_FLOAT_EQ(rkey("Z_SCALING_MAXIMUM"), 50.0f);
        int mode = -1, retstat = 0;
        io_inq_ikeyvalue("Z_SCALING_MODE", mode, retstat, status);
        EXPECT_EQ(mode, 1);
    }
    qto_com_arrays().current.defined = false;
    clear_logs();
    answer(qto_gui_ip, "Z-SCALING\nEXIT\n");
    EXPECT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(shown("DATA NEEDED, BUT NONE IS DEFINED"), 1);
    EXPECT_EQ(shown("INTENSITY SCALING"), 0);
}

// A click on the image writes the pixel read-out at the top left of the
// message region; before any data a click does nothing.
TEST_F(Interfaces, ClickOnTheImageWritesThePixelReadOut)
{
    for (int j = 1; j <= NY; ++j)
        for (int i = 1; i <= NX; ++i) data[at(i, j)] = static_cast<float>(i + 100 * j);
    QtoDataSet& cur = qto_com_arrays().current;
    define(cur, NX, NY);
    // Where the interface draws the image and its EXIT button.
    gs_plot(NX, NY, data.data(), xaxis.data(), yaxis.data(), 1, 1, NX, NY, "", "", "", "", status);
    const wtest::Event on_pixel = wtest::click(tg_wc2pc(true, 9.5f, status), tg_wc2pc(false, 19.5f, status));
    int format = 0;
    gs_inq_windowformat(format, status);
    if (format == 1 || format == 3)
        gs_set_menulayout(1, 1, 12, 9, status);
    else
        gs_set_menulayout(0, 4, 12, 9, status);
    std::string items[17]; // the 17 buttons of the menu, the first EXIT
    for (int k = 0; k < 17; ++k) items[k] = "EXIT";
    const std::string title[1] = {""};
    gs_fmenu(1, 0, title, 17, 17, items, status);
    const auto exit = item_centre(1);
    ASSERT_EQ(status, STATUS_GOOD);

    for (const bool defined : {true, false}) {
        SCOPED_TRACE(defined);
        cur.defined = defined;
        clear_logs();
        wtest::script() = {on_pixel, wtest::click(exit.first, exit.second)};
        qtest::TerminalCapture terminal;
        qto_gui_ip(run, status);
        EXPECT_EQ(status, STATUS_GOOD) << terminal.text();
        EXPECT_TRUE(wtest::script().empty());
        EXPECT_EQ(shown(" X = 10"), defined ? 1 : 0);
        EXPECT_EQ(shown(" Y = 20"), defined ? 1 : 0);
        EXPECT_EQ(shown("  I = 2010.000"), defined ? 1 : 0);
    }
}
