// The fitting interfaces and the results-vector menu run in-process on the
// recording window, their choices, clicks and answers read as lines in
// command mode.
#include "frame/gui/qto_gui.hpp"
#include "frame/gui/qto_gui_interfaces.hpp"
#include "program_fixture.hpp"

#include "ma/ma.hpp"
#include "support/dialogue_probe.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr int NX = 64, NY = 20;

class FitInterfaces : public InProcessProgram {
protected:
    FitInterfaces() : InProcessProgram(NX, NY, {.memory = true, .variances = false, .mask = true, .vectors = 500 * 50})
    {
    }
    void SetUp() override
    {
        InProcessProgram::SetUp();
        qto_clear_vectors(run, status);
    }
    // Row r holds a Gaussian of height 100 and SD 2 elements at 20 + 0.5 r
    // on a level of 5.
    void drifting()
    {
        QtoDataSet& cur = qto_com_arrays().current;
        cur.defined = true;
        cur.xnumdat = NX;
        cur.ynumdat = NY;
        cur.xstrelm = cur.ystrelm = 1;
        cur.xendelm = NX;
        cur.yendelm = NY;
        cur.title = "DRIFT";
        std::fill(data.begin(), data.end(), 5.0f);
        for (int r = 1; r <= NY; ++r)
            ma_1dgaussian(NX, 1, NX, 100.0f, 20.0f + 0.5f * static_cast<float>(r), 2.0f, 5.0f, 9,
                          data.data() + (r - 1) * NX, status);
    }
    static long shown(const std::string& text)
    {
        return std::count_if(window().begin(), window().end(), [&](const std::string& l) {
            return l.rfind("text ", 0) == 0 && l.find(text) != std::string::npos;
        });
    }
    void answer(void (*interface)(QtoRun&, std::int32_t&), const std::string& answers)
    {
        qtest::Answers in(answers);
        qtest::TerminalCapture terminal;
        interface(run, status);
        out = terminal.text();
    }
    float vector(int v, int row) const { return vectors[static_cast<std::size_t>(row - 1 + (v - 1) * 500)]; }

    std::vector<float>&data = arrays.data, &mdata = arrays.mdata, &xaxis = arrays.xaxis, &yaxis = arrays.yaxis;
    std::vector<float>& vectors = arrays.vectors;
    std::string out;
};

// A stored VORN_ITERATIONS below 0.9 or above 10000 reads as 11.5 (not the
// nearer limit); the rest is kept. It is stored back on EXIT with the
// display frequency and the evolution switch.
TEST_F(FitInterfaces, VornIterationsKeyOutsideItsRangeReadsAsStartValue)
{
    // Each case after one kept value, so that keeping the saved value fails.
    const float cases[][2] = {{7.5f, 7.5f},      {0.5f, 11.5f},        {0.9f, 0.9f},
                              {20000.0f, 11.5f}, {10000.0f, 10000.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        int retstat = 0;
        io_set_rkeyvalue("VORN_ITERATIONS", c[0], retstat, status);
        io_set_ikeyvalue("VORN_DIS_FREQUENCY", 3, retstat, status);
        io_set_lkeyvalue("VORN_MODEL_EVOLUTION", false, retstat, status);
        answer(qto_gui_vorn, "EXIT\n");
        ASSERT_EQ(status, STATUS_GOOD);
        EXPECT_FLOAT_EQ(qto_gui_vorn_settings().itsperpar, c[1]) << c[0];
        EXPECT_EQ(qto_gui_vorn_settings().dis_freq, 3);
        EXPECT_FALSE(qto_gui_vorn_settings().evolution);
        float stored = 0.0f;
        io_inq_rkeyvalue("VORN_ITERATIONS", stored, retstat, status);
        EXPECT_FLOAT_EQ(stored, c[1]) << c[0];
    }
}

// The note on row order is written on the first visit of the run only.
TEST_F(FitInterfaces, VornNoteOncePerRun)
{
    const std::string note = "NOTE: This menu is designed to work on data stored in horizontal";
    answer(qto_gui_vorn, "EXIT\n");
    EXPECT_NE(out.find(note), std::string::npos) << out;
    answer(qto_gui_vorn, "EXIT\n");
    EXPECT_EQ(out.find(note), std::string::npos) << out;
}

// Without a model or results the items warn; without parameters
// CONSTRAINTS says so in the terminal.
TEST_F(FitInterfaces, ItemsWithoutAModelWarn)
{
    drifting();
    for (auto* interface : {qto_gui_vorn, qto_gui_2dfit}) {
        clear_logs();
        answer(interface, "OPTIMISE\nRESULTS\nCONSTRAINTS\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD);
        EXPECT_EQ(shown("NO FIT MODEL: USE \"INITIALSE\""), 1);
        EXPECT_EQ(shown("NO RESULTS DEFINE: USE \"OPTIMISE\""), 1);
        EXPECT_NE(out.find("WARNING: No parameters; parameters must be input using \"INITIALISE\""),
                  std::string::npos);
    }
}

// Items that use or swap the memory arrays are refused without them.
TEST_F(FitInterfaces, MemoryItemsNeedTheMemoryArrays)
{
    drifting();
    run.memory_exist = false;
    const QtoComArrays before = qto_com_arrays();
    for (const char* item : {"EXCHANGE", "INITIALISE", "OPTIMISE", "TRANSPOSE"}) {
        clear_logs();
        answer(qto_gui_vorn, std::string(item) + "\nEXIT\n");
        EXPECT_EQ(status, STATUS_GOOD) << item;
        EXPECT_EQ(shown("MEMORY DOES NOT EXIST"), 1) << item;
    }
    for (const char* item : {"SUBTRACT", "ADD"}) {
        clear_logs();
        answer(qto_gui_2dfit, std::string(item) + "\nEXIT\n");
        EXPECT_EQ(shown("MEMORY DOES NOT EXIST"), 1) << item;
    }
    EXPECT_TRUE(qto_com_arrays() == before);
}

// VORN from the row click to the vectors: a Gaussian set up on row 10 by
// its clicks, fitted to every row; the position vector follows the drift
// and the memory holds the fitted rows.
TEST_F(FitInterfaces, VornFitsEveryRowIntoTheVectors)
{
    drifting();
    answer(qto_gui_vorn, "INITIALISE\n1\n30.0\n9.5\n"
                         "GAUSSIAN\n1\n25.0\n105.0\n1\n27.0\n55.0\nEXIT\n"
                         "SET-UP\nDIS. FREQ.\n0\nO.K.\n"
                         "OPTIMISE\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_EQ(qto_gui_vorn_model().list.num_parameters, 3);
    EXPECT_EQ(run.num_vectors, 4);
    EXPECT_EQ(run.vector_titles[0], "GAU 1 POS ");
    for (int r = 1; r <= NY; ++r) EXPECT_NEAR(vector(1, r), 20.0f + 0.5f * static_cast<float>(r), 0.05f) << r;
    const QtoDataSet& m = qto_com_arrays().memory;
    EXPECT_EQ(m.title, "Fitted Model");
    EXPECT_EQ(m.yendelm, NY);
    // The row's fitted model (a Gaussian without the level of 5) at its peak.
    EXPECT_NEAR(mdata[static_cast<std::size_t>(25 + 9 * NX)], data[static_cast<std::size_t>(25 + 9 * NX)], 5.0f);
}

// The results-vector menu offers the next vector on each visit, and warns
// when there is none.
TEST_F(FitInterfaces, VectorsOfferedInTurn)
{
    QtoVectors none{500, 50, run.num_vectors, run.str_vectors.data(), run.end_vectors.data(),
                    run.vector_titles.data(), vectors.data()};
    {
        qtest::Answers in("");
        qto_gui_vectors(none, status);
    }
    EXPECT_EQ(status, STATUS_GOOD);
    EXPECT_EQ(shown("No vectors have been defined"), 1);

    run.num_vectors = 3;
    for (int v = 0; v < 3; ++v) {
        run.vector_titles[static_cast<std::size_t>(v)] = "VECTOR" + std::to_string(v + 1);
        run.str_vectors[static_cast<std::size_t>(v)] = 1;
        run.end_vectors[static_cast<std::size_t>(v)] = 10;
    }
    for (int visit : {1, 2, 3, 1}) {
        clear_logs();
        QtoVectors vec{500, 50, run.num_vectors, run.str_vectors.data(), run.end_vectors.data(),
                       run.vector_titles.data(), vectors.data()};
        qtest::Answers in("\nEXIT\n");
        qto_gui_vectors(vec, status);
        ASSERT_EQ(status, STATUS_GOOD);
        for (int v = 1; v <= 3; ++v)
            EXPECT_EQ(shown("VECTOR" + std::to_string(v)) > 0, v == visit) << visit << " " << v;
    }
}

// 2-D FITTING: a clicked Gaussian fitted to the image; the results page
// holds 5 heading lines, one per parameter and one per result; the memory
// holds the model, which SUBTRACT takes off.
TEST_F(FitInterfaces, TwoDimensionalFitResultsAndResiduals)
{
    QtoDataSet& cur = qto_com_arrays().current;
    cur.defined = true;
    cur.xnumdat = NX;
    cur.ynumdat = NY;
    cur.xstrelm = cur.ystrelm = 1;
    cur.xendelm = NX;
    cur.yendelm = NY;
    std::fill(data.begin(), data.end(), 0.0f);
    ma_2dgaussian(NX, NY, 1, 1, NX, NY, xaxis.data(), yaxis.data(), 100.0f, 30.0f, 10.0f, 2.0f, 2.0f, 0.0f, 6.0f, 1,
                  data.data(), status);
    answer(qto_gui_2dfit, "INITIALISE\nGAUSSIAN\n1\n30.0\n10.0\n1\n32.3\n10.0\n1\n30.0\n12.3\nEXIT\n"
                          "OPTIMISE\nRESULTS\nO.K.\nSUBTRACT\nEXIT\n");
    ASSERT_EQ(status, STATUS_GOOD) << out;
    EXPECT_NE(out.find("INFO: The fit model is stored in the \"memory\", use \"EXCHANGE\""), std::string::npos);
    EXPECT_EQ(qto_com_arrays().memory.title, "FIT MODEL");
    EXPECT_EQ(shown("PARAMETERS OF FIT"), 1);
    EXPECT_EQ(shown("GAU 1 INT"), 1);
    float worst = 0.0f;
    for (float v : data) worst = std::max(worst, std::fabs(v));
    EXPECT_LT(worst, 1.0f);
}

} // namespace
